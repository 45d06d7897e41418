#include "search/predicates/MaterialAndControl.h"

#include <algorithm>
#include <cstdlib>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/FirstAttackers.h"
#include "problems/WorkArea.h"
#include "search/SearchServices.h"
#include "search/predicates/Mobility.h"

namespace {

constexpr uint8_t PinnedFlag = 0x40, XRayFlag = 0x80;

bool IsTrackedValid(const TChessboard* p) { return p->m_aTracked[TrkValid] == 1; }

int BlackFigures(const TChessboard* p) {
  return p->m_aCounts[CntBlackKnights] + p->m_aCounts[CntBlackBishops] + p->m_aCounts[CntBlackRooks] + p->m_aCounts[CntBlackQueens];
}
int WhiteFigures(const TChessboard* p) {
  return p->m_aCounts[CntWhiteKnights] + p->m_aCounts[CntWhiteBishops] + p->m_aCounts[CntWhiteRooks] + p->m_aCounts[CntWhiteQueens];
}

// The tracked piece on from reaches s along a clear line or past one white figure.
bool ReachesWithOneBetween(const TChessboard* p, int from, int s, bool straight) {
  if (from >= 64 || from == s) return false;
  const int df = FileOf(s) - FileOf(from), dr = RankOf(s) - RankOf(from);
  const bool onLine = straight ? (df == 0 || dr == 0) : (df != 0 && std::abs(df) == std::abs(dr));
  if (!onLine) return false;
  const int sf = Sign(df), sr = Sign(dr);
  int between = 0;
  for (int f = FileOf(from) + sf, r = RankOf(from) + sr; SquareOf(f, r) != s; f += sf, r += sr) {
    const PieceCode c = p->m_aBoard[SquareOf(f, r)];
    if (c == Empty) continue;
    if (IsBlackPiece(c) || KindOf(c) == KindPawn || ++between > 1) return false;
  }
  return true;
}

// From s along (sf, sr): passing white figures that do not move along the line, a white slider
// of the line's kind is met first.
bool SeesWhiteSlider(const TChessboard* p, int s, int sf, int sr, bool straight) {
  for (int f = FileOf(s) + sf, r = RankOf(s) + sr; IsOnBoard(f, r); f += sf, r += sr) {
    const PieceCode c = p->m_aBoard[SquareOf(f, r)];
    if (c == Empty) continue;
    if (IsBlackPiece(c) || KindOf(c) == KindPawn) return false;
    if (straight ? IsWhiteLineMover(c) : IsWhiteDiagonalMover(c)) return true;
  }
  return false;
}

}  // namespace

bool IsBishopsOnOneColourVsEdgePawns(const TChessboard* p) {
  if (BlackFigures(p) > 0) return false;
  if (p->m_aCounts[CntWhiteRooks] || p->m_aCounts[CntWhiteQueens] || p->m_aCounts[CntWhitePawns] || p->m_aCounts[CntWhiteKnights])
    return false;
  if (p->m_aCounts[CntWhiteBishops] == 0) return false;
  if (p->m_aCounts[CntWhiteBishops] >= 2) {
    if (IsTrackedValid(p)) {
      if (SquareColour(p->m_aTracked[TrkBishop1]) != SquareColour(p->m_aTracked[TrkBishop2])) return false;
    } else {
      int colour = -1;
      for (int s = 0; s < 64; ++s) {
        if (p->m_aBoard[s] != WB) continue;
        if (colour < 0) colour = SquareColour(s);
        else if (SquareColour(s) != colour) return false;
      }
    }
  }
  if (p->m_aCounts[CntBlackPawns] == 0) return false;
  int file = -1;
  for (int s = 0; s < 64; ++s) {
    if (p->m_aBoard[s] != BP) continue;
    if (FileOf(s) != 0 && FileOf(s) != 7) return false;
    if (file < 0) file = FileOf(s);
    else if (FileOf(s) != file) return false;
  }
  return true;
}

