#include "board/MoveGen.h"

#include <cstdlib>

#include "board/Attacks.h"
#include "board/Pins.h"
#include "board/BoardTables.h"
#include "board/Legality.h"
#include "board/PositionContext.h"

namespace {

inline void Put(TMove* out, uint8_t& n, int from, int to, uint8_t flags = 0) {
  out[n].from = static_cast<uint8_t>(from);
  out[n].to = static_cast<uint8_t>(to);
  out[n].flags = flags;
  ++n;
}

inline void PutPromotions(TMove* out, uint8_t& n, int from, int to) {
  for (uint8_t kind : PromotionOrder) Put(out, n, from, to, kind);
}

// A pawn move, as four promotions when it reaches the last rank.
inline void PutPawnMove(TMove* out, uint8_t& n, int from, int to) {
  if (RankOf(to) == 7 || RankOf(to) == 0)
    PutPromotions(out, n, from, to);
  else
    Put(out, n, from, to);
}

template <bool White, bool CapturesOnly>
uint8_t SlideMoves(const TChessboard* p, uint8_t square, const TDirection* dirs, TMove* out) {
  uint8_t n = 0;
  const PieceCode own = White ? WhiteBit : BlackBit;
  const PieceCode enemy = White ? BlackBit : WhiteBit;
  for (int d = 0; d < 4; ++d) {
    int f = FileOf(square) + dirs[d].df, r = RankOf(square) + dirs[d].dr;
    for (; IsOnBoard(f, r); f += dirs[d].df, r += dirs[d].dr) {
      const PieceCode c = p->m_aBoard[SquareOf(f, r)];
      if (c & own) break;
      if (c & enemy) {
        Put(out, n, square, SquareOf(f, r));
        break;
      }
      if (!CapturesOnly) Put(out, n, square, SquareOf(f, r));
    }
  }
  return n;
}

// Knight steps (file, rank) in generation order.
constexpr TDirection KnightSteps[8] = {{-1, -2}, {-1, 2}, {-2, -1}, {-2, 1}, {1, -2}, {1, 2}, {2, -1}, {2, 1}};
// King steps in generation order: the rank below, the rank above, then sideways.
constexpr TDirection KingSteps[8] = {{0, -1}, {-1, -1}, {1, -1}, {0, 1}, {-1, 1}, {1, 1}, {-1, 0}, {1, 0}};

uint8_t KnightMoves(const TChessboard* p, int file, int rank, PieceCode blockedBy, bool capturesOf, PieceCode target,
                    TMove* out) {
  uint8_t n = 0;
  const int from = SquareOf(file, rank);
  for (const TDirection& s : KnightSteps) {
    const int f = file + s.df, r = rank + s.dr;
    if (!IsOnBoard(f, r)) continue;
    const PieceCode c = p->m_aBoard[SquareOf(f, r)];
    if (capturesOf ? (c & target) != 0 : (c & blockedBy) == 0) Put(out, n, from, SquareOf(f, r));
  }
  return n;
}

bool IsEmpty(const TChessboard* p, int square) { return p->m_aBoard[square] == Empty; }

// Castling of the king on its home square, king side first. The king-side
// rook corner is home + 3, the queen-side corner home - 4.
template <bool White>
void AddCastling(const TChessboard* p, uint8_t home, TMove* out, uint8_t& n) {
  const PieceCode rook = White ? WR : BR;
  const bool inCheck = (White ? p->m_nWhiteCheck : p->m_nBlackCheck) != 255;
  if (inCheck) return;
  const int rank = RankOf(home);
  auto attacked = [&](int sq) {
    return White ? IsSquareAttackedByBlack(p, FileOf(sq), rank) : IsSquareAttackedByWhite(p, FileOf(sq), rank);
  };
  if (IsEmpty(p, home + 1) && IsEmpty(p, home + 2) && p->m_aBoard[home + 3] == rook &&
      IsCastlingSquareUnmoved(p, home + 3) && IsCastlingSquareUnmoved(p, home) && !attacked(home + 1) &&
      !attacked(home + 2))
    Put(out, n, home, home + 2);
  if (IsEmpty(p, home - 1) && IsEmpty(p, home - 2) && IsEmpty(p, home - 3) && p->m_aBoard[home - 4] == rook &&
      IsCastlingSquareUnmoved(p, home - 4) && IsCastlingSquareUnmoved(p, home) && !attacked(home - 1) &&
      !attacked(home - 2))
    Put(out, n, home, home - 2);
}

template <bool White>
uint8_t KingMoves(const TChessboard* p, int file, int rank, TMove* out) {
  uint8_t n = 0;
  const PieceCode own = White ? WhiteBit : BlackBit;
  const int from = SquareOf(file, rank);
  for (const TDirection& s : KingSteps) {
    const int f = file + s.df, r = rank + s.dr;
    if (IsOnBoard(f, r) && !(p->m_aBoard[SquareOf(f, r)] & own)) Put(out, n, from, SquareOf(f, r));
  }
  const uint8_t home = White ? 4 : 60;
  if (from == home) AddCastling<White>(p, home, out, n);
  return n;
}

bool IsOnDiagonalOf(int a, int b) {
  const int df = FileOf(a) - FileOf(b), dr = RankOf(a) - RankOf(b);
  return df == dr || df == -dr;
}

// The en-passant capture of the black pawn beside the white pawn on square
// (rank 5) toward side is available by the double-step rule.
bool WhiteEnPassantAvailable(const TChessboard* p, int square, int side) {
  const int beside = square + side;
  return RankOf(square) == 4 && p->m_aBoard[beside] == BP && IsPawnJustDoubleStepped(p, static_cast<uint8_t>(beside));
}

// Pawn moves of GenerateWhitePawnMoves; with offLines, the moves along the
// black king's lines are left out.
uint8_t WhitePawnMovesImpl(const TChessboard* p, int file, int rank, bool offLines, bool capturesOnly, TMove* out) {
  uint8_t n = 0;
  const int sq = SquareOf(file, rank);
  const int bk = p->BlackKingSquare();
  const bool onKingFile = offLines && bk != NoSquare && FileOf(bk) == file;
  const bool onKingRank = offLines && bk != NoSquare && RankOf(bk) == rank;
  if (!capturesOnly && !onKingFile && IsEmpty(p, sq + 8)) {
    PutPawnMove(out, n, sq, sq + 8);
    if (rank == 1 && IsEmpty(p, sq + 16)) Put(out, n, sq, sq + 16);
  }
  for (int side = -1; side <= 1; side += 2) {
    if (file + side < 0 || file + side > 7) continue;
    const int target = sq + 8 + side;
    if (offLines && bk != NoSquare && !onKingFile && !onKingRank && IsOnDiagonalOf(target, bk)) continue;
    if (IsBlackPiece(p->m_aBoard[target])) {
      PutPawnMove(out, n, sq, target);
      continue;
    }
    if (WhiteEnPassantAvailable(p, sq, side)) Put(out, n, sq, target);
  }
  return n;
}

}  // namespace

