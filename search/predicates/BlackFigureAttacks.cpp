#include "search/predicates/BlackFigureAttacks.h"

#include <algorithm>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/FirstAttackers.h"
#include "board/MoveGen.h"
#include "search/PositionProbes.h"
#include "search/PositionTests.h"
#include "search/SearchServices.h"

namespace {

// Calls hit for every square the black man on s attacks under the walk rule; true as soon as
// hit answers true.
template <typename Hit>
bool AnyAttackedSquare(const TChessboard* p, uint8_t s, Hit hit) {
  const PieceCode c = p->m_aBoard[s];
  if (!IsBlackPiece(c)) return false;
  const int f = FileOf(s), r = RankOf(s);
  auto at = [&](int tf, int tr) { return IsOnBoard(tf, tr) && hit(static_cast<uint8_t>(SquareOf(tf, tr))); };
  auto walk = [&](int df, int dr) {
    for (int tf = f + df, tr = r + dr; IsOnBoard(tf, tr); tf += df, tr += dr) {
      const uint8_t t = static_cast<uint8_t>(SquareOf(tf, tr));
      if (hit(t)) return true;
      if (IsBlackPiece(p->m_aBoard[t])) return false;
    }
    return false;
  };
  switch (KindOf(c)) {
    case KindPawn: return at(f - 1, r - 1) || at(f + 1, r - 1);
    case KindKnight: {
      static constexpr int jumps[8][2] = {{-1, -2}, {-1, 2}, {-2, -1}, {-2, 1}, {1, -2}, {1, 2}, {2, -1}, {2, 1}};
      for (const auto& j : jumps)
        if (at(f + j[0], r + j[1])) return true;
      return false;
    }
    case KindRook:
    case KindBishop:
    case KindQueen: {
      const bool lines = (KindOf(c) & KindRook) != 0, diagonals = (KindOf(c) & KindBishop) != 0;
      if (lines && (walk(1, 0) || walk(-1, 0) || walk(0, 1) || walk(0, -1))) return true;
      if (diagonals && (walk(1, 1) || walk(1, -1) || walk(-1, 1) || walk(-1, -1))) return true;
      return false;
    }
    default: return false;
  }
}

}  // namespace

bool DoesBlackFigureAttackNearBlackKing(const TChessboard* p, uint8_t s) {
  const uint8_t k = p->BlackKingSquare();
  if (s >= 64 || k == NoSquare) return false;
  return AnyAttackedSquare(p, s, [&](uint8_t t) { return IsWhitePiece(p->m_aBoard[t]) && KingDistance(t, k) <= 2; });
}

bool DoesBlackFigureAttackWhitePiece(const TChessboard* p, uint8_t s) {
  if (s >= 64) return false;
  return AnyAttackedSquare(p, s, [&](uint8_t t) {
    const PieceCode c = p->m_aBoard[t];
    return IsWhitePiece(c) && KindOf(c) != KindKing && KindOf(c) != KindPawn;
  });
}

namespace {

uint8_t ClassOf(PieceCode c) {
  switch (KindOf(c)) {
    case KindKing: return 5;
    case KindPawn: return 1;
    case KindBishop: return 2;
    case KindRook: return 3;
    case KindQueen: return 4;
    case KindKnight: return 2;
    default: return 0;
  }
}

constexpr uint8_t GainTable[8] = {0, 2, 6, 10, 18, 19, 0, 0};
constexpr uint8_t FlagBits = 0xC0;

// The black man that made the last move defends s (with the piece on lifted taken away) and is
// free to take there.
bool IsLastMoverDefending(TChessboard* p, int s) {
  const int m = p->m_LastMove.to;
  if (m >= 64 || m == s || p->m_aBoard[m] == BK || !IsBlackPiece(p->m_aBoard[m])) return false;
  return DoesPieceAttackSquare(p, s, m) && !IsBlackPiecePinnedOffLine(p, uint8_t(m), uint8_t(s));
}

}  // namespace

bool DoesMoveReleaseBlackKingSquares(TChessboard* p, uint8_t a, uint8_t b) {
  const uint8_t bk = p->BlackKingSquare();
  if (bk >= 64 || a >= 64 || b >= 64) return false;
  TMove move = MakeMove(a, b);
  if (p->m_aBoard[a] == WP && (RankOf(b) == 0 || RankOf(b) == 7)) move.flags = KindQueen;
  bool released = false;
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      const int f = FileOf(bk) + df, r = RankOf(bk) + dr;
      if ((!df && !dr) || !IsOnBoard(f, r)) continue;
      const int q = SquareOf(f, r);
      const PieceCode c = p->m_aBoard[q];
      if (c == Empty && DoesPieceAttackSquare(p, q, a)) {
        if (!IsSquareAttackedByWhiteAfterMove(p, f, r, move)) released = true;
      } else if (IsWhitePiece(c) && KindOf(c) != KindKing && KindOf(c) != KindPawn && q != a && DoesPieceAttackSquare(p, q, a)) {
        if (!IsSquareAttackedByWhiteAfterMove(p, f, r, move)) return true;
      }
    }
  if (!released) return false;
  const uint8_t won = GetWinnableWhiteMaterialAfterMove(p, move).value;
  return won != 0 && won >= PieceValue(p->m_aBoard[b]);
}

