#include "search/predicates/QuickMateProbes.h"

#include <cstdlib>

#include "board/BoardTables.h"
#include "board/Evasions.h"
#include "board/Legality.h"
#include "board/MoveGen.h"
#include "search/moves/MakeMove.h"
#include "search/moves/MateInOne.h"
#include "search/nodes/MateSearchCore.h"
#include "search/predicates/TrialMoves.h"

namespace {

bool CheckingMoveForcesMate(TChessboard* p, TMove move) {
  TChessboard* child = CopyToChildSlot(p);
  if (!MakeWhiteMove(child, &move)) return false;
  const uint8_t checker = child->m_nBlackCheck;
  if (checker == NoSquare) return false;
  if (!CanBlackEscapeCheck(child)) return true;
  if (p->m_shPliesLeft > 1 && (checker == 64 || !CanBlackTakeUnitOn(child, checker)))
    return IsBlackMatedAfterEveryReply(child);
  return false;
}

}  // namespace

uint8_t ListBlackFullReplies(const TChessboard* p, TMove* out) {
  if (p->m_nBlackCheck != NoSquare) return GenerateBlackEvasions(p, out);
  int n = 0;
  for (int s = 0; s < 64 && n < MaxMoves; ++s) {
    if (!IsBlackPiece(p->m_aBoard[s])) continue;
    TMove moves[MaxMoves];
    const uint8_t count = GenerateBlackPieceMoves(p, static_cast<uint8_t>(s), moves);
    for (int i = 0; i < count && n < MaxMoves; ++i) out[n++] = moves[i];
  }
  const uint8_t king = p->BlackKingSquare();
  if ((p->m_nOneColourPlay & 3) && king < 64 && n < MaxMoves) out[n++] = TMove{king, king, 0, 0};
  return static_cast<uint8_t>(n);
}

bool DoesCheckingMoveForceMate(TChessboard* position, int fromFile, int fromRank, int toFile, int toRank) {
  if (!IsOnBoard(fromFile, fromRank) || !IsOnBoard(toFile, toRank)) return false;
  return CheckingMoveForcesMate(position, TMove{static_cast<uint8_t>(SquareOf(fromFile, fromRank)),
                                                static_cast<uint8_t>(SquareOf(toFile, toRank)), 0, 0});
}

bool DoesCheckingMoveForceMate(TChessboard* position, uint8_t from, uint8_t to) {
  return DoesCheckingMoveForceMate(position, from, to, 0);
}

bool DoesCheckingMoveForceMate(TChessboard* position, uint8_t from, uint8_t to, uint8_t flags) {
  if (from >= 64 || to >= 64) return false;
  return CheckingMoveForcesMate(position, TMove{from, to, flags, 0});
}

bool DoesCheckingMoveForceMateByCastling(TChessboard* position, uint8_t, uint8_t, uint8_t to) {
  return DoesCheckingMoveForceMate(position, 4, to, 0);
}

bool DoesWhiteMoveForceQuickMate(TChessboard* position, const TMove& move) {
  TChessboard* child = CopyToChildSlot(position);
  TMove played = move;
  if (!MakeWhiteMove(child, &played)) return false;
  TMove replies[MaxMoves];
  const uint8_t n = ListBlackFullReplies(child, replies);
  bool anyLegal = false;
  for (int i = 0; i < n; ++i) {
    TChessboard* after = CopyToChildSlot(child);
    TMove reply = replies[i];
    const uint8_t verdict = MakeBlackMove(after, &reply);
    if (verdict == BlackMoveRefused) continue;
    if (verdict == BlackMoveNoMate) return false;
    anyLegal = true;
    if (!LookForQuickerMateUpTo7(after)) return false;
  }
  return anyLegal || child->m_nBlackCheck != NoSquare;
}

bool CanWhiteKingTakeOppositionWithQuickMate(TChessboard* position) {
  const int wk = position->WhiteKingSquare(), bk = position->BlackKingSquare();
  if (wk >= 64 || bk >= 64 || KingDistance(wk, bk) > 3) return false;
  TMove moves[MaxMoves];
  const uint8_t n = GenerateWhitePieceMoves(position, static_cast<uint8_t>(wk), moves);
  for (int i = 0; i < n; ++i) {
    const int to = moves[i].to;
    const bool opposition = (FileOf(to) == FileOf(bk) && std::abs(RankOf(to) - RankOf(bk)) == 2) ||
                            (RankOf(to) == RankOf(bk) && std::abs(FileOf(to) - FileOf(bk)) == 2);
    if (opposition && DoesWhiteMoveForceQuickMate(position, moves[i])) return true;
  }
  return false;
}

bool IsBlackMatedQuicklyAfterEveryReply(TChessboard* position) {
  TMove replies[MaxMoves];
  uint8_t n = ListBlackFullReplies(position, replies);
  n = FilterLegalBlackMoves(position, replies, n);
  if (!n) return position->m_nBlackCheck != NoSquare;
  for (int i = 0; i < n; ++i) {
    TChessboard* child = CopyToChildSlot(position);
    TMove reply = replies[i];
    // A reply the make-move refuses leaves no proof either.
    if (MakeBlackMove(child, &reply) != BlackMoveMade) return false;
    const bool mated = child->m_shPliesLeft < 2 ? IsMateInOne(child) : LookForQuickerMateBySetting(child);
    if (!mated) return false;
  }
  return true;
}