// ---- Helpers ----------------------------------------------------------------

const TChessboard* RootPositionOf(const TChessboard* position) {
  if (position->m_pWorkArea)
    if (const TChessboard* root = PositionContext()->rootPosition(*position->m_pWorkArea)) return root;
  const TChessboard* q = position;
  for (int guard = 0; q->m_pParent && guard <= BoardStackSize; ++guard) q = q->m_pParent;
  return q;
}

bool IsCastlingSquareUnmoved(const TChessboard* position, uint8_t square) {
  const TChessboard* root = RootPositionOf(position);
  if (root->m_aBoard[square] != position->m_aBoard[square]) return false;
  if (position->m_pProblem && PositionContext()->isSquareMovedBeforeRoot(*position->m_pProblem, square)) return false;
  const TChessboard* q = position;
  for (int guard = 0; q->m_pParent && guard <= BoardStackSize; ++guard, q = q->m_pParent)
    if (q->m_LastMove.to == square) return false;
  return true;
}

bool IsPawnJustDoubleStepped(const TChessboard* position, uint8_t square) {
  const PieceCode code = position->m_aBoard[square];
  const int back = code == BP ? 16 : code == WP ? -16 : 0;
  if (!back) return false;
  if (position->m_pParent)
    return position->m_LastMove.to == square && position->m_LastMove.from == square + back;
  return position->m_pProblem && position->IsRoot() &&
         PositionContext()->rootEnPassantSquare(*position->m_pProblem) == square;
}

