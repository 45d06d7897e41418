#include "search/services/RegisterMateAnalysis.h"

#include "board/Evasions.h"
#include "search/moves/MakeMove.h"
#include "search/moves/MateInOne.h"
#include "board/MoveGen.h"
#include "registers/GlobalRegister.h"
#include "search/services/MateScan.h"

namespace {



bool OnEdge(uint8_t square) {
  const int f = FileOf(square), r = RankOf(square);
  return f == 0 || f == 7 || r == 0 || r == 7;
}

// The short search: mate within two moves, on a copy with 3 plies when more are left.
uint8_t ShortSearch(TChessboard* p) {
  if (p->m_shPliesLeft <= 1) return TestMateInOne(p) ? 1 : 0;
  if (p->m_shPliesLeft <= 3) return IsMateInTwoPlain(p) ? 1 : 0;
  TChessboard* copy = CopyToChildSlot(p);
  *copy = *p;
  copy->m_shPliesLeft = 3;
  return IsMateInTwoPlain(copy) ? 1 : 255;
}

// A mate in one, else undecided (with one ply left: no mate).
uint8_t MateInOneOrUndecided(TChessboard* p) {
  if (IsMateInOne(p)) return 1;
  return p->m_shPliesLeft <= 1 ? 0 : 255;
}

}  // namespace

uint16_t LookUpRegisterMateValue(const TChessboard* position) {
  TGlobalRegister* reg = FindGlobalRegisterForPosition2(GlobalRegisterManager(), position);
  if (!reg) return 0xFFFF;
  const int16_t value = reg->IsMateByIndex(position);
  ReleaseGlobalRegisterUse(&reg);
  return static_cast<uint16_t>(value);
}

uint16_t EvaluateBlackMovesByRegister(TChessboard* b) {
  if (b->m_shPliesLeft == 0) return 0xFFFF;
  TMove moves[MaxMoves];
  const int n = GenerateBlackReplies(b, moves);
  if (n == 0) return b->m_nBlackCheck != NoSquare ? 1 : 0;
  uint16_t value = 1;
  bool legal = false;
  for (int i = 0; i < n; ++i) {
    TChessboard* child = CopyToChildSlot(b);
    TMove m = moves[i];
    const uint8_t verdict = MakeBlackMove(child, &m, 0);
    if (verdict == BlackMoveRefused) continue;
    if (verdict == BlackMoveNoMate) return 0;
    legal = true;
    const uint16_t v = LookUpRegisterMateValue(child);
    if (v == 0xFFFF) return 0xFFFF;
    if (v == 0) value = 0;
    if (value != 0 && v > value) value = v;
  }
  if (!legal) return b->m_nBlackCheck != NoSquare ? 1 : 0;
  return value;
}

uint16_t EvaluateWhiteMoveByRegister(TChessboard* p, const TMove& move) {
  if (!p->WhiteToMove()) return EvaluateBlackMovesByRegister(p);
  TChessboard* child = CopyToChildSlot(p);
  TMove m = move;
  if (!MakeWhiteMove(child, &m)) return 0xFFFF;
  return EvaluateBlackMovesByRegister(child);
}

uint8_t DecideMateWithoutRegister(TChessboard* p) {
  const uint8_t* c = p->m_aCounts;
  const int whiteFigures = c[CntWhiteQueens] + c[CntWhiteRooks] + c[CntWhiteBishops] + c[CntWhiteKnights];
  const int W = whiteFigures + c[CntWhitePawns];
  const int B = c[CntBlackQueens] + c[CntBlackRooks] + c[CntBlackBishops] + c[CntBlackKnights] + c[CntBlackPawns];
  const int N = 2 + W + B;
  const bool twoKnights = c[CntWhiteKnights] == 2 && W == 2;
  if (W == 0) return 0;
  if (N == 3) return (c[CntWhiteBishops] == 1 || c[CntWhiteKnights] == 1) ? 0 : 255;
  if (N == 4) {
    if (W == 2) return twoKnights ? MateInOneOrUndecided(p) : 255;
    // W = 1, B = 1.
    if (c[CntWhiteRooks] || c[CntWhiteQueens] || c[CntWhitePawns]) return 255;
    if (c[CntWhiteKnights] && c[CntBlackPawns]) return 255;
    // A minor piece against a queen rarely mates, but a short mate is not ruled out: no verdict.
    return MateInOneOrUndecided(p);
  }
  if (N == 5) {
    if (W == 1) {
      if (!(c[CntWhiteBishops] || c[CntWhiteKnights])) return 255;
      // Off the edge no mate is near; that is no proof that none exists.
      if (!c[CntBlackPawns]) return OnEdge(p->BlackKingSquare()) ? MateInOneOrUndecided(p) : 255;
      if (c[CntWhiteKnights]) return 255;
      if (!(c[CntBlackRooks] || c[CntBlackQueens])) return 255;
      return ShortSearch(p);
    }
    if (!twoKnights) return 255;
    if (c[CntBlackQueens]) return MateInOneOrUndecided(p);
    if (c[CntBlackRooks]) return ShortSearch(p);
    return 255;
  }
  if (twoKnights && !c[CntBlackPawns] && !c[CntBlackBishops] && !c[CntBlackKnights]) return MateInOneOrUndecided(p);
  return 255;
}
