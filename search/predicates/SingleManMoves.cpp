#include "search/predicates/SingleManMoves.h"

#include <initializer_list>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/MoveGen.h"
#include "search/predicates/Mobility.h"
#include "search/predicates/TrialMoves.h"

bool WhitePinAllowsDirection(const TChessboard* p, uint8_t s, int df, int dr) {
  const int f = FileOf(s) + df, r = RankOf(s) + dr;
  if (s >= 64 || !IsOnBoard(f, r)) return true;
  return !IsWhitePiecePinnedOffLine(p, s, static_cast<uint8_t>(SquareOf(f, r)));
}

bool IsBlackManPinnedByShortcut(const TChessboard* p, uint8_t s) { return IsBlackPiecePinned(p, s); }

bool HasWhiteFigureAnyMove(TChessboard* p, uint8_t s) {
  if (s >= 64) return false;
  const PieceCode c = p->m_aBoard[s];
  const int f = FileOf(s), r = RankOf(s);
  auto open = [&](int df, int dr) {
    return IsOnBoard(f + df, r + dr) && !IsWhitePiece(p->m_aBoard[SquareOf(f + df, r + dr)]) && WhitePinAllowsDirection(p, s, df, dr);
  };
  switch (c) {
    case WK: {
      TLiftedSquareScope lifted(p, s);
      for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
          const int tf = f + df, tr = r + dr;
          if ((!df && !dr) || !IsOnBoard(tf, tr) || IsWhitePiece(p->m_aBoard[SquareOf(tf, tr)])) continue;
          if (!IsSquareAttackedByBlack(p, tf, tr)) return true;
        }
      return false;
    }
    case WP:
      if (r >= 7) return false;
      if (p->m_aBoard[SquareOf(f, r + 1)] == Empty && WhitePinAllowsDirection(p, s, 0, 1)) return true;
      for (int side : {-1, 1})
        if (IsOnBoard(f + side, r + 1) && IsBlackPiece(p->m_aBoard[SquareOf(f + side, r + 1)]) &&
            WhitePinAllowsDirection(p, s, side, 1))
          return true;
      return false;
    case WN: {
      if (IsShieldingWhiteKing(p, f, r)) return false;
      static constexpr int jumps[8][2] = {{-1, -2}, {-1, 2}, {-2, -1}, {-2, 1}, {1, -2}, {1, 2}, {2, -1}, {2, 1}};
      for (const auto& j : jumps)
        if (IsOnBoard(f + j[0], r + j[1]) && !IsWhitePiece(p->m_aBoard[SquareOf(f + j[0], r + j[1])])) return true;
      return false;
    }
    default: break;
  }
  if (c == WR || c == WQ)
    if (open(-1, 0) || open(1, 0) || open(0, -1) || open(0, 1)) return true;
  if (c == WB || c == WQ)
    if (open(-1, -1) || open(-1, 1) || open(1, -1) || open(1, 1)) return true;
  return false;
}

TMove FindWhitePawnMoveOnto(const TChessboard* p, uint8_t t, TMove* out) {
  *out = TMove{0, 0, 0, 0};
  if (t >= 64) return *out;
  const int f = FileOf(t), r = RankOf(t);
  if (r < 2 || IsWhitePiece(p->m_aBoard[t])) return *out;
  const uint8_t promotion = r == 7 ? KindQueen : 0;
  if (IsBlackPiece(p->m_aBoard[t])) {
    for (int side : {-1, 1}) {
      if (!IsOnBoard(f + side, r - 1)) continue;
      const uint8_t from = static_cast<uint8_t>(SquareOf(f + side, r - 1));
      if (p->m_aBoard[from] == WP && WhitePinAllowsDirection(p, from, -side, 1)) {
        *out = MakeMove(from, t, promotion);
        return *out;
      }
    }
    return *out;
  }
  const uint8_t below = static_cast<uint8_t>(SquareOf(f, r - 1));
  if (p->m_aBoard[below] == WP) {
    if (WhitePinAllowsDirection(p, below, 0, 1)) *out = MakeMove(below, t, promotion);
    return *out;
  }
  const uint8_t home = static_cast<uint8_t>(SquareOf(f, 1));
  if (r == 3 && p->m_aBoard[below] == Empty && p->m_aBoard[home] == WP && WhitePinAllowsDirection(p, home, 0, 1))
    *out = MakeMove(home, t);
  return *out;
}

uint8_t FindPinnedBlackManOnRank(const TChessboard* p, uint8_t s) {
  const uint8_t k = p->BlackKingSquare();
  if (s >= 64 || k == NoSquare || FileOf(s) == FileOf(k)) return 0;
  const int step = FileOf(k) > FileOf(s) ? 1 : -1, r = RankOf(s);
  for (int f = FileOf(s) + step; f >= 0 && f < 8; f += step) {
    const uint8_t m = static_cast<uint8_t>(SquareOf(f, r));
    const PieceCode c = p->m_aBoard[m];
    if (c == Empty) continue;
    if (!IsBlackPiece(c) || c == BK || RankOf(m) == RankOf(k) || !AreOnOneLine(m, k)) return 0;
    return IsBlackManPinnedByShortcut(p, m) ? m : 0;
  }
  return 0;
}
