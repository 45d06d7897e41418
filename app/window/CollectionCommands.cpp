// The collection commands of the main window: opening, reloading, creating,
// saving, appending and removing files; navigation and new problems; undo and
// redo; stipulation; the find dialog, find next / previous / similar; tags and
// the inline description editor.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/panel.h>
#include <wx/progdlg.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/shell/BulkPaste.h"
#include "app/shell/Options.h"
#include "app/shell/ShellServices.h"
#include "app/window/CollectionWindow.h"
#include "app/window/Dialogs.h"
#include "app/window/MainFrame.h"
#include "app/window/Program.h"
#include "board/ChessException.h"
#include "platform/AtomicFile.h"
#include "problems/Fen.h"
#include "problems/Problem.h"
#include "problems/ProblemCollection.h"
#include "problems/ProblemFile.h"

namespace tavrel::app {

namespace {

wxString W(const std::string& s) { return wxString::FromUTF8(s); }

const char* L(const char* polish, const char* english, const char* ukrainian) {
  return g_nLanguageId == 0 ? polish : g_nLanguageId == 2 ? ukrainian : english;
}

TFindDialogHook& FindHook() {
  static TFindDialogHook hook;
  return hook;
}

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// The find dialog: description text, case and expression switches, the
// stipulation range, black king on the edge, tags.
class TFindDialog : public wxDialog {
 public:
  TFindDialog(wxWindow* owner, const TSearchCriteria& c) : wxDialog(owner, wxID_ANY, W(L("Znajdź", "Find", "Знайти"))) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, 720, W(L("Szukaj w opisie problemu\n(lub podaj FEN/id):",
                                                "Search in problem description\n(or provide FEN/id):",
                                                "Шукати в описі задачі\n(або вкажіть FEN/id):"))),
               0, wxALL, 5);
    m_pText = new wxTextCtrl(this, 710, W(c.text), wxDefaultPosition, wxSize(360, -1));
    sizer->Add(m_pText, 0, wxALL | wxEXPAND, 5);
    m_pCase = new wxCheckBox(this, 730, W(L("Uwzględniaj wielkość liter", "Case sensitive", "З урахуванням регістру")));
    m_pCase->SetValue(c.caseSensitive);
    m_pRegex = new wxCheckBox(this, 735, W(L("Wyrażenie regularne", "Regular expression", "Регулярний вираз")));
    m_pRegex->SetValue(c.regularExpression);
    sizer->Add(m_pCase, 0, wxALL, 5);
    sizer->Add(m_pRegex, 0, wxALL, 5);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, 740, W(L("Mat w (warunek):", "Mate in (stipulation):", "Мат у (умова):"))), 0,
             wxALL | wxALIGN_CENTER_VERTICAL, 5);
    m_pFrom = new wxSpinCtrl(this, 744, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 1, 300,
                             c.stipulationMin);
    m_pTo = new wxSpinCtrl(this, 748, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 1, 300,
                           c.stipulationMax);
    row->Add(m_pFrom, 0, wxALL, 5);
    row->Add(m_pTo, 0, wxALL, 5);
    sizer->Add(row);
    // The material ranges: pieces, figures, ..., as from / to pairs.
    static const char* const names[MaterialRangeCount][3] = {
        {"Bierki:", "Pieces:", "Фігури й пішаки:"},
        {"Figury:", "Figures:", "Фігури:"},
        {"Bierki białe:", "White pieces:", "Білі фігури й пішаки:"},
        {"Bierki czarne:", "Black pieces:", "Чорні фігури й пішаки:"},
        {"Figury białe:", "White figures:", "Білі фігури:"},
        {"Figury czarne:", "Black figures:", "Чорні фігури:"},
        {"Ciężkie figury:", "Major figures:", "Важкі фігури:"},
        {"Białe ciężkie figury:", "White major figures:", "Білі важкі фігури:"},
        {"Czarne ciężkie figury:", "Black major figures:", "Чорні важкі фігури:"},
        {"Piony:", "Pawns:", "Пішаки:"},
        {"Piony białe:", "White pawns:", "Білі пішаки:"},
        {"Piony czarne:", "Black pawns:", "Чорні пішаки:"}};
    auto* grid = new wxFlexGridSizer(4, 2, 2);
    for (int i = 0; i < MaterialRangeCount; ++i) {
      grid->Add(new wxStaticText(this, wxID_ANY, W(L(names[i][0], names[i][1], names[i][2]))), 0, wxALIGN_CENTER_VERTICAL);
      grid->Add(new wxStaticText(this, wxID_ANY, W(L("od", "from", "від"))), 0, wxALIGN_CENTER_VERTICAL);
      const int top = DefaultMaterialRanges[i].max;
      m_pMin[i] = new wxSpinCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(70, -1), wxSP_ARROW_KEYS, 0,
                                 top, c.material[i].min);
      m_pMax[i] = new wxSpinCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(70, -1), wxSP_ARROW_KEYS, 0,
                                 top, c.material[i].max);
      grid->Add(m_pMin[i]);
      grid->Add(m_pMax[i]);
    }
    sizer->Add(grid, 0, wxALL, 5);
    m_pEdge = new wxCheckBox(this, 815, W(L("Czarny król na brzegu", "Black king on the edge", "Чорний король на краю")));
    m_pEdge->SetValue(c.blackKingOnEdge);
    sizer->Add(m_pEdge, 0, wxALL, 5);
    m_pUnsolved = new wxCheckBox(this, 816, W(L("Tylko nierozwiązane", "Unsolved only", "Лише нерозв'язані")));
    m_pUnsolved->SetValue(c.unsolvedOnly);
    sizer->Add(m_pUnsolved, 0, wxALL, 5);
    sizer->Add(new wxStaticText(this, 820, "FEN:"), 0, wxLEFT | wxTOP, 5);
    m_pFen = new wxTextCtrl(this, 825, W(c.fen));
    sizer->Add(m_pFen, 0, wxALL | wxEXPAND, 5);
    std::string tags;
    for (const auto& t : c.tags) tags += (tags.empty() ? "" : ", ") + t;
    sizer->Add(new wxStaticText(this, 830, W(L("Etykiety (po przecinku):", "Tags (comma-separated):", "Мітки (через кому):"))),
               0, wxALL, 5);
    m_pTags = new wxTextCtrl(this, 835, W(tags));
    sizer->Add(m_pTags, 0, wxALL | wxEXPAND, 5);
    auto* reset = new wxButton(this, 817, W(L("Wyczyść", "Reset", "Скинути")));
    reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Fill(TSearchCriteria()); });
    sizer->Add(reset, 0, wxALL, 5);
    sizer->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, 5);
    SetSizerAndFit(sizer);
  }
  void Fill(const TSearchCriteria& c) {
    m_pText->SetValue(W(c.text));
    m_pCase->SetValue(c.caseSensitive);
    m_pRegex->SetValue(c.regularExpression);
    m_pFrom->SetValue(c.stipulationMin);
    m_pTo->SetValue(c.stipulationMax);
    for (int i = 0; i < MaterialRangeCount; ++i) {
      m_pMin[i]->SetValue(c.material[i].min);
      m_pMax[i]->SetValue(c.material[i].max);
    }
    m_pEdge->SetValue(c.blackKingOnEdge);
    m_pUnsolved->SetValue(c.unsolvedOnly);
    m_pFen->SetValue(W(c.fen));
    m_pTags->SetValue(wxEmptyString);
  }
  void Read(TSearchCriteria& c) const {
    for (int i = 0; i < MaterialRangeCount; ++i) {
      int lo = m_pMin[i]->GetValue(), hi = m_pMax[i]->GetValue();
      if (lo > hi) std::swap(lo, hi);
      c.material[i] = {static_cast<uint8_t>(lo), static_cast<uint8_t>(hi)};
    }
    c.fen = m_pFen->GetValue().utf8_string();
    c.fen.erase(0, c.fen.find_first_not_of(' '));
    if (const size_t e = c.fen.find_last_not_of(' '); e != std::string::npos) c.fen.erase(e + 1);
    c.text = m_pText->GetValue().utf8_string();
    c.caseSensitive = m_pCase->GetValue();
    c.regularExpression = m_pRegex->GetValue();
    c.stipulationMin = static_cast<int16_t>(m_pFrom->GetValue());
    c.stipulationMax = static_cast<int16_t>(m_pTo->GetValue());
    c.blackKingOnEdge = m_pEdge->GetValue();
    c.unsolvedOnly = m_pUnsolved->GetValue();
    c.tags.clear();
    std::string all = m_pTags->GetValue().utf8_string();
    size_t start = 0;
    while (start <= all.size()) {
      size_t comma = all.find(',', start);
      if (comma == std::string::npos) comma = all.size();
      std::string tag = all.substr(start, comma - start);
      tag.erase(0, tag.find_first_not_of(' '));
      if (const size_t e = tag.find_last_not_of(' '); e != std::string::npos) tag.erase(e + 1);
      if (!tag.empty()) c.tags.insert(tag);
      start = comma + 1;
    }
  }

 private:
  wxTextCtrl *m_pText, *m_pTags, *m_pFen;
  wxSpinCtrl* m_pMin[MaterialRangeCount];
  wxSpinCtrl* m_pMax[MaterialRangeCount];
  wxCheckBox *m_pCase, *m_pRegex, *m_pEdge, *m_pUnsolved;
  wxSpinCtrl *m_pFrom, *m_pTo;
};

