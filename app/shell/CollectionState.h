// The open collection as the window works on it, without the window: the saved
// snapshot of the current problem, the undo and redo states, the navigation
// history, the navigation targets, the stipulation rules, tags, stored-variant
// edits and the merging of another file's problems. The window asks its
// questions through the hooks passed in.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "board/Chessboard.h"
#include "problems/SortIndication.h"
#include "problems/Variant.h"

struct TChessProblem;
class TProblemCollection;

namespace tavrel::app {

// A yes/no (or OK/Cancel) question; true for Yes / OK.
using TAskHook = std::function<bool(const std::string& text)>;

// The 64 start squares of a problem (its start position materialised first).
std::array<PieceCode, 64> StartSquares(TChessProblem& problem);
// Replaces the start squares and re-derives the position's counters.
void SetStartSquares(TChessProblem& problem, const PieceCode* squares);

// Equal sort-indication lists (count of depths, then record by record); the
// depths themselves, the variant lines and the flags are not compared.
bool SortIndicationsEqual(const SortIndications& a, const SortIndications& b);
// Equal names and equal variants (squares, promotion kinds and comments).
bool VariantsEqual(const TVariantMap& a, const TVariantMap& b);

// ---- saved snapshot -------------------------------------------------------------
struct TSavedProblemSnapshot {
  uint8_t m_bNewProblem = 0;
  int32_t m_nKind = -1;
  int16_t m_shMoves = 0;
  std::string m_strDescription;
  std::array<PieceCode, 64> m_aStartBoard{};
  std::array<PieceCode, 64> m_aCurrentBoard{};
  bool m_bHasCurrentBoard = false;
  std::set<std::string> m_setTags;
  TVariantMap m_mapVariants;
  SortIndications m_SortIndications;
  std::string m_strPinnedTmpReg;

  // The "New Problem" snapshot: anything compared with it is modified.
  void TakeNew();
  // A copy of the problem's editable state (nothing without a problem).
  void Take(TChessProblem* problem);
  bool IsModified(TChessProblem* problem) const;
  // Puts the snapshot back into the problem (not for a "New Problem" snapshot).
  void Restore(TChessProblem& problem) const;
};

// ---- undo and redo ------------------------------------------------------------------
struct TUndoState {
  uint16_t m_shPlies = 1;
  std::array<PieceCode, 64> m_aBoard{};
  std::string m_strDescription;
  TVariantMap m_mapVariants;
  std::set<std::string> m_setTags;
  SortIndications m_SortIndications;

  explicit TUndoState(TChessProblem& problem);
};

class TUndoHistory {
 public:
  // Records the problem as it is (with the earlier description or variants in
  // place of its own when given). A failure while the state is built records
  // nothing. With clearRedo the redo states are dropped first.
  void Push(TChessProblem& problem, bool clearRedo, const std::string* earlierDescription = nullptr,
            const TVariantMap* earlierVariants = nullptr);
  // Drops the newest undo state (a failed paste).
  void Pop();
  // Whether the newest state may be applied while the problem is being solved:
  // only the description or the tags differ.
  bool CanUndo(TChessProblem& problem) const { return CanApply(m_dqUndo, problem); }
  bool CanRedo(TChessProblem& problem) const { return CanApply(m_dqRedo, problem); }
  // Applies the newest state and keeps the present one on the other side; while
  // busy only description and tags may change. True when something was applied;
  // boardChanged tells that the squares, the plies or the variants were replaced.
  bool Undo(TChessProblem& problem, bool busy, bool* boardChanged = nullptr);
  bool Redo(TChessProblem& problem, bool busy, bool* boardChanged = nullptr);
  // Navigation to another problem drops the undo states (not the redo states).
  void ClearUndo() { m_dqUndo.clear(); }
  void Clear() {
    m_dqUndo.clear();
    m_dqRedo.clear();
  }
  size_t UndoCount() const { return m_dqUndo.size(); }
  size_t RedoCount() const { return m_dqRedo.size(); }
  const std::deque<TUndoState>& UndoStates() const { return m_dqUndo; }

 private:
  static bool CanApply(const std::deque<TUndoState>& states, TChessProblem& problem);
  bool Apply(std::deque<TUndoState>& from, std::deque<TUndoState>& to, TChessProblem& problem, bool busy,
             bool* boardChanged);
  std::deque<TUndoState> m_dqUndo, m_dqRedo;
};

// ---- navigation history ---------------------------------------------------------------
class TNavigationHistory {
 public:
  // Cuts everything after the current entry, appends the number; the new index.
  int Push(int32_t number);
  // Removes every occurrence; the index moves back for each one at or before it.
  void Remove(int32_t number);
  void Clear() {
    m_vecNumbers.clear();
    m_nIndex = -1;
  }
  // The entry before / after the current one (the index moves); false at the ends.
  bool Back(int32_t& number);
  bool Forward(int32_t& number);
  int Index() const { return m_nIndex; }
  const std::vector<int32_t>& Numbers() const { return m_vecNumbers; }

