#include "board/Evasions.h"

#include <cstdlib>

#include "board/Attacks.h"
#include "board/Blockers.h"
#include "board/BoardTables.h"
#include "board/Legality.h"
#include "board/MoveGen.h"
#include "board/Pins.h"
#include "board/RuleServices.h"

namespace {

// Lists hold MaxMoves entries; a set-up position with more pieces than a game allows stops there.
inline void Put(TMove* out, uint8_t& n, int from, int to, uint8_t flags = 0) {
  if (n >= MaxMoves) return;
  out[n].from = static_cast<uint8_t>(from);
  out[n].to = static_cast<uint8_t>(to);
  out[n].flags = flags;
  ++n;
}

// One move, or the four promotions of a pawn reaching its last rank.
void PutMove(const TChessboard* p, TMove* out, uint8_t& n, int from, int to) {
  const PieceCode c = p->m_aBoard[from];
  if ((c == WP && RankOf(to) == 7) || (c == BP && RankOf(to) == 0)) {
    for (uint8_t kind : PromotionOrder) Put(out, n, from, to, kind);
  } else {
    Put(out, n, from, to);
  }
}

template <bool White>
uint8_t Evasions(const TChessboard* p, TMove* out) {
  const int king = White ? p->WhiteKingSquare() : p->BlackKingSquare();
  if (king == NoSquare) return 0;
  uint8_t n = White ? GenerateWhiteKingMoves(p, FileOf(king), RankOf(king), out)
                    : GenerateBlackKingMoves(p, FileOf(king), RankOf(king), out);
  const int c = White ? p->m_nWhiteCheck : p->m_nBlackCheck;
  if (c >= 64) return n;
  // Captures of the checker by pieces other than the king (at most 15 of a side).
  uint8_t pairs[2 * AttackerPairCapacity];
  uint64_t count = 0;
  if (White)
    LocateWhiteAttackers(p, FileOf(c), RankOf(c), pairs, &count);
  else
    LocateBlackAttackers(p, FileOf(c), RankOf(c), pairs, &count);
  for (uint64_t i = 0; i < count && i < AttackerPairCapacity; ++i) PutMove(p, out, n, SquareOf(pairs[2 * i], pairs[2 * i + 1]), c);
  // Interpositions, from the square next to the king towards the checker.
  if (AreOnOneLine(c, king) && KingDistance(c, king) > 1) {
    const int step = Sign(FileOf(c) - FileOf(king)) + 8 * Sign(RankOf(c) - RankOf(king));
    for (int s = king + step; s != c; s += step) {
      uint8_t movers[2 * 17];
      const uint8_t m = White ? ListWhiteMoversToSquare(p, FileOf(s), RankOf(s), movers)
                              : ListBlackMoversToSquare(p, FileOf(s), RankOf(s), movers);
      for (int i = 0; i < m && i < 17; ++i) PutMove(p, out, n, SquareOf(movers[2 * i], movers[2 * i + 1]), s);
    }
  }
  // En passant of a checking pawn that has just made its double step.
  const PieceCode enemyPawn = White ? BP : WP, ownPawn = White ? WP : BP;
  const int pawnRank = White ? 4 : 3;
  if (RankOf(c) == pawnRank && p->m_aBoard[c] == enemyPawn && IsPawnJustDoubleStepped(p, static_cast<uint8_t>(c))) {
    const int behind = White ? c + 8 : c - 8;
    if (FileOf(c) > 0 && p->m_aBoard[c - 1] == ownPawn) Put(out, n, c - 1, behind);
    if (FileOf(c) < 7 && p->m_aBoard[c + 1] == ownPawn) Put(out, n, c + 1, behind);
  }
  return n;
}

// The capture of the checker from `from` is allowed by the pin rule.
template <bool White>
bool MayCapture(const TChessboard* p, int from, int c) {
  return White ? !IsWhitePiecePinnedOffLine(p, static_cast<uint8_t>(from), static_cast<uint8_t>(c))
               : !IsBlackPiecePinnedOffLine(p, static_cast<uint8_t>(from), static_cast<uint8_t>(c));
}

// Steps 3 to 5 of the escape tests (no king moves).
template <bool White>
bool CanAnswerCheckByPiece(TChessboard* p, int king, int c) {
  uint8_t pairs[2 * AttackerPairCapacity];
  uint64_t count = 0;
  if (White)
    LocateWhiteAttackers(p, FileOf(c), RankOf(c), pairs, &count);
  else
    LocateBlackAttackers(p, FileOf(c), RankOf(c), pairs, &count);
  for (uint64_t i = 0; i < count && i < AttackerPairCapacity; ++i)
    if (MayCapture<White>(p, SquareOf(pairs[2 * i], pairs[2 * i + 1]), c)) return true;
  const PieceCode kind = KindOf(p->m_aBoard[c]);
  if ((kind == KindBishop || kind == KindRook || kind == KindQueen) && AreOnOneLine(c, king) && KingDistance(c, king) > 1) {
    const int step = Sign(FileOf(c) - FileOf(king)) + 8 * Sign(RankOf(c) - RankOf(king));
    for (int s = king + step; s != c; s += step) {
      uint8_t pair[2];
      if (White ? ListWhiteBlockersOfSquare(p, FileOf(s), RankOf(s), pair) : ListBlackBlockersOfSquare(p, FileOf(s), RankOf(s), pair))
        return true;
    }
  }
  const PieceCode enemyPawn = White ? BP : WP, ownPawn = White ? WP : BP;
  const int pawnRank = White ? 4 : 3;
  if (RankOf(c) == pawnRank && p->m_aBoard[c] == enemyPawn && IsPawnJustDoubleStepped(p, static_cast<uint8_t>(c))) {
    const int behind = White ? c + 8 : c - 8;
    for (int side = -1; side <= 1; side += 2) {
      if (FileOf(c) + side < 0 || FileOf(c) + side > 7 || p->m_aBoard[c + side] != ownPawn) continue;
      const TMove m = MakeMove(static_cast<uint8_t>(c + side), static_cast<uint8_t>(behind));
      // The capture must not expose the king through the captured pawn's square.
      if (White ? !IsWhiteEnPassantIllegal(p, m) : !IsBlackEnPassantIllegal(p, m)) return true;
    }
  }
  return false;
}

constexpr TDirection FlightOrder[8] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}};

}  // namespace

