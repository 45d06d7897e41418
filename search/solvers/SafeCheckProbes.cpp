#include "search/solvers/SafeCheckProbes.h"

#include "board/CheckingMoves.h"
#include "search/moves/MakeMove.h"
#include "search/moves/SafeChecks.h"

namespace {

enum class TForm { Yes, Count, List };

// White to move: the safe checks of the figure on square in the given form.
int SafeChecks(TChessboard* p, uint8_t square, TForm form, bool skipRepetitions, TMove* out) {
  if (square >= 64 || p->BlackKingSquare() == NoSquare) return 0;
  TMove moves[MaxMoves];
  const uint8_t n = GenerateWhiteFigureCheckingMoves(p, square, moves);
  int count = 0;
  for (int i = 0; i < n; ++i) {
    const TMove& m = moves[i];
    if (IsPassiveKingStep(p, m)) continue;
    TChessboard* child = CopyToChildSlot(p);
    if (!MakeWhiteMove(child, m)) continue;
    if (skipRepetitions && RepeatsLinePosition(child)) continue;
    if (!IsSafeCheckChild(child, m.to)) continue;
    if (form == TForm::Yes) return 1;
    if (form == TForm::List) out[count] = m;
    ++count;
  }
  return count;
}

// Black to move: a copy in the child slot after a black pass; null while Black is in check,
// where no pass can be made (the probes then answer 0).
TChessboard* AfterBlackPass(TChessboard* p) {
  if (p->m_nBlackCheck != NoSquare) return nullptr;
  TChessboard* copy = CopyToChildSlot(p);
  MakeBlackPass(copy);
  return copy;
}

int Probe(TChessboard* p, uint8_t square, TForm form, bool skipRepetitions, TMove* out) {
  if (p->WhiteToMove()) return SafeChecks(p, square, form, skipRepetitions, out);
  TChessboard* passed = AfterBlackPass(p);
  // After the pass the repetition test is not made: the pass itself is no move of the line.
  return passed ? SafeChecks(passed, square, form, false, out) : 0;
}

}  // namespace

bool HasSafeCheckByFigure(TChessboard* p, uint8_t square) { return Probe(p, square, TForm::Yes, true, nullptr) != 0; }
bool HasSafeCheckByFigureWhiteToMove(TChessboard* p, uint8_t square) {
  return Probe(p, square, TForm::Yes, false, nullptr) != 0;
}
uint8_t CountSafeChecksByFigure(TChessboard* p, uint8_t square) {
  return static_cast<uint8_t>(Probe(p, square, TForm::Count, false, nullptr));
}
uint8_t ListSafeChecksByFigure(TChessboard* p, uint8_t square, TMove* out) {
  return static_cast<uint8_t>(Probe(p, square, TForm::List, true, out));
}
uint8_t ListSafeChecksByFigureWhiteToMove(TChessboard* p, uint8_t square, TMove* out) {
  return static_cast<uint8_t>(Probe(p, square, TForm::List, false, out));
}