namespace {

// Geometric exits of the pin rule: false when the piece on from cannot be
// pinned against the king on king at all.
bool MayBePinned(int from, int king) {
  if (king == NoSquare || from == king) return false;
  const int pf = FileOf(from), pr = RankOf(from), kf = FileOf(king), kr = RankOf(king);
  const int df = pf - kf, dr = pr - kr;
  if (!(df == 0 || dr == 0 || df == dr || df == -dr)) return false;
  if (SquareRingTable[from] == 0) {
    if (SquareRingTable[king] != 0) return false;
    const bool sharedEdge = (pf == kf && (pf == 0 || pf == 7)) || (pr == kr && (pr == 0 || pr == 7));
    if (!sharedEdge) return false;
  }
  return true;
}

bool StaysOnLine(int from, int to, int king) {
  return (FileOf(from) - FileOf(to)) * (RankOf(from) - RankOf(king)) ==
         (RankOf(from) - RankOf(to)) * (FileOf(from) - FileOf(king));
}

}  // namespace

bool IsWhitePiecePinnedOffLine(const TChessboard* p, uint8_t from, uint8_t to) {
  const int king = p->WhiteKingSquare();
  if (!MayBePinned(from, king) || StaysOnLine(from, to, king)) return false;
  return IsPinnedAgainstWhiteKing(p, FileOf(from), RankOf(from));
}

bool IsBlackPiecePinnedOffLine(const TChessboard* p, uint8_t from, uint8_t to) {
  const int king = p->BlackKingSquare();
  if (!MayBePinned(from, king) || StaysOnLine(from, to, king)) return false;
  return IsPinnedAgainstBlackKing(p, FileOf(from), RankOf(from));
}

bool IsWhitePiecePinned(const TChessboard* p, uint8_t from) {
  return MayBePinned(from, p->WhiteKingSquare()) && IsPinnedAgainstWhiteKing(p, FileOf(from), RankOf(from));
}

bool IsBlackPiecePinned(const TChessboard* p, uint8_t from) {
  return MayBePinned(from, p->BlackKingSquare()) && IsPinnedAgainstBlackKing(p, FileOf(from), RankOf(from));
}

bool IsPathClear(const TChessboard* p, int a, int b) { return IsPathClearIgnoring(p, a, b, -1); }

bool IsPathClearIgnoring(const TChessboard* p, int a, int b, int ignored) {
  const int sf = Sign(FileOf(b) - FileOf(a)), sr = Sign(RankOf(b) - RankOf(a));
  const int step = sf + 8 * sr;
  if (!step) return true;
  for (int s = a + step; s != b; s += step) {
    if (s < 0 || s > 63) return false;
    if (s != ignored && p->m_aBoard[s] != Empty) return false;
  }
  return true;
}

// ---- Sliders ------------------------------------------------------------------

uint8_t GenerateWhiteLineMoves(const TChessboard* p, uint8_t square, TMove* out) {
  return SlideMoves<true, false>(p, square, LineDirections, out);
}
uint8_t GenerateWhiteDiagonalMoves(const TChessboard* p, uint8_t square, TMove* out) {
  return SlideMoves<true, false>(p, square, DiagonalDirections, out);
}
uint8_t GenerateBlackLineMoves(const TChessboard* p, uint8_t square, TMove* out) {
  return SlideMoves<false, false>(p, square, LineDirections, out);
}
uint8_t GenerateBlackDiagonalMoves(const TChessboard* p, uint8_t square, TMove* out) {
  return SlideMoves<false, false>(p, square, DiagonalDirections, out);
}
uint8_t GenerateWhiteLineCaptures(const TChessboard* p, uint8_t square, TMove* out) {
  return SlideMoves<true, true>(p, square, LineDirections, out);
}
uint8_t GenerateWhiteDiagonalCaptures(const TChessboard* p, uint8_t square, TMove* out) {
  return SlideMoves<true, true>(p, square, DiagonalDirections, out);
}

// ---- Knights ------------------------------------------------------------------

uint8_t GenerateWhiteKnightMoves(const TChessboard* p, int file, int rank, TMove* out) {
  return KnightMoves(p, file, rank, WhiteBit, false, 0, out);
}
uint8_t GenerateBlackKnightMoves(const TChessboard* p, int file, int rank, TMove* out) {
  return KnightMoves(p, file, rank, BlackBit, false, 0, out);
}
uint8_t GenerateWhiteKnightCaptures(const TChessboard* p, int file, int rank, TMove* out) {
  return KnightMoves(p, file, rank, 0, true, BlackBit, out);
}

