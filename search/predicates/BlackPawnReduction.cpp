#include "search/predicates/BlackPawnReduction.h"

#include <algorithm>
#include <cstdlib>

#include "board/HeuristicBits.h"
#include "problems/WorkArea.h"
#include "registers/GlobalRegister.h"
#include "search/predicates/EnPassantAndCastling.h"
#include "search/predicates/Mobility.h"
#include "search/predicates/StalemateProbes.h"
#include "search/PositionTests.h"

namespace {

bool IsBlackPawn(PieceCode c) { return IsBlackPiece(c) && KindOf(c) == KindPawn; }

int Distance(int a, int b) { return std::max(std::abs(FileOf(a) - FileOf(b)), std::abs(RankOf(a) - RankOf(b))); }

// The pawn on s shares a line with the king on k, and the first man met beyond s (away from
// the king) is a slider of the given colour moving along that line.
bool IsPinnedAgainstKing(const TChessboard* p, int s, int k, bool whiteSlider) {
  const int df = FileOf(s) - FileOf(k), dr = RankOf(s) - RankOf(k);
  if (df == 0 && dr == 0) return false;
  if (df != 0 && dr != 0 && std::abs(df) != std::abs(dr)) return false;
  const int sf = Sign(df), sr = Sign(dr);
  const bool diagonal = sf != 0 && sr != 0;
  for (int f = FileOf(s) + sf, r = RankOf(s) + sr; IsOnBoard(f, r); f += sf, r += sr) {
    const PieceCode c = p->At(f, r);
    if (c == Empty) continue;
    if (whiteSlider ? !IsWhitePiece(c) : !IsBlackPiece(c)) return false;
    return diagonal ? (KindOf(c) == KindBishop || KindOf(c) == KindQueen)
                    : (KindOf(c) == KindRook || KindOf(c) == KindQueen);
  }
  return false;
}

bool StaysOnBoard(const TChessboard* p, int s) {
  const int bk = p->BlackKingSquare(), wk = p->WhiteKingSquare();
  if (bk < 64) {
    if (Distance(s, bk) <= 2 || FileOf(s) == FileOf(bk)) return true;
    if (RankOf(s) == RankOf(bk) && FileOf(s) != 0 && FileOf(s) != 7) return true;
    if (IsPinnedAgainstKing(p, s, bk, true)) return true;
  }
  return wk < 64 && IsPinnedAgainstKing(p, s, wk, false);
}

int MenBesideKings(const TChessboard* p) {
  int n = 0;
  for (int i = CntWhiteQueens; i <= CntBlackPawns; ++i) n += p->m_aCounts[i];
  return n;
}

int BlackFigures(const TChessboard* p) {
  const uint8_t* c = p->m_aCounts;
  return c[CntBlackQueens] + c[CntBlackRooks] + c[CntBlackBishops] + c[CntBlackKnights];
}

// The last move took a man: in the parent its destination was occupied (and not its origin).
bool LastMoveCaptured(const TChessboard* p) {
  const TMove& m = p->m_LastMove;
  return p->m_pParent && m.to < 64 && m.to != m.from && p->m_pParent->m_aBoard[m.to] != Empty;
}

bool Listed(const uint8_t* list, uint8_t count, uint8_t square) {
  return std::find(list, list + count, square) != list + count;
}

// Step 5: the checks of a position with six or more men left.
bool PassesCrowdedPositionChecks(TChessboard* p) {
  const uint8_t* c = p->m_aCounts;
  const bool belowRoot = !p->IsRoot();
  if (!(p->m_nHeur & SH_SINGLEQUEENMATE)) {
    if (belowRoot && !LastMoveCaptured(p) && p->m_LastMove.Promotion() == 0) return false;
    const bool shape = p->m_shPliesLeft > 7 && BlackFigures(p) >= 2 && c[CntWhiteQueens] == 1;
    if (!(shape && AreBothSidesBlockedWithoutQueen(p, false))) {
      if (!shape || !AreBothSidesBlockedWithoutQueen(p, true)) return false;
    }
  }
  if (belowRoot) {
    if (c[CntWhiteQueens] == 0) return false;
    const TSolverWorkArea* w = p->m_pWorkArea;
    if (w && LastMoveCaptured(p)) {
      const uint8_t to = p->m_LastMove.to;
      if (Listed(w->m_aFrozenSquares, std::min<uint8_t>(w->m_nFrozenSquareCount, 64), to) &&
          !Listed(w->m_aUndefendedFrozenPawns, std::min<uint8_t>(w->m_nUndefendedFrozenPawnCount, 8), to))
        return false;
    }
  }
  return true;
}

}  // namespace

bool IsNoMateProvenWithoutBlackPawns(TChessboard* p) {
  const uint8_t* c = p->m_aCounts;
  if (c[CntWhitePawns] || !c[CntBlackPawns]) return false;
  if (!c[CntWhiteBishops] && !c[CntWhiteRooks] && !c[CntWhiteQueens]) return false;

  uint8_t removed[8];
  int nRemoved = 0;
  bool freeStep = false;
  for (int s = 0; s < 64; ++s) {
    if (!IsBlackPawn(p->m_aBoard[s]) || StaysOnBoard(p, s)) continue;
    p->m_aBoard[s] = Empty;
    if (p->m_aCounts[CntBlackPawns]) --p->m_aCounts[CntBlackPawns];
    const int below = s - 8;
    if (below >= 0 && p->m_aBoard[below] == Empty && !Listed(removed, static_cast<uint8_t>(nRemoved), below))
      freeStep = true;
    if (nRemoved < 8) removed[nRemoved++] = static_cast<uint8_t>(s);
  }
  if (nRemoved == 0) return false;
  const int men = MenBesideKings(p);
  if (men == 0) return false;
  if (men >= 6 && !PassesCrowdedPositionChecks(p)) return false;

  TGlobalRegister* reg = FindGlobalRegisterForPosition2(GlobalRegisterManager(), p);
  if (!reg) return false;
  const int16_t v = HasNoCastlingOrEnPassant(p) ? reg->IsMateByIndex(p) : -1;
  ReleaseGlobalRegisterUse(&reg);
  // A value the register cannot give (negative) proves nothing.
  if (v < 0 || (v != 0 && v <= p->m_shPliesLeft + 2)) return false;
  return !(freeStep && CanWhiteStalemateInOne(p));
}
