#include "search/predicates/ShortMoveListProbes.h"

#include <cstdlib>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/Evasions.h"
#include "board/Legality.h"
#include "board/MoveGen.h"
#include "board/Pins.h"
#include "search/moves/MakeMove.h"
#include "search/moves/MateInOne.h"
#include "search/predicates/MovesOntoSquare.h"

namespace {

bool IsOneColourPlay(const TChessboard* p) { return (p->m_nOneColourPlay & 3) != 0; }

// Black's moves of every piece in square order, the pass appended in one-colour play; the
// evasions in check. Not yet filtered for legality.
uint8_t GenerateBlackCandidates(const TChessboard* p, TMove* out, bool passInOneColourPlay) {
  if (p->m_nBlackCheck != NoSquare) return GenerateBlackEvasions(p, out);
  int n = 0;
  for (uint8_t s = 0; s < 64; ++s) {
    if (!IsBlackPiece(p->m_aBoard[s])) continue;
    TMove piece[PieceMoveCapacity];
    const int k = GenerateBlackPieceMoves(p, s, piece);
    for (int i = 0; i < k && n < MaxMoves; ++i) out[n++] = piece[i];
  }
  const uint8_t king = p->BlackKingSquare();
  if (passInOneColourPlay && IsOneColourPlay(p) && king < 64) out[n++] = MakeMove(king, king);
  return static_cast<uint8_t>(n);
}

// The black move is legal by the short rules: king steps by the attack test, castling and en
// passant by a trial on a child copy, any other move by the pin test.
bool IsBlackMoveLegalShort(TChessboard* p, const TMove& m) {
  const PieceCode c = p->m_aBoard[m.from];
  if (KindOf(c) == KindKing) {
    if (KingDistance(m.from, m.to) == 1) return !IsSquareAttackedByWhite(p, FileOf(m.to), RankOf(m.to));
    return MakeBlackMove(CopyToChildSlot(p), m) != BlackMoveRefused;
  }
  if (KindOf(c) == KindPawn && FileOf(m.from) != FileOf(m.to) && p->m_aBoard[m.to] == Empty)
    return MakeBlackMove(CopyToChildSlot(p), m) != BlackMoveRefused;
  const uint8_t king = p->BlackKingSquare();
  if (king >= 64) return true;
  const int df = FileOf(m.from) - FileOf(king), dr = RankOf(m.from) - RankOf(king);
  const bool aligned = df == 0 || dr == 0 || std::abs(df) == std::abs(dr);
  if (!aligned) return true;
  if (IsEdgeSquare(m.from)) {
    const bool sameEdgeFile = FileOf(m.from) == FileOf(king) && (FileOf(king) == 0 || FileOf(king) == 7);
    const bool sameEdgeRank = RankOf(m.from) == RankOf(king) && (RankOf(king) == 0 || RankOf(king) == 7);
    if (!sameEdgeFile && !sameEdgeRank) return true;
  }
  if (!IsPinnedAgainstBlackKing(p, FileOf(m.from), RankOf(m.from))) return true;
  return AreSquaresCollinear(king, m.from, m.to);
}

}  // namespace

uint8_t GenerateLegalBlackMovesByPiece(TChessboard* p, TMove* out) {
  const uint8_t n = GenerateBlackCandidates(p, out, true);
  return FilterLegalBlackMoves(p, out, n);
}

bool HasSingleLegalBlackMove(TChessboard* p) {
  int found = 0;
  for (uint8_t s = 0; s < 64; ++s) {
    if (!IsBlackPiece(p->m_aBoard[s])) continue;
    TMove moves[PieceMoveCapacity];
    const int n = GenerateBlackPieceMoves(p, s, moves);
    for (int i = 0; i < n; ++i)
      if (IsBlackMoveLegalShort(p, moves[i]) && ++found > 1) return false;
  }
  return found == 1;
}

uint8_t ListWhiteCapturesNextToBlackKing(const TChessboard* p, TMove* out) {
  const uint8_t king = p->BlackKingSquare();
  if (king >= 64) return 0;
  const bool tracked = p->m_aTracked[TrkValid] == 1;
  int n = 0;
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      const int f = FileOf(king) + df, r = RankOf(king) + dr;
      if ((!df && !dr) || !IsOnBoard(f, r)) continue;
      const uint8_t s = SquareOf(f, r);
      if (!IsBlackPiece(p->m_aBoard[s])) continue;
      TMove onto[MaxMoves];
      const int k = tracked ? GenerateWhiteMovesOntoSquareTracked(p, onto, s) : GenerateWhiteMovesOntoSquare(p, onto, s);
      for (int i = 0; i < k && n < MaxMoves; ++i) out[n++] = onto[i];
    }
  return static_cast<uint8_t>(n);
}

bool HasMateInTwoByMoveOnto(TChessboard* p, uint8_t square) {
  TMove moves[MaxMoves];
  const int n = p->m_aTracked[TrkValid] == 1 ? GenerateWhiteMovesOntoSquareTracked(p, moves, square)
                                             : GenerateWhiteMovesOntoSquare(p, moves, square);
  for (int i = 0; i < n; ++i) {
    TChessboard* child = CopyToChildSlot(p);
    if (!MakeWhiteMove(child, moves[i])) continue;
    TMove replies[MaxMoves + 1];
    const int k = GenerateBlackCandidates(child, replies, true);
    int legal = 0;
    bool rejected = false;
    for (int j = 0; j < k && !rejected; ++j) {
      TChessboard* grandchild = CopyToChildSlot(child);
      const uint8_t made = MakeBlackMove(grandchild, replies[j]);
      if (made == BlackMoveRefused) continue;
      if (made == BlackMoveNoMate) {
        rejected = true;
        break;
      }
      ++legal;
      if (!IsMateInOne(grandchild)) rejected = true;
    }
    if (rejected) continue;
    if (legal > 0 || child->m_nBlackCheck != NoSquare) return true;
  }
  return false;
}