// Enter commits an inline edit, Escape restores what it held; leaving the field commits once
// the focus change is over, when the edit is still the open one.
void BindEditEnds(wxEvtHandler* owner, wxTextCtrl* edit, std::function<void(bool restore)> commit,
                  std::function<bool()> stillOpen) {
  edit->Bind(wxEVT_TEXT_ENTER, [commit](wxCommandEvent&) { commit(false); });
  edit->Bind(wxEVT_KEY_DOWN, [commit](wxKeyEvent& e) {
    if (e.GetKeyCode() == WXK_ESCAPE)
      commit(true);
    else
      e.Skip();
  });
  edit->Bind(wxEVT_KILL_FOCUS, [owner, commit, stillOpen](wxFocusEvent& e) {
    e.Skip();
    owner->CallAfter([commit, stillOpen] {
      if (stillOpen()) commit(false);
    });
  });
}

}  // namespace

bool ShowFindDialog(wxWindow* owner, TSearchCriteria& criteria) {
  if (FindHook()) return FindHook()(owner, criteria);
  TFindDialog dialog(owner, criteria);
  if (dialog.ShowModal() != wxID_OK) return false;
  dialog.Read(criteria);
  if (criteria.stipulationMin > criteria.stipulationMax) std::swap(criteria.stipulationMin, criteria.stipulationMax);
  return true;
}

void SetFindDialogHook(TFindDialogHook hook) { FindHook() = std::move(hook); }

// ---- dispatch ------------------------------------------------------------------------

bool TMainFrame::RunCollectionCommand(int id) {
  // Every collection command but the animation's own controls ends a variant animation.
  if (id != 635 && id != 278 && m_pCollectionUi->animation.State() != TVariantAnimation::TState::Idle &&
      ((id >= 120 && id <= 325) || id == 630 || id == 634 || id == 636 || id == 637 || id == 640 || id == 653 ||
       id == 673 || (id >= 685 && id <= 689))) {
    m_pCollectionUi->animation.Stop();
    ++m_pCollectionUi->animationGeneration;
  }
  switch (id) {
    case 120:
      OpenCollectionFile((StartDirectory() / "myChessProblems.cp").string(), false);
      return true;
    case 121: {
      std::filesystem::path sample = StartDirectory() / "sample_problems.cp";
      std::error_code ec;
      if (!std::filesystem::exists(sample, ec)) sample = std::filesystem::path(TAVREL_RESOURCE_DIR) / "sample_problems.cp";
      OpenCollectionFile(sample.string(), false);
      return true;
    }
    case 122:
    case 637:
      OpenCollectionFile(std::string(), false);
      return true;
    case 125:
      OpenCollectionFile(std::string(), true);
      return true;
    case 126:
      AppendOrRemoveProblems(true);
      return true;
    case 128:
      AppendOrRemoveProblems(false);
      return true;
    case 163:
      AppendTagsFromFile();
      return true;
    case 218:
      CheckFenCodesOfTextFile();
      return true;
    case 145:
    case 688:
      NavigateToProblem(1, false, true);
      return true;
    case 146:
    case 689:
      NavigateToProblem(-1, false, true);
      return true;
    case 159:
    case 685:
      if (!g_ProblemCollection.m_mapProblems.empty())
        NavigateToProblem(g_ProblemCollection.m_mapProblems.begin()->first, true, true);
      return true;
    case 160:
    case 686:
      if (LastVisibleProblemNumber(g_ProblemCollection) >= 0)
        NavigateToProblem(LastVisibleProblemNumber(g_ProblemCollection), true, true);
      return true;
    case 167:
    case 168: {
      int32_t number = 0;
      TNavigationHistory& h = m_pCollectionUi->history;
      const int index = h.Index();
      if (id == 167 ? h.Back(number) : h.Forward(number)) {
        if (!NavigateToProblem(number, true, false) || m_nCurrentProblem != number) {
          // Refused or cancelled: the history stays where it was.
          while (h.Index() < index && h.Forward(number)) {
          }
          while (h.Index() > index && h.Back(number)) {
          }
        }
      }
      return true;
    }
    case 147:
    case 636:
      NewProblem();
      return true;
    case 166: {
      // A game from the initial position (kind 4, 255 plies).
      CommitDescriptionEdit(false);
      if (AskToSaveProblemChanges() != 0) return true;
      const int32_t number = LastVisibleProblemNumber(g_ProblemCollection) + 1;
      TChessProblem* problem = NewDefaultProblem(number);
      TChessboard* start = problem->GetStartPosition();
      ParseFen(start, std::string("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"), nullptr, nullptr, false);
      std::memcpy(problem->m_aStoredBoard, start->m_aBoard, 64);
      problem->m_nKind = ProblemGamePosition;
      problem->m_shPlies = problem->m_shPlies2 = 255;
      start->m_shPliesAtRoot = start->m_shPliesLeft = 255;
      g_ProblemCollection.LockMap();
      g_ProblemCollection.m_mapProblems[number] = problem;
      g_ProblemCollection.UnlockMap();
      ShowProblem(number);
      m_pCollectionUi->snapshot.TakeNew();
      UpdateMenusAndTooltips();
      return true;
    }
    case 208:
      UndoRedo(false);
      return true;
    case 209:
      UndoRedo(true);
      return true;
    case 210:
      ChangeStipulationWithUndo(+1);
      return true;
    case 211:
      ChangeStipulationWithUndo(-1);
      return true;
    case 212:
      ChangeStipulationWithUndo(+10);
      return true;
    case 213:
      ChangeStipulationWithUndo(-10);
      return true;
    case 195:
    case 196:
      if (TChessProblem* p = CurrentProblem(); p && !Program().running.Contains(m_nCurrentProblem)) {
        p->m_pCurrent = p->GetStartPosition();  // the moves shown are taken back first
        SetProblemKind(*p, id == 195 ? ProblemDirectMate : ProblemSelfMate);
        UpdateMenusAndTooltips();
        InvalidateBoard();
      }
      return true;
    case 156:
    case 630: {
      TSearchCriteria criteria = m_pCollectionUi->criteria;
      criteria.similarOnly = false;
      if (!ShowFindDialog(this, criteria)) return true;
      m_pCollectionUi->criteria = criteria;
      if (RunProblemSearch(criteria) != TSearchStatus::Failed) FindNext(0, false);
      return true;
    }
    case 158:
    case 653:
      FindNext(+1, false);
      return true;
    case 157:
    case 673:
      FindNext(-1, false);
      return true;
    case 207:
      FindSimilarPositions();
      return true;
    case 161:
      ShowTagComboBox(false);
      return true;
    case 162:
      ShowTagComboBox(true);
      return true;
    case 325:
      ShowDescriptionEdit();
      return true;
    case 154:
    case 634:
    case 155:
    case 640:
      CloseProblemComboBox();
      ShowProblemComboBox(id == 155 || id == 640);
      return true;
    case 274:
      if (TChessProblem* p = CurrentProblem())
        if (FindMainVariant(*p, g_nLanguageId)) ShowVariantOnBoard(MainVariantName(g_nLanguageId));
      return true;
    case 275:
      if (TChessProblem* p = CurrentProblem())
        if (FindMainVariant(*p, g_nLanguageId)) AnimateVariant(MainVariantName(g_nLanguageId));
      return true;
    case 278:
      m_pCollectionUi->animation.Stop();
      ++m_pCollectionUi->animationGeneration;
      UpdateMenusAndTooltips();
      return true;
    case 270:
      StoreShownMovesAsVariant(MainVariantName(g_nLanguageId));
      return true;
    case 271:
      ShowVariantComboBox(0);
      return true;
    case 290:
    case 176:
      ShowMoveCommentEdit();
      return true;
    case 276:
    case 277:
    case 280:
      ShowVariantComboBox(id == 276 ? 1 : id == 277 ? 2 : 3);
      return true;
    case 279:
      if (TChessProblem* p = CurrentProblem();
          p && !m_pCollectionUi->currentVariant.empty() && p->m_Variants.count(m_pCollectionUi->currentVariant)) {
        ShowVariantComboBox(4);
      } else {
        Dialogs().Box(this,
                      "Cannot rename current variant: moves made on chessboard don't belong to a variant that can be "
                      "renamed.",
                      CaptionInformation(g_nLanguageId), TBoxKind::Information, TBoxButtons::Ok);
      }
      return true;
    case 285:
    case 286:
    case 287:
      // The main variants take the name of the new language, in the saved snapshot
      // too, so that the switch counts as no change; the window then switches.
      for (auto& [number, problem] : g_ProblemCollection.m_mapProblems)
        if (problem) TranslateMainVariantName(problem->m_Variants, id - 285);
      TranslateMainVariantName(m_pCollectionUi->snapshot.m_mapVariants, id - 285);
      CollectAllTags(g_ProblemCollection, g_setAllTags);
      return false;
    case 635:
      // Pause / resume of a running variant animation (otherwise the command is the solver's).
      if (m_pCollectionUi->animation.State() == TVariantAnimation::TState::Running) {
        m_pCollectionUi->animation.Pause();
        return true;
      }
      if (m_pCollectionUi->animation.State() == TVariantAnimation::TState::Paused) {
        m_pCollectionUi->animation.Resume();
        return true;
      }
      return false;
    default:
      return false;
  }
}

