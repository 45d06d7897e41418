// The main window: menus in three languages, accelerators, command dispatch,
// the status text, title, busy icon and elapsed-time timers, the board view
// painting and the close sequence.
#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include <wx/frame.h>
#include <wx/timer.h>

#include "app/shell/MenuState.h"
#include "app/shell/ShellServices.h"

class wxMenu;
class wxMenuItem;
class wxPanel;
class wxTaskBarIcon;
struct TChessProblem;

namespace tavrel::app {

struct TCollectionUi;
struct TSearchCriteria;
enum class TSearchStatus;

// Client layout of the main window.
inline constexpr int ClientWidth = 640;
inline constexpr int ClientHeight = 500;
// Extra client height of the enlarged progress area for a stipulation of pliesAtRoot plies.
int EnlargedProgressExtra(int pliesAtRoot);

class TMainFrame : public wxFrame {
 public:
  TMainFrame();
  ~TMainFrame() override;

  // Runs one command as the menus, accelerators and context menus do. A command
  // that arrives while another runs is refused (false).
  bool DispatchCommand(int id);
  int LastCommand() const { return m_nLastCommand; }

  // Any thread.
  void SetStatusText(const std::string& text);
  std::string StatusText() const;
  void SetBusyIcon(int state);
  void SetElapsedTimeTimer(int problem, bool on);
  void UpdateMenusAndTooltips();
  void InvalidateBoard();

  // GUI thread.
  bool ElapsedTimerRunning(int problem) const;
  bool BusyAnimationRunning() const { return m_BusyTimer.IsRunning(); }
  TIcon ShownIcon() const { return m_ShownIcon; }
  bool InitComplete() const { return m_bInitComplete; }
  bool ProgressAreaEnlarged() const { return m_bProgressAreaEnlarged; }
  int ToggleProgressArea(bool toggle);
  std::string MenuLabel(int id) const;
  std::string MenuTitle(size_t position) const;
  bool MenuEnabled(int id) const;
  bool MenuChecked(int id) const;
  bool SaveScreenshot(const std::string& path);
  TChessProblem* CurrentProblem() const;
  int CurrentProblemNumber() const { return m_nCurrentProblem; }
  // Called by the start-up thread's hand-over on the GUI thread.
  void OnProblemsLoaded(bool fromCommandLine);
  // Closing with the save and quit questions; false when refused.
  bool CanCloseMainWindow();
  // Stops every solving job and waits for it.
  void StopAllProblems();
  // Follows the solving control's running problems: elapsed-time timers, busy icon, menus.
  void SyncRunningProblems();
  // Tells the solving control which problem and position the window shows.
  void SyncEngineCurrentProblem();
  // Plays the engine's answer of a game position on the board.
  void PlayEngineMove();
  // After the user's move in a game position the engine answers 200 ms later.
  void AnswerUserMoveInGame();
  // Whether the current problem differs from its saved text.
  bool IsCurrentProblemModified() const;

  // Puts the program into the notification area (minimising with MinimizeToTray).
  void HideToTray();

  // The warning about a display scaled other than 100 % (once a run; No: never again).
  void CheckScalingWarning(double scale);

  // Start-up thread control (used by the program start).
  void StartStartupThread(const std::string& commandLine, unsigned minimumStartMs);

  // ---- the open collection (CollectionCommands.cpp) ----
  TCollectionUi& Collection() { return *m_pCollectionUi; }
  // Next / previous (target's sign, relative) or a problem number (absolute); false when refused.
  bool NavigateToProblem(int target, bool absolute, bool recordHistory);
  // 0 go on, 1 stop, -1 the unsaved new problem was dropped.
  int AskToSaveProblemChanges();
  // Bulk paste: appends a new problem after the last one and shows it; saves the file
  // (no questions while a bulk paste runs). False after a failed save (reported).
  TChessProblem* AppendNewProblem();
  bool SaveFile() { return SaveProblemFile(); }
  void ShowDescriptionEdit();
  // Closes the description edit: restoring the text from before (no undo
  // entry), or keeping the typed text (one undo entry when it changed).
  void CommitDescriptionEdit(bool restore);
  // Runs a problem search off the GUI thread; the user can stop it.
  TSearchStatus RunProblemSearch(const TSearchCriteria& criteria);
  void ReloadProblemFile();

 private:
  friend class TBoardPanel;
  class TElapsedTimer;

