#include "search/predicates/UnblockGuardFigures.h"

#include <algorithm>
#include <cstdlib>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/MoveGen.h"
#include "board/RuleServices.h"
#include "problems/WorkArea.h"
#include "search/PositionProbes.h"

namespace {

constexpr int KnightJumps[8][2] = {{-1, -2}, {1, -2}, {-2, -1}, {2, -1}, {-2, 1}, {2, 1}, {-1, 2}, {1, 2}};
constexpr int Diagonals[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
constexpr int Orthogonals[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};

bool IsOffOrBlack(const TChessboard* p, int f, int r) { return !IsOnBoard(f, r) || IsBlackPiece(p->m_aBoard[SquareOf(f, r)]); }
bool IsFree(const TChessboard* p, int f, int r) { return IsOnBoard(f, r) && !IsBlackPiece(p->m_aBoard[SquareOf(f, r)]); }

bool IsWalledIn(const TChessboard* p, int s) {
  const int f = FileOf(s), r = RankOf(s);
  switch (p->m_aBoard[s]) {
    case BB:
      for (const auto& d : Diagonals)
        if (!IsOffOrBlack(p, f + d[0], r + d[1])) return false;
      return true;
    case BR:
      for (const auto& d : Orthogonals)
        if (!IsOffOrBlack(p, f + d[0], r + d[1])) return false;
      return true;
    case BQ:
      for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr)
          if ((df || dr) && !IsOffOrBlack(p, f + df, r + dr)) return false;
      return true;
    case BN:
      for (const auto& j : KnightJumps)
        if (IsOnBoard(f + j[0], r + j[1]) && !IsBlackPiece(p->m_aBoard[SquareOf(f + j[0], r + j[1])])) return false;
      return true;
    default: return true;
  }
}

bool IsPinnedOffAttack(const TChessboard* p, uint8_t from, uint8_t to) {
  return IsWhitePiece(p->m_aBoard[from]) ? IsWhitePiecePinnedOffLine(p, from, to) : IsBlackPiecePinnedOffLine(p, from, to);
}

bool IsKnightJump(int a, int b) { return std::abs(FileOf(a) - FileOf(b)) * std::abs(RankOf(a) - RankOf(b)) == 2; }

// One target of CanUnblockGuardFigureLeave.
bool CanLeaveToward(TChessboard* p, int g, int t, int listed, bool inPosition) {
  const PieceCode piece = p->m_aBoard[g];
  if (g == t) return false;
  if (KindOf(piece) == KindKnight) return IsKnightJump(g, t) && !IsBlackFigureFrozenByPin(p, FileOf(g), RankOf(g));
  const int df = FileOf(t) - FileOf(g), dr = RankOf(t) - RankOf(g);
  const bool straight = df == 0 || dr == 0, diagonal = std::abs(df) == std::abs(dr);
  const bool along = ((piece & KindRook) && straight) || ((piece & KindBishop) && diagonal);
  if (!along || IsBlackPiecePinnedOffLine(p, uint8_t(g), uint8_t(t))) return false;
  const int sf = Sign(df), sr = Sign(dr);
  int remembered = -1;
  for (int f = FileOf(g) + sf, r = RankOf(g) + sr;; f += sf, r += sr) {
    const int s = SquareOf(f, r);
    const PieceCode c = p->m_aBoard[s];
    if (IsBlackPiece(c)) break;
    if (!inPosition) return true;
    const int distance = KingDistance(s, listed);
    if (distance > 1) return true;
    if (distance == 1) remembered = s;
    if (c != Empty || s == t) break;
  }
  return remembered >= 0 && HasGuardFigureSideExit(p, uint8_t(listed), uint8_t(remembered), piece, sf, sr);
}

}  // namespace

bool AreUnblockGuardsWalledIn(TChessboard* p) {
  TSolverWorkArea* wa = p->m_pWorkArea;
  if (!wa || wa->m_nUnblockGuardCount == 0) return false;
  const int count = std::min<int>(wa->m_nUnblockGuardCount, 8);
  const int t = p->m_LastMove.to;
  bool next = false;
  for (int i = 0; i < count && !next; ++i) {
    const int g = wa->m_aUnblockGuardSquares[i];
    if (g >= 64 || t >= 64 || KingDistance(g, t) != 1) continue;
    const PieceCode c = p->m_aBoard[g];
    const int diff = std::abs(g - t);
    if (c == BN || c == Empty) continue;
    next = c == BQ || ((c & KindRook) && (diff == 1 || diff == 8)) || ((c & KindBishop) && (diff == 7 || diff == 9));
  }
  if (!next) return false;
  for (int i = 0; i < count; ++i) {
    const uint8_t now = TrackPieceFromRoot(p, wa->m_aUnblockGuardRootSquares[i]);
    p->m_aUnblockGuards[i] = now;
    if (now != wa->m_aUnblockGuardSquares[i]) return false;
  }
  for (int i = 0; i < count; ++i)
    if (!IsWalledIn(p, wa->m_aUnblockGuardSquares[i])) return false;
  return true;
}