void TMainFrame::FillCollectionMenuState(TMenuStateInput& in) const {
  const TCollectionUi& c = *m_pCollectionUi;
  TChessProblem* problem = CurrentProblem();
  const bool busy = Program().running.Contains(m_nCurrentProblem);
  in.canUndo = problem && (busy ? c.undo.CanUndo(*problem) : c.undo.UndoCount() > 0);
  in.canRedo = problem && (busy ? c.undo.CanRedo(*problem) : c.undo.RedoCount() > 0);
  in.searchResultsAvailable = !c.results.found.empty();
  in.viewHistoryIndex = c.history.Index();
  in.viewHistorySize = static_cast<int>(c.history.Numbers().size());
  in.variantAnimation = c.animation.State() == TVariantAnimation::TState::Idle ? 0 : 1;
  if (problem) in.hasMainVariant = FindMainVariant(*problem, g_nLanguageId) != nullptr;
}

void TMainFrame::StopSearchesAndWait() {
  // Called inside a command: the command gate stays taken, so no other command (and
  // no close) runs while the engine's reports are taken in; user input waits.
  StopAllProblems();
}

// ---- the open file ------------------------------------------------------------------------

bool TMainFrame::WatchOpenFile() {
  const std::string& path = g_ProblemCollection.m_strPath;
  if (path.empty()) {
    m_pCollectionUi->watch.Close();
    return false;
  }
  const std::string directory = DirectoryOf(path);
  if (m_pCollectionUi->watch.IsOpen() && m_pCollectionUi->watch.Directory() == directory) return false;
  return m_pCollectionUi->watch.Open(directory);
}

void TMainFrame::OpenCollectionFile(std::string path, bool newFile) {
  const int language = g_nLanguageId;
  std::error_code ec;
  if (!path.empty() && (!std::filesystem::exists(path, ec) || std::filesystem::is_directory(path, ec))) {
    Dialogs().Box(this, std::string(L("Plik nie istnieje", "The file does not exist", "Файл не існує")) + ":\n" + path,
                  CaptionError(language), TBoxKind::Information, TBoxButtons::Ok);
    return;
  }
  // Running searches stop first. The command gate is held meanwhile, so no other
  // command runs while the program waits for them.
  if (Program().running.Count() != 0) {
    if (Dialogs().Box(this,
                      L("Wszystkie trwające wątki szukania mata zostaną zatrzymane.\nCzy chcesz kontynuować?",
                        "All pending threads of mate search will be stopped.\nDo you want to continue?",
                        "Усі потоки пошуку мату буде зупинено.\nПродовжити?"),
                      CaptionQuestion(language), TBoxKind::Question, TBoxButtons::YesNo) != TBoxAnswer::Yes)
      return;
    StopSearchesAndWait();
  }
  if (AskToSaveProblemChanges() != 0) return;
  if (path.empty()) path = newFile ? Dialogs().AskSaveFileName(this, "cp") : Dialogs().AskOpenFileName(this, "cp");
  if (path.empty()) return;
  if (newFile && !CreateNewProblemFile(path, this, 1)) return;
  CommitDescriptionEdit(false);
  CloseTagComboBox();
  SetStatusText(L("Otwieranie pliku...", "Opening file...", "Відкриття файлу..."));
  TProblemCollection loaded;
  try {
    LoadProblemFile(path, loaded, false, false);
  } catch (const ChessException& e) {
    // The open collection stays as it was: nothing is lost by a file that cannot be read.
    Dialogs().Box(this, e.m_strMessage, L("Wystąpił błąd", "An error occurred", "Сталася помилка"), TBoxKind::Warning,
                  TBoxButtons::Ok);
    SetStatusText(L("Błąd otwarcia pliku", "Error opening file", "Помилка відкриття файлу"));
    return;
  }
  m_pCollectionUi->history.Clear();
  m_pCollectionUi->results.Reset();
  g_ProblemCollection.Clear();
  g_ProblemCollection.LockMap();
  g_ProblemCollection.m_mapProblems.swap(loaded.m_mapProblems);
  g_ProblemCollection.UnlockMap();
  g_ProblemCollection.SetFileName(path);
  CollectAllTags(g_ProblemCollection, g_setAllTags);
  OnProblemsLoaded(false);
  if (!g_ProblemCollection.m_strPath.empty()) SetTitle(W(MainWindowTitle() + " - " + path));
  SetStatusText(ProblemCountStatus(language, g_ProblemCollection.m_mapProblems.size(), false));
  UpdateMenusAndTooltips();
}

void TMainFrame::ReloadProblemFile() {
  const int language = g_nLanguageId;
  SetStatusText(L("Otwieranie pliku...", "Opening file...", "Відкриття файлу..."));
  const std::string path = g_ProblemCollection.m_strPath;
  TProblemCollection loaded;
  std::string error;
  try {
    LoadProblemFile(path, loaded, false, false);
    if (loaded.m_mapProblems.empty()) error = L("Plik nie może być pusty.", "File cannot be empty.", "Файл не може бути порожнім.");
  } catch (const ChessException& e) {
    error = e.m_strMessage;
  }
  if (!error.empty()) {
    // The problems in memory stay; the watch is renewed (this change is not offered
    // again) and the current problem counts as modified, so nothing goes unsaved.
    g_ProblemCollection.WatchFile();
    m_pCollectionUi->snapshot.m_strDescription += " ";
    Dialogs().Box(this, error, L("Wystąpił błąd", "An error occurred", "Сталася помилка"), TBoxKind::Warning,
                  TBoxButtons::Ok);
    SetStatusText(std::string());
    UpdateMenusAndTooltips();
    InvalidateBoard();
    return;
  }
  CommitDescriptionEdit(false);
  CloseTagComboBox();
  m_pCollectionUi->history.Clear();
  m_pCollectionUi->results.Reset();
  g_ProblemCollection.Clear();
  g_ProblemCollection.LockMap();
  g_ProblemCollection.m_mapProblems.swap(loaded.m_mapProblems);
  g_ProblemCollection.UnlockMap();
  g_ProblemCollection.SetFileName(path);
  const int32_t first = g_ProblemCollection.m_mapProblems.begin()->first;
  ShowProblem(first);
  m_pCollectionUi->history.Push(first);
  SetStatusText(ProblemCountStatus(language, g_ProblemCollection.m_mapProblems.size(), false));
  UpdateMenusAndTooltips();
}

