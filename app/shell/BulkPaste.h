// Bulk paste: a clipboard text holding many compositions (a database listing, LaTeX
// diagrams, an award report) read composition by composition, each solved by brute
// force; those with exactly one key and no shorter solution become problems of the
// open file, the key stored as the main variant. No window: the window passes its
// questions, the solver and the file services in.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/Move.h"

struct TChessProblem;
class TProblemCollection;

namespace tavrel::app {

class TBoardView;

// Separator kinds: 0 ">>" or " - P", 1 "---" lines (.olv data), 2 LaTeX diagrams.
enum class TBulkSeparator : int { Listing = 0, Olv = 1, Latex = 2 };

// Cuts text at the first separator that splits it into two or more pieces (empty
// pieces kept): ">>", "\begin{diagram}", "---" + line feed, else " - P" (with "P"
// put back in front of every piece but the first).
std::vector<std::string> SplitBulkPasteText(const std::string& text, TBulkSeparator* kind);
// A record holds a position: a FEN board at its start or at an index from 1 to its
// length - 15, or both "white: [" and "black: [".
bool BulkRecordHoldsPosition(const std::string& record);

// Set while a bulk paste runs: a new problem asks nothing about unsaved changes
// and the solving run writes no regression-test line.
extern bool g_bBulkPastePending;

struct TBulkPasteServices {
  // OK/Cancel or Yes/No questions; true for OK / Yes.
  std::function<bool(const std::string& text)> ask;
  std::function<void(const std::string& text)> inform;
  std::function<void(const std::string& text)> status;
  // Solves the view's current problem exhaustively (its options say when to stop);
  // the keys found. A run that was cut short must answer more than one key or throw.
  std::function<std::vector<TMove>(TChessProblem& problem)> solve;
  // Appends a new problem after the last one and makes it the view's problem.
  std::function<TChessProblem*()> newProblem;
  // Saves the file without a question; false after a failure (the window reports it).
  std::function<bool()> save;
};

struct TBulkPasteResult {
  enum class Kind { Refused, Declined, Empty, NotDivided, Cancelled, NoneAccepted, Added, SaveFailed };
  Kind kind = Kind::Refused;
  size_t candidates = 0;  // records holding a position
  size_t accepted = 0;
};

// The whole command on an already read clipboard text, with the undo snapshot taken
// through the view's pushUndo. Compositions already in the file (another problem with
// the same board) are skipped; nothing accepted puts the problem back as it was. An
// error puts the problem and its moves made back, drops the snapshot and is rethrown.
TBulkPasteResult RunBulkPaste(TBoardView& view, TProblemCollection& collection, const std::string& text,
                              bool prizedOnly, uint32_t maxStipulation, int language,
                              const TBulkPasteServices& services);

// A copy of the problem (read back from its file text, option bits kept) for a solver
// thread, so the engine never works on the shown problem. Throws ChessException.
std::unique_ptr<TChessProblem> CopyForSolving(TChessProblem& problem);
// The solver of a bulk paste: one exhaustive brute-force run of the problem on
// threads threads (0: the problem's own setting). Throws ChessException when the run
// was stopped before a second key, so a cut-short run never counts as "one key".
std::vector<TMove> SolveCompositionByBruteForce(TChessProblem& problem, uint8_t threads);

// Texts of the command's boxes.
std::string BulkPasteConfirmText(int language, uint32_t maxStipulation, size_t candidates, bool olv);
std::string BulkPasteNotLastQuestion(int language);
std::string BulkPasteNotDividedText();
std::string BulkPasteNoneAcceptedText();
std::string BulkPasteAddedText(size_t accepted);

}  // namespace tavrel::app
