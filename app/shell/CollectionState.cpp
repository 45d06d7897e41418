#include "app/shell/CollectionState.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "board/ChessException.h"
#include "board/Validation.h"
#include "problems/Fen.h"
#include "problems/WorkArea.h"
#include "problems/Problem.h"
#include "problems/ProblemCollection.h"
#include "problems/ProblemFile.h"
#include "search/moves/MakeMove.h"

namespace tavrel::app {

namespace {

const char* L(int language, const char* polish, const char* english, const char* ukrainian) {
  return language == 0 ? polish : language == 2 ? ukrainian : english;
}

std::string Trim(const std::string& s) {
  const size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return std::string();
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

int MovesOf(const TChessProblem& problem) { return (problem.m_shPlies + 1) >> 1; }

}  // namespace

std::array<PieceCode, 64> StartSquares(TChessProblem& problem) {
  std::array<PieceCode, 64> squares{};
  // A problem still on the shared scratch board keeps its squares in the stored board.
  if (!problem.m_pStart || IsSharedScratchBoard(problem.m_pStart)) {
    std::memcpy(squares.data(), problem.m_aStoredBoard, 64);
    return squares;
  }
  const TChessboard* start = problem.GetStartPosition();
  if (start) std::memcpy(squares.data(), start->m_aBoard, 64);
  return squares;
}

void SetStartSquares(TChessProblem& problem, const PieceCode* squares) {
  problem.MaterialisePosition();
  TChessboard* start = problem.GetStartPosition();
  std::memcpy(start->m_aBoard, squares, 64);
  std::memcpy(problem.m_aStoredBoard, squares, 64);
  CheckPositionValid(start, true);
}

bool SortIndicationsEqual(const SortIndications& a, const SortIndications& b) {
  const auto& x = a.Indications();
  const auto& y = b.Indications();
  if (x.size() != y.size()) return false;
  for (auto i = x.begin(), j = y.begin(); i != x.end(); ++i, ++j) {
    if (i->second.size() != j->second.size()) return false;
    for (size_t k = 0; k < i->second.size(); ++k) {
      const SortIndication& r = i->second[k];
      const SortIndication& s = j->second[k];
      if (r.m_nPiece != s.m_nPiece || r.m_nFrom != s.m_nFrom || r.m_nTo != s.m_nTo || r.m_nCapture != s.m_nCapture ||
          r.m_nChecks != s.m_nChecks || r.m_nPromotion != s.m_nPromotion || r.m_shDepth != s.m_shDepth ||
          r.m_bNegated != s.m_bNegated || r.m_bMarked != s.m_bMarked || r.m_sBoardPattern != s.m_sBoardPattern)
        return false;
    }
  }
  return true;
}

bool VariantsEqual(const TVariantMap& a, const TVariantMap& b) {
  if (a.size() != b.size()) return false;
  for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
    if (i->first != j->first || !(i->second == j->second)) return false;
  return true;
}

// ---- saved snapshot -------------------------------------------------------------

void TSavedProblemSnapshot::TakeNew() {
  m_bNewProblem = 1;
  m_nKind = -1;
  m_shMoves = 0;
  m_strDescription = "New Problem";
  m_setTags.clear();
  m_mapVariants.clear();
  m_SortIndications.Clear();
  m_strPinnedTmpReg.clear();
  m_bHasCurrentBoard = false;
}

void TSavedProblemSnapshot::Take(TChessProblem* problem) {
  if (!problem) return;
  m_bNewProblem = 0;
  m_shMoves = static_cast<int16_t>(MovesOf(*problem));
  m_nKind = problem->m_nKind;
  m_strDescription = problem->m_wsDescription;
  m_aStartBoard = StartSquares(*problem);
  m_bHasCurrentBoard = false;
  if (problem->m_nKind == ProblemGamePosition && problem->m_pCurrent && !IsSharedScratchBoard(problem->m_pCurrent)) {
    std::memcpy(m_aCurrentBoard.data(), problem->m_pCurrent->m_aBoard, 64);
    m_bHasCurrentBoard = true;
  }
  m_setTags = problem->m_Tags;
  AssignVariantMap(m_mapVariants, problem->m_Variants);
  m_SortIndications = problem->m_SortIndications;
  m_strPinnedTmpReg = problem->m_wsPinnedRegisterPath;
}

bool TSavedProblemSnapshot::IsModified(TChessProblem* problem) const {
  if (!problem) return false;
  if (static_cast<int16_t>(MovesOf(*problem)) != m_shMoves) return true;
  if (problem->m_nKind != m_nKind) return true;
  if (problem->m_wsDescription != m_strDescription) return true;
  if (StartSquares(*problem) != m_aStartBoard) return true;
  if (problem->m_nKind == ProblemGamePosition && problem->m_pCurrent && !IsSharedScratchBoard(problem->m_pCurrent) &&
      (!m_bHasCurrentBoard || std::memcmp(problem->m_pCurrent->m_aBoard, m_aCurrentBoard.data(), 64) != 0))
    return true;
  if (problem->m_Variants.size() != m_mapVariants.size()) return true;
  if (!SortIndicationsEqual(problem->m_SortIndications, m_SortIndications)) return true;
  if (problem->m_wsPinnedRegisterPath != m_strPinnedTmpReg) return true;
  auto j = m_mapVariants.begin();
  for (auto i = problem->m_Variants.begin(); i != problem->m_Variants.end(); ++i, ++j)
    if (i->first != j->first || !i->second.SameMoves(j->second, true)) return true;
  return problem->m_Tags != m_setTags;
}

void TSavedProblemSnapshot::Restore(TChessProblem& problem) const {
  problem.m_nKind = static_cast<uint8_t>(m_nKind);
  const uint16_t plies = m_nKind == ProblemGamePosition ? 255 : static_cast<uint16_t>(2 * m_shMoves - 1);
  problem.m_shPlies = problem.m_shPlies2 = plies;
  problem.m_wsDescription = m_strDescription;
  problem.m_Tags = m_setTags;
  AssignVariantMap(problem.m_Variants, m_mapVariants);
  problem.m_SortIndications = m_SortIndications;
  problem.m_wsPinnedRegisterPath = m_strPinnedTmpReg;
  SetStartSquares(problem, m_aStartBoard.data());
  TChessboard* start = problem.GetStartPosition();
  start->m_shPliesAtRoot = start->m_shPliesLeft = plies;
  problem.m_pCurrent = start;
}

// ---- undo and redo ------------------------------------------------------------------

TUndoState::TUndoState(TChessProblem& problem)
    : m_shPlies(static_cast<uint16_t>(((problem.m_shPlies + 1) >> 1) * 2 - 1)),
      m_aBoard(StartSquares(problem)),
      m_strDescription(problem.m_wsDescription),
      m_setTags(problem.m_Tags),
      m_SortIndications(problem.m_SortIndications) {
  AssignVariantMap(m_mapVariants, problem.m_Variants);
}

void TUndoHistory::Push(TChessProblem& problem, bool clearRedo, const std::string* earlierDescription,
                        const TVariantMap* earlierVariants) {
  if (clearRedo) m_dqRedo.clear();
  try {
    TUndoState state(problem);
    if (earlierDescription)
      state.m_strDescription = *earlierDescription;
    else if (earlierVariants)
      AssignVariantMap(state.m_mapVariants, *earlierVariants);
    m_dqUndo.push_back(std::move(state));
  } catch (...) {
    // The edit stays done; it simply cannot be undone.
  }
}

void TUndoHistory::Pop() {
  if (!m_dqUndo.empty()) m_dqUndo.pop_back();
}

bool TUndoHistory::CanApply(const std::deque<TUndoState>& states, TChessProblem& problem) {
  if (states.empty()) return false;
  const TUndoState& s = states.back();
  if (s.m_shPlies / 2 + 1 != MovesOf(problem)) return false;
  if (s.m_aBoard != StartSquares(problem)) return false;
  if (s.m_strDescription == problem.m_wsDescription && s.m_setTags == problem.m_Tags) return false;
  return VariantsEqual(s.m_mapVariants, problem.m_Variants);
}

bool TUndoHistory::Apply(std::deque<TUndoState>& from, std::deque<TUndoState>& to, TChessProblem& problem, bool busy,
                         bool* boardChanged) {
  if (boardChanged) *boardChanged = false;
  if (from.empty()) return false;
  if (busy && !CanApply(from, problem)) return false;
  to.emplace_back(problem);
  TUndoState& s = from.back();
  const bool sameVariants = VariantsEqual(s.m_mapVariants, problem.m_Variants);
  if (!busy) {
    const bool sameBoard = s.m_aBoard == StartSquares(problem);
    const bool samePlies = ((problem.m_shPlies + 1) >> 1) * 2 - 1 == s.m_shPlies;
    // A game position keeps its 255 plies.
    const uint16_t plies = problem.m_nKind == ProblemGamePosition ? 255 : static_cast<uint16_t>(s.m_shPlies | 1);
    problem.m_shPlies = problem.m_shPlies2 = plies;
    SetStartSquares(problem, s.m_aBoard.data());
    TChessboard* start = problem.GetStartPosition();
    start->m_shPliesAtRoot = start->m_shPliesLeft = plies;
    if (boardChanged) *boardChanged = !sameBoard || !samePlies || !sameVariants;
  }
  problem.m_wsDescription = s.m_strDescription;
  if (problem.m_Tags != s.m_setTags) problem.m_Tags = s.m_setTags;
  if (!SortIndicationsEqual(problem.m_SortIndications, s.m_SortIndications)) problem.m_SortIndications = s.m_SortIndications;
  if (!sameVariants) AssignVariantMap(problem.m_Variants, s.m_mapVariants);
  from.pop_back();
  return true;
}

bool TUndoHistory::Undo(TChessProblem& problem, bool busy, bool* boardChanged) {
  return Apply(m_dqUndo, m_dqRedo, problem, busy, boardChanged);
}

bool TUndoHistory::Redo(TChessProblem& problem, bool busy, bool* boardChanged) {
  return Apply(m_dqRedo, m_dqUndo, problem, busy, boardChanged);
}

// ---- navigation history ---------------------------------------------------------------

int TNavigationHistory::Push(int32_t number) {
  m_vecNumbers.resize(static_cast<size_t>(m_nIndex + 1));
  m_vecNumbers.push_back(number);
  m_nIndex = static_cast<int>(m_vecNumbers.size()) - 1;
  return m_nIndex;
}

void TNavigationHistory::Remove(int32_t number) {
  std::vector<int32_t> kept;
  int index = m_nIndex;
  for (size_t i = 0; i < m_vecNumbers.size(); ++i) {
    if (m_vecNumbers[i] == number) {
      if (static_cast<int>(i) <= m_nIndex) --index;
    } else {
      kept.push_back(m_vecNumbers[i]);
    }
  }
  m_vecNumbers.swap(kept);
  m_nIndex = std::max(-1, std::min(index, static_cast<int>(m_vecNumbers.size()) - 1));
  if (m_nIndex < 0 && !m_vecNumbers.empty()) m_nIndex = 0;
}

bool TNavigationHistory::Back(int32_t& number) {
  if (m_nIndex <= 0) return false;
  number = m_vecNumbers[static_cast<size_t>(--m_nIndex)];
  return true;
}

bool TNavigationHistory::Forward(int32_t& number) {
  if (m_nIndex < 0 || m_nIndex + 1 >= static_cast<int>(m_vecNumbers.size())) return false;
  number = m_vecNumbers[static_cast<size_t>(++m_nIndex)];
  return true;
}

// ---- navigation targets ------------------------------------------------------------------

int32_t LastVisibleProblemNumber(const TProblemCollection& collection) {
  const auto& map = collection.m_mapProblems;
  if (map.empty()) return -1;
  auto hidden = map.find(HiddenProblemNumber);
  if (hidden == map.end()) return map.rbegin()->first;
  if (hidden == map.begin()) return -1;
  return std::prev(hidden)->first;
}

int32_t PreviousProblemNumber(const TProblemCollection& collection, int32_t current) {
  const auto& map = collection.m_mapProblems;
  auto it = map.find(current);
  if (it == map.end()) return -1;
  if (it == map.begin()) return LastVisibleProblemNumber(collection);
  return std::prev(it)->first;
}

int32_t NextProblemNumber(const TProblemCollection& collection, int32_t current) {
  const auto& map = collection.m_mapProblems;
  auto it = map.find(current);
  if (it == map.end()) return -1;
  ++it;
  if (it == map.end() || it->first == HiddenProblemNumber) return -1;
  return it->first;
}

TChessProblem* NewDefaultProblem(int32_t number) {
  auto* problem = new TChessProblem();
  problem->m_nId = number;
  problem->MaterialisePosition();
  PieceCode squares[64];
  std::fill(std::begin(squares), std::end(squares), Empty);
  squares[SquareOf(4, 0)] = WK;
  squares[SquareOf(4, 7)] = BK;
  SetStartSquares(*problem, squares);
  TChessboard* start = problem->GetStartPosition();
  start->m_shPliesAtRoot = start->m_shPliesLeft = problem->m_shPlies;
  start->m_pParent = nullptr;
  problem->m_pCurrent = start;
  return problem;
}

// ---- kind and stipulation --------------------------------------------------------------

std::string StipulationText(const TChessProblem& problem) {
  switch (problem.m_nKind) {
    case ProblemDirectMate:
      return "#" + std::to_string((problem.m_shPlies + 1) >> 1);
    case ProblemSelfMate:
      return "s#" + std::to_string(problem.m_shPlies >> 1);
    case ProblemGamePosition:
      return std::string();
    default:
      throw ChessException("Only mate problems (type=1) supported currently.");
  }
}

void ChangePlies(TChessProblem& problem, int delta) {
  int plies = int(problem.m_shPlies) + 2 * delta;
  if (plies > 599) plies = 599;
  if (plies <= 0) plies = 1;
  problem.m_shPlies = problem.m_shPlies2 = static_cast<uint16_t>(plies);
  if (problem.m_pStart && !IsSharedScratchBoard(problem.m_pStart))
    problem.m_pStart->m_shPliesAtRoot = problem.m_pStart->m_shPliesLeft = static_cast<uint16_t>(plies);
}

void SetProblemKind(TChessProblem& problem, uint8_t kind) {
  if (kind == problem.m_nKind) return;
  if (kind == ProblemDirectMate && problem.m_nKind == ProblemSelfMate)
    problem.SetStipulationMoves(problem.m_shPlies >> 1);
  else if (kind == ProblemSelfMate && problem.m_nKind == ProblemDirectMate)
    problem.m_shPlies = problem.m_shPlies2 = static_cast<uint16_t>(2 * ((problem.m_shPlies + 1) >> 1) + 1);
  problem.m_nKind = kind;
  if (kind == ProblemGamePosition) problem.m_shPlies = problem.m_shPlies2 = 255;
  if (problem.m_pStart && !IsSharedScratchBoard(problem.m_pStart))
    problem.m_pStart->m_shPliesAtRoot = problem.m_pStart->m_shPliesLeft = problem.m_shPlies;
}

// ---- saving --------------------------------------------------------------------------------

int32_t FindProblemIdByBoard(TProblemCollection& collection, const PieceCode* squares, int32_t except) {
  for (auto& [number, problem] : collection.m_mapProblems) {
    if (number == except || !problem) continue;
    if (std::memcmp(StartSquares(*problem).data(), squares, 64) == 0) return number;
  }
  return -1;
}

std::string FindDuplicatePositionText(TProblemCollection& collection, int32_t number) {
  auto it = collection.m_mapProblems.find(number);
  if (it == collection.m_mapProblems.end()) return std::string();
  const auto squares = StartSquares(*it->second);
  const int32_t other = FindProblemIdByBoard(collection, squares.data(), number);
  if (other < 0) return std::string();
  TChessProblem& p = *collection.m_mapProblems[other];
  return std::to_string(other) + ". #" + std::to_string(MovesOf(p)) + " " + p.m_wsDescription;
}

std::string DuplicatePositionQuestion(int language, const std::string& duplicateText) {
  return std::string(L(language, "Ta sama pozycja jest już w tym pliku jako problem:\n",
                       "The same position already exists in this file as the following problem:\n",
                       "Така сама позиція вже є в цьому файлі як задача:\n")) +
         duplicateText +
         L(language, "\n\nCzy mimo to chcesz zapisać zmiany?", "\n\nDo you want to save changes anyway?",
           "\n\nВсе одно зберегти зміни?");
}

TSaveResult SaveCollection(TProblemCollection& collection, int32_t currentNumber, const TAskHook& askDuplicate,
                           std::string* error) {
  const std::string duplicate = FindDuplicatePositionText(collection, currentNumber);
  if (!duplicate.empty() && askDuplicate && !askDuplicate(duplicate)) return TSaveResult::Declined;
  try {
    WriteProblemFile(collection.m_strPath, collection);
  } catch (const ChessException& e) {
    if (error) *error = e.m_strMessage;
    return TSaveResult::Failed;
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return TSaveResult::Failed;
  }
  return TSaveResult::Saved;
}

// ---- tags ----------------------------------------------------------------------------------

void CollectAllTags(const TProblemCollection& collection, std::set<std::string>& allTags) {
  allTags.clear();
  for (const auto& [number, problem] : collection.m_mapProblems)
    if (problem) allTags.insert(problem->m_Tags.begin(), problem->m_Tags.end());
}

std::vector<std::string> TagChoices(const TChessProblem& problem, const std::set<std::string>& allTags, TTagMode mode) {
  std::vector<std::string> out;
  for (const std::string& tag : allTags)
    if ((problem.m_Tags.count(tag) != 0) == (mode == TTagMode::Remove)) out.push_back(tag);
  return out;
}

TTagOutcome TagCommand(TProblemCollection& collection, TChessProblem& problem, std::set<std::string>& allTags,
                       TUndoHistory& undo, TTagMode mode, const std::string& typed, const TAskHook& ask, int language,
                       std::string* message) {
  const std::string tag = Trim(typed);
  if (tag.empty()) return TTagOutcome::KeepOpen;
  const bool existing = allTags.count(tag) != 0;
  if (mode == TTagMode::Remove && !existing) {
    if (message)
      *message = L(language, "Wybierz z listy etykietę do usunięcia", "Select the tag to delete from the list",
                   "Виберіть зі списку мітку для видалення");
    return TTagOutcome::KeepOpen;
  }
  if (mode == TTagMode::Add && existing) {
    undo.Push(problem, true);
    problem.m_Tags.insert(tag);
    return TTagOutcome::Done;
  }
  const std::string question =
      mode == TTagMode::Remove
          ? std::string(L(language, "Czy na pewno chcesz usunąć z tego problemu etykietę:\n",
                          "Are you sure you want to delete the following tag from this problem?\n",
                          "Ви впевнені, що хочете видалити з цієї задачі мітку:\n")) +
                typed
          : std::string(L(language, "Czy na pewno chcesz utworzyć nową etykietę:\n",
                          "Are you sure you want to create a new tag:\n", "Ви впевнені, що хочете створити нову мітку:\n")) +
                typed;
  if (!ask || !ask(question)) return TTagOutcome::Cancelled;
  undo.Push(problem, true);
  if (mode == TTagMode::Remove) {
    problem.m_Tags.erase(tag);
    bool used = false;
    for (const auto& [number, p] : collection.m_mapProblems)
      if (p && p->m_Tags.count(tag)) used = true;
    if (!used) allTags.erase(tag);
  } else {
    problem.m_Tags.insert(tag);
    allTags.insert(tag);
  }
  return TTagOutcome::Done;
}

// ---- stored variants -------------------------------------------------------------------------

bool StoreVariant(TChessProblem& problem, TUndoHistory& undo, const TVariant& variant, const TAskHook& askOverwrite,
                  int language) {
  auto it = problem.m_Variants.find(variant.m_wsName);
  if (it != problem.m_Variants.end()) {
    if (it->second == variant) return false;
    const std::string question = std::string(L(language, "Wariant \"", "Variant \"", "Варіант \"")) + variant.m_wsName +
                                 L(language, "\" już istnieje. Czy chcesz go zastąpić?\n",
                                   "\" already exists. Do you want to overwrite it?\n",
                                   "\" вже існує. Бажаєте його перезаписати?\n");
    if (!askOverwrite || !askOverwrite(question)) return false;
  }
  undo.Push(problem, true);
  problem.m_Variants[variant.m_wsName] = variant;
  return true;
}

TVariantEditResult RenameVariant(TChessProblem& problem, TUndoHistory& undo, const std::string& oldName,
                                 const std::string& newName) {
  if (newName == oldName) return TVariantEditResult::Unchanged;
  auto it = problem.m_Variants.find(oldName);
  if (it == problem.m_Variants.end()) return TVariantEditResult::Missing;
  if (problem.m_Variants.count(newName)) return TVariantEditResult::Exists;
  undo.Push(problem, true);
  TVariant copy = it->second;
  copy.m_wsName = newName;
  problem.m_Variants.erase(it);
  problem.m_Variants[newName] = std::move(copy);
  return TVariantEditResult::Done;
}

TVariantEditResult RemoveVariant(TChessProblem& problem, TUndoHistory& undo, const std::string& typed,
                                 const TAskHook& ask, int language) {
  std::string name;
  for (char c : typed)
    if (c != '{' && c != '}') name += c;
  name = Trim(name);
  auto it = problem.m_Variants.find(name);
  if (it == problem.m_Variants.end()) {
    name = Trim(typed);
    it = problem.m_Variants.find(name);
  }
  if (it == problem.m_Variants.end()) return TVariantEditResult::Missing;
  const std::string question = std::string(L(language, "Czy na pewno chcesz usunąć wariant \"",
                                             "Do you really want to delete variant \"",
                                             "Ви справді бажаєте видалити варіант \"")) +
                               name + "\"?";
  if (!ask || !ask(question)) return TVariantEditResult::Cancelled;
  undo.Push(problem, true);
  problem.m_Variants.erase(it);
  return TVariantEditResult::Done;
}

int PlyIndexOf(const TChessboard* position) {
  return int(position->m_shPliesAtRoot) - int(position->m_shPliesLeft) - 1;
}

void SaveMovesAsVariant(TChessProblem& problem, const TChessboard* shown, TVariant& variant, int language) {
  const TVariant* main = FindMainVariant(problem, language);
  const int mainCount = main ? CountVariantMovesPlayed(shown, nullptr, *main) : 0;
  const TVariant* best = nullptr;
  const int bestCount = FindBestMatchingVariant(problem.m_Variants, shown, nullptr, &best);
  std::vector<TVariantMove> moves;
  for (const TChessboard* p = shown; p && p->m_pParent && p != problem.m_pStart; p = p->m_pParent) {
    const int k = PlyIndexOf(p);
    std::string comment;
    if (main && k >= 0 && k < mainCount && size_t(k) < main->m_Moves.size()) comment = main->m_Moves[size_t(k)].m_wsComment;
    if (comment.empty() && best && k >= 0 && k < bestCount && size_t(k) < best->m_Moves.size())
      comment = best->m_Moves[size_t(k)].m_wsComment;
    TPlayedMove played = LastMoveText(p);
    TVariantMove move(p->m_LastMove, played.m_strText);
    move.m_wsComment = comment;
    moves.push_back(std::move(move));
  }
  for (auto it = moves.rbegin(); it != moves.rend(); ++it) variant.m_Moves.push_back(std::move(*it));
}

const TVariant* FindMainVariant(const TChessProblem& problem, int language) {
  auto it = problem.m_Variants.find(MainVariantName(language));
  return it == problem.m_Variants.end() ? nullptr : &it->second;
}

namespace {

// Whether the stored text names the piece that stands on the from-square.
bool TextFitsPiece(const std::string& text, PieceCode piece) {
  size_t i = text.rfind(". ");
  i = i == std::string::npos ? 0 : i + 2;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i >= text.size()) return true;
  const char c = text[i];
  if (c == '0' || c == 'O') return KindOf(piece) == KindKing;
  const char* letters = "KQRBN";
  const PieceCode kinds[] = {KindKing, KindQueen, KindRook, KindBishop, KindKnight};
  for (int k = 0; k < 5; ++k)
    if (c == letters[k]) return KindOf(piece) == kinds[k];
  return KindOf(piece) == KindPawn;
}

}  // namespace

TVariantLine PlayVariant(TChessProblem& problem, const TVariant& variant, int language) {
  TVariantLine line;
  problem.MaterialisePosition();
  TChessboard* position = problem.GetStartPosition();
  if (!position || !position->m_pWorkArea || !position->m_pWorkArea->m_pBoardStack) {
    line.m_strError = "No position";
    return line;
  }
  CheckPositionValid(position, false);
  for (size_t i = 0; i < variant.m_Moves.size(); ++i) {
    const TVariantMove& vm = variant.m_Moves[i];
    if (position->m_shPliesLeft == 0) {
      line.m_strError = std::string(L(language, "Zapisany wariant jest za długi: ", "The stored variant is too long: ",
                                      "Збережений варіант задовгий: ")) +
                        std::to_string((variant.m_Moves.size() + 1) >> 1) +
                        L(language, " posunięć", " moves", " ходів");
      return line;
    }
    const bool white = i % 2 == 0;
    const TMove& m = vm.m_Move;
    bool ok = m.from < 64 && m.to < 64;
    if (ok) {
      const PieceCode piece = position->m_aBoard[m.from];
      ok = piece != Empty && (white ? IsWhitePiece(piece) : IsBlackPiece(piece)) && TextFitsPiece(vm.m_sText, piece);
    }
    TChessboard* child = ok ? CopyToChildSlot(position) : nullptr;
    if (ok) ok = white ? MakeWhiteMoveRulesOnly(child, const_cast<TMove*>(&m)) : MakeBlackMove(child, m) != BlackMoveRefused;
    if (!ok) {
      line.m_strError = std::string(L(language, "Posunięcie ", "Move ", "Хід ")) + vm.m_sText +
                        L(language, " w zapisanym wariancie jest niepoprawne", " in the stored variant is invalid",
                          " у збереженому варіанті некоректний");
      return line;
    }
    std::array<PieceCode, 64> squares;
    std::memcpy(squares.data(), child->m_aBoard, 64);
    line.m_Boards.push_back(squares);
    line.m_Positions.push_back(child);
    position = child;
  }
  return line;
}

// ---- another file's problems -------------------------------------------------------------------

TAppendReport AppendProblems(TProblemCollection& open, TProblemCollection& other) {
  TAppendReport report;
  std::vector<int32_t> taken;
  for (auto& [number, problem] : other.m_mapProblems) {
    if (!problem) continue;
    const auto squares = StartSquares(*problem);
    const int32_t present = FindProblemIdByBoard(open, squares.data());
    if (present < 0) {
      const int32_t next = LastVisibleProblemNumber(open) + 1;
      problem->MaterialisePosition();
      problem->m_nId = next;
      open.LockMap();
      open.m_mapProblems[next] = problem;
      open.UnlockMap();
      report.m_vecAppended.push_back(next);
      taken.push_back(number);
    } else {
      const int n = MovesOf(*problem);
      if (MovesOf(*open.m_mapProblems[present]) != n) report.m_mapStipulationDiffers[present] = n;
    }
  }
  for (int32_t number : taken) other.m_mapProblems.erase(number);
  return report;
}

void UndoAppend(TProblemCollection& open, const TAppendReport& report) {
  for (int32_t number : report.m_vecAppended) {
    auto it = open.m_mapProblems.find(number);
    if (it == open.m_mapProblems.end()) continue;
    TChessProblem* problem = it->second;
    open.LockMap();
    open.m_mapProblems.erase(it);
    open.UnlockMap();
    delete problem;
  }
}

std::string AppendReportText(int language, TProblemCollection& open, const TAppendReport& report) {
  std::string text = std::string(L(language, "Dołączone problemy: ", "Appended problems: ", "Додані задачі: ")) +
                     std::to_string(report.m_vecAppended.size());
  if (!report.m_mapStipulationDiffers.empty()) {
    text += L(language, "\nPonadto niektóre problemy różnią się tylko warunkiem (#n): \n",
              "\nMoreover some problems differ only by stipulation (#n): \n",
              "\nКрім того, деякі задачі відрізняються лише умовою (#n): \n");
    bool first = true;
    for (const auto& [m, n] : report.m_mapStipulationDiffers) {
      auto it = open.m_mapProblems.find(m);
      const int own = it == open.m_mapProblems.end() ? 0 : MovesOf(*it->second);
      text += (first ? "" : ", ") + std::to_string(m) + " #" + std::to_string(own) + " vs. #" + std::to_string(n);
      first = false;
    }
  }
  if (!report.m_vecAppended.empty())
    text += L(language, "\n\nCzy chcesz zapisać zmiany? (wybierz 'Nie', aby je odrzucić)",
              "\n\nDo you want to save changes? (select 'No' to reject them)",
              "\n\nБажаєте зберегти зміни? (виберіть 'Ні', щоб їх відхилити)");
  return text;
}

TRemoveReport RemoveProblemsPresent(TProblemCollection& open, TProblemCollection& other, int32_t current) {
  TRemoveReport report;
  for (auto& [number, problem] : other.m_mapProblems) {
    if (!problem) continue;
    const auto squares = StartSquares(*problem);
    // Problems already taken out are no longer found: two equal positions need two in the other file.
    const int32_t m = FindProblemIdByBoard(open, squares.data());
    if (m < 0) continue;
    if (m == current) {
      report.m_bCurrentKept = true;
      continue;
    }
    open.LockMap();
    report.m_mapRemoved[m] = open.m_mapProblems[m];
    open.m_mapProblems.erase(m);
    open.UnlockMap();
  }
  return report;
}

void PutBackRemoved(TProblemCollection& open, TRemoveReport& report) {
  open.LockMap();
  for (auto& [number, problem] : report.m_mapRemoved) open.m_mapProblems[number] = problem;
  open.UnlockMap();
  report.m_mapRemoved.clear();
}

void DeleteRemoved(TRemoveReport& report) {
  for (auto& [number, problem] : report.m_mapRemoved) delete problem;
  report.m_mapRemoved.clear();
}

std::string RemoveReportText(int language, const TRemoveReport& report) {
  std::string text = std::string(L(language, "Usunięte problemy: ", "Removed problems: ", "Видалені задачі: ")) +
                     std::to_string(report.m_mapRemoved.size());
  if (report.m_bCurrentKept)
    text += L(language, "\nUwaga: bieżący problem nie może zostać usunięty.", "\nWarning: the current problem cannot be removed.",
              "\nУвага: поточну задачу не можна видалити.");
  if (!report.m_mapRemoved.empty())
    text += L(language, "\n\nCzy chcesz zapisać zmiany? (wybierz 'Nie', aby je odrzucić)",
              "\n\nDo you want to save changes? (select 'No' to reject them)",
              "\n\nБажаєте зберегти зміни? (виберіть 'Ні', щоб їх відхилити)");
  return text;
}

std::set<std::string> ReadTagBlocks(const std::string& text) {
  std::set<std::string> tags;
  bool inBlock = false;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (inBlock) {
      if (line.rfind("//#", 0) == 0)
        tags.insert(line.substr(3));
      else
        inBlock = false;
    } else if (line == "//#TAGS") {
      inBlock = true;
    }
    if (end == text.size()) break;
    start = end + 1;
  }
  return tags;
}