// ---- saving -----------------------------------------------------------------------------

int TMainFrame::AskToSaveProblemChanges() {
  if (!IsCurrentProblemModified()) return 0;
  const int language = g_nLanguageId;
  const TBoxAnswer a = Dialogs().Box(this,
                                     L("W bieżącym problemie są zmiany.\nCzy chcesz je zapisać?",
                                       "There are changes in the current problem.\nDo you want to save them?",
                                       "У поточній задачі є зміни.\nБажаєте їх зберегти?"),
                                     CaptionQuestion(language), TBoxKind::Question, TBoxButtons::YesNoCancel);
  if (a == TBoxAnswer::Cancel) return 1;
  if (a == TBoxAnswer::Yes || a == TBoxAnswer::Ok) {
    if (SaveCollectionFile()) return 0;
    Dialogs().Box(this, L("Błąd zapisu do pliku", "Error saving to file", "Помилка збереження у файл"),
                  CaptionError(language), TBoxKind::Warning, TBoxButtons::Ok);
    return 1;
  }
  const bool dropped = RevertProblemChanges();
  InvalidateBoard();
  return dropped ? -1 : 0;
}

bool TMainFrame::RevertProblemChanges() {
  CommitDescriptionEdit(true);
  CommitCommentEdit(true);
  TCollectionUi& c = *m_pCollectionUi;
  TChessProblem* problem = CurrentProblem();
  if (!problem) return false;
  if (c.snapshot.m_bNewProblem) {
    const int32_t number = m_nCurrentProblem;
    c.history.Remove(number);
    g_ProblemCollection.LockMap();
    g_ProblemCollection.m_mapProblems.erase(number);
    g_ProblemCollection.UnlockMap();
    delete problem;
    int32_t last = LastVisibleProblemNumber(g_ProblemCollection);
    if (last < 0) {
      // The collection is never left without a problem: problem 1 with the two kings.
      g_ProblemCollection.LockMap();
      g_ProblemCollection.m_mapProblems[1] = NewDefaultProblem(1);
      g_ProblemCollection.UnlockMap();
      last = 1;
    }
    ShowProblem(last);
    c.history.Push(last);
    return true;
  }
  c.snapshot.Restore(*problem);
  UpdateMenusAndTooltips();
  InvalidateBoard();
  return false;
}

bool TMainFrame::SaveCollectionFile() {
  const int language = g_nLanguageId;
  const TAskHook askDuplicate = [this, language](const std::string& duplicate) {
    if (g_bBulkPastePending) return true;
    return Dialogs().Box(this, DuplicatePositionQuestion(language, duplicate), CaptionQuestion(language),
                         TBoxKind::Question, TBoxButtons::YesNo) == TBoxAnswer::Yes;
  };
  if (g_ProblemCollection.m_strPath.empty()) {
    // Without a file the duplicate question comes first, then the name.
    const std::string duplicate = FindDuplicatePositionText(g_ProblemCollection, m_nCurrentProblem);
    if (!duplicate.empty() && !askDuplicate(duplicate)) return true;
    return SaveCollectionFileAs();
  }
  std::string error;
  switch (SaveCollection(g_ProblemCollection, m_nCurrentProblem, askDuplicate, &error)) {
    case TSaveResult::Declined:
      return true;  // nothing written; the caller goes on, the changes stay in memory
    case TSaveResult::Failed:
      Dialogs().Box(this,
                    std::string(L("Błąd zapisu do pliku", "Error writing to file", "Помилка запису у файл")) + "\n" + error,
                    CaptionError(language), TBoxKind::Warning, TBoxButtons::Ok);
      return false;
    case TSaveResult::Saved:
      break;
  }
  SnapshotSavedProblem();
  CommitDescriptionEdit(false);
  UpdateMenusAndTooltips();
  InvalidateBoard();
  return true;
}

bool TMainFrame::SaveCollectionFileAs() {
  const int language = g_nLanguageId;
  const std::string path = Dialogs().AskSaveFileName(this, "cp");
  if (path.empty()) return false;
  std::error_code ec;
  // Replacing another existing file needs the user's word.
  if (path != g_ProblemCollection.m_strPath && std::filesystem::exists(path, ec) &&
      Dialogs().Box(this,
                    std::string(L("Plik ", "File ", "Файл ")) + path +
                        L(" już istnieje.\nCzy chcesz go zastąpić?", " already exists.\nDo you want to replace it?",
                          " вже існує.\nБажаєте його замінити?"),
                    CaptionQuestion(language), TBoxKind::Question, TBoxButtons::YesNo) != TBoxAnswer::Yes)
    return false;
  const std::string old = g_ProblemCollection.m_strPath;
  g_ProblemCollection.SetFileName(path);
  std::string error;
  if (SaveCollection(g_ProblemCollection, m_nCurrentProblem, nullptr, &error) == TSaveResult::Failed) {
    Dialogs().Box(this, std::string(L("Błąd zapisu do pliku", "Error writing to file", "Помилка запису у файл")) + "\n" + error,
                  CaptionError(language), TBoxKind::Warning, TBoxButtons::Ok);
    g_ProblemCollection.SetFileName(old);  // the collection stays with the file it came from
    return false;
  }
  SetTitle(W(MainWindowTitle() + " - " + path));
  SnapshotSavedProblem();
  CommitDescriptionEdit(false);
  UpdateMenusAndTooltips();
  InvalidateBoard();
  return true;
}

// ---- navigation -------------------------------------------------------------------------

bool TMainFrame::NavigateToProblem(int target, bool absolute, bool recordHistory) {
  TCollectionUi& c = *m_pCollectionUi;
  if (c.navigationPending) return false;
  c.navigationPending = true;
  struct TReset {
    bool& flag;
    ~TReset() { flag = false; }
  } reset{c.navigationPending};
  const int language = g_nLanguageId;
  CommitDescriptionEdit(false);
  CommitCommentEdit(false);
  CloseTagComboBox();
  CloseVariantComboBox();
  c.animation.Stop();
  ++c.animationGeneration;
  c.currentVariant.clear();
  if (Program().running.Contains(m_nCurrentProblem)) {
    const TBoxAnswer a = Dialogs().Box(this,
                                       L("Trwa szukanie mata. Czy chcesz przerwać to zadanie?",
                                         "Search for mate pending. Do you want to stop this task?",
                                         "Триває пошук мату. Бажаєте зупинити це завдання?"),
                                       L("Nawigacja między problemami", "Navigation between problems", "Навігація між задачами"),
                                       TBoxKind::Question, TBoxButtons::YesNoCancel);
    if (a == TBoxAnswer::Cancel) return false;
    if (a == TBoxAnswer::Yes) StopSolving();
  }
  const int answer = AskToSaveProblemChanges();
  if (answer == 1) return false;
  auto& problems = g_ProblemCollection.m_mapProblems;
  if (answer == -1 && (!absolute || !problems.count(target))) return true;
  const std::string status = c.pendingStatus;
  c.pendingStatus.clear();
  if (absolute) {
    if (!problems.count(target)) return false;
    if (target != m_nCurrentProblem) {
      ShowProblem(target);
      if (recordHistory) c.history.Push(target);
      c.undo.ClearUndo();
    }
  } else if (target < 0) {
    const int32_t previous = PreviousProblemNumber(g_ProblemCollection, m_nCurrentProblem);
    if (previous < 0) return false;
    ShowProblem(previous);
    if (recordHistory) c.history.Push(previous);
    c.undo.ClearUndo();
  } else {
    if (!CurrentProblem()) return false;
    const int32_t next = NextProblemNumber(g_ProblemCollection, m_nCurrentProblem);
    if (next >= 0) {
      ShowProblem(next);
      if (recordHistory) c.history.Push(next);
      c.undo.ClearUndo();
    } else if (Dialogs().Box(this,
                             L("To jest ostatni problem.\nCzy chcesz utworzyć nowy?",
                               "This is the last problem.\nDo you want to create a new one?",
                               "Це остання задача.\nБажаєте створити нову?"),
                             CaptionQuestion(language), TBoxKind::Question, TBoxButtons::YesNo) == TBoxAnswer::Yes) {
      const int32_t number = LastVisibleProblemNumber(g_ProblemCollection) + 1;
      TChessProblem* problem = NewDefaultProblem(number);
      g_ProblemCollection.LockMap();
      problems[number] = problem;
      g_ProblemCollection.UnlockMap();
      ShowProblem(number);
      c.snapshot.TakeNew();
      if (recordHistory) c.history.Push(number);
      c.undo.ClearUndo();
    }
  }
  if (!status.empty()) SetStatusText(status);
  UpdateMenusAndTooltips();
  InvalidateBoard();
  return true;
}