bool IsSquareAttackedByFreeGuardFigure(const TChessboard* p, uint8_t square) {
  const TSolverWorkArea* wa = p->m_pWorkArea;
  if (!wa) return false;
  for (int i = 0; i < wa->m_nUnblockGuardCount && i < 8; ++i) {
    const uint8_t g = p->m_aUnblockGuards[i];
    if (g >= 64 || g == square) continue;
    if (DoesPieceAttackSquare(p, square, g) && !IsPinnedOffAttack(p, g, square)) return true;
  }
  return false;
}

bool CanUnblockGuardFigureLeave(TChessboard* p, uint8_t a, uint8_t b) {
  const TSolverWorkArea* wa = p->m_pWorkArea;
  if (!wa || a >= 8 || b >= 8) return false;
  const int g = p->m_aUnblockGuards[a];
  if (g >= 64) return false;
  const int listed = wa->m_aUnblockGuardSquares[a], other = wa->m_aUnblockGuardSquares[b];
  const bool inPosition = wa->m_bUnblockGuardsFollowed != 0;
  const int first = p->m_LastMove.from;
  if (first < 64 && CanLeaveToward(p, g, first, listed, inPosition)) return true;
  if (first == other || g == first || g == other || other >= 64) return false;
  return CanLeaveToward(p, g, other, listed, inPosition);
}

bool HasGuardFigureSideExit(const TChessboard* p, uint8_t listed, uint8_t s, PieceCode code, int u, int w) {
  const int f = FileOf(s), r = RankOf(s);
  switch (KindOf(code)) {
    case KindBishop: return IsFree(p, f - u, r + w) || IsFree(p, f + u, r - w);
    case KindRook:
      if (u == 0) return IsFree(p, f - 1, r) || IsFree(p, f + 1, r);
      return IsFree(p, f, r - 1) || IsFree(p, f, r + 1);
    case KindQueen:
      for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
          if (!df && !dr) continue;
          const int nf = f + df, nr = r + dr;
          if (!IsOnBoard(nf, nr)) continue;
          if (IsBlackPiece(p->m_aBoard[SquareOf(nf, nr)])) {
            if (IsFree(p, nf + df, nr + dr)) return true;
          } else if (KingDistance(SquareOf(nf, nr), listed) > 1) {
            return true;
          }
        }
      return false;
    default: return false;
  }
}

bool DoesMovedBlackFigureKeepSafeLine(const TChessboard* p, const TMove& m) {
  const int t = m.to, from = m.from;
  if (t >= 64) return false;
  const PieceCode man = p->m_aBoard[t];
  const int value = PieceValue(man);
  const int f = FileOf(t), r = RankOf(t);
  const PieceCode kind = KindOf(man);
  if (kind == KindKnight) {
    int jumps = 0;
    for (const auto& j : KnightJumps)
      if (IsFree(p, f + j[0], r + j[1])) ++jumps;
    if (jumps >= 2) return false;
  } else if (kind == KindBishop || kind == KindRook || kind == KindQueen) {
    int room = 0;
    for (int df = -1; df <= 1; ++df)
      for (int dr = -1; dr <= 1; ++dr) {
        if (!df && !dr) continue;
        const bool diagonal = df && dr;
        if (diagonal ? !(man & KindBishop) : !(man & KindRook)) continue;
        if (IsOnBoard(f + 2 * df, r + 2 * dr) && p->m_aBoard[SquareOf(f + df, r + dr)] == Empty &&
            p->m_aBoard[SquareOf(f + 2 * df, r + 2 * dr)] == Empty)
          ++room;
      }
    if (room >= 2) return false;
  }
  const PieceCode captured = p->m_pParent ? p->m_pParent->m_aBoard[t] : Empty;
  if (PieceValue(captured) < 3) {
    const bool pawnAttack = r >= 2 && ((f > 0 && p->m_aBoard[t - 9] == WP) || (f < 7 && p->m_aBoard[t - 7] == WP));
    if (pawnAttack || (IsSquareAttackedByWhite(p, f, r) && !IsSquareAttackedByBlack(p, f, r))) return false;
  }
  if (kind != KindRook && kind != KindQueen && kind != KindBishop) return false;
  static constexpr int Rays[8][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
  for (const auto& d : Rays) {
    const bool diagonal = d[0] && d[1];
    if (diagonal ? !(man & KindBishop) : !(man & KindRook)) continue;
    if (!IsOnBoard(f + d[0], r + d[1]) || SquareOf(f + d[0], r + d[1]) == from) continue;
    for (int sf = f + d[0], sr = r + d[1]; IsOnBoard(sf, sr); sf += d[0], sr += d[1]) {
      const int s = SquareOf(sf, sr);
      const PieceCode c = p->m_aBoard[s];
      if (IsBlackPiece(c)) break;
      if (IsWhitePiece(c) && PieceValue(c) >= value) return true;
      if (!IsSquareAttackedByWhitePawn(p, sf, sr)) {
        uint8_t list[32];
        if (!IsSquareAttackedByWhite(p, sf, sr) || ListBlackAttackersWithXRays(p, sf, sr, list) >= 2) return true;
      }
      if (c != Empty) break;
    }
  }
  return false;
}