  void BuildMenus();
  void ApplyMenuLanguage();
  void ApplyBusyChange(const TBusyChange& change);
  void AnimateBusyIcon();
  void OnMenu(wxCommandEvent& event);
  void OnClose(wxCloseEvent& event);
  void OnIconize(wxIconizeEvent& event);
  void RunCommand(int id);
  void ShowProblem(int number);
  bool SaveProblemFile();
  bool SaveProblemFileAs();
  void StartSolving(bool allSolutions);
  void StopSolving();
  void ChangeStipulation(int delta);
  void SetLanguage(int language);
  void SetPriority(int command);
  void ToggleAffinity(int cpu);
  void RefreshAffinityChecks();
  void FindInDatabase(char database);
  void OpenHelpDocument(const std::string& name);
  void ShowTrayMenu();
  void RestoreFromTray();
  void CopyFen(bool boardOnly);
  void TransformStartPosition(int id);
  void GlobalRegisterView(int id);
  void CopyProblemText(bool variants, bool tags);
  void PasteProblemText();
  void NotAvailable(int id);
  TMenuStateInput MenuStateInput() const;
  void SnapshotSavedProblem();
  void StartupThreadBody(std::string commandLine, unsigned minimumStartMs);
  void CheckProblemFileChanged();
  bool RunCollectionCommand(int id);
  // Stops every search and waits for the engine's reports; commands stay refused meanwhile.
  void StopSearchesAndWait();
  void OpenCollectionFile(std::string path, bool newFile);
  bool SaveCollectionFile();
  bool SaveCollectionFileAs();
  bool RevertProblemChanges();
  void NewProblem();
  void UndoRedo(bool redo);
  void ChangeStipulationWithUndo(int delta);
  void FindNext(int direction, bool quiet);
  void FindSimilarPositions();
  void AppendOrRemoveProblems(bool append);
  void AppendTagsFromFile();
  void CheckFenCodesOfTextFile();
  void ShowTagComboBox(bool remove);
  void TagComboCommand();
  void ShowMoveCommentEdit();
  void CommitCommentEdit(bool restore);
  bool StoreShownMovesAsVariant(const std::string& name);
  void CloseTagComboBox();
  void ShowVariantComboBox(int command);
  void VariantComboCommand();
  void CloseVariantComboBox();
  bool ShowVariantOnBoard(const std::string& name);
  void AnimateVariant(const std::string& name);
  void ShowProblemComboBox(bool details);
  void CloseProblemComboBox();
  bool WatchOpenFile();  // true when the watch was (re)opened now
  void FillCollectionMenuState(TMenuStateInput& in) const;
  void ApplyResumedAutoSave();

  wxPanel* m_pPanel = nullptr;
  wxMenuBar* m_pMenuBar = nullptr;
  std::map<int, wxMenuItem*> m_mapItems;
  wxMenuItem* m_pProblemTypeItem = nullptr;
  wxMenuItem* m_pAffinityItem = nullptr;
  wxMenu* m_pHelpMenu = nullptr;
  wxMenu* m_pAffinityMenu = nullptr;
  int m_nMenuLanguage = 0;
  bool m_bReapplyMenuTexts = true;

  mutable std::mutex m_StatusMutex;
  std::string m_strStatus;

  wxTimer m_RefreshTimer;  // repaints while the start-up thread loads
  wxTimer m_FileWatchTimer;  // notices changes of the open file by other programs
  class TBusyTimer : public wxTimer {
   public:
    explicit TBusyTimer(TMainFrame* frame) : m_pFrame(frame) {}
    void Notify() override { m_pFrame->AnimateBusyIcon(); }

   private:
    TMainFrame* m_pFrame;
  } m_BusyTimer{this};
  std::map<int, std::unique_ptr<TElapsedTimer>> m_mapElapsedTimers;
  TIcon m_ShownIcon = TIcon::Normal;
  wxTaskBarIcon* m_pTrayIcon = nullptr;

  TCommandGate m_Gate;
  int m_nLastCommand = 0;
  std::atomic<bool> m_bInitComplete{false};
  bool m_bProgressAreaEnlarged = false;
  bool m_bBoardRotated = false;
  bool m_bClosingAccepted = false;
  bool m_bDestroying = false;
  wxTimer m_EngineAnswerTimer;
  bool m_bScalingWarningShown = false;
  std::string m_strLoadStatus;  // the status text set when the file was loaded (retranslated while it stands)
  size_t m_nLoadedCount = 0;
  int m_nCurrentProblem = 0;
  std::string m_strSavedProblemText;
  std::thread m_StartupThread;
  std::set<int> m_setTimedProblems;  // running problems whose timers and busy count are on
  std::unique_ptr<TCollectionUi> m_pCollectionUi;
};

}  // namespace tavrel::app