TChessProblem* TMainFrame::AppendNewProblem() {
  const int32_t before = m_nCurrentProblem;
  NewProblem();
  return m_nCurrentProblem != before ? CurrentProblem() : nullptr;
}

void TMainFrame::NewProblem() {
  TCollectionUi& c = *m_pCollectionUi;
  if (c.navigationPending) return;
  CommitDescriptionEdit(false);
  CommitCommentEdit(false);
  CloseTagComboBox();
  CloseVariantComboBox();
  c.animation.Stop();
  ++c.animationGeneration;
  c.currentVariant.clear();
  if (Program().running.Contains(m_nCurrentProblem)) {
    const TBoxAnswer a = Dialogs().Box(this,
                                       L("Trwa szukanie mata. Czy chcesz przerwać to zadanie?",
                                         "Search for mate pending. Do you want to stop this task?",
                                         "Триває пошук мату. Бажаєте зупинити це завдання?"),
                                       L("Nawigacja między problemami", "Navigation between problems", "Навігація між задачами"),
                                       TBoxKind::Question, TBoxButtons::YesNoCancel);
    if (a == TBoxAnswer::Cancel) return;
    if (a == TBoxAnswer::Yes) StopSolving();
  }
  if (!g_bBulkPastePending && AskToSaveProblemChanges() != 0) return;
  const int32_t number = LastVisibleProblemNumber(g_ProblemCollection) + 1;
  TChessProblem* problem = NewDefaultProblem(number);
  g_ProblemCollection.LockMap();
  g_ProblemCollection.m_mapProblems[number] = problem;
  g_ProblemCollection.UnlockMap();
  ShowProblem(number);
  c.history.Push(number);
  c.snapshot.TakeNew();
  c.undo.ClearUndo();
  UpdateMenusAndTooltips();
}

// ---- undo, redo and stipulation -------------------------------------------------------------------

void TMainFrame::UndoRedo(bool redo) {
  TChessProblem* problem = CurrentProblem();
  if (!problem) return;
  const bool busy = Program().running.Contains(m_nCurrentProblem);
  bool boardChanged = false;
  TUndoHistory& undo = m_pCollectionUi->undo;
  if (!(redo ? undo.Redo(*problem, busy, &boardChanged) : undo.Undo(*problem, busy, &boardChanged))) return;
  if (boardChanged) problem->m_pCurrent = problem->GetStartPosition();
  ToggleProgressArea(false);
  UpdateMenusAndTooltips();
  InvalidateBoard();
}

void TMainFrame::ChangeStipulationWithUndo(int delta) {
  TChessProblem* problem = CurrentProblem();
  if (!problem) return;
  if (Program().running.Contains(m_nCurrentProblem)) {
    Dialogs().Box(this,
                  L("Narzędzie zmiany warunku (długości analizy) jest obecnie niedostępne.\n\nPrzełącz się w tryb "
                    "ustawiania pozycji (narzędzie 'ręka' w prawym dolnym rogu szachownicy - jest dostępne, gdy nie "
                    "trwa analiza pozycji)",
                    "Tool to change stipulation (length of analysis) is currently unavailable.\n\nSwitch to position "
                    "setting mode (tool 'hand' in right bottom of chessboard - it is available when position analysis "
                    "is not pending)",
                    "Інструмент зміни умови (тривалості аналізу) зараз недоступний.\n\nПерейдіть у режим встановлення "
                    "позиції (інструмент 'рука' у правому нижньому куті шахівниці - він доступний, коли аналіз позиції "
                    "не триває)"),
                  CaptionInformation(g_nLanguageId), TBoxKind::Information, TBoxButtons::Ok);
    return;
  }
  // Shortening while moves are shown on the board asks first; the start position is shown again.
  const bool movesShown = problem->m_pCurrent && problem->m_pCurrent != problem->GetStartPosition();
  if (delta < 1 && movesShown &&
      Dialogs().Box(this,
                    L("Czy na pewno chcesz zmienić warunek?", "Are you sure you want to change stipulation?",
                      "Ви впевнені, що бажаєте змінити умову?"),
                    CaptionQuestion(g_nLanguageId), TBoxKind::Question, TBoxButtons::YesNo) != TBoxAnswer::Yes)
    return;
  if (movesShown) problem->m_pCurrent = problem->GetStartPosition();
  m_pCollectionUi->undo.Push(*problem, true);
  ChangePlies(*problem, delta);
  ToggleProgressArea(false);
  UpdateMenusAndTooltips();
  InvalidateBoard();
}

// ---- search ----------------------------------------------------------------------------

TSearchStatus TMainFrame::RunProblemSearch(const TSearchCriteria& criteria) {
  TCollectionUi& c = *m_pCollectionUi;
  // The problems are copied here; the search itself runs on a thread of its own
  // so that the window stays responsive and the user can stop it.
  std::vector<TSearchItem> items = CollectSearchItems(g_ProblemCollection, criteria.unsolvedOnly);
  TSearchResults results;
  std::string error;
  std::atomic<bool> done{false};
  std::atomic<int> percent{0};
  c.searchStop = false;
  c.searching = true;
  const int language = g_nLanguageId;
  TSearchStatus status = TSearchStatus::Done;
  std::thread worker([&] {
    status = SearchItems(items, criteria, results, language, &c.searchStop,
                         [&percent](double fraction, size_t) { percent = static_cast<int>(fraction * 100); }, &error);
    done = true;
  });
  // While it runs the command gate is held: no other command starts meanwhile.
  const auto begin = std::chrono::steady_clock::now();
  std::unique_ptr<wxProgressDialog> progress;
  while (!done) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!progress && std::chrono::steady_clock::now() - begin > std::chrono::milliseconds(400))
      progress = std::make_unique<wxProgressDialog>(W(L("Znajdź", "Find", "Знайти")),
                                                    W(L("Szukanie...", "Searching...", "Пошук...")), 100, this,
                                                    wxPD_CAN_ABORT | wxPD_APP_MODAL | wxPD_AUTO_HIDE);
    if (progress && !progress->Update(std::min(99, percent.load()))) c.searchStop = true;
  }
  worker.join();
  progress.reset();
  c.searching = false;
  c.results = std::move(results);
  if (status == TSearchStatus::Failed)
    Dialogs().Box(this,
                  std::string(L("Wystąpił błąd podczas szukania.", "An error occurred during search.",
                                "Під час пошуку сталася помилка.")) +
                      (error.empty() ? "" : "\n" + error),
                  CaptionInformation(language), TBoxKind::Information, TBoxButtons::Ok);
  UpdateMenusAndTooltips();
  return status;
}

void TMainFrame::FindNext(int direction, bool quiet) {
  const int language = g_nLanguageId;
  TCollectionUi& c = *m_pCollectionUi;
  const TFindStep step =
      FindNextProblem(c.results, m_nCurrentProblem,
                      direction == 0 ? TFindDirection::First : direction > 0 ? TFindDirection::Forward : TFindDirection::Backward,
                      quiet, language);
  if (step.announceSimilar)
    Dialogs().Box(this, OnlySimilarFoundText(language), CaptionInformation(language), TBoxKind::Information,
                  TBoxButtons::Ok);
  if (step.target >= 0) {
    c.pendingStatus = step.status;
    NavigateToProblem(step.target, true, true);
    if (m_nCurrentProblem == step.target) SetStatusText(step.status);
    c.pendingStatus.clear();
    return;
  }
  SetStatusText(std::string());
  InvalidateBoard();
  Dialogs().Box(this, step.message, CaptionInformation(language), TBoxKind::Information, TBoxButtons::Ok);
}

void TMainFrame::FindSimilarPositions() {
  TChessProblem* problem = CurrentProblem();
  if (!problem) return;
  TChessboard* shown = problem->GetCurrentPosition();
  if (!shown) shown = problem->GetStartPosition();
  RunProblemSearch(SimilarPositionCriteria(GetFen(shown, true)));
  FindNext(0, true);
}