uint8_t GenerateWhiteEvasions(const TChessboard* p, TMove* out) { return Evasions<true>(p, out); }
uint8_t GenerateBlackEvasions(const TChessboard* p, TMove* out) { return Evasions<false>(p, out); }

bool CanBlackEscapeCheck(TChessboard* p) {
  const int king = p->BlackKingSquare();
  if (king == NoSquare) return false;
  const int c = p->m_nBlackCheck;
  const PieceCode checker = c < 64 ? p->m_aBoard[c] : Empty;
  const bool lift = c >= 64 || (KindOf(checker) != KindPawn && KindOf(checker) != KindKnight);
  if (lift) p->m_aBoard[king] = Empty;
  bool flight = false;
  for (const TDirection& d : FlightOrder) {
    const int f = FileOf(king) + d.df, r = RankOf(king) + d.dr;
    if (!IsOnBoard(f, r) || IsBlackPiece(p->m_aBoard[SquareOf(f, r)])) continue;
    if (!IsSquareAttackedByWhite(p, f, r)) {
      flight = true;
      break;
    }
  }
  if (lift) p->m_aBoard[king] = BK;
  if (flight) return true;
  if (c >= 64) return false;
  return CanAnswerCheckByPiece<false>(p, king, c);
}

bool CanWhiteEscapeCheck(TChessboard* p) {
  if (HasWhiteKingFlightLifted(p)) return true;
  const int c = p->m_nWhiteCheck;
  const int king = p->WhiteKingSquare();
  if (c >= 64 || king == NoSquare) return false;
  return CanAnswerCheckByPiece<true>(p, king, c);
}

bool HasWhiteKingFlightLifted(TChessboard* p) {
  const int king = p->WhiteKingSquare();
  if (king == NoSquare) return false;
  p->m_aBoard[king] = Empty;
  bool flight = false;
  for (const TDirection& d : FlightOrder) {
    const int f = FileOf(king) + d.df, r = RankOf(king) + d.dr;
    if (!IsOnBoard(f, r) || IsWhitePiece(p->m_aBoard[SquareOf(f, r)])) continue;
    if (!IsSquareAttackedByBlack(p, f, r)) {
      flight = true;
      break;
    }
  }
  p->m_aBoard[king] = WK;
  return flight;
}

