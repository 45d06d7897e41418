#include "search/predicates/ChildReplyProbes.h"

#include "board/Evasions.h"
#include "board/HeuristicBits.h"
#include "board/MoveGen.h"
#include "problems/WorkArea.h"
#include "search/HeurParams.h"
#include "search/PositionTests.h"
#include "search/moves/MakeMove.h"
#include "search/moves/MateInOne.h"
#include "search/nodes/MateSearchCore.h"
#include "search/predicates/LastMovedFigure.h"
#include "search/predicates/QuickMateProbes.h"
#include "search/predicates/TrialMoves.h"

namespace {

constexpr uint32_t PromotedPieceRules = SH_KEEPKINGONTHEEDGE | SH_DONTLETPROMOTEDQUEENMOVE | SH_DONTLETPROMOTEDFIGUREMOVE;

// The quicker-mate search after a promoting reply runs with the promoted-piece rules swapped for
// the surrounding rule; the words are put back on every way out.
bool QuickerMateAfterReply(TChessboard* g, const TMove& reply) {
  if (!reply.Promotion()) return LookForQuickerMateUpTo7(g);
  struct TRestore {
    TChessboard* m_pPosition;
    uint32_t m_nHeur, m_nParams;
    ~TRestore() {
      m_pPosition->m_nHeur = m_nHeur;
      m_pPosition->m_nHeurParams = m_nParams;
    }
  } restore{g, g->m_nHeur, g->m_nHeurParams};
  g->m_nHeur = (g->m_nHeur & ~PromotedPieceRules) | SH_ASSERTBLACKKINGSURROUNDED;
  g->m_nHeurParams = ComputeHeurParams(g);
  return LookForQuickerMateUpTo7(g);
}

}  // namespace

uint8_t FindSingleBlackReplyAvoidingMate(TChessboard* p, TMove* reply) {
  TMove replies[MaxMoves];
  const uint8_t n = ListBlackFullReplies(p, replies);
  bool legal = false;
  int escapes = 0;
  for (int i = 0; i < n; ++i) {
    TChessboard* child = CopyToChildSlot(p);
    const uint8_t made = MakeBlackMove(child, replies[i]);
    if (made == BlackMoveRefused) continue;
    if (made == BlackMoveNoMate) return 0;
    legal = true;
    if (IsMateInOne(child) || HasQueenMateAfterBlackBishopMove(child)) continue;
    if (++escapes == 2) return 0;
    *reply = replies[i];
  }
  if (escapes == 1) return 1;
  return legal || p->m_nBlackCheck != NoSquare ? 2 : 0;
}

bool CanBlackPieceMoveAvoidingMateInOne(TChessboard* p, uint8_t square, bool capturesOnly) {
  if (square >= 64 || !IsBlackPiece(p->m_aBoard[square])) return false;
  const bool pawn = p->m_aBoard[square] == BP;
  TMove moves[PieceMoveCapacity];
  const uint8_t n = GenerateBlackPieceMoves(p, square, moves);
  for (int i = 0; i < n; ++i) {
    const TMove m = moves[i];
    if (capturesOnly && p->m_aBoard[m.to] == Empty && !(pawn && FileOf(m.from) != FileOf(m.to))) continue;
    TChessboard* child = CopyToChildSlot(p);
    const uint8_t made = MakeBlackMove(child, m);
    if (made == BlackMoveNoMate || (made == BlackMoveMade && !IsMateInOne(child))) return true;
  }
  return false;
}

uint8_t CountSafeMovesOfBlackFigureWithBlackToMove(TChessboard* p, uint8_t square) {
  if (square >= 64 || !IsBlackPiece(p->m_aBoard[square])) return 0;
  TMove moves[PieceMoveCapacity];
  const uint8_t n = GenerateBlackPieceMoves(p, square, moves);
  uint8_t count = 0;
  for (int i = 0; i < n; ++i) {
    TChessboard* child = CopyToChildSlot(p);
    const uint8_t made = MakeBlackMove(child, moves[i]);
    if (made == BlackMoveNoMate) {
      ++count;
    } else if (made == BlackMoveMade && !IsLastMovedFigureHanging(child) &&
               !CanWhiteWinBlackQueenOnOpenedDiagonal(child) && !IsMateInOne(child)) {
      ++count;
    }
  }
  return count;
}

bool DoesWhiteMoveForceQuickerMate(TChessboard* p, const TMove& move) {
  TChessboard* child = CopyToChildSlot(p);
  if (!MakeWhiteMove(child, move)) return false;
  TMove replies[MaxMoves];
  const uint8_t n = ListBlackFullReplies(child, replies);
  bool legal = false;
  for (int i = 0; i < n; ++i) {
    TChessboard* g = CopyToChildSlot(child);
    const uint8_t made = MakeBlackMove(g, replies[i]);
    if (made == BlackMoveRefused) continue;
    if (made == BlackMoveNoMate || !QuickerMateAfterReply(g, replies[i])) return false;
    legal = true;
  }
  return legal || child->m_nBlackCheck != NoSquare;
}

bool DoesWhiteCheckForceMate(TChessboard* p, int fromFile, int fromRank, int toFile, int toRank) {
  if (!IsOnBoard(fromFile, fromRank) || !IsOnBoard(toFile, toRank)) return false;
  const TMove move = MakeMove(SquareOf(fromFile, fromRank), SquareOf(toFile, toRank));
  TChessboard* child = CopyToChildSlot(p);
  if (!MakeWhiteMove(child, move) || child->m_nBlackCheck == NoSquare) return false;
  if (CanBlackEscapeCheck(child)) {
    if (p->m_shPliesLeft < 2) return false;
    const uint8_t checker = child->m_nBlackCheck;
    if (checker != 64 && CanBlackTakeUnitOn(child, checker)) return false;
    if (!IsBlackMatedAfterEveryReply(child)) return false;
  }
  if (p->m_pWorkArea) p->m_pWorkArea->m_FoundMatingMove = move;
  return true;
}