// ---- another file ---------------------------------------------------------------------------

void TMainFrame::AppendOrRemoveProblems(bool append) {
  const int language = g_nLanguageId;
  if (Program().running.Count() != 0) {
    if (Dialogs().Box(this,
                      L("Wszystkie trwające wątki szukania mata zostaną zatrzymane.\nCzy chcesz kontynuować?",
                        "All pending threads of mate search will be stopped.\nDo you want to continue?",
                        "Усі потоки пошуку мату буде зупинено.\nПродовжити?"),
                      CaptionQuestion(language), TBoxKind::Question, TBoxButtons::YesNo) != TBoxAnswer::Yes)
      return;
    StopSearchesAndWait();
  }
  if (AskToSaveProblemChanges() != 0) return;
  const std::string path = Dialogs().AskOpenFileName(this, "cp");
  if (path.empty()) return;
  m_pCollectionUi->history.Clear();
  m_pCollectionUi->results.Reset();
  TProblemCollection other;
  try {
    LoadProblemFile(path, other, false, false);
  } catch (const ChessException& e) {
    Dialogs().Box(this, e.m_strMessage, L("Wystąpił błąd", "An error occurred", "Сталася помилка"), TBoxKind::Warning,
                  TBoxButtons::Ok);
    return;
  }
  const int32_t current = m_nCurrentProblem;
  if (append) {
    const TAppendReport report = AppendProblems(g_ProblemCollection, other);
    const std::string text = AppendReportText(language, g_ProblemCollection, report);
    if (report.m_vecAppended.empty()) {
      Dialogs().Box(this, text, CaptionInformation(language), TBoxKind::Information, TBoxButtons::Ok);
    } else if (Dialogs().Box(this, text, CaptionQuestion(language), TBoxKind::Question, TBoxButtons::YesNo) ==
               TBoxAnswer::Yes) {
      SaveCollectionFile();
    } else {
      UndoAppend(g_ProblemCollection, report);
    }
  } else {
    TRemoveReport report = RemoveProblemsPresent(g_ProblemCollection, other, current);
    const std::string text = RemoveReportText(language, report);
    if (report.m_mapRemoved.empty()) {
      Dialogs().Box(this, text, CaptionInformation(language), TBoxKind::Information, TBoxButtons::Ok);
    } else if (Dialogs().Box(this, text, CaptionQuestion(language), TBoxKind::Question, TBoxButtons::YesNo) ==
               TBoxAnswer::Yes) {
      SaveCollectionFile();
      DeleteRemoved(report);
    } else {
      PutBackRemoved(g_ProblemCollection, report);
    }
  }
  m_nCurrentProblem = current;
  SyncEngineCurrentProblem();
  CollectAllTags(g_ProblemCollection, g_setAllTags);
  UpdateMenusAndTooltips();
  InvalidateBoard();
}

void TMainFrame::AppendTagsFromFile() {
  const int language = g_nLanguageId;
  const std::string path = Dialogs().AskOpenFileName(this, "cp");
  if (path.empty()) return;
  std::string text;
  if (!platform::ReadWholeFile(path, text, MaxProblemFileBytes)) {
    Dialogs().Box(this, L("Błąd odczytu pliku.", "Error reading file.", "Помилка читання файлу."),
                  CaptionInformation(language), TBoxKind::Information, TBoxButtons::Ok);
    return;
  }
  for (const std::string& tag : ReadTagBlocks(text)) g_setAllTags.insert(tag);
}

void TMainFrame::CheckFenCodesOfTextFile() {
  const std::string path = Dialogs().AskOpenFileName(this, "*");
  if (path.empty()) return;
  const std::string caption = "Information";
  std::string text;
  if (!platform::ReadWholeFile(path, text, size_t(256) << 20)) {
    Dialogs().Box(this, "Error opening file " + path, caption, TBoxKind::Information, TBoxButtons::Ok);
    return;
  }
  const std::string listPath = path + ".FENNotFound.txt";
  if (Dialogs().Box(this,
                    "All the file will be searched for FEN codes and it will be verified if such positions are present "
                    "in the current .cp file opened by the program.\n\nFEN codes of the positions that were not found "
                    "will be written to file " +
                        listPath,
                    caption, TBoxKind::Question, TBoxButtons::YesNo) != TBoxAnswer::Yes)
    return;
  std::set<std::string> index;
  for (auto& [number, problem] : g_ProblemCollection.m_mapProblems)
    if (problem) index.insert(GetFen(problem->GetStartPosition(), true));
  size_t found = 0;
  std::string list;
  size_t listed = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    for (const std::string& fen : FindFenBoards(line)) {
      ++found;
      if (!index.count(fen)) {
        list += line + "\n";
        ++listed;
      }
    }
    start = end + 1;
  }
  if (found == 0) {
    Dialogs().Box(this, "No FEN codes found in this file", caption, TBoxKind::Information, TBoxButtons::Ok);
    return;
  }
  if (listed == 0) {
    Dialogs().Box(this,
                  "All FEN codes found in this file are already present in the current .cp file opened in program "
                  "window.",
                  caption, TBoxKind::Information, TBoxButtons::Ok);
    return;
  }
  std::error_code ec;
  // The list file is replaced only with the user's word.
  if (std::filesystem::exists(listPath, ec) &&
      Dialogs().Box(this, "File " + listPath + " already exists.\nDo you want to replace it?", CaptionQuestion(g_nLanguageId),
                    TBoxKind::Question, TBoxButtons::YesNo) != TBoxAnswer::Yes)
    return;
  if (!platform::WriteFileAtomically(listPath, list)) {
    Dialogs().Box(this, "Error opening file " + listPath, caption, TBoxKind::Information, TBoxButtons::Ok);
    return;
  }
  Dialogs().Box(this,
                std::to_string(found) + " FEN code(s) found.\n\n" + std::to_string(listed) +
                    " of them were not found in the current .cp file opened in program window.\n\nList of these FEN "
                    "codes saved to file " +
                    listPath,
                caption, TBoxKind::Information, TBoxButtons::Ok);
}

// ---- inline editors ----------------------------------------------------------------------------

void TMainFrame::ShowDescriptionEdit() {
  TCollectionUi& c = *m_pCollectionUi;
  TChessProblem* problem = CurrentProblem();
  if (c.descriptionEdit || !problem) return;
  // The description area below the board, narrowed to at most 490 pixels.
  int left = 0, width = ClientWidth, top = 433, height = 25;
  while (width > 490) {
    left += 10;
    width -= 20;
  }
  while (height < 20) {
    --top;
    height += 2;
  }
  c.descriptionBefore = problem->m_wsDescription;
  auto* edit = new wxTextCtrl(m_pPanel, 500, W(problem->m_wsDescription), wxPoint(left, top), wxSize(width, height),
                              wxTE_PROCESS_ENTER | wxBORDER_SIMPLE);
  c.descriptionEdit = edit;
  edit->Bind(wxEVT_TEXT, [this, edit](wxCommandEvent&) {
    // The description follows the typing.
    if (m_pCollectionUi->descriptionEdit != edit) return;
    if (TChessProblem* p = CurrentProblem()) p->m_wsDescription = edit->GetValue().utf8_string();
    InvalidateBoard();
  });
  BindEditEnds(this, edit, [this](bool restore) { CommitDescriptionEdit(restore); },
               [this, edit] { return m_pCollectionUi->descriptionEdit == edit; });
  edit->SetFocus();
  edit->SelectAll();
}

void TMainFrame::CommitDescriptionEdit(bool restore) {
  TCollectionUi& c = *m_pCollectionUi;
  wxTextCtrl* edit = c.descriptionEdit;
  if (!edit) return;
  c.descriptionEdit = nullptr;
  if (TChessProblem* problem = CurrentProblem()) {
    if (restore) {
      problem->m_wsDescription = c.descriptionBefore;
    } else {
      problem->m_wsDescription = edit->GetValue().utf8_string();
      if (problem->m_wsDescription != c.descriptionBefore) c.undo.Push(*problem, true, &c.descriptionBefore);
    }
  }
  edit->Hide();
  // Destroyed after the event that closed it has been handled.
  CallAfter([edit] { edit->Destroy(); });
  UpdateMenusAndTooltips();
  InvalidateBoard();
}

