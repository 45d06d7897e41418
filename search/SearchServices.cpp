#include "search/SearchServices.h"

#include <cstdlib>
#include <cstring>
#include <deque>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/FirstAttackers.h"
#include "board/Legality.h"
#include "board/Lines.h"
#include "board/MoveGen.h"
#include "board/Pins.h"
#include "board/RayGeometry.h"
#include "search/moves/Trials.h"
#include "search/predicates/TrialMoves.h"

namespace {

bool IsAlongDirection(int df, int dr, int dx, int dy) {
  return (df == dx && dr == dy) || (df == -dx && dr == -dy);
}

// A one-square step of a slider onto a square without a white man, allowed by its pin.
bool HasSliderStepOffLine(const TChessboard* p, int from, bool lines, bool diagonals, int dx, int dy) {
  const int f = FileOf(from), r = RankOf(from);
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      if (!df && !dr) continue;
      const bool diagonal = df && dr;
      if ((diagonal && !diagonals) || (!diagonal && !lines) || IsAlongDirection(df, dr, dx, dy)) continue;
      if (!IsOnBoard(f + df, r + dr)) continue;
      const int to = SquareOf(f + df, r + dr);
      if (IsWhitePiece(p->m_aBoard[to])) continue;
      if (IsFreeOfPinForMove(p, from, to, true)) return true;
    }
  return false;
}

TChessboard AfterMove(const TChessboard* p, const TMove& m) {
  TChessboard copy = *p;
  PlayTrialMove(&copy, m);
  return copy;
}

}  // namespace

bool HasWhiteMoveOffLine(const TChessboard* p, int file, int rank, int dx, int dy) {
  const int s = SquareOf(file, rank);
  const PieceCode code = p->m_aBoard[s];
  switch (code) {
    case WK: {
      TChessboard copy = *p;
      for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
          if ((!df && !dr) || IsAlongDirection(df, dr, dx, dy) || !IsOnBoard(file + df, rank + dr)) continue;
          const int to = SquareOf(file + df, rank + dr);
          if (IsWhitePiece(copy.m_aBoard[to])) continue;
          if (!IsSquareAttackedByBlackIgnoring(&copy, file + df, rank + dr, s)) return true;
        }
      return false;
    }
    case WP: {
      if (rank >= 7) return false;
      const int ahead = s + 8;
      if (dx != 0 && p->m_aBoard[ahead] == Empty && IsFreeOfPinForMove(p, s, ahead, true)) return true;
      for (const int side : {-1, 1}) {
        if (!IsOnBoard(file + side, rank + 1) || IsAlongDirection(side, 1, dx, dy)) continue;
        const int to = SquareOf(file + side, rank + 1);
        if (IsBlackPiece(p->m_aBoard[to]) && IsFreeOfPinForMove(p, s, to, true)) return true;
      }
      return false;
    }
    case WB: return HasSliderStepOffLine(p, s, false, true, dx, dy);
    case WR: return HasSliderStepOffLine(p, s, true, false, dx, dy);
    case WQ: return HasSliderStepOffLine(p, s, true, true, dx, dy);
    case WN: return CanWhiteKnightMove(p, file, rank);
    default: return false;
  }
}

namespace {

// The white unit on square may capture on target as far as a pin against its king allows.
bool CanCaptureDespitePin(const TChessboard* p, int square, int target) {
  const int k = p->WhiteKingSquare();
  if (k == NoSquare || !AreOnOneLine(k, square)) return true;
  if (!IsPinnedAgainstWhiteKing(p, FileOf(square), RankOf(square))) return true;
  // Pinned: the target must lie on the ray from the king through the unit.
  const int df = Sign(FileOf(square) - FileOf(k)), dr = Sign(RankOf(square) - RankOf(k));
  const int tf = FileOf(target) - FileOf(k), tr = RankOf(target) - RankOf(k);
  if (df == 0 && tf != 0) return false;
  if (dr == 0 && tr != 0) return false;
  const int steps = df ? tf / df : tr / dr;
  return steps > 0 && tf == steps * df && tr == steps * dr;
}

// Walks from (file, rank) in the direction, listing white units of the kind; the first one
// plainly unless xrayFirst, the rest with the x-ray mark.
void WalkLine(const TChessboard* p, int target, int file, int rank, int df, int dr, bool diagonal, bool xrayFirst,
              uint8_t* list, uint8_t* count) {
  bool xray = xrayFirst;
  for (int f = file, r = rank; IsOnBoard(f, r); f += df, r += dr) {
    const int s = SquareOf(f, r);
    const PieceCode c = p->m_aBoard[s];
    if (c == Empty) continue;
    const bool mover = diagonal ? (c == WB || c == WQ) : (c == WR || c == WQ);
    if (!mover || !CanCaptureDespitePin(p, s, target)) return;
    list[(*count)++] = static_cast<uint8_t>(s | (xray ? AttackerXRay : 0));
    xray = true;
  }
}

}  // namespace