 private:
  std::vector<int32_t> m_vecNumbers;
  int m_nIndex = -1;
};

// ---- navigation targets ------------------------------------------------------------------
// The number of the last entry before the first hidden problem (or the last entry); -1 when empty.
int32_t LastVisibleProblemNumber(const TProblemCollection& collection);
// Previous: the entry before the current one, wrapping from the first to the last visible.
int32_t PreviousProblemNumber(const TProblemCollection& collection, int32_t current);
// Next: the entry after the current one; -1 when there is none or it is hidden
// (the window then offers a new problem).
int32_t NextProblemNumber(const TProblemCollection& collection, int32_t current);
// A new problem #2 with the white king on e1 and the black king on e8.
TChessProblem* NewDefaultProblem(int32_t number);

// ---- kind and stipulation --------------------------------------------------------------
// "#n", "s#n", or empty for a game position; throws ChessException for another kind.
std::string StipulationText(const TChessProblem& problem);
// The plies changed by 2 * delta, kept between 1 and 599 (start position's counters too).
void ChangePlies(TChessProblem& problem, int delta);
// Direct mate (1) or selfmate (2); a problem of that kind keeps its plies.
void SetProblemKind(TChessProblem& problem, uint8_t kind);

// ---- saving --------------------------------------------------------------------------------
// Number of the first problem (number order) whose start squares equal these; -1 none.
int32_t FindProblemIdByBoard(TProblemCollection& collection, const PieceCode* squares, int32_t except = -1);
// Empty when no other problem has the same start squares; else "<n>. #<moves> <description>".
std::string FindDuplicatePositionText(TProblemCollection& collection, int32_t number);
// The question asked before saving a problem whose position the file already holds.
std::string DuplicatePositionQuestion(int language, const std::string& duplicateText);
enum class TSaveResult { Saved, Declined, Failed };
// Saves the collection to its path after the duplicate question (asked through
// the hook; No writes nothing and lets the caller go on). The write keeps a
// backup and replaces the file atomically; a failure leaves it whole.
TSaveResult SaveCollection(TProblemCollection& collection, int32_t currentNumber, const TAskHook& askDuplicate,
                           std::string* error = nullptr);

// ---- tags ----------------------------------------------------------------------------------
// The union of every problem's tags.
void CollectAllTags(const TProblemCollection& collection, std::set<std::string>& allTags);
enum class TTagMode { Add, Remove };
// Entries of the tag combobox: the known tags the problem has (remove) or has not (add).
std::vector<std::string> TagChoices(const TChessProblem& problem, const std::set<std::string>& allTags, TTagMode mode);
enum class TTagOutcome { KeepOpen, Cancelled, Done };
// The tag command on the typed text: an empty tag or an unknown tag to remove
// keeps the combobox open (the latter with *message set); a new tag or a removal
// is asked through the hook; every change pushes an undo state first.
TTagOutcome TagCommand(TProblemCollection& collection, TChessProblem& problem, std::set<std::string>& allTags,
                       TUndoHistory& undo, TTagMode mode, const std::string& typed, const TAskHook& ask, int language,
                       std::string* message);

// ---- stored variants -------------------------------------------------------------------------
// Files mirrored a <-> h; a castling move ends the variant there (false: it was cut).
// Stores a variant (an equal one of the same name: nothing; another of that
// name: asked through the hook). Pushes an undo state before storing.
bool StoreVariant(TChessProblem& problem, TUndoHistory& undo, const TVariant& variant, const TAskHook& askOverwrite,
                  int language);
enum class TVariantEditResult { Done, Missing, Exists, Unchanged, Cancelled };
// Renames a stored variant (refused when the new name exists).
TVariantEditResult RenameVariant(TChessProblem& problem, TUndoHistory& undo, const std::string& oldName,
                                 const std::string& newName);
// Removes a variant after the question (a name with braces is tried without them first).
TVariantEditResult RemoveVariant(TChessProblem& problem, TUndoHistory& undo, const std::string& typed,
                                 const TAskHook& ask, int language);
// The moves of a variant played from the problem's start position: the boards
// after each move. error names the first invalid move ("Move <text> in the
// stored variant is invalid") or a variant longer than the stipulation.
struct TVariantLine {
  std::vector<std::array<PieceCode, 64>> m_Boards;
  std::vector<TChessboard*> m_Positions;  // in the start position's board stack
  std::string m_strError;
  bool Valid() const { return m_strError.empty(); }
};
TVariantLine PlayVariant(TChessProblem& problem, const TVariant& variant, int language);
// The moves from the problem's start position to shown as a variant (appended to
// variant), with the comments of the main variant or of the stored variant that
// follows the moves longest.
void SaveMovesAsVariant(TChessProblem& problem, const TChessboard* shown, TVariant& variant, int language);
// The ply index of the move that led to position (0 for the first move).
int PlyIndexOf(const TChessboard* position);
// The main variant of the interface language, null when the problem has none.
const TVariant* FindMainVariant(const TChessProblem& problem, int language);

// ---- another file's problems -------------------------------------------------------------------
struct TAppendReport {
  std::vector<int32_t> m_vecAppended;
  std::map<int32_t, int> m_mapStipulationDiffers;  // open problem -> the other file's n
};
// Moves the problems of other whose positions the open collection lacks into
// it, numbered after the last visible one.
TAppendReport AppendProblems(TProblemCollection& open, TProblemCollection& other);
// Takes back what AppendProblems added.
void UndoAppend(TProblemCollection& open, const TAppendReport& report);
// The text of the report box.
std::string AppendReportText(int language, TProblemCollection& open, const TAppendReport& report);

struct TRemoveReport {
  std::map<int32_t, TChessProblem*> m_mapRemoved;  // owned until deleted or put back
  bool m_bCurrentKept = false;
};
// Takes out of the open collection the first problem per problem of other with
// the same start squares, never the current one.
TRemoveReport RemoveProblemsPresent(TProblemCollection& open, TProblemCollection& other, int32_t current);
void PutBackRemoved(TProblemCollection& open, TRemoveReport& report);
void DeleteRemoved(TRemoveReport& report);
std::string RemoveReportText(int language, const TRemoveReport& report);

// Tag names of the "//#TAGS" blocks of a problem file's text.
std::set<std::string> ReadTagBlocks(const std::string& text);
// FEN board parts found in a line of text (8 ranks, one king each).
std::vector<std::string> FindFenBoards(const std::string& line);

}  // namespace tavrel::app