void TMainFrame::ShowTagComboBox(bool remove) {
  TCollectionUi& c = *m_pCollectionUi;
  TChessProblem* problem = CurrentProblem();
  if (c.tagCombo || !problem) return;
  const int language = g_nLanguageId;
  c.tagMode = remove ? TTagMode::Remove : TTagMode::Add;
  const std::vector<std::string> choices = TagChoices(*problem, g_setAllTags, c.tagMode);
  if (remove && choices.empty()) {
    Dialogs().Box(this,
                  L("Do tego problemu nie przypisano etykiet", "No tags are assigned to this problem",
                    "Цій задачі не призначено міток"),
                  CaptionInformation(language), TBoxKind::Information, TBoxButtons::Ok);
    return;
  }
  wxArrayString items;
  for (const auto& t : choices) items.Add(W(t));
  auto* combo = new wxComboBox(m_pPanel, 503, wxEmptyString, wxPoint(430, 300), wxSize(200, -1), items,
                               wxCB_DROPDOWN | wxTE_PROCESS_ENTER);
  c.tagCombo = combo;
  combo->SetValue(W(remove ? L("Wybierz etykietę do usunięcia", "Select tag/label to remove", "Виберіть мітку для видалення")
                           : L("Wybierz lub wpisz etykietę", "Select or enter tag/label", "Виберіть або введіть мітку")));
  combo->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { TagComboCommand(); });
  combo->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
    if (e.GetKeyCode() == WXK_ESCAPE)
      CloseTagComboBox();
    else
      e.Skip();
  });
  combo->SetFocus();
  combo->SelectAll();
}

void TMainFrame::TagComboCommand() {
  TCollectionUi& c = *m_pCollectionUi;
  TChessProblem* problem = CurrentProblem();
  if (!c.tagCombo || !problem) return;
  const int language = g_nLanguageId;
  std::string typed = c.tagCombo->GetValue().utf8_string().substr(0, 511);
  std::string message;
  const TTagOutcome outcome = TagCommand(
      g_ProblemCollection, *problem, g_setAllTags, c.undo, c.tagMode, typed,
      [this, language](const std::string& q) {
        return Dialogs().Box(this, q, CaptionQuestion(language), TBoxKind::Question, TBoxButtons::YesNo) ==
               TBoxAnswer::Yes;
      },
      language, &message);
  if (!message.empty())
    Dialogs().Box(this, message, CaptionInformation(language), TBoxKind::Information, TBoxButtons::Ok);
  if (outcome == TTagOutcome::Done) CloseTagComboBox();
  UpdateMenusAndTooltips();
  InvalidateBoard();
}

void TMainFrame::CloseTagComboBox() {
  wxComboBox* combo = m_pCollectionUi->tagCombo;
  if (!combo) return;
  m_pCollectionUi->tagCombo = nullptr;
  combo->Hide();
  CallAfter([combo] { combo->Destroy(); });
  InvalidateBoard();
}

// ---- variants ------------------------------------------------------------------------------

bool TMainFrame::ShowVariantOnBoard(const std::string& name) {
  TChessProblem* problem = CurrentProblem();
  if (!problem) return false;
  auto it = problem->m_Variants.find(name);
  if (it == problem->m_Variants.end()) return false;
  const TVariantLine line = PlayVariant(*problem, it->second, g_nLanguageId);
  if (!line.Valid()) {
    Dialogs().Box(this, line.m_strError, CaptionInformation(g_nLanguageId), TBoxKind::Information, TBoxButtons::Ok);
    return false;
  }
  // The position after the variant becomes the problem's shown position.
  problem->m_pCurrent = line.m_Positions.empty() ? problem->GetStartPosition() : line.m_Positions.back();
  m_pCollectionUi->currentVariant = name;
  std::string moves;
  for (const auto& m : it->second.m_Moves) moves += (moves.empty() ? "" : " ") + m.m_sText;
  SetStatusText(name + ": " + moves);
  UpdateMenusAndTooltips();
  InvalidateBoard();
  return true;
}

void TMainFrame::AnimateVariant(const std::string& name) {
  TChessProblem* problem = CurrentProblem();
  if (!problem) return;
  auto it = problem->m_Variants.find(name);
  if (it == problem->m_Variants.end()) return;
  // The whole line is checked first; the animation then shows it move by move.
  const TVariantLine line = PlayVariant(*problem, it->second, g_nLanguageId);
  if (!line.Valid()) {
    Dialogs().Box(this, line.m_strError, CaptionInformation(g_nLanguageId), TBoxKind::Information, TBoxButtons::Ok);
    return;
  }
  const int number = m_nCurrentProblem;
  m_pCollectionUi->animation.Stop();
  const uint64_t generation = ++m_pCollectionUi->animationGeneration;
  std::vector<std::string> texts;
  for (const auto& m : it->second.m_Moves) texts.push_back(m.m_sText);
  problem->m_pCurrent = problem->GetStartPosition();
  m_pCollectionUi->currentVariant = name;
  m_pCollectionUi->animation.Start(
      line.m_Positions.size(), 800,
      [this, number, generation, positions = line.m_Positions, texts, name](size_t i) {
        CallAfter([this, number, generation, position = positions[i], text = texts[i], name] {
          TChessProblem* p = CurrentProblem();
          if (!p || m_nCurrentProblem != number || m_pCollectionUi->animationGeneration != generation) return;
          p->m_pCurrent = position;
          SetStatusText(name + ": " + text);
          InvalidateBoard();
        });
      },
      [this](bool) { CallAfter([this] { UpdateMenusAndTooltips(); }); });
  UpdateMenusAndTooltips();
}

void TMainFrame::ShowVariantComboBox(int command) {
  TCollectionUi& c = *m_pCollectionUi;
  TChessProblem* problem = CurrentProblem();
  if (c.variantCombo || !problem) return;
  c.variantCommand = command;
  wxArrayString items;
  const std::string main = MainVariantName(g_nLanguageId);
  if (command == 0) items.Add(W(main));  // the main variant's name first, once
  for (const auto& [name, variant] : problem->m_Variants)
    if (command != 0 || name != main) items.Add(W(name));
  auto* combo = new wxComboBox(m_pPanel, 504, wxEmptyString, wxPoint(430, 330), wxSize(200, -1), items,
                               wxCB_DROPDOWN | wxTE_PROCESS_ENTER);
  c.variantCombo = combo;
  combo->SetValue(command == 4 ? W(c.currentVariant)
                               : W(L("Wybierz/wpisz nazwę", "Select/enter name", "Виберіть/введіть назву")));
  combo->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { VariantComboCommand(); });
  combo->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
    if (e.GetKeyCode() == WXK_ESCAPE)
      CloseVariantComboBox();
    else
      e.Skip();
  });
  combo->SetFocus();
  combo->SelectAll();
}

void TMainFrame::VariantComboCommand() {
  TCollectionUi& c = *m_pCollectionUi;
  TChessProblem* problem = CurrentProblem();
  if (!c.variantCombo || !problem) return;
  const int language = g_nLanguageId;
  const std::string typed = c.variantCombo->GetValue().utf8_string().substr(0, 511);
  std::string name;
  for (char ch : typed)
    if (ch != '{' && ch != '}') name += ch;
  name.erase(0, name.find_first_not_of(' '));
  if (const size_t e = name.find_last_not_of(' '); e != std::string::npos) name.erase(e + 1);
  const TAskHook ask = [this, language](const std::string& q) {
    return Dialogs().Box(this, q, CaptionQuestion(language), TBoxKind::Question, TBoxButtons::YesNo) == TBoxAnswer::Yes;
  };
  switch (c.variantCommand) {
    case 0:
      if (name.empty() || !StoreShownMovesAsVariant(name)) return;  // nothing stored: the combobox stays
      break;
    case 1:
    case 2:
      if (!problem->m_Variants.count(name)) return;  // nothing shown; the combobox stays
      CloseVariantComboBox();
      if (c.variantCommand == 1)
        ShowVariantOnBoard(name);
      else
        AnimateVariant(name);
      return;
    case 3:
      if (RemoveVariant(*problem, c.undo, typed, ask, language) == TVariantEditResult::Missing)
        Dialogs().Box(this, "An error occurred", CaptionInformation(language), TBoxKind::Information, TBoxButtons::Ok);
      break;
    case 4:
      if (RenameVariant(*problem, c.undo, c.currentVariant, name) == TVariantEditResult::Exists) {
        Dialogs().Box(this,
                      std::string(L("Nie można zmienić nazwy wariantu \"", "Cannot rename variant \"",
                                    "Неможливо перейменувати варіант \"")) +
                          c.currentVariant + "\"" + L(" na \"", " to \"", " на \"") + name + "\"" +
                          L(" (taki wariant już istnieje)", " (such variant already exists)", " (такий варіант вже існує)"),
                      CaptionInformation(language), TBoxKind::Information, TBoxButtons::Ok);
      } else if (problem->m_Variants.count(name)) {
        c.currentVariant.clear();
      }
      break;
    default:
      break;
  }
  CloseVariantComboBox();
  UpdateMenusAndTooltips();
  InvalidateBoard();
}