namespace {

template <bool White>
bool KnightCanMove(const TChessboard* p, int file, int rank) {
  const int sq = SquareOf(file, rank);
  const PieceCode own = White ? WhiteBit : BlackBit;
  const TKnightOffsets& jumps = KnightOffsetTable[sq];
  bool free = false;
  for (int i = 0; i < jumps.m_nCount && i < 8; ++i)
    if (!(p->m_aBoard[sq + jumps.m_aOffsets[i]] & own)) {
      free = true;
      break;
    }
  if (!free) return false;
  return White ? !IsWhitePiecePinned(p, static_cast<uint8_t>(sq)) : !IsBlackPiecePinned(p, static_cast<uint8_t>(sq));
}

}  // namespace

bool CanWhiteKnightMove(const TChessboard* p, int file, int rank) { return KnightCanMove<true>(p, file, rank); }
bool CanBlackKnightMove(const TChessboard* p, int file, int rank) { return KnightCanMove<false>(p, file, rank); }

// ---- Kings --------------------------------------------------------------------

uint8_t GenerateWhiteKingMoves(const TChessboard* p, int file, int rank, TMove* out) {
  return KingMoves<true>(p, file, rank, out);
}
uint8_t GenerateBlackKingMoves(const TChessboard* p, int file, int rank, TMove* out) {
  return KingMoves<false>(p, file, rank, out);
}

uint8_t GenerateWhiteKingMovesOffBlackKingLines(const TChessboard* p, int file, int rank, TMove* out) {
  uint8_t n = 0;
  const int from = SquareOf(file, rank);
  const int bk = p->BlackKingSquare();
  if (bk == NoSquare) return KingMoves<true>(p, file, rank, out);
  const int kf = FileOf(bk), kr = RankOf(bk);
  const bool straight = kf == file || kr == rank;
  for (const TDirection& s : KingSteps) {
    const int f = file + s.df, r = rank + s.dr;
    if (!IsOnBoard(f, r) || (p->m_aBoard[SquareOf(f, r)] & WhiteBit)) continue;
    const bool onLine = straight ? (f == kf || r == kr) : (f - kf == r - kr || f - kf == kr - r);
    if (!onLine) Put(out, n, from, SquareOf(f, r));
  }
  if (from == 4 && kr == 0 && IsPathClear(p, from, bk)) AddCastling<true>(p, 4, out, n);
  return n;
}

// King steps (no castling) onto squares that share no line with the white king.
uint8_t GenerateBlackKingMovesOffWhiteKingLines(const TChessboard* p, int file, int rank, TMove* out) {
  uint8_t n = 0;
  const int from = SquareOf(file, rank);
  const int wk = p->WhiteKingSquare();
  for (const TDirection& s : KingSteps) {
    const int f = file + s.df, r = rank + s.dr;
    if (!IsOnBoard(f, r) || (p->m_aBoard[SquareOf(f, r)] & BlackBit)) continue;
    if (wk == NoSquare || !AreOnOneLine(SquareOf(f, r), wk)) Put(out, n, from, SquareOf(f, r));
  }
  return n;
}

uint8_t GenerateKingCapturesOfBlack(const TChessboard* p, int file, int rank, TMove* out) {
  uint8_t n = 0;
  const int from = SquareOf(file, rank);
  for (const TDirection& s : KingSteps) {
    const int f = file + s.df, r = rank + s.dr;
    if (IsOnBoard(f, r) && IsBlackPiece(p->m_aBoard[SquareOf(f, r)])) Put(out, n, from, SquareOf(f, r));
  }
  return n;
}

// ---- White pawns ----------------------------------------------------------------

uint8_t GenerateWhitePawnMoves(const TChessboard* p, int file, int rank, TMove* out) {
  if (p->m_nWhiteCheck != 255) return GenerateWhitePawnCheckEvasions(p, file, rank, out);
  return WhitePawnMovesImpl(p, file, rank, false, false, out);
}

uint8_t GenerateWhitePawnMovesOffBlackKingLines(const TChessboard* p, int file, int rank, TMove* out) {
  if (p->m_nWhiteCheck != 255) return GenerateWhitePawnCheckEvasions(p, file, rank, out);
  return WhitePawnMovesImpl(p, file, rank, true, false, out);
}

uint8_t GenerateWhitePawnCaptures(const TChessboard* p, int file, int rank, TMove* out) {
  if (p->m_nWhiteCheck != 255) return GenerateWhitePawnCapturesInCheck(p, file, rank, out);
  return WhitePawnMovesImpl(p, file, rank, false, true, out);
}

