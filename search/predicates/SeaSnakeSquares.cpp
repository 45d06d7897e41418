#include "search/predicates/SeaSnakeSquares.h"

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/FirstAttackers.h"
#include "board/HeuristicBits.h"
#include "board/KingFlight.h"
#include "board/LineGeometry.h"
#include "board/MoveGen.h"
#include "board/TempMove.h"
#include "search/HeurParams.h"
#include "search/PositionProbes.h"
#include "search/moves/MakeMove.h"
#include "search/predicates/ShortSolves.h"

namespace {

bool IsSafeForBlackFigure(TChessboard* p, int from, int t, const TSquareSet* ignore) {
  const int f = FileOf(t), r = RankOf(t);
  if (IsSquareAttackedByWhitePawn(p, f, r)) return false;
  if (!ignore) {
    uint8_t attacker = NoSquare;
    if (!FindWhitePieceAttacker(p, f, r, &attacker)) return true;
  } else {
    uint8_t list[32];
    const uint8_t n = ListWhitePieceAttackers(p, f, r, list);
    bool all = true;
    for (uint8_t i = 0; i < n && all; ++i) all = IsSquareInSet(ignore, list[i] & 63);
    if (all) return true;
  }
  uint8_t defenders[32];
  const uint8_t n = ListUnpinnedBlackAttackers(p, f, r, defenders);
  return n >= 2 || (n == 1 && (defenders[0] & 63) != from);
}

}  // namespace

uint8_t FindSafeSquareForBlackFigure(TChessboard* p, uint8_t s, const TSquareSet* ignore, const TSquareSet* exclude) {
  const PieceCode man = p->m_aBoard[s];
  static constexpr int Lines[4][2] = {{-1, 0}, {0, -1}, {0, 1}, {1, 0}};
  static constexpr int Diagonals[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
  for (int pass = 0; pass < 2; ++pass) {
    if (!(man & (pass == 0 ? KindRook : KindBishop))) continue;
    for (const auto& d : pass == 0 ? Lines : Diagonals) {
      for (int f = FileOf(s) + d[0], r = RankOf(s) + d[1]; IsOnBoard(f, r); f += d[0], r += d[1]) {
        const int t = SquareOf(f, r);
        const PieceCode c = p->m_aBoard[t];
        if (IsBlackPiece(c)) break;
        if (!(exclude && IsSquareInSet(exclude, uint8_t(t))) && IsSafeForBlackFigure(p, s, t, ignore)) return uint8_t(t);
        if (c != Empty) break;
      }
    }
  }
  return NoSquare;
}

void ListKingSquaresForMatingMove(TChessboard* p, TSquareList* list, const TMove& move) {
  ClearSquareList(list);
  TChessboard* work = p;
  if (!p->WhiteToMove()) {
    if (p->m_nBlackCheck != NoSquare) return;
    work = CopyToChildSlot(p);
    if (!MakeBlackPass(work)) return;
  }
  const uint32_t heur = work->m_nHeur, params = work->m_nHeurParams;
  work->m_nHeur &= ~SH_DONTLETFIGUREUNBLOCK;
  work->m_nHeurParams = ComputeHeurParams(work);
  const uint8_t k = work->WhiteKingSquare();
  const uint8_t kingFile = work->m_nWhiteKingFile, kingRank = work->m_nWhiteKingRank;
  TLiftedPiece king;
  if (k < 64) LiftPiece(&king, work, k);
  for (int i = 0; i < 64; ++i) {
    const bool occupied = work == p ? work->m_aBoard[i] != Empty : p->m_aBoard[i] != Empty;
    if (occupied || i == move.to) continue;
    if (AreOnOneLine(move.from, move.to) && IsSquareBetween(uint8_t(i), move.from, move.to)) continue;
    if (IsSquareAttackedByBlack(work == p ? work : p, FileOf(i), RankOf(i))) continue;
    work->m_aBoard[i] = WK;
    work->m_nWhiteKingFile = uint8_t(FileOf(i));
    work->m_nWhiteKingRank = uint8_t(RankOf(i));
    TChessboard* child = CopyToChildSlot(work);
    TMove made = move;
    if (MakeWhiteMove(child, &made) && AreAllBlackRepliesQuicklyMated(child)) AddSquareToList(list, uint8_t(i));
    work->m_aBoard[i] = Empty;
  }
  work->m_nWhiteKingFile = kingFile;
  work->m_nWhiteKingRank = kingRank;
  if (k < 64) RestoreLiftedPiece(&king);
  work->m_nHeur = heur;
  work->m_nHeurParams = params;
}

uint8_t FindSquareNextToWeakBlackBlocker(TChessboard* p) {
  const uint8_t wk = p->WhiteKingSquare(), bk = p->BlackKingSquare();
  if (bk >= 64) return NoSquare;
  uint8_t flights;
  {
    TLiftedPiece king;
    if (wk < 64) LiftPiece(&king, p, wk);
    flights = CountBlackKingFlightSquares(p);
    if (wk < 64) RestoreLiftedPiece(&king);
  }
  if (flights != 0) return NoSquare;
  for (int df = -1; df <= 1; ++df) {
    for (int dr = -1; dr <= 1; ++dr) {
      const int nf = FileOf(bk) + df, nr = RankOf(bk) + dr;
      if ((!df && !dr) || !IsOnBoard(nf, nr) || !IsBlackPiece(p->m_aBoard[SquareOf(nf, nr)])) continue;
      uint8_t defender = NoSquare;
      bool weak = !FindUnpinnedBlackPieceAttacker(p, nf, nr, &defender);
      if (!weak && p->m_aBoard[defender] == BP) {
        const int pf = FileOf(defender), pr = RankOf(defender);
        uint8_t any = NoSquare;
        const bool blockedBelow = pr > 0 && p->m_aBoard[defender - 8] != Empty;
        const bool canCapture = pr > 0 && ((pf > 0 && IsWhitePiece(p->m_aBoard[defender - 9])) || (pf < 7 && IsWhitePiece(p->m_aBoard[defender - 7])));
        weak = !FindBlackPieceAttacker(p, pf, pr, &any) && blockedBelow && !canCapture;
      }
      if (!weak) continue;
      uint8_t list[32];
      if (ListWhitePieceAttackersWithXRays(p, nf, nr, list) != 1) continue;
      for (int sf = -1; sf <= 1; ++sf)
        for (int sr = -1; sr <= 1; ++sr) {
          const int f = nf + sf, r = nr + sr;
          if ((!sf && !sr) || !IsOnBoard(f, r) || IsWhitePiece(p->m_aBoard[SquareOf(f, r)])) continue;
          if (!IsSquareAttackedByBlack(p, f, r)) return SquareOf(f, r);
        }
    }
  }
  return NoSquare;
}
