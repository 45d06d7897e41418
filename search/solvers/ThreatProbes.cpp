#include "search/solvers/ThreatProbes.h"

#include "board/HeuristicBits.h"
#include "board/KingZone.h"
#include "board/MoveGen.h"
#include "search/RestrictedMoves.h"
#include "search/moves/MakeMove.h"
#include "search/moves/MateInOne.h"
#include "search/predicates/Mobility.h"
#include "search/solvers/SolverMoves.h"
#include "search/solvers/ThreePlyProbes.h"

namespace {

using solvers::BlackRepliesOrEvasions;
using solvers::ChildOf;
using solvers::HasBoardStack;

// White passes in the position after a black reply (copy in the child slot): some black figure
// has a move after which White has no mate in one.
bool HasBlackFigureMoveAvoidingMateInOne(TChessboard* g) {
  TChessboard* pass = ChildOf(g);
  if (!MakeWhitePass(pass)) return true;
  for (int s = 0; s < 64; ++s) {
    const PieceCode c = pass->m_aBoard[s];
    if (!IsBlackPiece(c) || KindOf(c) == KindKing || KindOf(c) == KindPawn) continue;
    TMove moves[PieceMoveCapacity];
    const int n = GenerateBlackPieceMoves(pass, static_cast<uint8_t>(s), moves);
    for (int i = 0; i < n; ++i) {
      TChessboard* k = ChildOf(pass);
      const uint8_t made = MakeBlackMove(k, moves[i], 0);
      if (made == BlackMoveRefused) continue;
      if (made != BlackMoveMade || k->m_shPliesLeft < 1 || !IsMateInOne(k)) return true;
    }
  }
  return false;
}

template <bool OrMate>
uint8_t FindTakeBack(TChessboard* p, TMove* out) {
  if (!HasBoardStack(p) || p->m_shPliesLeft < 2) return 0;
  const TMove last = p->m_LastMove;
  TMove moves[MaxMoves];
  const uint8_t n = GenerateWhiteMoves(p, moves);
  for (int i = 0; i < n; ++i) {
    TChessboard* c = ChildOf(p);
    if (!MakeWhiteMove(c, moves[i])) continue;
    TMove replies[MaxMoves];
    const uint8_t k = BlackRepliesOrEvasions(c, replies);
    bool fails = false;
    for (int j = 0; j < k && !fails; ++j) {
      TChessboard* g = ChildOf(c);
      const uint8_t made = MakeBlackMove(g, replies[j], 0);
      if (made == BlackMoveRefused) continue;
      if (made != BlackMoveMade) {
        fails = true;
        break;
      }
      if (replies[j].from == last.to && replies[j].to == last.from) {
        fails = IsLineRepetition(g);
        continue;
      }
      // Stepping onto the vacated square is harmless while no black figure escapes the mate.
      if (replies[j].to == last.from && g->m_shPliesLeft > 1 && !HasBlackFigureMoveAvoidingMateInOne(g)) continue;
      fails = !OrMate || g->m_shPliesLeft < 1 || !IsMateInOne(g);
    }
    if (fails) continue;
    out[0] = moves[i];
    return 1;
  }
  return 0;
}

}  // namespace

uint8_t FindMoveForcingTakeBack(TChessboard* p, TMove* out) { return FindTakeBack<false>(p, out); }
uint8_t FindMoveForcingTakeBackOrMate(TChessboard* p, TMove* out) { return FindTakeBack<true>(p, out); }
bool CanForceTakeBack(TChessboard* p) {
  TMove list[250];
  return FindMoveForcingTakeBack(p, list) != 0;
}
bool CanForceTakeBackOrMate(TChessboard* p) {
  TMove list[250];
  return FindMoveForcingTakeBackOrMate(p, list) != 0;
}

uint8_t FindSingleReplyAvoidingMateInOne(TChessboard* c, TMove* reply) {
  TMove replies[MaxMoves];
  const uint8_t n = BlackRepliesOrEvasions(c, replies);
  bool legal = false;
  int avoiding = 0;
  for (int i = 0; i < n; ++i) {
    TChessboard* g = ChildOf(c);
    const uint8_t made = MakeBlackMove(g, replies[i], 0);
    if (made == BlackMoveRefused) continue;
    if (made != BlackMoveMade) return 0;
    legal = true;
    if (g->m_shPliesLeft >= 1 && IsMateInOne(g)) continue;
    if (++avoiding > 1) return 0;
    *reply = replies[i];
  }
  if (avoiding == 1) return 1;
  return legal || c->m_nBlackCheck != NoSquare ? 2 : 0;
}

bool HasMateByQuietThreats(TChessboard* p, uint16_t depth) {
  if (p->m_shPliesLeft <= 1 || depth <= 1) return IsMateInOne(p);
  if (!HasBoardStack(p)) return false;
  TMove moves[MaxMoves];
  const uint8_t n = solvers::WhiteMovesOrEvasions(p, moves);
  for (int i = 0; i < n; ++i) {
    TChessboard* c = ChildOf(p);
    if (!MakeWhiteMove(c, moves[i])) continue;
    const uint8_t bk = c->BlackKingSquare();
    if (bk >= 64 || HasBlackKingFlightSquare(c, FileOf(bk), RankOf(bk))) continue;
    bool heavyMoves = false;
    if (c->m_aCounts[CntBlackRooks] + c->m_aCounts[CntBlackQueens] != 0)
      for (int s = 0; s < 64 && !heavyMoves; ++s)
        heavyMoves = (c->m_aBoard[s] & 0x88) == 0x88 && CanBlackPieceMove(c, FileOf(s), RankOf(s));
    if (heavyMoves || c->m_nBlackCheck != NoSquare) continue;
    if (ThreatensMateInOne(c) <= 0) continue;
    TMove parry{};
    const uint8_t answer = FindSingleReplyAvoidingMateInOne(c, &parry);
    if (answer == 0) continue;
    if (answer == 2) return true;
    if (p->m_aBoard[parry.to] != Empty) continue;
    TChessboard* g = ChildOf(c);
    if (MakeBlackMove(g, parry, 0) != BlackMoveMade) continue;
    if (IsLineRepetition(g)) continue;
    if (HasMateByQuietThreats(g, static_cast<uint16_t>(depth - 2))) return true;
  }
  return false;
}