namespace {

// En passant of the checking black pawn on c beside the white pawn on sq: the
// capture is written when the pawn, with the black pawn lifted, is not pinned.
void AddEnPassantOfChecker(const TChessboard* p, int sq, int c, TMove* out, uint8_t& n) {
  if (RankOf(sq) != 4 || RankOf(c) != 4 || std::abs(FileOf(c) - FileOf(sq)) != 1) return;
  if (p->m_aBoard[c] != BP || !IsPawnJustDoubleStepped(p, static_cast<uint8_t>(c))) return;
  TChessboard lifted = *p;
  lifted.m_aBoard[c] = Empty;
  if (!IsWhitePiecePinnedOffLine(&lifted, static_cast<uint8_t>(sq), static_cast<uint8_t>(c + 8))) Put(out, n, sq, c + 8);
}

// Capture of the checker on c diagonally ahead of the pawn on sq.
void AddCaptureOfChecker(const TChessboard* p, int sq, int c, TMove* out, uint8_t& n) {
  if (RankOf(c) != RankOf(sq) + 1 || std::abs(FileOf(c) - FileOf(sq)) != 1) return;
  if (!IsWhitePiecePinnedOffLine(p, static_cast<uint8_t>(sq), static_cast<uint8_t>(c))) PutPawnMove(out, n, sq, c);
}

}  // namespace

uint8_t GenerateWhitePawnCheckEvasions(const TChessboard* p, int file, int rank, TMove* out) {
  uint8_t n = 0;
  const int c = p->m_nWhiteCheck;
  if (c == DoubleCheck || c >= 64) return 0;
  const int sq = SquareOf(file, rank);
  AddCaptureOfChecker(p, sq, c, out, n);
  const int king = p->WhiteKingSquare();
  const PieceCode checker = p->m_aBoard[c];
  const PieceCode kind = KindOf(checker);
  if (king != NoSquare && (kind == KindBishop || kind == KindRook || kind == KindQueen) && FileOf(c) != FileOf(king) &&
      rank < 7 && IsEmpty(p, sq + 8) && !IsWhitePiecePinnedOffLine(p, static_cast<uint8_t>(sq), static_cast<uint8_t>(sq + 8))) {
    const int step = Sign(FileOf(king) - FileOf(c)) + 8 * Sign(RankOf(king) - RankOf(c));
    for (int s = c + step; s != king && s >= 0 && s < 64; s += step) {
      if (FileOf(s) != file) continue;
      if (s == sq + 8) {
        PutPawnMove(out, n, sq, s);
      } else if (RankOf(s) == 3 && rank == 1 && s == sq + 16 && IsEmpty(p, sq + 16)) {
        Put(out, n, sq, s);
      }
      break;
    }
  }
  AddEnPassantOfChecker(p, sq, c, out, n);
  return n;
}

uint8_t GenerateWhitePawnCapturesInCheck(const TChessboard* p, int file, int rank, TMove* out) {
  uint8_t n = 0;
  const int c = p->m_nWhiteCheck;
  if (c == DoubleCheck || c >= 64) return 0;
  const int sq = SquareOf(file, rank);
  AddCaptureOfChecker(p, sq, c, out, n);
  AddEnPassantOfChecker(p, sq, c, out, n);
  return n;
}

// ---- Black pawns ----------------------------------------------------------------

uint8_t GenerateBlackPawnMoves(const TChessboard* p, int file, int rank, TMove* out) {
  uint8_t n = 0;
  const int c = p->m_nBlackCheck;
  if (c == DoubleCheck || (c != 255 && c >= 64)) return 0;
  const int king = p->BlackKingSquare();
  const int sq = SquareOf(file, rank);
  auto blocks = [&](int s) { return c == 255 || (king != NoSquare && IsSquareBetween(static_cast<uint8_t>(s), static_cast<uint8_t>(c), static_cast<uint8_t>(king))); };
  if (rank > 0 && IsEmpty(p, sq - 8)) {
    if (blocks(sq - 8)) PutPawnMove(out, n, sq, sq - 8);
    if (rank == 6 && IsEmpty(p, sq - 16) && blocks(sq - 16)) Put(out, n, sq, sq - 16);
  }
  if (rank == 0) return n;
  for (int side = -1; side <= 1; side += 2) {
    if (file + side < 0 || file + side > 7) continue;
    const int target = sq - 8 + side;
    if (IsWhitePiece(p->m_aBoard[target]) && (c == 255 || c == target)) PutPawnMove(out, n, sq, target);
    const int beside = sq + side;
    if (rank == 3 && p->m_aBoard[beside] == WP && IsPawnJustDoubleStepped(p, static_cast<uint8_t>(beside)) &&
        (c == 255 || c == beside))
      Put(out, n, sq, beside - 8);
  }
  return n;
}

