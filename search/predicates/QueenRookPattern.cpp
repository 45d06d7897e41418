#include "search/predicates/QueenRookPattern.h"

#include <algorithm>

#include "board/Attacks.h"
#include "board/Evasions.h"
#include "board/HeuristicBits.h"
#include "board/MoveGen.h"
#include "search/HeurParams.h"
#include "search/PlainSearch.h"
#include "search/heuristics/NodeHeuristics.h"
#include "search/moves/MakeMove.h"
#include "search/predicates/QueenAgainstRook.h"

namespace {

constexpr int ByteReflection = 0, ByteCorner1 = 1, ByteCorner2 = 2, ByteQueen = 3, ByteRook = 4, ByteRookOnKingFile = 5,
              ByteRookOnKingRank = 6;

bool IsUsableCorner(TChessboard* p, int corner, int queen, int reflection, int king) {
  if (IsWhitePiece(p->m_aBoard[corner])) return false;
  if (!IsPathClear(p, queen, corner) || !IsPathClear(p, corner, reflection) || !IsPathClear(p, corner, king)) return false;
  return DoesBlackKingKeepFlightWithQueenOn(p, static_cast<uint8_t>(corner)) == 0;
}

}  // namespace

uint8_t DoesBlackKingKeepFlightWithQueenOn(TChessboard* p, uint8_t square) {
  const uint8_t queen = FindWhiteQueenSquare(p);
  const uint8_t king = p->BlackKingSquare();
  if (king >= 64) return 0;
  const PieceCode held = p->m_aBoard[square];
  const uint8_t tracked = p->m_aTracked[TrkQueen];
  if (queen < 64) p->m_aBoard[queen] = Empty;
  p->m_aBoard[square] = WQ;
  p->m_aTracked[TrkQueen] = square;
  uint8_t result = 0;
  for (int df = -1; df <= 1 && !result; ++df) {
    for (int dr = -1; dr <= 1 && !result; ++dr) {
      const int f = FileOf(king) + df, r = RankOf(king) + dr;
      if ((df == 0 && dr == 0) || !IsOnBoard(f, r) || IsBlackPiece(p->m_aBoard[SquareOf(f, r)])) continue;
      if (!IsSquareAttackedByWhite(p, f, r)) result = 1;
    }
  }
  p->m_aTracked[TrkQueen] = tracked;
  p->m_aBoard[square] = held;
  if (queen < 64 && queen != square) p->m_aBoard[queen] = WQ;
  return result;
}

TZugzwangTriangleRecord* FindQueenRookPatternSquares(TChessboard* p, TZugzwangTriangleRecord* record, uint8_t q) {
  uint8_t* bytes = reinterpret_cast<uint8_t*>(record);
  record->m_bQueenPinPatternActive = 0;
  record->m_bZugzwangTriangleValid = 0;
  bytes[ByteReflection] = NoSquare;
  bytes[ByteQueen] = NoSquare;
  const uint8_t k = p->BlackKingSquare();
  if (k >= 64 || q >= 64) return record;
  const int qf = FileOf(q), qr = RankOf(q), kf = FileOf(k), kr = RankOf(k);
  const int rf = 2 * qf - kf, rr = 2 * qr - kr;
  if (qf == kf || qr == kr || !IsOnBoard(rf, rr) || IsWhitePiece(p->m_aBoard[SquareOf(rf, rr)])) return record;
  const int reflection = SquareOf(rf, rr);
  // The squares strictly between the reflection square and the queen are empty.
  const int sf = Sign(qf - rf), sr = Sign(qr - rr);
  int f = rf + sf, r = rr + sr;
  while (IsOnBoard(f, r) && SquareOf(f, r) != q && p->m_aBoard[SquareOf(f, r)] == Empty) f += sf, r += sr;
  if (!IsOnBoard(f, r) || SquareOf(f, r) != q) return record;
  bytes[ByteQueen] = q;
  bytes[ByteCorner1] = SquareOf(kf, rr);
  bytes[ByteCorner2] = SquareOf(rf, kr);
  for (int i : {ByteCorner1, ByteCorner2})
    if (!IsUsableCorner(p, bytes[i], q, reflection, k)) bytes[i] = NoSquare;
  // The first black man from the queen toward the king.
  const int tf = Sign(kf - qf), tr = Sign(kr - qr);
  uint8_t first = NoSquare;
  for (f = qf + tf, r = qr + tr; IsOnBoard(f, r); f += tf, r += tr) {
    if (IsBlackPiece(p->m_aBoard[SquareOf(f, r)])) {
      first = SquareOf(f, r);
      break;
    }
  }
  if (first == NoSquare || p->m_aBoard[first] != BR) return record;
  bytes[ByteReflection] = static_cast<uint8_t>(reflection);
  bytes[ByteRook] = first;
  bytes[ByteRookOnKingFile] = SquareOf(kf, RankOf(first));
  bytes[ByteRookOnKingRank] = SquareOf(FileOf(first), kr);
  if (bytes[ByteCorner1] == NoSquare && bytes[ByteCorner2] == NoSquare) bytes[ByteReflection] = NoSquare;
  return record;
}

uint8_t DoesWhiteMoveKeepPatternOrMate(TChessboard* p, const TMove& move) {
  TChessboard* child = CopyToChildSlot(p);
  TMove made = move;
  if (!MakeWhiteMove(child, &made)) return 0;
  const TZugzwangTriangleRecord* pattern = p->m_pWorkArea ? &p->m_pWorkArea->m_aZugzwangTriangle : nullptr;
  TMove replies[MaxMoves];
  const uint8_t n = GenerateBlackReplies(child, replies);
  TChessboard* escaped = nullptr;
  for (uint8_t i = 0; i < n && !escaped; ++i) {
    TChessboard* grandchild = CopyToChildSlot(child);
    TMove reply = replies[i];
    const uint8_t verdict = MakeBlackMove(grandchild, &reply, 0);
    if (verdict == BlackMoveNoMate) return 0;
    if (verdict == BlackMoveMade && !(pattern && MatchesStoredPattern(grandchild, pattern))) escaped = grandchild;
  }
  if (!escaped) return 1;
  const int top = std::min<int>(escaped->m_shPliesLeft, 13);
  const uint32_t heur = escaped->m_nHeur, params = escaped->m_nHeurParams;
  for (int depth = 1; depth <= top; depth += 2) {
    escaped->m_shPliesLeft = static_cast<uint16_t>(depth);
    escaped->m_nHeur = heur & ~SH_ZUGZWANGTRIANGLES;
    escaped->m_nHeurParams = ComputeHeurParams(escaped);
    const uint8_t mate = FindMateAtDepth(escaped, 1);
    escaped->m_nHeur = heur;
    escaped->m_nHeurParams = params;
    if (mate == 1) return 1;
  }
  return 0;
}
