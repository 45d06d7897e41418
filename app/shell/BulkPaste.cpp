#include "app/shell/BulkPaste.h"

#include <cstring>

#include "app/shell/BoardView.h"
#include "app/shell/CollectionState.h"
#include "app/shell/Paste.h"
#include "app/shell/TextUtils.h"
#include "board/ChessException.h"
#include "board/Validation.h"
#include "problems/Fen.h"
#include "problems/PrizeCompositions.h"
#include "problems/Problem.h"
#include "problems/ProblemCollection.h"
#include "problems/ProblemFile.h"
#include "problems/SetUp.h"
#include "problems/Variant.h"
#include "search/boardview/MadeMoves.h"
#include "solving/BruteForce.h"

namespace tavrel::app {

bool g_bBulkPastePending = false;

namespace {

std::vector<std::string> SplitAt(const std::string& text, const std::string& separator) {
  std::vector<std::string> pieces;
  size_t from = 0;
  for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, from)) {
    pieces.push_back(text.substr(from, at - from));
    from = at + separator.size();
  }
  pieces.push_back(text.substr(from));
  return pieces;
}

// The board field of a FEN (the text up to its first blank).
std::string BoardField(const std::string& fen) {
  const std::string trimmed = TrimSpaces(fen);
  return trimmed.substr(0, trimmed.find(' '));
}

int32_t NumberOf(const TProblemCollection& collection, const TChessProblem* problem) {
  for (const auto& [number, p] : collection.m_mapProblems)
    if (p == problem) return number;
  return -1;
}

// The number of the first problem (number order) whose start board equals board.
int32_t FindProblemWithBoard(TProblemCollection& collection, const std::string& board) {
  for (const auto& [number, p] : collection.m_mapProblems) {
    if (!p) continue;
    const std::array<PieceCode, 64> squares = StartSquares(*p);
    TChessboard copy = *p->GetStartPosition();
    std::memcpy(copy.m_aBoard, squares.data(), 64);
    if (GetFen(&copy, true) == board) return number;
  }
  return -1;
}

struct TRestoreFlag {
  bool saved = g_bBulkPastePending;
  TRestoreFlag() { g_bBulkPastePending = true; }
  ~TRestoreFlag() { g_bBulkPastePending = saved; }
};

void SetPlies(TChessProblem& problem, uint16_t plies) {
  problem.m_shPlies = problem.m_shPlies2 = plies;
  TChessboard* start = problem.GetStartPosition();
  start->m_shPliesAtRoot = start->m_shPliesLeft = plies;
}

std::vector<TMove> SolveStoppingOnDual(TChessProblem& problem, const TBulkPasteServices& services) {
  struct TOptionBit {
    TChessProblem& p;
    explicit TOptionBit(TChessProblem& problem) : p(problem) { p.m_nOptions |= OPT_StopOnDual; }
    ~TOptionBit() { p.m_nOptions &= ~OPT_StopOnDual; }
  } bit(problem);
  return services.solve ? services.solve(problem) : std::vector<TMove>{};
}

}  // namespace

std::vector<std::string> SplitBulkPasteText(const std::string& text, TBulkSeparator* kind) {
  std::vector<std::string> pieces = SplitAt(text, ">>");
  TBulkSeparator found = TBulkSeparator::Listing;
  if (pieces.size() < 2) {
    pieces = SplitAt(text, "\\begin{diagram}");
    found = TBulkSeparator::Latex;
  }
  if (pieces.size() < 2) {
    pieces = SplitAt(text, "---\n");
    found = TBulkSeparator::Olv;
  }
  if (pieces.size() < 2) {
    pieces = SplitAt(text, " - P");
    for (size_t i = 1; i < pieces.size(); ++i) pieces[i] = "P" + pieces[i];
    found = TBulkSeparator::Listing;
  }
  if (kind) *kind = found;
  return pieces;
}

bool BulkRecordHoldsPosition(const std::string& record) {
  if (IsFenText(record)) return true;
  for (size_t i = 1; i + 15 <= record.size(); ++i)
    if (IsFenText(record.substr(i))) return true;
  return record.find("white: [") != std::string::npos && record.find("black: [") != std::string::npos;
}