uint8_t GenerateBlackPawnMovesOffWhiteKingLines(const TChessboard* p, int file, int rank, TMove* out) {
  const uint8_t all = GenerateBlackPawnMoves(p, file, rank, out);
  const int wk = p->WhiteKingSquare();
  if (wk == NoSquare) return all;
  uint8_t n = 0;
  for (uint8_t i = 0; i < all; ++i)
    if (!AreOnOneLine(out[i].to, wk)) out[n++] = out[i];
  return n;
}

// ---- Dispatchers ----------------------------------------------------------------

uint8_t GenerateWhitePieceMoves(const TChessboard* p, uint8_t square, TMove* out) {
  const int f = FileOf(square), r = RankOf(square);
  switch (p->m_aBoard[square]) {
    case WK: return GenerateWhiteKingMoves(p, f, r, out);
    case WP: return GenerateWhitePawnMoves(p, f, r, out);
    case WB: return GenerateWhiteDiagonalMoves(p, square, out);
    case WR: return GenerateWhiteLineMoves(p, square, out);
    case WQ: {
      const uint8_t n = GenerateWhiteLineMoves(p, square, out);
      return static_cast<uint8_t>(n + GenerateWhiteDiagonalMoves(p, square, out + n));
    }
    case WN: return GenerateWhiteKnightMoves(p, f, r, out);
    default: return 0;
  }
}

uint8_t GenerateWhiteMoves(const TChessboard* p, TMove* out) {
  int n = 0;
  TMove piece[PieceMoveCapacity];
  for (int s = 0; s < 64; ++s) {
    if (!IsWhitePiece(p->m_aBoard[s])) continue;
    const int k = GenerateWhitePieceMoves(p, static_cast<uint8_t>(s), piece);
    for (int i = 0; i < k && n < MaxMoves; ++i) out[n++] = piece[i];
  }
  return static_cast<uint8_t>(n);
}

uint8_t GenerateBlackPieceMoves(const TChessboard* p, uint8_t square, TMove* out) {
  const int f = FileOf(square), r = RankOf(square);
  switch (p->m_aBoard[square]) {
    case BK: return GenerateBlackKingMoves(p, f, r, out);
    case BP: return GenerateBlackPawnMoves(p, f, r, out);
    case BB: return GenerateBlackDiagonalMoves(p, square, out);
    case BR: return GenerateBlackLineMoves(p, square, out);
    case BQ: {
      const uint8_t n = GenerateBlackLineMoves(p, square, out);
      return static_cast<uint8_t>(n + GenerateBlackDiagonalMoves(p, square, out + n));
    }
    case BN: return GenerateBlackKnightMoves(p, f, r, out);
    default: return 0;
  }
}

uint8_t GenerateWhitePieceCaptures(const TChessboard* p, uint8_t square, TMove* out) {
  const int f = FileOf(square), r = RankOf(square);
  switch (p->m_aBoard[square]) {
    case WK: return GenerateKingCapturesOfBlack(p, f, r, out);
    case WP: return GenerateWhitePawnCaptures(p, f, r, out);
    case WB: return GenerateWhiteDiagonalCaptures(p, square, out);
    case WR: return GenerateWhiteLineCaptures(p, square, out);
    case WQ: {
      const uint8_t n = GenerateWhiteLineCaptures(p, square, out);
      return static_cast<uint8_t>(n + GenerateWhiteDiagonalCaptures(p, square, out + n));
    }
    case WN: return GenerateWhiteKnightCaptures(p, f, r, out);
    default: return 0;
  }
}

uint8_t ListWhitePromotionsAttackingSquare(const TChessboard* p, int pf, int pr, int df, int dr, int tf, int tr,
                                           TMove* out) {
  const int pawn = SquareOf(pf, pr), dest = SquareOf(df, dr), target = SquareOf(tf, tr);
  uint8_t n = 0;
  if (std::abs(df - tf) * std::abs(dr - tr) == 2) {
    Put(out, n, pawn, dest, KindKnight);
    return n;
  }
  if (dest == target) return 0;
  const bool straight = df == tf || dr == tr;
  const bool diagonal = std::abs(df - tf) == std::abs(dr - tr);
  if (!straight && !diagonal) return 0;
  if (!IsPathClearIgnoring(p, dest, target, pawn)) return 0;
  Put(out, n, pawn, dest, KindQueen);
  Put(out, n, pawn, dest, straight ? KindRook : KindBishop);
  return n;
}