uint8_t GenerateBlackKingEscapes(const TChessboard* p, uint8_t* diagonalPair, uint8_t* rankRow) {
  const int king = p->BlackKingSquare();
  if (king == NoSquare) return 0;
  const int kf = FileOf(king), kr = RankOf(king);
  uint8_t grid[9];
  auto cell = [&](int f, int r) -> uint8_t* {
    const int df = f - kf, dr = r - kr;
    if (df < -1 || df > 1 || dr < -1 || dr > 1) return nullptr;
    return &grid[(df + 1) * 3 + (dr + 1)];
  };
  auto mark = [&](int f, int r) {
    if (uint8_t* g = cell(f, r)) *g = 0;
  };
  for (uint8_t& g : grid) g = 1;
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr)
      if ((df || dr) && IsOnBoard(kf + df, kr + dr) && IsBlackPiece(p->At(kf + df, kr + dr))) mark(kf + df, kr + dr);
  // Rays of a slider from (f, r) marking every square up to and including the first occupied one.
  auto ray = [&](int f, int r, int sf, int sr) {
    for (f += sf, r += sr; IsOnBoard(f, r); f += sf, r += sr) {
      mark(f, r);
      if (p->At(f, r) != Empty && SquareOf(f, r) != king) break;
    }
  };
  const bool tracked = p->m_aTracked[TrkValid] != 0;
  for (int i = 0; i < p->m_aCounts[CntWhiteRooks] && i < 2 && tracked; ++i) {
    const int s = p->m_aTracked[TrkRook1 + i];
    if (s > 63) continue;
    for (const TDirection& d : LineDirections) ray(FileOf(s), RankOf(s), d.df, d.dr);
  }
  const int wk = p->WhiteKingSquare();
  if (wk != NoSquare)
    for (int df = -1; df <= 1; ++df)
      for (int dr = -1; dr <= 1; ++dr)
        if (df || dr) mark(FileOf(wk) + df, RankOf(wk) + dr);
  for (int i = 0; i < p->m_aCounts[CntWhiteKnights] && i < 2 && tracked; ++i) {
    const int s = p->m_aTracked[TrkKnight1 + i];
    if (s > 63) continue;
    constexpr TDirection jumps[8] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
    for (const TDirection& j : jumps) mark(FileOf(s) + j.df, RankOf(s) + j.dr);
  }
  for (int i = 0; i < p->m_aCounts[CntWhiteBishops] && i < 2 && tracked; ++i) {
    const int s = p->m_aTracked[TrkBishop1 + i];
    if (s > 63) continue;
    for (const TDirection& d : DiagonalDirections) ray(FileOf(s), RankOf(s), d.df, d.dr);
  }
  for (int s = 0; s < 64; ++s)
    if (p->m_aBoard[s] == WP && RankOf(s) < 7) {
      mark(FileOf(s) - 1, RankOf(s) + 1);
      mark(FileOf(s) + 1, RankOf(s) + 1);
    }
  uint8_t flights = 0;
  int first = -1, second = -1;
  for (int i = 0; i < 9; ++i)
    if (i != 4 && grid[i]) {
      ++flights;
      if (first < 0)
        first = i;
      else if (second < 0)
        second = i;
    }
  if (flights == 2 && diagonalPair) {
    const int f1 = first / 3, r1 = first % 3, f2 = second / 3, r2 = second % 3;
    *diagonalPair = std::abs(f1 - f2) == std::abs(r1 - r2) ? 1 : 0;
  }
  if (flights == 3 && rankRow) {
    const bool below = grid[0] && grid[3] && grid[6];
    const bool above = grid[2] && grid[5] && grid[8];
    *rankRow = below || above ? 1 : 0;
  }
  return flights;
}

uint8_t GenerateBlackReplies(const TChessboard* p, TMove* out) {
  if (p->m_nBlackCheck != NoSquare) return GenerateBlackEvasions(p, out);
  int n = 0;
  TMove piece[PieceMoveCapacity];
  for (int s = 0; s < 64; ++s) {
    if (!IsBlackPiece(p->m_aBoard[s])) continue;
    const int k = GenerateBlackPieceMoves(p, static_cast<uint8_t>(s), piece);
    for (int i = 0; i < k && n < MaxMoves - 1; ++i) out[n++] = piece[i];
  }
  const uint8_t king = p->BlackKingSquare();
  if ((p->m_nOneColourPlay & 3) && king < 64) out[n++] = MakeMove(king, king);
  return static_cast<uint8_t>(n);
}

uint8_t GenerateWhiteMovesOrEvasions(const TChessboard* p, TMove* out) {
  return p->m_nWhiteCheck != NoSquare ? GenerateWhiteEvasions(p, out) : GenerateWhiteMoves(p, out);
}
