#include "search/predicates/CaptureOnSquareTests.h"

#include <algorithm>
#include <cstdlib>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/Blockers.h"
#include "board/Evasions.h"
#include "board/LineGeometry.h"
#include "board/MoveGen.h"
#include "board/RayGeometry.h"
#include "search/predicates/LinesAndPins.h"
#include "search/predicates/TrialMoves.h"

bool IsSoleAttackerOfSquare(const TChessboard* p, uint8_t target, uint8_t man) {
  if (target >= 64 || man >= 64 || target == man) return false;
  const PieceCode c = p->m_aBoard[man];
  if (c == Empty) return false;
  const bool white = IsWhitePiece(c);
  const int tf = FileOf(target), tr = RankOf(target);
  const int df = tf - FileOf(man), dr = tr - RankOf(man);
  if (KindOf(c) == KindKing) {
    if (std::abs(df) > 1 || std::abs(dr) > 1) return false;
    TChessboard* q = const_cast<TChessboard*>(p);  // the king is lifted for the call only
    if (white ? IsSquareAttackedByBlackIgnoring(q, tf, tr, man) : IsSquareCoveredByWhiteIgnoring(q, tf, tr, man)) return false;
  } else if (KindOf(c) == KindPawn) {
    if (std::abs(df) != 1 || dr != (white ? 1 : -1)) return false;
  } else if (!DoesPieceAttackSquare(p, target, man)) {
    return false;
  }
  if (KindOf(c) != KindKing && !IsMoveFreeOfPin(p, white, man, target)) return false;
  uint8_t list[AttackerListCapacity];
  const uint8_t n = white ? ListUnpinnedWhiteAttackers(p, tf, tr, list) : ListUnpinnedBlackAttackers(p, tf, tr, list);
  for (int i = 0; i < n; ++i)
    if ((list[i] & AttackerSquareMask) != man) return false;
  return true;
}

bool CanBothWhitePawnsCaptureOn(const TChessboard* p, int file, int rank) {
  if (file <= 0 || file >= 7 || rank <= 0 || rank > 7) return false;
  const uint8_t target = SquareOf(file, rank);
  for (int side = -1; side <= 1; side += 2) {
    const uint8_t s = SquareOf(file + side, rank - 1);
    if (p->m_aBoard[s] != WP || !IsMoveFreeOfPin(p, true, s, target)) return false;
  }
  return true;
}

uint8_t CountBlackInterpositions(TChessboard* p, uint8_t a, uint8_t b) {
  if (a >= 64 || b >= 64) return 0;
  int count = 0;
  if (p->m_nBlackCheck == NoSquare) {
    const int df = Sign(FileOf(b) - FileOf(a)), dr = Sign(RankOf(b) - RankOf(a));
    const int fd = std::abs(FileOf(b) - FileOf(a)), rd = std::abs(RankOf(b) - RankOf(a));
    if (fd != 0 && rd != 0 && fd != rd) return 0;  // no common line
    const int steps = std::max(fd, rd);
    uint8_t pairs[2 * BlockerPairCapacity];
    for (int i = 1; i < steps; ++i) count += ListBlackBlockerPairs(p, FileOf(a) + i * df, RankOf(a) + i * dr, pairs);
    return static_cast<uint8_t>(count);
  }
  TMove moves[MaxMoves];
  const uint8_t n = GenerateBlackEvasions(p, moves);
  for (int i = 0; i < n; ++i) {
    const TMove& m = moves[i];
    if (!IsSquareBetween(m.to, a, b)) continue;
    if (KindOf(p->m_aBoard[m.from]) == KindKing) {
      if (!IsSquareCoveredByWhiteIgnoring(p, FileOf(m.to), RankOf(m.to), m.from)) ++count;
    } else if (IsMoveFreeOfPin(p, false, m.from, m.to)) {
      ++count;
    }
  }
  return static_cast<uint8_t>(count);
}

uint8_t DoesBlackMoveDropPromotionGuard(TChessboard* p, const TMove& move, uint8_t pawn) {
  if (pawn >= 56) return 0;
  const uint8_t o = move.from, d = move.to, q = static_cast<uint8_t>(pawn + 8);
  if (d == q || o == p->BlackKingSquare() || o == q || p->m_aBoard[q] != Empty) return 0;
  const PieceCode mover = p->m_aBoard[o];
  if (!IsBlackPiece(mover)) return 0;
  // The pawn is lifted for every test below: after its push the lines through its square open.
  TLiftedSquareScope lifted(p, pawn);
  if (!DoesPieceAttackSquare(p, q, o)) return 0;
  uint8_t list[AttackerListCapacity];
  const uint8_t n = ListUnpinnedBlackPieceAttackersWithXRays(p, FileOf(q), RankOf(q), list);
  for (int i = 0; i < n; ++i)
    if ((list[i] & AttackerSquareMask) != o) return 0;
  const uint8_t k = p->BlackKingSquare();
  if (k < 64 && std::abs(FileOf(k) - FileOf(q)) <= 1 && std::abs(RankOf(k) - RankOf(q)) <= 1 &&
      !IsSquareCoveredByWhite(p, FileOf(q), RankOf(q)))
    return 0;
  // Does the man still guard q from d, with o emptied?
  TLiftedSquareScope moved(p, o);
  const bool diagonal = raygeo::SharesDiagonal(d, q) && IsPathClear(p, d, q);
  const bool onLine = raygeo::SharesStraightLine(d, q) && IsPathClear(p, d, q);  // q's file or the eighth rank
  switch (KindOf(mover)) {
    case KindBishop: return diagonal ? 0 : 1;
    case KindRook: return onLine ? 0 : 1;
    case KindQueen: return diagonal || onLine ? 0 : 1;
    case KindKnight: return 1;
    default: return 0;
  }
}