uint8_t ListLegalWhiteAttackers(const TChessboard* p, int file, int rank, uint8_t* list) {
  const int target = SquareOf(file, rank);
  uint8_t count = 0;
  const uint8_t* counts = p->m_aCounts;
  const bool diagonalMovers = counts[CntWhiteBishops] || counts[CntWhiteQueens];
  const bool lineMovers = counts[CntWhiteRooks] || counts[CntWhiteQueens];
  // Pawns, each with the bishops and queens behind it.
  if (counts[CntWhitePawns] && rank >= 2)
    for (int side : {-1, 1}) {
      const int f = file + side;
      if (f < 0 || f > 7) continue;
      const int s = SquareOf(f, rank - 1);
      if (p->m_aBoard[s] != WP || !CanCaptureDespitePin(p, s, target)) continue;
      list[count++] = static_cast<uint8_t>(s);
      if (diagonalMovers) WalkLine(p, target, f + side, rank - 2, side, -1, true, true, list, &count);
    }
  // Knights.
  if (counts[CntWhiteKnights]) {
    if (p->m_aTracked[TrkValid] == 1) {
      for (int i = 0; i < 2 && i < counts[CntWhiteKnights]; ++i) {
        const int s = p->m_aTracked[TrkKnight1 + i];
        if (s >= 64 || p->m_aBoard[s] != WN) continue;
        if (std::abs(FileOf(s) - file) * std::abs(RankOf(s) - rank) != 2) continue;
        if (CanCaptureDespitePin(p, s, target) && !IsPinnedAgainstWhiteKing(p, FileOf(s), RankOf(s)))
          list[count++] = static_cast<uint8_t>(s);
      }
    } else {
      static constexpr int offsets[8][2] = {{-1, -2}, {1, -2}, {-2, -1}, {2, -1}, {-2, 1}, {2, 1}, {-1, 2}, {1, 2}};
      for (const auto& o : offsets) {
        const int f = file + o[0], r = rank + o[1];
        if (!IsOnBoard(f, r) || p->At(f, r) != WN) continue;
        const int s = SquareOf(f, r);
        const int k = p->WhiteKingSquare();
        if (k != NoSquare && AreOnOneLine(k, s) && IsPinnedAgainstWhiteKing(p, f, r)) continue;
        list[count++] = static_cast<uint8_t>(s);
      }
    }
  }
  // Diagonals, then lines.
  if (diagonalMovers) {
    static constexpr int dirs[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    for (const auto& d : dirs) WalkLine(p, target, file + d[0], rank + d[1], d[0], d[1], true, false, list, &count);
  }
  if (lineMovers) {
    static constexpr int dirs[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    for (const auto& d : dirs) WalkLine(p, target, file + d[0], rank + d[1], d[0], d[1], false, false, list, &count);
  }
  return count;
}

bool AreWhiteBishopsOnBothColours(const TChessboard* p) {
  if (p->m_aCounts[CntWhiteBishops] < 2) return false;
  if (p->m_aTracked[TrkValid] == 1) {
    const uint8_t a = p->m_aTracked[TrkBishop1], b = p->m_aTracked[TrkBishop2];
    return a < 64 && b < 64 && SquareColour(a) != SquareColour(b);
  }
  int first = -1;
  for (int s = 0; s < 64; ++s) {
    if (p->m_aBoard[s] != WB) continue;
    if (first < 0)
      first = s;
    else if (SquareColour(s) != SquareColour(first))
      return true;
  }
  return false;
}

uint8_t CountBlackPawnsObstructing(const TChessboard* p, int file, int rank) {
  uint8_t count = 0;
  for (int i = rank + 1; i <= 6; ++i) {
    if (p->At(file, i) == BP) ++count;
    if (i < rank + 2) continue;
    if (file > 0 && p->At(file - 1, i) == BP) ++count;
    if (file < 7 && p->At(file + 1, i) == BP) ++count;
  }
  return count;
}

bool HasBlackPawnAheadOfSquare(const TChessboard* p, int file, int rank) {
  if (rank >= 6) return false;
  for (int i = rank + 1; i <= 6; ++i)
    for (int f = file - 1; f <= file + 1; ++f)
      if (f >= 0 && f < 8 && p->At(f, i) == BP) return true;
  return false;
}

bool FindLegalMoveOfWhitePiece(TChessboard* p, TMove* record, uint8_t square) {
  *record = TMove{};
  if (square >= 64 || !IsWhitePiece(p->m_aBoard[square])) return false;
  TMove moves[MaxMoves];
  uint8_t n = GenerateWhitePieceMoves(p, square, moves);
  n = FilterLegalWhiteMoves(p, moves, n);
  if (!n) return false;
  *record = MakeMove(moves[0].from, moves[0].to, moves[0].flags);
  return true;
}

bool DoesWhiteCaptureKeepPromotionGuard(TChessboard* p, uint8_t a, uint8_t b) {
  for (int s = 8; s < 16; ++s) {
    if (p->m_aBoard[s] != BP || s == b) continue;
    const int front = s - 8;
    if (p->m_aBoard[front] != Empty) continue;
    uint8_t list[AttackerListCapacity];
    const uint8_t n = ListUnpinnedWhiteAttackers(p, FileOf(front), RankOf(front), list);
    if (n != 1 || (list[0] & AttackerSquareMask) != a) continue;
    const TChessboard after = AfterMove(p, MakeMove(a, b));
    if (after.m_nBlackCheck != NoSquare) continue;
    if (!ListUnpinnedWhiteAttackers(&after, FileOf(front), RankOf(front), list)) return false;
  }
  return true;
}

bool IsPromotionSquareHeldBySingleBlackFigure(TChessboard* p, uint8_t square) {
  if (square < 56 || square >= 64 || p->m_aBoard[square] != Empty || p->m_aBoard[square - 8] != WP) return false;
  {
    TLiftedManScope pawn(p, static_cast<uint8_t>(square - 8));
    uint8_t attacker = NoSquare;
    if (FindUnpinnedWhitePieceAttacker(p, FileOf(square), RankOf(square), &attacker)) return false;
  }
  TLiftedSquareScope pawn(p, static_cast<uint8_t>(square - 8));
  uint8_t list[AttackerListCapacity];
  return ListBlackAttackersWithXRays(p, FileOf(square), RankOf(square), list) == 1;
}

uint8_t RemoveMovesNearSquare(TMove* moves, uint8_t count, uint8_t from, uint8_t square) {
  uint8_t kept = 0;
  for (int i = 0; i < count; ++i)
    if (!(moves[i].from == from && KingDistance(moves[i].to, square) <= 1)) moves[kept++] = moves[i];
  return kept;
}

bool WouldMoveAttackSquare(const TChessboard* p, const TMove& m, uint8_t square) {
  const TChessboard after = AfterMove(p, m);
  return DoesPieceAttackSquare(&after, square, m.to);
}

namespace {

// Whether the white piece of code, standing on from on the given board, checks the king on k.
bool ChecksFrom(const PieceCode* board, PieceCode code, int from, int k) {
  const int df = std::abs(FileOf(from) - FileOf(k)), dr = std::abs(RankOf(from) - RankOf(k));
  switch (KindOf(code)) {
    case KindKnight: return df * dr == 2;
    case KindBishop: return from != k && df == dr && raygeo::IsPathClear(board, from, k);
    case KindRook: return from != k && (df == 0 || dr == 0) && raygeo::IsPathClear(board, from, k);
    case KindQueen: return raygeo::SharesLine(from, k) && raygeo::IsPathClear(board, from, k);
    default: return false;
  }
}

// A check uncovered by the man leaving from for to.
bool UncoversCheck(const TChessboard* p, int from, int to, int k) {
  if (!raygeo::SharesLine(from, k) || !raygeo::IsPathClear(p->m_aBoard, from, k)) return false;
  const int sf = raygeo::Sign(FileOf(from) - FileOf(k)), sr = raygeo::Sign(RankOf(from) - RankOf(k));
  // The destination on the same line on either side of the origin keeps the line shut.
  if (to == k || (raygeo::SharesLine(to, k) && raygeo::Sign(FileOf(to) - FileOf(k)) == sf &&
                  raygeo::Sign(RankOf(to) - RankOf(k)) == sr && (FileOf(to) - FileOf(k)) * sr == (RankOf(to) - RankOf(k)) * sf))
    return false;
  const uint8_t first = raygeo::FirstOccupied(p->m_aBoard, FileOf(from), RankOf(from), sf, sr);
  if (first == NoSquare) return false;
  const PieceCode c = p->m_aBoard[first];
  return (sf && sr) ? IsWhiteDiagonalMover(c) : IsWhiteLineMover(c);
}

}  // namespace

bool DoesWhiteMoveGiveCheck(const TChessboard* p, const TMove& m) {
  const int k = p->BlackKingSquare();
  if (k >= 64 || m.from >= 64 || m.to >= 64) return false;
  const PieceCode code = p->m_aBoard[m.from];
  switch (KindOf(code)) {
    case KindKing:
      if (std::abs(FileOf(m.to) - FileOf(m.from)) == 2) {
        PieceCode board[64];
        std::memcpy(board, p->m_aBoard, 64);
        const int rookFrom = m.to > m.from ? m.from + 3 : m.from - 4, rookTo = m.to > m.from ? m.from + 1 : m.from - 1;
        board[m.to] = board[m.from];
        board[m.from] = Empty;
        board[rookTo] = board[rookFrom];
        board[rookFrom] = Empty;
        return ChecksFrom(board, WR, rookTo, k);
      }
      return UncoversCheck(p, m.from, m.to, k);
    case KindPawn: {
      if (RankOf(m.to) == 7) {
        PieceCode board[64];
        std::memcpy(board, p->m_aBoard, 64);
        board[m.from] = Empty;
        const uint8_t kind = m.Promotion() ? m.Promotion() : KindQueen;
        if (ChecksFrom(board, static_cast<PieceCode>(WhiteBit | kind), m.to, k)) return true;
        return UncoversCheck(p, m.from, m.to, k);
      }
      if (RankOf(m.to) + 1 == RankOf(k) && std::abs(FileOf(m.to) - FileOf(k)) == 1) return true;
      if (FileOf(m.to) != FileOf(m.from) && p->m_aBoard[m.to] == Empty) return DoesMoveUncoverBlackKing(p, m);
      return UncoversCheck(p, m.from, m.to, k);
    }
    case KindQueen: return ChecksFrom(p->m_aBoard, code, m.to, k);
    case KindBishop:
    case KindRook:
    case KindKnight:
      if (ChecksFrom(p->m_aBoard, code, m.to, k)) return true;
      return UncoversCheck(p, m.from, m.to, k);
    default: return false;
  }
}

bool IsSquareAttackedByWhiteAfterMove(const TChessboard* p, int file, int rank, const TMove& m) {
  const TChessboard after = AfterMove(p, m);
  return IsSquareAttackedByWhite(&after, file, rank);
}

bool CanWhitePieceAnswerSoleCapturer(TChessboard* p, uint8_t ps, uint8_t x) {
  uint8_t list[AttackerListCapacity];
  const uint8_t n = ListBlackPieceAttackersWithXRays(p, FileOf(x), RankOf(x), list);
  int free = 0, c = -1;
  for (int i = 0; i < n; ++i)
    if (!(list[i] & (AttackerPinned | AttackerXRay))) {
      ++free;
      c = list[i] & AttackerSquareMask;
    }
  if (free != 1) return false;
  const int k = p->BlackKingSquare();
  if (k < 64 && KingDistance(k, x) == 1 && !IsSquareCoveredByWhite(p, FileOf(x), RankOf(x))) return false;
  if (p->m_aBoard[ps] == WK)
    return KingDistance(ps, c) == 1 && !IsSquareAttackedByBlackIgnoring(p, FileOf(c), RankOf(c), ps);
  if (DoesPieceAttackSquare(p, c, ps) && IsFreeOfPinForMove(p, ps, c, true)) return true;
  if (KingDistance(c, x) >= 2 && raygeo::SharesLine(c, x)) {
    const int sf = raygeo::Sign(FileOf(x) - FileOf(c)), sr = raygeo::Sign(RankOf(x) - RankOf(c));
    for (int s = c + sf + 8 * sr; s != x; s += sf + 8 * sr)
      if (DoesPieceAttackSquare(p, s, ps) && IsFreeOfPinForMove(p, ps, s, true)) return true;
  }
  return false;
}

namespace {

// Bit set of the squares next to the black king that the piece on s attacks.
uint32_t ZoneAttacks(const TChessboard* p, int s) {
  const int k = p->BlackKingSquare();
  uint32_t bits = 0;
  int i = 0;
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr, ++i) {
      if ((!df && !dr) || !IsOnBoard(FileOf(k) + df, RankOf(k) + dr)) continue;
      if (DoesPieceAttackSquare(p, SquareOf(FileOf(k) + df, RankOf(k) + dr), s)) bits |= 1u << i;
    }
  return bits;
}

}  // namespace

bool CanWhitePieceMoveToAttackBlackKingZone(TChessboard* p, uint8_t square) {
  if (p->m_nWhiteCheck != NoSquare || p->BlackKingSquare() >= 64 || square >= 64) return false;
  const uint32_t now = ZoneAttacks(p, square);
  TMove moves[MaxMoves];
  uint8_t n = GenerateWhitePieceMoves(p, square, moves);
  n = FilterLegalWhiteMoves(p, moves, n);
  for (int i = 0; i < n; ++i) {
    const TChessboard after = AfterMove(p, moves[i]);
    if (ZoneAttacks(&after, moves[i].to) & ~now) return true;
  }
  return false;
}

bool DoesMoveUnmaskWhiteLineOnBlackKingZone(const TChessboard* p, const TMove& m) {
  const int k = p->BlackKingSquare(), from = m.from;
  if (k >= 64 || from >= 64) return false;
  const int f = FileOf(from), r = RankOf(from);
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy) {
      if (!dx && !dy) continue;
      // The slider behind the piece, seen from the zone side.
      if (FindWhiteSliderOnRay(p, f, r, dx, dy) == NoSquare) continue;
      // The move must leave the line.
      const int tf = FileOf(m.to) - f, tr = RankOf(m.to) - r;
      if (tf * dy == tr * dx) continue;
      for (int sf = f, sr = r; IsOnBoard(sf, sr); sf -= dx, sr -= dy) {
        const int s = SquareOf(sf, sr);
        if (KingDistance(s, k) <= 1) return true;
        if (s != from && p->m_aBoard[s] != Empty) break;
      }
    }
  return false;
}