std::unique_ptr<TChessProblem> CopyForSolving(TChessProblem& problem) {
  TProblemMap copy;
  ReadProblemFileText("UTF-8\n" + WriteProblemText(problem, true), "bulk paste", copy);
  if (copy.empty()) throw ChessException("Empty problem");
  std::unique_ptr<TChessProblem> solved = std::move(copy.begin()->second);
  solved->m_nOptions = problem.m_nOptions;
  solved->MaterialisePosition();
  TChessboard* start = solved->GetStartPosition();
  start->m_pParent = nullptr;
  SetUpStartPosition(start, solved->m_shPlies, true);
  return solved;
}

std::vector<TMove> SolveCompositionByBruteForce(TChessProblem& problem, uint8_t threads) {
  problem.m_nRequestedMode = SolveAll;
  if (threads) problem.m_nRequestedThreads = threads;
  problem.m_bBruteForceOn = 0;
  problem.m_nHybridBruteForcePhase = 0;
  problem.m_SolveControlState.ResetForRun();
  std::vector<TMove> keys =
      SolveByBruteForce(&problem, nullptr, nullptr, false, nullptr, nullptr, false, nullptr, nullptr, nullptr, 1);
  // A dual stops the run on purpose; any other stop leaves the count unproven.
  if (problem.m_SolveControlState.State() >= ControlStopRequested && keys.size() < 2)
    throw ChessException("Solving was stopped");
  return keys;
}

std::string BulkPasteConfirmText(int language, uint32_t maxStipulation, size_t candidates, bool olv) {
  (void)language;
  std::string text =
      "Bulk copy/paste is an operation that adds new problems with single solution with stipulation not higher than #" +
      std::to_string(maxStipulation) + "\n(number of candidate problems to verify: " + std::to_string(candidates) +
      ")\n\nThe updated file is then saved without a prior query (if needed, make a copy now).\nDo you want to continue?";
  if (olv) text += "\n\n(BTW: .olv data format detected - note that .olv format does not contain yacpdb own id)";
  return text;
}

std::string BulkPasteNotLastQuestion(int language) {
  (void)language;
  return "The current problem is not the last one in the file (typically it should be the last one for bulk "
         "paste).\n\nDo you want to continue?";
}

std::string BulkPasteNotDividedText() {
  return "Couldn't divide given input or FEN codes not found - try using regular copy-paste";
}

std::string BulkPasteNoneAcceptedText() { return "No matching new problem with single solution has been found"; }

std::string BulkPasteAddedText(size_t accepted) { return std::to_string(accepted) + " new problem(s) added."; }

