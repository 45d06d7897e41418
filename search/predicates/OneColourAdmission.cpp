#include "search/predicates/OneColourAdmission.h"

#include <algorithm>
#include <cstdlib>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/MoveGen.h"
#include "board/Pins.h"

namespace {

bool SharesLineWith(int a, int b) {
  const int df = FileOf(a) - FileOf(b), dr = RankOf(a) - RankOf(b);
  return df == 0 || dr == 0 || std::abs(df) == std::abs(dr);
}

// A black pawn's capture toward the file beside it leaves the pawn pinned in place.
bool IsCaptureHeld(TChessboard* p, int pawn, int king, bool towardA) {
  const int f = FileOf(pawn), r = RankOf(pawn), bf = FileOf(king), br = RankOf(king);
  if (!SharesLineWith(pawn, king)) return false;
  const bool pawnOnEdge = SquareRingTable[pawn] == 0;
  if (pawnOnEdge && SquareRingTable[king] != 0) return false;
  if (pawnOnEdge && f != bf) return false;
  if (towardA ? (r - br == f - bf) : (br - r == f - bf)) return false;
  return IsPinnedAgainstBlackKing(p, f, r);
}

}  // namespace

TKnightSteps ListKnightStepsNextToSquare(uint8_t knight, uint8_t target) {
  TKnightSteps out{};
  const int kf = FileOf(target), kr = RankOf(target);
  const int df = FileOf(knight) - kf, dr = RankOf(knight) - kr;
  const int ax = std::abs(df), ay = std::abs(dr), sx = Sign(df), sy = Sign(dr);
  if (ax > 3 || ay > 3 || ax + ay > 5 || (ax == 0 && ay == 0)) return out;
  int sq[2][2];
  int n = 2;
  auto set = [&](int i, int f, int r) { sq[i][0] = f, sq[i][1] = r; };
  if (ax == 0 && ay == 1) {
    set(0, kf - 1, kr - sy), set(1, kf + 1, kr - sy);
  } else if (ax == 1 && ay == 0) {
    set(0, kf - sx, kr - 1), set(1, kf - sx, kr + 1);
  } else if (ax == 0 && ay == 2) {
    set(0, kf - 1, kr), set(1, kf + 1, kr);
  } else if (ax == 2 && ay == 0) {
    set(0, kf, kr - 1), set(1, kf, kr + 1);
  } else if (ax == 1 && ay == 1) {
    set(0, kf, kr - dr), set(1, kf - df, kr);
  } else if (ax == 0 && ay == 3) {
    set(0, kf - 1, kr + sy), set(1, kf + 1, kr + sy);
  } else if (ax == 3 && ay == 0) {
    set(0, kf + sx, kr - 1), set(1, kf + sx, kr + 1);
  } else if (ax == 1 && ay == 2) {
    set(0, kf - sx, kr + sy), n = 1;
  } else if (ax == 2 && ay == 1) {
    set(0, kf + sx, kr - sy), n = 1;
  } else if (ax == 2 && ay == 2) {
    set(0, kf, kr + sy), set(1, kf + sx, kr);
  } else if (ax == 1 && ay == 3) {
    set(0, kf, kr + sy), n = 1;
  } else if (ax == 3 && ay == 1) {
    set(0, kf + sx, kr), n = 1;
  } else if ((ax == 2 && ay == 3) || (ax == 3 && ay == 2)) {
    set(0, kf + sx, kr + sy), n = 1;
  } else {
    return out;
  }
  for (int i = 0; i < n; ++i) {
    if (!IsOnBoard(sq[i][0], sq[i][1])) continue;
    out.m_aSquares[out.m_nCount].file = static_cast<int8_t>(sq[i][0]);
    out.m_aSquares[out.m_nCount].rank = static_cast<int8_t>(sq[i][1]);
    ++out.m_nCount;
  }
  return out;
}

