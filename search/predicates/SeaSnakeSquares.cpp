#include "search/predicates/SeaSnakeSquares.h"

#include <initializer_list>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/FirstAttackers.h"
#include "board/HeuristicBits.h"
#include "board/KingFlight.h"
#include "board/Legality.h"
#include "board/LineGeometry.h"
#include "board/MoveGen.h"
#include "board/TempMove.h"
#include "search/HeurParams.h"
#include "search/PositionProbes.h"
#include "search/moves/MakeMove.h"
#include "search/predicates/MarchSquareTests.h"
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

// The white pawns beside q that take the black pawn on q en passant (left first); the count.
int ListEnPassantCapturers(TChessboard* p, int q, uint8_t* out) {
  int n = 0;
  if (!p->WhiteToMove() || !p->m_pParent || p->m_aBoard[q] != BP || RankOf(q) != 4) return 0;
  if (p->m_LastMove.to != q || p->m_LastMove.from != q + 16) return 0;
  for (int side : {-1, 1}) {
    const int f = FileOf(q) + side;
    if (f < 0 || f > 7) continue;
    const int from = q + side;
    if (p->m_aBoard[from] == WP && !IsWhiteEnPassantIllegal(p, MakeMove(uint8_t(from), uint8_t(q + 8)))) out[n++] = uint8_t(from);
  }
  return n;
}

bool KingTakes(TChessboard* p, int q) {
  const uint8_t wk = p->WhiteKingSquare();
  return wk < 64 && KingDistance(wk, q) == 1 && !IsSquareAttackedByBlackIgnoring(p, FileOf(q), RankOf(q), wk);
}

bool AreCapturesFree(const TChessboard* p, int q) {
  const uint8_t check = p->m_nWhiteCheck, wk = p->WhiteKingSquare();
  return check == NoSquare || check == q || (check < 64 && wk < 64 && IsSquareBetween(uint8_t(q), check, wk));
}

bool CanWhiteTake(TChessboard* p, int q) {
  if (KingTakes(p, q)) return true;
  if (!AreCapturesFree(p, q)) return false;
  uint8_t attacker = NoSquare, pawns[2];
  return FindUnpinnedWhitePieceAttacker(p, FileOf(q), RankOf(q), &attacker) || ListEnPassantCapturers(p, q, pawns) > 0;
}

// The man stands on q: the first capturer whose capture has a non-empty king-square list.
bool FindListForCapturesOn(TChessboard* p, int q, TSquareList* list) {
  const uint8_t check = p->m_nWhiteCheck;
  const bool free = check == NoSquare || check == q;
  uint8_t capturers[40];
  int n = 0;
  uint8_t enPassant[2];
  int passing = 0;
  if (free) n = ListUnpinnedWhitePieceAttackers(p, FileOf(q), RankOf(q), capturers);
  if (KingTakes(p, q)) capturers[n++] = p->WhiteKingSquare();
  if (free) passing = ListEnPassantCapturers(p, q, enPassant);
  for (int i = 0; i < n + passing; ++i) {
    const bool ep = i >= n;
    const uint8_t from = ep ? enPassant[i - n] : uint8_t(capturers[i] & 63);
    ListKingSquaresForMatingMove(p, list, MakeMove(from, uint8_t(ep ? q + 8 : q)));
    if (list->m_nCount > 0) return true;
  }
  return false;
}

// Moves the black man between the two squares when it does not stand on q; returns whether it moved.
bool PutManOn(TChessboard* p, int q, int other) {
  if (p->m_aBoard[q] != Empty || !IsBlackPiece(p->m_aBoard[other])) return false;
  p->m_aBoard[q] = p->m_aBoard[other];
  p->m_aBoard[other] = Empty;
  return true;
}

}  // namespace

uint8_t FindKingSquareForMatingCapture(TChessboard* p, uint8_t s0, uint8_t s1) {
  if (s0 >= 64 || s1 >= 64) return NoSquare;
  if (!CanWhiteTake(p, s0) && !CanWhiteTake(p, s1)) return NoSquare;
  TSquareList list{};
  for (int pass = 0; pass < 2; ++pass) {
    const int q = pass == 0 ? s0 : s1, other = pass == 0 ? s1 : s0;
    const bool moved = PutManOn(p, q, other);
    const bool found = FindListForCapturesOn(p, q, &list);
    if (moved) PutManOn(p, other, q);
    if (found) return FindNearestListedSquare(&list, p->WhiteKingSquare());
  }
  return NoSquare;
}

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