uint8_t GetBestWhiteGain(TChessboard* p, uint8_t count, const uint8_t* squares, const uint8_t* flags, uint8_t extra,
                         uint8_t tableSwitch) {
  const int heavy = p->m_aCounts[CntWhiteRooks] + p->m_aCounts[CntWhiteQueens] + p->m_aCounts[CntBlackRooks] + p->m_aCounts[CntBlackQueens];
  const uint8_t wk = p->WhiteKingSquare();
  uint8_t best = 0;
  for (int i = 0; i < count; ++i) {
    int s = squares[i];
    if (s >= 64) continue;
    if (p->m_LastMove.from == s && p->m_LastMove.to < 64) {
      s = p->m_LastMove.to;
      const PieceCode captured = p->m_pParent ? p->m_pParent->m_aBoard[s] : Empty;
      if (PieceValue(captured) >= PieceValue(p->m_aBoard[s])) continue;
    }
    const PieceCode man = p->m_aBoard[s];
    if (man == Empty) continue;
    int cls = ClassOf(man);
    if (cls == 2 && extra + heavy == 0) cls = 3;
    int gain = tableSwitch ? GainTable[cls & 7] : cls * 4;
    const int f = FileOf(s), r = RankOf(s);
    bool gains = false;
    if (p->m_nWhiteCheck != NoSquare) {
      if (wk < 64 && KingDistance(wk, s) == 1) {
        p->m_aBoard[wk] = Empty;
        uint8_t attacker = NoSquare;
        gains = !FindBlackAttacker(p, f, r, &attacker);
        p->m_aBoard[wk] = WK;
      }
    } else if (flags[i]) {
      if (IsSquareAttackedByWhitePawn(p, f, r)) {
        gains = true;
      } else if (man == BQ) {
        uint8_t list[32];
        const uint8_t n = ListWhiteAttackersWithXRays(p, f, r, list);
        for (uint8_t k = 0; k < n && !gains; ++k)
          if (!(list[k] & FlagBits) && PieceValue(p->m_aBoard[list[k] & 63]) < 6) gains = true;
        if (gains) gain = tableSwitch ? 18 : 20;
      }
    } else {
      uint8_t attackers[32];
      const uint8_t n = ListUnpinnedWhiteAttackers(p, f, r, attackers);
      if (n == 1) {
        const uint8_t w = attackers[0] & 63;
        if (w == wk) {
          if (!IsSquareAttackedByBlackIgnoring(p, f, r, wk) && DoesMoveReleaseBlackKingSquares(p, w, uint8_t(s))) continue;
        } else if (DoesMoveReleaseBlackKingSquares(p, w, uint8_t(s))) {
          continue;
        }
        const PieceCode lifted = p->m_aBoard[w];
        p->m_aBoard[w] = Empty;
        uint8_t defenders[32];
        int d = ListUnpinnedBlackAttackersWithXRays(p, f, r, defenders);
        const bool lastDefends = IsLastMoverDefending(p, s);
        p->m_aBoard[w] = lifted;
        if (lastDefends && IsLastMovedFigureHanging(p)) --d;
        gains = d <= 0;
      } else if (n >= 2) {
        uint8_t defenders[32];
        const int all = ListUnpinnedBlackAttackersWithXRays(p, f, r, defenders);
        int d = 0;
        uint8_t only = NoSquare;
        const bool dropLast = IsLastMoverDefending(p, s) && IsLastMovedFigureHanging(p);
        for (int k = 0; k < all; ++k) {
          const uint8_t sq = defenders[k] & 63;
          if (dropLast && sq == p->m_LastMove.to) continue;
          ++d;
          only = sq;
        }
        if (d >= 2) continue;
        if (d == 1 && p->m_aBoard[only] != BK) {
          int cheapest = 255;
          for (uint8_t k = 0; k < n; ++k) cheapest = std::min<int>(cheapest, PieceValue(p->m_aBoard[attackers[k] & 63]));
          gains = cheapest < PieceValue(p->m_aBoard[only]);
        } else {
          gains = true;
        }
      }
    }
    if (gains && gain > best) best = static_cast<uint8_t>(gain);
  }
  return best;
}