void TMainFrame::CloseVariantComboBox() {
  wxComboBox* combo = m_pCollectionUi->variantCombo;
  if (!combo) return;
  m_pCollectionUi->variantCombo = nullptr;
  combo->Hide();
  CallAfter([combo] { combo->Destroy(); });
}

bool TMainFrame::StoreShownMovesAsVariant(const std::string& name) {
  TChessProblem* problem = CurrentProblem();
  if (!problem || !problem->m_pCurrent || problem->m_pCurrent == problem->GetStartPosition()) return false;
  const int language = g_nLanguageId;
  TVariant variant;
  variant.m_wsName = name;
  SaveMovesAsVariant(*problem, problem->m_pCurrent, variant, language);
  if (variant.m_Moves.empty()) return false;
  const bool stored = StoreVariant(
      *problem, m_pCollectionUi->undo, variant,
      [this, language](const std::string& q) {
        return Dialogs().Box(this, q, CaptionQuestion(language), TBoxKind::Question, TBoxButtons::YesNo) ==
               TBoxAnswer::Yes;
      },
      language);
  if (stored) m_pCollectionUi->currentVariant = name;
  UpdateMenusAndTooltips();
  InvalidateBoard();
  return stored;
}

// ---- move comments -------------------------------------------------------------------------------

void TMainFrame::ShowMoveCommentEdit() {
  TCollectionUi& c = *m_pCollectionUi;
  TChessProblem* problem = CurrentProblem();
  if (c.commentEdit || !problem) return;
  const int language = g_nLanguageId;
  auto it = problem->m_Variants.find(c.currentVariant);
  const TChessboard* shown = problem->m_pCurrent;
  const int index = shown && shown != problem->GetStartPosition() ? PlyIndexOf(shown) : -1;
  if (it == problem->m_Variants.end() || index < 0 || size_t(index) >= it->second.m_Moves.size()) {
    Dialogs().Box(this,
                  L("Aby dodać komentarz, pokaż najpierw zapisany wariant (Warianty > Pokaż wariant...).",
                    "To add a comment, show a stored variant first (Variants > Show variant...).",
                    "Щоб додати коментар, спершу покажіть збережений варіант (Варіанти > Показати варіант...)."),
                  CaptionInformation(language), TBoxKind::Information, TBoxButtons::Ok);
    return;
  }
  c.commentVariant = c.currentVariant;
  c.commentIndex = size_t(index);
  AssignVariantMap(c.commentVariantsBefore, problem->m_Variants);
  c.commentBracketRemoved = false;
  auto* edit = new wxTextCtrl(m_pPanel, 505, W(it->second.m_Moves[c.commentIndex].m_wsComment), wxPoint(50, 470),
                              wxSize(570, 23), wxTE_PROCESS_ENTER | wxBORDER_SIMPLE);
  c.commentEdit = edit;
  edit->Bind(wxEVT_TEXT, [this, edit](wxCommandEvent&) {
    TCollectionUi& ui = *m_pCollectionUi;
    TChessProblem* p = CurrentProblem();
    if (ui.commentEdit != edit || !p) return;
    auto v = p->m_Variants.find(ui.commentVariant);
    if (v == p->m_Variants.end() || ui.commentIndex >= v->second.m_Moves.size()) return;
    // A comment ends at ']' in the file: the character never reaches the variant.
    std::string text = edit->GetValue().utf8_string();
    const size_t before = text.size();
    text.erase(std::remove(text.begin(), text.end(), ']'), text.end());
    if (text.size() != before) ui.commentBracketRemoved = true;
    v->second.m_Moves[ui.commentIndex].m_wsComment = text;
    InvalidateBoard();
  });
  BindEditEnds(this, edit, [this](bool restore) { CommitCommentEdit(restore); },
               [this, edit] { return m_pCollectionUi->commentEdit == edit; });
  edit->SetFocus();
}

void TMainFrame::CommitCommentEdit(bool restore) {
  TCollectionUi& c = *m_pCollectionUi;
  wxTextCtrl* edit = c.commentEdit;
  if (!edit) return;
  c.commentEdit = nullptr;
  if (TChessProblem* problem = CurrentProblem()) {
    if (restore)
      AssignVariantMap(problem->m_Variants, c.commentVariantsBefore);
    else if (!VariantsEqual(problem->m_Variants, c.commentVariantsBefore))
      c.undo.Push(*problem, true, nullptr, &c.commentVariantsBefore);
  }
  edit->Hide();
  CallAfter([edit] { edit->Destroy(); });
  if (!restore && c.commentBracketRemoved)
    Dialogs().Box(this, L("Komentarze nie mogą zawierać znaku ']'.", "Comments cannot contain the character ']'.",
                          "Коментарі не можуть містити символ ']'."),
                  CaptionInformation(g_nLanguageId), TBoxKind::Information, TBoxButtons::Ok);
  UpdateMenusAndTooltips();
  InvalidateBoard();
}

// ---- problem combobox ----------------------------------------------------------------------------

void TMainFrame::ShowProblemComboBox(bool details) {
  TCollectionUi& c = *m_pCollectionUi;
  if (c.problemCombo || g_ProblemCollection.m_mapProblems.empty()) return;
  if (AskToSaveProblemChanges() != 0) return;
  wxArrayString items;
  int selected = -1;
  for (const auto& [number, problem] : g_ProblemCollection.m_mapProblems) {
    if (number == HiddenProblemNumber) break;
    std::string item = std::to_string(number);
    if (details && problem)
      item += ". #" + std::to_string((problem->m_shPlies + 1) / 2) + " " + problem->m_wsDescription.substr(0, 1000);
    if (number == m_nCurrentProblem) selected = static_cast<int>(items.size());
    items.Add(W(item));
  }
  const wxPoint at = details ? wxPoint(400, 32) : wxPoint(5, 7);
  const wxSize size = details ? wxSize(234, -1) : wxSize(std::max(60, int(items.back().length() + 2) * 10), -1);
  auto* combo = new wxComboBox(m_pPanel, 501, wxEmptyString, at, size, items, wxCB_DROPDOWN | wxTE_PROCESS_ENTER);
  c.problemCombo = combo;
  if (selected >= 0) combo->SetSelection(selected);
  auto go = [this](const std::string& text) {
    const int number = std::atoi(text.substr(0, 30).c_str());
    if (!g_ProblemCollection.m_mapProblems.count(number)) return;  // a number that names no problem is ignored
    if (number != m_nCurrentProblem) NavigateToProblem(number, true, true);
  };
  combo->Bind(wxEVT_TEXT_ENTER, [this, combo, go](wxCommandEvent&) {
    go(combo->GetValue().utf8_string());
    CloseProblemComboBox();
  });
  combo->Bind(wxEVT_COMBOBOX, [this, combo, go](wxCommandEvent&) {
    go(combo->GetStringSelection().utf8_string());
    CloseProblemComboBox();
  });
  combo->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
    if (e.GetKeyCode() == WXK_ESCAPE)
      CloseProblemComboBox();
    else
      e.Skip();
  });
  combo->SetFocus();
}

void TMainFrame::CloseProblemComboBox() {
  wxComboBox* combo = m_pCollectionUi->problemCombo;
  if (!combo) return;
  m_pCollectionUi->problemCombo = nullptr;
  combo->Hide();
  CallAfter([combo] { combo->Destroy(); });
  InvalidateBoard();
}

}  // namespace tavrel::app
