#include "board/Attacks.h"

#include <cstdlib>

#include "board/BoardTables.h"
#include "board/FirstAttackers.h"
#include "board/RayGeometry.h"

namespace {

using raygeo::Cnt;

// A tracked white piece on sq attacks target along its lines (straight, diagonal or both).
bool TrackedAttacks(const PieceCode* b, int sq, int target, bool straight, bool diagonal) {
  if (sq > 63 || sq == target) return false;
  const bool onLine = (straight && raygeo::SharesStraightLine(sq, target)) || (diagonal && raygeo::SharesDiagonal(sq, target));
  return onLine && raygeo::IsPathClear(b, sq, target);
}

template <bool White, bool WithKing, bool UseTracked>
bool IsAttacked(const TChessboard* p, int f, int r) {
  const PieceCode* b = p->m_aBoard;
  const int s = SquareOf(f, r);
  if (WithKing) {
    const int kf = White ? p->m_nWhiteKingFile : p->m_nBlackKingFile;
    const int kr = White ? p->m_nWhiteKingRank : p->m_nBlackKingRank;
    if (kf <= 7 && kr <= 7 && std::abs(f - kf) <= 1 && std::abs(r - kr) <= 1) return true;
  }
  if (White ? r >= 2 : r <= 5) {
    const int pr = White ? r - 1 : r + 1;
    const PieceCode pawn = White ? WP : BP;
    if ((f > 0 && b[SquareOf(f - 1, pr)] == pawn) || (f < 7 && b[SquareOf(f + 1, pr)] == pawn)) return true;
  }
  if (p->m_aCounts[Cnt<White>(CntWhiteKnights)]) {
    const TKnightOffsets& jumps = KnightOffsetTable[s];
    const PieceCode knight = White ? WN : BN;
    for (int i = 0; i < 8; ++i)
      if (b[s + jumps.m_aOffsets[i]] == knight) return true;
  }
  if (UseTracked && p->m_aTracked[TrkValid] == 1) {
    const uint8_t* t = p->m_aTracked;
    const uint8_t* c = p->m_aCounts;
    return (c[CntWhiteQueens] && TrackedAttacks(b, t[TrkQueen], s, true, true)) ||
           (c[CntWhiteRooks] && TrackedAttacks(b, t[TrkRook1], s, true, false)) ||
           (c[CntWhiteRooks] == 2 && TrackedAttacks(b, t[TrkRook2], s, true, false)) ||
           (c[CntWhiteBishops] && TrackedAttacks(b, t[TrkBishop1], s, false, true)) ||
           (c[CntWhiteBishops] == 2 && TrackedAttacks(b, t[TrkBishop2], s, false, true));
  }
  const PieceCode colour = White ? WhiteBit : BlackBit;
  const int queens = p->m_aCounts[Cnt<White>(CntWhiteQueens)];
  const auto ray = [&](int df, int dr, PieceCode mask) {
    const uint8_t q = raygeo::FirstOccupied(b, f, r, df, dr);
    return q != NoSquare && (b[q] & mask) == mask;
  };
  if (p->m_aCounts[Cnt<White>(CntWhiteBishops)] + queens) {
    const PieceCode m = colour | KindBishop;
    if (ray(1, 1, m) || ray(1, -1, m) || ray(-1, 1, m) || ray(-1, -1, m)) return true;
  }
  if (p->m_aCounts[Cnt<White>(CntWhiteRooks)] + queens) {
    const PieceCode m = colour | KindRook;
    if (ray(0, -1, m) || ray(0, 1, m) || ray(-1, 0, m) || ray(1, 0, m)) return true;
  }
  return false;
}

// Runs test with the board byte of cleared emptied, then puts it back.
template <class Test>
auto WithSquareCleared(TChessboard* p, int cleared, Test test) {
  if (cleared < 0 || cleared > 63) return test();
  const PieceCode saved = p->m_aBoard[cleared];
  p->m_aBoard[cleared] = Empty;
  const auto answer = test();
  p->m_aBoard[cleared] = saved;
  return answer;
}

}  // namespace

bool IsSquareAttackedByWhite(const TChessboard* p, int f, int r) { return IsAttacked<true, true, true>(p, f, r); }
bool IsSquareCoveredByWhite(const TChessboard* p, int f, int r) { return IsAttacked<true, true, false>(p, f, r); }
bool IsSquareAttackedByWhitePieces(const TChessboard* p, int f, int r) { return IsAttacked<true, false, true>(p, f, r); }
bool IsSquareCoveredByWhitePieces(const TChessboard* p, int f, int r) { return IsAttacked<true, false, false>(p, f, r); }
bool IsSquareAttackedByBlack(const TChessboard* p, int f, int r) { return IsAttacked<false, true, false>(p, f, r); }
bool IsSquareAttackedByBlackPieces(const TChessboard* p, int f, int r) { return IsAttacked<false, false, false>(p, f, r); }

bool DoesPieceAttackSquare(const TChessboard* p, int t, int s) {
  if (t < 0 || t > 63 || s < 0 || s > 63) return false;
  const PieceCode code = p->m_aBoard[s];
  const int df = std::abs(FileOf(t) - FileOf(s)), dr = RankOf(t) - RankOf(s);
  switch (KindOf(code)) {
    case KindKing:
      return df <= 1 && std::abs(dr) <= 1;
    case KindPawn:
      return df == 1 && dr == (IsWhitePiece(code) ? 1 : -1);
    case KindKnight:
      return df * std::abs(dr) == 2;
    case KindBishop:
      return raygeo::SharesDiagonal(s, t) && raygeo::IsPathClear(p->m_aBoard, s, t);
    case KindRook:
      return raygeo::SharesStraightLine(s, t) && raygeo::IsPathClear(p->m_aBoard, s, t);
    case KindQueen:
      return raygeo::SharesLine(s, t) && raygeo::IsPathClear(p->m_aBoard, s, t);
    default:
      return false;
  }
}

bool IsSquareAttackedByBlackIgnoring(TChessboard* p, int f, int r, int cleared) {
  return WithSquareCleared(p, cleared, [&] { return IsSquareAttackedByBlack(p, f, r); });
}
bool IsSquareCoveredByWhiteIgnoring(TChessboard* p, int f, int r, int cleared) {
  return WithSquareCleared(p, cleared, [&] { return IsSquareCoveredByWhite(p, f, r); });
}
bool IsSquareAttackedByBlackPiecesIgnoring(TChessboard* p, int f, int r, int cleared) {
  return WithSquareCleared(p, cleared, [&] { return IsSquareAttackedByBlackPieces(p, f, r); });
}
bool IsSquareCoveredByWhitePiecesIgnoring(TChessboard* p, int f, int r, int cleared) {
  return WithSquareCleared(p, cleared, [&] { return IsSquareCoveredByWhitePieces(p, f, r); });
}
bool DoesPieceAttackSquareIgnoring(TChessboard* p, int t, int s, int cleared) {
  return WithSquareCleared(p, cleared, [&] { return DoesPieceAttackSquare(p, t, s); });
}
bool FindUnpinnedBlackPieceAttackerIgnoring(TChessboard* p, int f, int r, uint8_t* result, int cleared) {
  return WithSquareCleared(p, cleared, [&] { return FindUnpinnedBlackPieceAttacker(p, f, r, result); });
}
bool FindBlackAttackerIgnoring(TChessboard* p, int f, int r, uint8_t* result, int cleared) {
  return WithSquareCleared(p, cleared, [&] { return FindBlackAttacker(p, f, r, result); });
}