std::vector<std::string> FindFenBoards(const std::string& line) {
  std::vector<std::string> found;
  auto isGap = [](unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == 0xA0; };
  auto isRun = [](unsigned char c) { return std::isalnum(c) || c == '/'; };
  size_t i = 0;
  while (i < line.size()) {
    // A no-break space may be written as its UTF-8 pair.
    if ((unsigned char)line[i] == 0xC2 && i + 1 < line.size() && (unsigned char)line[i + 1] == 0xA0) {
      i += 2;
      continue;
    }
    if (isGap((unsigned char)line[i])) {
      ++i;
      continue;
    }
    // Try a board part here.
    size_t j = i;
    int ranks = 0, squares = 0, whiteKings = 0, blackKings = 0;
    bool ok = true;
    for (; j < line.size() && ok; ++j) {
      const char c = line[j];
      if (c == '/') {
        if (squares != 8) ok = false;
        ++ranks;
        squares = 0;
      } else if (c >= '1' && c <= '8') {
        squares += c - '0';
      } else if (std::strchr("KQRBNPkqrbnp", c) && c) {
        ++squares;
        whiteKings += c == 'K';
        blackKings += c == 'k';
      } else {
        break;
      }
      if (squares > 8) ok = false;
    }
    const bool endsWell = j == line.size() || isGap((unsigned char)line[j]) ||
                          ((unsigned char)line[j] == 0xC2 && j + 1 < line.size() && (unsigned char)line[j + 1] == 0xA0);
    if (ok && endsWell && ranks == 7 && squares == 8 && whiteKings == 1 && blackKings == 1)
      found.push_back(line.substr(i, j - i));
    // Past the run of letters, digits and slashes.
    size_t k = i;
    while (k < line.size() && isRun((unsigned char)line[k])) ++k;
    i = k == i ? i + 1 : k;
  }
  return found;
}

}  // namespace tavrel::app