uint8_t CanEveryWhiteKnightApproachBlackKing(const TChessboard* p) {
  if (p->m_aTracked[TrkValid] != 1) return 0;
  const uint8_t king = p->BlackKingSquare();
  for (int i = 0; i < p->m_aCounts[CntWhiteKnights] && i < 2; ++i) {
    const TKnightSteps steps = ListKnightStepsNextToSquare(p->m_aTracked[TrkKnight1 + i], king);
    if (steps.m_nCount == 0) return 0;
    bool usable = false;
    for (int k = 0; k < steps.m_nCount && !usable; ++k) {
      const int f = steps.m_aSquares[k].file, r = steps.m_aSquares[k].rank;
      const PieceCode c = p->m_aBoard[SquareOf(f, r)];
      if (IsBlackPiece(c) && c != BB) continue;
      uint8_t list[32];
      usable = ListWhiteAttackersWithXRays(p, f, r, list) <= 1;
    }
    if (!usable) return 0;
  }
  return 1;
}

uint8_t ArePawnsFixedForOneColourPlay(TChessboard* p, uint8_t colour) {
  if (p->m_aCounts[CntWhitePawns] == 0 && p->m_aCounts[CntBlackPawns] == 0) return 1;
  const uint8_t king = p->BlackKingSquare();
  for (int s = 0; s < 64; ++s) {
    if (p->m_aBoard[s] != BP || king >= 64) continue;
    const int f = FileOf(s), r = RankOf(s);
    if (SquareColour(s) == colour) return 0;
    const int front = s - 8;
    const PieceCode ahead = p->m_aBoard[front];
    if (IsBlackPiece(ahead)) continue;
    if (IsWhitePiece(ahead)) {
      if (IsSquareAttackedByBlack(p, f, r - 1)) return 0;
      continue;
    }
    if (f > 0 && IsWhitePiece(p->m_aBoard[front - 1]) && !IsCaptureHeld(p, s, king, true)) return 0;
    if (f < 7 && IsWhitePiece(p->m_aBoard[front + 1]) && !IsCaptureHeld(p, s, king, false)) return 0;
    if (SharesLineWith(s, king) && f != FileOf(king) && IsPinnedAgainstBlackKing(p, f, r)) {
      const bool commonEdgeLine = (f == FileOf(king) && (f == 0 || f == 7)) || (r == RankOf(king) && (r == 0 || r == 7));
      if (SquareRingTable[s] != 0 || (SquareRingTable[king] == 0 && commonEdgeLine)) continue;
    }
    if (!IsSquareAttackedByWhite(p, f, r - 1) || IsSquareAttackedByBlack(p, f, r - 1)) return 0;
  }
  for (int s = 8; s < 56; ++s) {
    if (p->m_aBoard[s] != WP) continue;
    if (SquareColour(s) != colour) return 0;
    const int r = RankOf(s);
    if (p->m_aBoard[s + 8] != BP && (r < 2 || r > 4)) return 0;
  }
  return 1;
}

uint8_t IsBlackBishopDetachedFromKing(TChessboard* p, uint8_t q) {
  const uint8_t king = p->BlackKingSquare();
  if (king >= 64 || KingDistance(q, king) >= 2) return 1;
  const TChessboard* parent = p->m_pParent;
  const TChessboard* grand = parent ? parent->m_pParent : nullptr;
  if (p->m_shPliesLeft + 3 <= p->m_shPliesAtRoot && grand) {
    if (parent->m_LastMove.to == q && grand->m_aBoard[q] == Empty) return 1;
    const TChessboard* great = grand->m_pParent;
    const TMove& m = grand->m_LastMove;
    if (great && m.to < 64 && grand->m_aBoard[m.to] == BK && great->m_nBlackCheck == NoSquare) return 1;
  }
  if (IsSquareAttackedByWhite(p, FileOf(q), RankOf(q))) return SquareColour(q) != SquareColour(king) ? 1 : 0;
  return 0;
}

uint8_t HasBlackFigureManyMoves(const TChessboard* p, uint8_t square) {
  if (p->m_aCounts[CntBlackPawns] == 0) return 1;
  TMove moves[PieceMoveCapacity];
  return GenerateBlackPieceMoves(p, square, moves) > 4 ? 1 : 0;
}