bool HasUnstoppablePawnAndSafeSquare(TChessboard* p, uint8_t s) {
  if (BlackFigures(p) > 1 || WhiteFigures(p) == 0) return false;
  if (!IsSquareAttackedByWhite(p, FileOf(s), RankOf(s)) || IsSquareAttackedByBlack(p, FileOf(s), RankOf(s))) return false;
  if (p->m_aCounts[CntWhitePawns] == 0) return false;
  for (int q = 0; q < 64; ++q)
    if (p->m_aBoard[q] == WP && CanWhitePawnRunToPromotion(p, FileOf(q), RankOf(q))) return true;
  return false;
}

bool IsSquareReachableByWhite(const TChessboard* p, int x, int y) {
  const int s = SquareOf(x, y);
  const int king = p->WhiteKingSquare();
  if (king != NoSquare && KingDistance(king, s) <= 1) return true;
  if (y > 1) {
    if (x > 0 && p->m_aBoard[SquareOf(x - 1, y - 1)] == WP) return true;
    if (x < 7 && p->m_aBoard[SquareOf(x + 1, y - 1)] == WP) return true;
  }
  if (p->m_aCounts[CntWhiteKnights] > 0) {
    static constexpr int Jumps[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
    for (const auto& j : Jumps)
      if (IsOnBoard(x + j[0], y + j[1]) && p->m_aBoard[SquareOf(x + j[0], y + j[1])] == WN) return true;
  }
  if (IsTrackedValid(p)) {
    const uint8_t* t = p->m_aTracked;
    if (p->m_aCounts[CntWhiteQueens] > 0 && t[TrkQueen] != s &&
        (ReachesWithOneBetween(p, t[TrkQueen], s, true) || ReachesWithOneBetween(p, t[TrkQueen], s, false)))
      return true;
    for (int i = 0; i < p->m_aCounts[CntWhiteRooks] && i < 2; ++i)
      if (ReachesWithOneBetween(p, t[TrkRook1 + i], s, true)) return true;
    for (int i = 0; i < p->m_aCounts[CntWhiteBishops] && i < 2; ++i)
      if (ReachesWithOneBetween(p, t[TrkBishop1 + i], s, false)) return true;
    return false;
  }
  if (p->m_aCounts[CntWhiteBishops] + p->m_aCounts[CntWhiteQueens] > 0) {
    static constexpr int Diagonals[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    for (const auto& d : Diagonals)
      if (SeesWhiteSlider(p, s, d[0], d[1], false)) return true;
  }
  if (p->m_aCounts[CntWhiteRooks] + p->m_aCounts[CntWhiteQueens] > 0) {
    static constexpr int Lines[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    for (const auto& d : Lines)
      if (SeesWhiteSlider(p, s, d[0], d[1], true)) return true;
  }
  return false;
}

bool HasListedFigureBelowValue(const TChessboard* p, uint8_t count, const uint8_t* squares, uint8_t value) {
  for (int i = 0; i < count; ++i)
    if (squares[i] < 64 && PieceValue(p->m_aBoard[squares[i]]) < value) return true;
  return false;
}

bool HasBlackQueenFewerThanThreeMoves(const TChessboard* p, uint8_t q) {
  if (q >= 64 || p->m_aBoard[q] != BQ) return false;
  int moves = 0;
  for (int df = -1; df <= 1; ++df) {
    for (int dr = -1; dr <= 1; ++dr) {
      if (df == 0 && dr == 0) continue;
      for (int f = FileOf(q) + df, r = RankOf(q) + dr; IsOnBoard(f, r); f += df, r += dr) {
        const PieceCode c = p->m_aBoard[SquareOf(f, r)];
        if (c == Empty) {
          ++moves;
          continue;
        }
        if (IsWhitePiece(c)) ++moves;
        break;
      }
    }
  }
  return moves < 3;
}

bool CanWhiteCaptureCheckingPiece(TChessboard* p) {
  const uint8_t c = p->m_nWhiteCheck;
  if (c >= 64 || c != p->m_LastMove.to) return false;
  const uint8_t king = p->WhiteKingSquare();
  if (king < 64 && KingDistance(king, c) == 1 && !IsSquareAttackedByBlackIgnoring(p, FileOf(c), RankOf(c), king)) return true;
  uint8_t attacker = NoSquare;
  return FindUnpinnedWhitePieceAttacker(p, FileOf(c), RankOf(c), &attacker);
}

uint8_t FindWhitePieceDefendedOnlyBy(const TChessboard* p, uint8_t d) {
  uint8_t reached[64];
  const uint8_t n = ListWhitePiecesReachedBy(p, d, reached);
  const uint8_t bk = p->BlackKingSquare(), wk = p->WhiteKingSquare();
  for (uint8_t i = 0; i < n; ++i) {
    const uint8_t w = reached[i] & 63;
    uint8_t list[32];
    const uint8_t nb = ListBlackPieceAttackersWithXRays(p, FileOf(w), RankOf(w), list);
    int direct = 0;
    for (uint8_t k = 0; k < nb; ++k)
      if ((list[k] & (PinnedFlag | XRayFlag)) == 0) ++direct;
    if (direct == 0 && !(bk < 64 && KingDistance(bk, w) == 1)) continue;
    const uint8_t nw = ListWhitePieceAttackersWithXRays(p, FileOf(w), RankOf(w), list);
    int defenders = 0;
    for (uint8_t k = 0; k < nw; ++k)
      if (direct == 0 || (list[k] & (PinnedFlag | XRayFlag)) == 0) ++defenders;
    if (wk < 64 && KingDistance(wk, w) == 1) ++defenders;
    if (defenders == 1) return w;
  }
  return NoSquare;
}

uint8_t FindWhitePieceLeftUndefendedByCapture(const TChessboard* p) {
  const TChessboard* parent = p->m_pParent;
  if (!parent) return NoSquare;
  const TMove& m = p->m_LastMove;
  if (m.to >= 64) return NoSquare;
  const bool enPassant = p->m_aBoard[m.to] == BP && FileOf(m.from) != FileOf(m.to) && parent->m_aBoard[m.to] == Empty;
  return FindWhitePieceDefendedOnlyBy(parent, enPassant ? static_cast<uint8_t>(m.to + 8) : m.to);
}

void ListWhiteRooksBishopsKnights(const TChessboard* p, TSquareSet* set) {
  auto consider = [&](uint8_t s) {
    if (s < 64 && IsShieldingWhiteKing(p, FileOf(s), RankOf(s))) AddSquareToSet(set, s);
  };
  if (IsTrackedValid(p)) {
    for (int i = 0; i < p->m_aCounts[CntWhiteRooks] && i < 2; ++i) consider(p->m_aTracked[TrkRook1 + i]);
    for (int i = 0; i < p->m_aCounts[CntWhiteBishops] && i < 2; ++i) consider(p->m_aTracked[TrkBishop1 + i]);
    for (int i = 0; i < p->m_aCounts[CntWhiteKnights] && i < 2; ++i) consider(p->m_aTracked[TrkKnight1 + i]);
    return;
  }
  for (uint8_t s = 0; s < 64; ++s) {
    const PieceCode c = p->m_aBoard[s];
    if (c == WR || c == WB || c == WN) consider(s);
  }
}

bool IsInterposedFigureSafe(TChessboard* p) {
  if (p->m_pWorkArea && p->m_pWorkArea->m_bPromotedStrict) return true;
  const TChessboard* parent = p->m_pParent;
  const uint8_t t = p->m_LastMove.to;
  if (!parent || t >= 64 || !IsShieldingWhiteKing(parent, FileOf(t), RankOf(t))) return true;
  uint8_t list[32];
  const uint8_t n = ListWhiteAttackersWithXRays(p, FileOf(t), RankOf(t), list);
  if (n == 0) return true;
  if (n >= 2 || (list[0] & 63) != p->WhiteKingSquare()) return false;
  return IsSquareAttackedByBlack(p, FileOf(t), RankOf(t));
}

bool HasBlackFigureNearBlackKing(const TChessboard* p, uint8_t distance) {
  const uint8_t king = p->BlackKingSquare();
  if (king >= 64) return false;
  const int reach = distance + 1;
  for (int f = std::max(0, FileOf(king) - reach); f <= std::min(7, FileOf(king) + reach); ++f)
    for (int r = std::max(0, RankOf(king) - reach); r <= std::min(7, RankOf(king) + reach); ++r) {
      const PieceCode c = p->m_aBoard[SquareOf(f, r)];
      if (IsBlackPiece(c) && KindOf(c) != KindKing) return true;
    }
  return false;
}