bool IsSoleGuardOfBlackKingNeighbour(const TChessboard* p, int file, int rank) {
  const int k = p->BlackKingSquare(), s = SquareOf(file, rank);
  if (k >= 64) return false;
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      if ((!df && !dr) || !IsOnBoard(FileOf(k) + df, RankOf(k) + dr)) continue;
      const int n = SquareOf(FileOf(k) + df, RankOf(k) + dr);
      if (IsBlackPiece(p->m_aBoard[n]) || !DoesPieceAttackSquare(p, n, s)) continue;
      bool other = false;
      for (int o = 0; o < 64 && !other; ++o)
        other = o != s && IsWhitePiece(p->m_aBoard[o]) && DoesPieceAttackSquare(p, n, o);
      if (!other) return true;
    }
  return false;
}

uint8_t ListBlackMovesAttackingSquare(TChessboard* p, int file, int rank, TMove* out) {
  const int target = SquareOf(file, rank);
  uint8_t count = 0;
  for (int s = 0; s < 64; ++s) {
    if (!IsBlackPiece(p->m_aBoard[s]) || DoesPieceAttackSquare(p, target, s)) continue;
    if (p->m_aBoard[s] != BK && IsBlackPiecePinned(p, static_cast<uint8_t>(s))) continue;
    TMove moves[MaxMoves];
    uint8_t n = GenerateBlackPieceMoves(p, static_cast<uint8_t>(s), moves);
    n = FilterLegalBlackMoves(p, moves, n);
    for (int i = 0; i < n && count < MaxMoves; ++i) {
      if (moves[i].to == target) continue;
      const TChessboard after = AfterMove(p, moves[i]);
      if (DoesPieceAttackSquare(&after, target, moves[i].to)) out[count++] = moves[i];
    }
  }
  return count;
}