TBulkPasteResult RunBulkPaste(TBoardView& view, TProblemCollection& collection, const std::string& raw,
                              bool prizedOnly, uint32_t maxStipulation, int language,
                              const TBulkPasteServices& services) {
  TRestoreFlag pending;
  TBulkPasteResult result;
  TChessProblem* problem = view.Problem();
  if (!problem) return result;
  if (view.isRunning && view.isRunning()) {
    if (services.inform)
      services.inform(SelectLanguageText("Analiza problemu w toku - modyfikacja pozycji nie jest możliwa.",
                                         "Analysis pending - position cannot be modified",
                                         "Виконується аналіз проблеми - зміна елемента неможлива."));
    return result;
  }
  const int32_t current = NumberOf(collection, problem);
  if (current != LastVisibleProblemNumber(collection) && services.ask && !services.ask(BulkPasteNotLastQuestion(language))) {
    result.kind = TBulkPasteResult::Kind::Declined;
    return result;
  }
  const std::string savedMoves = MadeMovesToText(view.Shown(), false, false);
  if (!view.positionConfirmed && view.Shown() == view.Start()) {
    std::string ignored;
    view.TogglePositionSettingMode(&ignored);
  }
  if (view.pushUndo) view.pushUndo(view.Start());
  const std::string text = TrimSpaces(raw);
  if (text.empty()) {
    result.kind = TBulkPasteResult::Kind::Empty;
    return result;
  }

  // The candidates are set up on the problem's own start position, not the shared scratch board.
  problem->MaterialisePosition();
  // The problem as it was, put back when nothing is accepted.
  TSavedProblemSnapshot before;
  before.Take(problem);
  const TChessboard startBefore = *problem->GetStartPosition();
  auto putBack = [&] {
    before.Restore(*problem);
    *problem->GetStartPosition() = startBefore;
    problem->m_pCurrent = problem->GetStartPosition();
  };

  TBulkSeparator kind = TBulkSeparator::Listing;
  std::vector<std::string> records = SplitBulkPasteText(text, &kind);
  const bool olv = kind == TBulkSeparator::Olv;
  std::erase_if(records, [](const std::string& r) { return !BulkRecordHoldsPosition(r); });
  result.candidates = records.size();
  if (records.size() < 2) {
    if (services.inform) services.inform(BulkPasteNotDividedText());
    result.kind = TBulkPasteResult::Kind::NotDivided;
    return result;
  }
  if (services.ask && !services.ask(BulkPasteConfirmText(language, maxStipulation, records.size(), olv))) {
    result.kind = TBulkPasteResult::Kind::Cancelled;
    return result;
  }
  if (services.status) services.status("Bulk paste pending... please wait...");

  std::vector<TImportedComposition> accepted;
  std::vector<TVariant> keys;
  try {
    for (const std::string& record : records) {
      TImportedComposition composition;
      ParsePrizedCompositionText(problem->GetStartPosition(), composition, record);
      if (!composition.m_bRecognised || composition.m_sFen.empty()) continue;
      const int32_t same = FindProblemWithBoard(collection, BoardField(composition.m_sFen));
      if (same >= 0 && same != current) continue;
      if (olv && composition.m_wsSource.empty()) composition.m_wsSource = "yacpdb";
      if (composition.m_nStipulation < 1 || static_cast<uint32_t>(composition.m_nStipulation) > maxStipulation) continue;
      if (prizedOnly && composition.m_nAwardPlace == 0 && !composition.m_bOtherAward) continue;

      view.ResetToStartingPosition(true, true);
      TChessboard* start = problem->GetStartPosition();
      if (!ApplyImportedComposition(start, composition)) continue;
      if (!CheckPositionValid(start, true) || start->m_nBlackCheck != NoSquare) continue;
      const uint16_t plies = problem->m_shPlies;
      try {
        SetUpStartPosition(start, plies, true);
      } catch (const ChessException&) {
        continue;
      }
      problem->m_pCurrent = start;

      const std::vector<TMove> solutions = SolveStoppingOnDual(*problem, services);
      if (solutions.size() != 1) continue;
      // A shorter mate makes the composition unsound as stated.
      if (composition.m_nStipulation > 1) {
        SetPlies(*problem, static_cast<uint16_t>(2 * ((plies + 1) / 2) - 3));
        const bool shorter = !SolveStoppingOnDual(*problem, services).empty();
        SetPlies(*problem, plies);
        if (shorter) continue;
      }
      const TMove key = solutions.front();
      const PieceCode piece = start->m_aBoard[key.from];
      const bool capture = start->m_aBoard[key.to] != Empty ||
                           (KindOf(piece) == KindPawn && FileOf(key.from) != FileOf(key.to));
      char buffer[16];
      TVariant variant;
      variant.m_wsName = MainVariantName(language);
      variant.m_Moves.emplace_back(TMove{key.from, key.to, key.Promotion(), 0}, FormatMove(key, buffer, piece, capture));
      accepted.push_back(composition);
      keys.push_back(std::move(variant));
    }
  } catch (...) {
    // The problem as it was, its moves made played again, no undo snapshot.
    putBack();
    if (view.popUndo) view.popUndo();
    std::string ignored;
    if (TChessboard* replayed = ApplyPastedMoveText(view.Shown(), savedMoves, &ignored)) problem->m_pCurrent = replayed;
    if (services.status) services.status("");
    throw;
  }
  view.ResetToStartingPosition(true, true);
  if (services.status) services.status("");
  result.accepted = accepted.size();
  if (accepted.empty()) {
    putBack();
    if (services.inform) services.inform(BulkPasteNoneAcceptedText());
    result.kind = TBulkPasteResult::Kind::NoneAccepted;
    return result;
  }

  TChessProblem* target = problem;
  for (size_t j = 0; j < accepted.size(); ++j) {
    target->MaterialisePosition();
    TChessboard* start = target->GetStartPosition();
    ApplyImportedComposition(start, accepted[j]);
    SetUpStartPosition(start, target->m_shPlies, true);
    target->m_pCurrent = start;
    target->m_Variants.emplace(keys[j].m_wsName, keys[j]);
    if (j + 1 < accepted.size()) {
      target = services.newProblem ? services.newProblem() : nullptr;
      if (!target) break;
    }
  }
  if (services.save && !services.save()) {
    result.kind = TBulkPasteResult::Kind::SaveFailed;
    return result;
  }
  if (services.inform) services.inform(BulkPasteAddedText(accepted.size()));
  result.kind = TBulkPasteResult::Kind::Added;
  return result;
}

}  // namespace tavrel::app
