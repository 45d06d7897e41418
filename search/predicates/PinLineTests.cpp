#include "search/predicates/PinLineTests.h"

#include <cstdlib>

#include "board/AttackerLists.h"
#include "board/BoardTables.h"
#include "board/FirstAttackers.h"
#include "board/Pins.h"
#include "search/predicates/CaptureTests.h"

namespace {

bool SharesLine(int a, int b, bool lines, bool diagonals) {
  const int df = FileOf(b) - FileOf(a), dr = RankOf(b) - RankOf(a);
  if (a == b) return false;
  if (df == 0 || dr == 0) return lines;
  return diagonals && std::abs(df) == std::abs(dr);
}

// The squares strictly between a and b (on one line) are empty.
bool ClearBetween(const TChessboard* p, int a, int b) {
  const int sf = Sign(FileOf(b) - FileOf(a)), sr = Sign(RankOf(b) - RankOf(a));
  for (int f = FileOf(a) + sf, r = RankOf(a) + sr; SquareOf(f, r) != b; f += sf, r += sr)
    if (p->At(f, r) != Empty) return false;
  return true;
}

bool ReachByKind(TChessboard* p, uint8_t target, PieceCode unit, int counter, bool lines, bool diagonals) {
  if (p->m_aCounts[counter] == 0) return false;
  for (int s = 0; s < 64; ++s) {
    if (p->m_aBoard[s] != unit || !SharesLine(target, s, lines, diagonals) || !ClearBetween(p, target, s)) continue;
    if (IsMovePinBound(p, static_cast<uint8_t>(s), target)) continue;
    if (CanWhiteCaptureOnWithout(p, FileOf(target), RankOf(target), static_cast<uint8_t>(s))) continue;
    return true;
  }
  return false;
}

bool BlackMayGoTo(const TChessboard* p, uint8_t square) {
  return p->m_nBlackCheck == NoSquare || p->m_nBlackCheck == square;
}

}  // namespace

bool IsMovePinBound(const TChessboard* p, uint8_t from, uint8_t to) {
  if (from >= 64 || to >= 64) return false;
  const bool white = IsWhitePiece(p->m_aBoard[from]);
  const uint8_t k = white ? p->WhiteKingSquare() : p->BlackKingSquare();
  if (k >= 64 || k == from) return false;
  const int df = FileOf(from) - FileOf(k), dr = RankOf(from) - RankOf(k);
  if (!(df == 0 || dr == 0 || std::abs(df) == std::abs(dr))) return false;
  if (IsEdgeSquare(from)) {
    const bool alongFile = (FileOf(from) == 0 || FileOf(from) == 7) && FileOf(k) == FileOf(from);
    const bool alongRank = (RankOf(from) == 0 || RankOf(from) == 7) && RankOf(k) == RankOf(from);
    if (!alongFile && !alongRank) return false;
  }
  const int tf = FileOf(to) - FileOf(k), tr = RankOf(to) - RankOf(k);
  if (tf * dr == tr * df) return false;  // stays on the king's line
  return white ? IsPinnedAgainstWhiteKing(p, FileOf(from), RankOf(from))
               : IsPinnedAgainstBlackKing(p, FileOf(from), RankOf(from));
}

bool CanBlackQueenOrRookReachSquareSafely(TChessboard* p, uint8_t square) {
  if (square >= 64 || !BlackMayGoTo(p, square)) return false;
  return ReachByKind(p, square, BQ, CntBlackQueens, true, true) || ReachByKind(p, square, BR, CntBlackRooks, true, false);
}

bool CanBlackQueenReachSquareSafely(TChessboard* p, uint8_t square) {
  if (square >= 64 || !BlackMayGoTo(p, square)) return false;
  return ReachByKind(p, square, BQ, CntBlackQueens, true, true);
}

uint8_t FindDefendedSliderBehindLastMoveOrigin(TChessboard* p, int file, int rank) {
  const uint8_t o = p->m_LastMove.from, to = p->m_LastMove.to;
  if (o >= 64 || to >= 64 || !IsOnBoard(file, rank)) return 255;
  const int g = SquareOf(file, rank);
  // Asked for the origin itself there is no line to look along.
  if (g == o) return 255;
  const PieceCode mover = p->m_aBoard[to];
  if (mover == Empty) return 255;
  const bool white = IsWhitePiece(mover);
  const int sf = Sign(FileOf(o) - file), sr = Sign(RankOf(o) - rank);
  int q = -1;
  for (int f = FileOf(o) + sf, r = RankOf(o) + sr; IsOnBoard(f, r); f += sf, r += sr)
    if (p->At(f, r) != Empty) {
      q = SquareOf(f, r);
      break;
    }
  if (q < 0) return 255;
  const PieceCode slider = p->m_aBoard[q];
  if (IsWhitePiece(slider) != white) return 255;
  const uint8_t kind = KindOf(slider);
  const bool straight = sf == 0 || sr == 0;
  if (!(kind == KindQueen || (straight ? kind == KindRook : kind == KindBishop))) return 255;
  if (IsMovePinBound(p, static_cast<uint8_t>(q), o)) return 255;
  bool defended;
  {
    // The unit on g lifted for the test; the whole record is put back.
    const TChessboard saved = *p;
    const PieceCode lifted = p->m_aBoard[g];
    if (lifted != Empty) {
      p->m_aBoard[g] = Empty;
      if (white && KindOf(lifted) != KindKing) {
        if (CounterIndexOf(lifted) >= 0) --p->m_aCounts[CounterIndexOf(lifted)];
        p->m_aTracked[TrkValid] = 0;
      }
    }
    uint8_t attacker;
    defended = white ? FindUnpinnedWhitePieceAttacker(p, FileOf(q), RankOf(q), &attacker)
                     : FindUnpinnedBlackPieceAttacker(p, FileOf(q), RankOf(q), &attacker);
    *p = saved;
  }
  if (defended) return static_cast<uint8_t>(q);
  const uint8_t king = white ? p->WhiteKingSquare() : p->BlackKingSquare();
  if (king >= 64 || KingDistance(king, q) > 1) return 255;
  uint8_t list[AttackerListCapacity];
  const int attackers = white ? ListBlackAttackersWithXRays(p, FileOf(q), RankOf(q), list)
                              : ListWhiteAttackersWithXRays(p, FileOf(q), RankOf(q), list);
  return attackers <= 1 ? static_cast<uint8_t>(q) : 255;
}
