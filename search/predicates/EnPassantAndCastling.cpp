#include "search/predicates/EnPassantAndCastling.h"

#include <cstdlib>

#include "board/Legality.h"
#include "board/MoveGen.h"
#include "problems/Problem.h"

bool IsHomeSquareUnmoved(const TChessboard* p, uint8_t square, PieceCode code) {
  return p->m_aBoard[square] == code && IsCastlingSquareUnmoved(p, square);
}

bool HasCastlingRight(const TChessboard* p, bool white, bool kingSide) {
  const uint8_t base = white ? 0 : 56;
  if (!IsHomeSquareUnmoved(p, base + 4, white ? WK : BK)) return false;
  return IsHomeSquareUnmoved(p, static_cast<uint8_t>(base + (kingSide ? 7 : 0)), white ? WR : BR);
}

uint8_t FindJustDoubleSteppedPawnBeside(const TChessboard* p, int file, int rank) {
  for (int side = -1; side <= 1; side += 2) {
    const int f = file + side;
    if (f < 0 || f > 7) continue;
    const uint8_t s = SquareOf(f, rank);
    const PieceCode enemy = p->WhiteToMove() ? BP : WP;
    if (p->m_aBoard[s] == enemy && IsPawnJustDoubleStepped(p, s)) return s;
  }
  return NoSquare;
}

namespace {

bool AnyCastlingRight(const TChessboard* p, bool white) {
  const uint8_t base = white ? 0 : 56;
  if (!IsHomeSquareUnmoved(p, base + 4, white ? WK : BK)) return false;
  const PieceCode rook = white ? WR : BR;
  if (p->m_aBoard[base] != rook && p->m_aBoard[base + 7] != rook) return false;
  return IsHomeSquareUnmoved(p, base, rook) || IsHomeSquareUnmoved(p, base + 7, rook);
}

}  // namespace

bool HasNoCastlingOrEnPassant(const TChessboard* p) {
  if (p->m_nOneColourPlay & 3) return false;
  if (AnyCastlingRight(p, true) || AnyCastlingRight(p, false)) return false;
  // The double step: the last move below the root, the problem's en-passant square at the root.
  const bool white = p->WhiteToMove();
  uint8_t t = NoSquare;
  if (p->m_pParent) {
    t = p->m_LastMove.to;
  } else if (p->m_pProblem && p->IsRoot()) {
    t = p->m_pProblem->m_nRootEnPassantSquare;
  }
  if (t > 63 || !IsPawnJustDoubleStepped(p, t) || p->m_aBoard[t] != (white ? BP : WP)) return true;
  const uint8_t check = white ? p->m_nWhiteCheck : p->m_nBlackCheck;
  if (check != NoSquare && check != t) return true;
  for (int side = -1; side <= 1; side += 2) {
    const int f = FileOf(t) + side;
    if (f < 0 || f > 7) continue;
    const uint8_t from = SquareOf(f, RankOf(t));
    if (p->m_aBoard[from] != (white ? WP : BP)) continue;
    const TMove m = MakeMove(from, static_cast<uint8_t>(white ? t + 8 : t - 8));
    if (!(white ? IsWhiteEnPassantIllegal(p, m) : IsBlackEnPassantIllegal(p, m))) return false;
  }
  return true;
}

namespace {

// On the board b: the square shares a line with the king, the squares between are empty and
// the first man beyond it (away from the king) is a slider of the given colour of that line's kind.
bool SliderBeyond(const PieceCode* b, int king, int square, bool whiteSlider) {
  if (king == square) return false;
  const int df = FileOf(square) - FileOf(king), dr = RankOf(square) - RankOf(king);
  if (df != 0 && dr != 0 && std::abs(df) != std::abs(dr)) return false;
  const int sf = Sign(df), sr = Sign(dr);
  for (int f = FileOf(king) + sf, r = RankOf(king) + sr; SquareOf(f, r) != square; f += sf, r += sr)
    if (b[SquareOf(f, r)] != Empty) return false;
  for (int f = FileOf(square) + sf, r = RankOf(square) + sr; IsOnBoard(f, r); f += sf, r += sr) {
    const PieceCode c = b[SquareOf(f, r)];
    if (c == Empty) continue;
    const PieceCode mask = static_cast<PieceCode>((whiteSlider ? WhiteBit : BlackBit) | (sf && sr ? KindBishop : KindRook));
    return (c & mask) == mask && KindOf(c) != KindKnight;
  }
  return false;
}

bool EnPassantDiscovers(const TChessboard* p, int file, int rank, bool whiteCapturer) {
  const uint8_t from = SquareOf(file, rank);
  const uint8_t t = FindJustDoubleSteppedPawnBeside(p, file, rank);
  const int king = whiteCapturer ? p->BlackKingSquare() : p->WhiteKingSquare();
  if (t == NoSquare || king == NoSquare) return false;
  PieceCode b[64];
  for (int s = 0; s < 64; ++s) b[s] = p->m_aBoard[s];
  const int landing = whiteCapturer ? t + 8 : t - 8;
  b[landing] = b[from];
  b[from] = b[t] = Empty;
  return SliderBeyond(b, king, from, whiteCapturer) || SliderBeyond(b, king, t, whiteCapturer);
}

}  // namespace

bool DoesEnPassantDiscoverCheck(const TChessboard* p, int file, int rank) { return EnPassantDiscovers(p, file, rank, false); }

bool DoesWhiteEnPassantDiscoverCheck(const TChessboard* p, int file, int rank) { return EnPassantDiscovers(p, file, rank, true); }

uint8_t ListEnPassantCapturers(const TChessboard* p, const TMove& m, uint8_t* out) {
  const uint8_t to = m.to;
  const bool white = RankOf(to) == 3;
  const int origin = white ? to - 16 : to + 16;
  const int enemyKing = white ? p->BlackKingSquare() : p->WhiteKingSquare();
  if (enemyKing != NoSquare) {
    // Only the origin leaves the board; the pawn stands on the destination afterwards.
    PieceCode b[64];
    for (int s = 0; s < 64; ++s) b[s] = p->m_aBoard[s];
    b[to] = b[origin];
    b[origin] = Empty;
    // Along the origin's file the pawn itself still stands in the way.
    if (SliderBeyond(b, enemyKing, origin, white)) return 0;
  }
  uint8_t n = 0;
  const PieceCode enemyPawn = white ? BP : WP;
  if (FileOf(to) > 0 && p->m_aBoard[to - 1] == enemyPawn) out[n++] = static_cast<uint8_t>(to - 1);
  if (FileOf(to) < 7 && p->m_aBoard[to + 1] == enemyPawn) out[n++] = static_cast<uint8_t>(to + 1);
  return n;
}

uint8_t FindSquareOfAncestorPiece(const TChessboard* p, uint8_t square, uint16_t plies) {
  if (!p->m_pParent || p->m_shPliesLeft == plies) return square;
  const TChessboard* chain[BoardStackSize];
  int n = 0;
  for (const TChessboard* q = p; q->m_pParent && q->m_shPliesLeft != plies && n < BoardStackSize; q = q->m_pParent)
    chain[n++] = q;
  for (int i = n - 1; i >= 0; --i) {
    const TMove& m = chain[i]->m_LastMove;
    if (m.from == square && m.to != square) {
      square = m.to;
    } else if (m.to == square && m.from != square) {
      return NoSquare;
    }
  }
  return square;
}