int FindShortestKingWalk(int fromFile, int fromRank, int toFile, int toRank, const bool* usable, uint8_t* route) {
  if (!IsOnBoard(fromFile, fromRank) || !IsOnBoard(toFile, toRank)) return 0;
  const int start = SquareOf(fromFile, fromRank), goal = SquareOf(toFile, toRank);
  int previous[64];
  for (int& v : previous) v = -1;
  previous[start] = start;
  std::deque<int> queue{start};
  while (!queue.empty()) {
    const int s = queue.front();
    queue.pop_front();
    if (s == goal) break;
    for (int df = -1; df <= 1; ++df)
      for (int dr = -1; dr <= 1; ++dr) {
        if ((!df && !dr) || !IsOnBoard(FileOf(s) + df, RankOf(s) + dr)) continue;
        const int n = SquareOf(FileOf(s) + df, RankOf(s) + dr);
        if (previous[n] >= 0 || !usable[n]) continue;
        previous[n] = s;
        queue.push_back(n);
      }
  }
  if (previous[goal] < 0 || start == goal) return 0;
  int path[64], length = 0;
  for (int s = goal; s != start; s = previous[s]) path[length++] = s;
  path[length++] = start;
  for (int i = 0; i < length; ++i) route[i] = static_cast<uint8_t>(path[length - 1 - i]);
  return length;
}
