#include "search/predicates/ShortSolves.h"

#include <vector>

#include "board/Evasions.h"
#include "board/Legality.h"
#include "board/MoveGen.h"
#include "search/MateProbes.h"
#include "search/moves/MakeMove.h"
#include "search/moves/MateInOne.h"
#include "problems/WorkArea.h"
#include "search/predicates/QuickMateProbes.h"
#include "search/predicates/TrialMoves.h"
#include "search/solvers/SmallDepthSolvers.h"

bool IsMateWithinThreePlies(TChessboard* p) {
  if (p->m_shPliesLeft <= 3) return IsMateInTwo(p);
  TChessboard* copy = CopyToChildSlot(p);
  copy->m_pParent = p->m_pParent;
  copy->m_shPliesLeft = 3;
  return IsMateInTwo(copy);
}

namespace {

bool IsReplySolved(TChessboard* position, const TMove& reply) {
  TChessboard* child = CopyToChildSlot(position);
  TMove move = reply;
  if (MakeBlackMove(child, &move) != BlackMoveMade) return true;
  const bool mate = child->m_shPliesLeft <= 1 ? IsMateInOne(child) : IsMateWithinThreePlies(child);
  return mate || FindMateInFewMoves(child);
}

}  // namespace

uint8_t CountUnsolvedBlackReplies(TChessboard* position, TMove* replies, uint8_t count) {
  uint8_t kept = 0;
  for (int i = 0; i < count; ++i) {
    const TMove reply = replies[i];
    if (!IsReplySolved(position, reply)) replies[kept++] = reply;
  }
  return kept;
}

bool HasWhiteMoveLeavingOnlyGivenEscape(TChessboard* position, uint8_t from, uint8_t to) {
  TMove moves[MaxMoves];
  const uint8_t n = GenerateWhiteMoves(position, moves);
  for (int i = 0; i < n; ++i) {
    TChessboard* child = CopyToChildSlot(position);
    TMove move = moves[i];
    if (!MakeWhiteMove(child, &move)) continue;
    TMove replies[MaxMoves];
    uint8_t count = ListBlackFullReplies(child, replies);
    count = FilterLegalBlackMoves(child, replies, count);
    if (!count) {
      if (child->m_nBlackCheck != NoSquare) return true;
      continue;
    }
    if (CountUnsolvedBlackReplies(child, replies, count) == 1 && replies[0].from == from && replies[0].to == to)
      return true;
  }
  return false;
}

bool DidWhiteThreatenQuickMateBefore(TChessboard* position, TChessboard* ancestor) {
  if (!ancestor || ancestor->m_nBlackCheck != NoSquare || !ancestor->m_pWorkArea) return false;
  // The positions of the line below the ancestor, kept whole so that the line is the same
  // afterwards byte for byte.
  std::vector<TChessboard*> line;
  for (TChessboard* p = position; p != ancestor; p = p->m_pParent) {
    if (!p || line.size() >= static_cast<size_t>(BoardStackSize)) return false;
    line.push_back(p);
  }
  std::vector<TChessboard> saved;
  saved.reserve(line.size());
  for (const TChessboard* p : line) saved.push_back(*p);
  TSolverWorkArea* area = ancestor->m_pWorkArea;
  const uint16_t passPlies = static_cast<uint16_t>(ancestor->m_shPliesLeft - 1);
  const uint16_t plyValue = passPlies < BoardStackSize ? area->m_ashPlyValue[passPlies] : 0;

  bool threat = false;
  if (TChessboard* pass = PassOnChildCopy(ancestor)) {
    if (IsMateInOne(pass))
      threat = true;
    else if (pass->m_shPliesLeft > 1)
      threat = IsMateWithinThreePlies(pass) || FindMateInFewMoves(pass);
  }

  for (size_t i = 0; i < line.size(); ++i) *line[i] = saved[i];
  if (passPlies < BoardStackSize) area->m_ashPlyValue[passPlies] = plyValue;
  return threat;
}

bool AreAllBlackRepliesQuicklyMated(TChessboard* position) {
  TMove replies[MaxMoves];
  const uint8_t n = GenerateBlackReplies(position, replies);
  bool anyLegal = false;
  for (uint8_t i = 0; i < n; ++i) {
    TChessboard* child = CopyToChildSlot(position);
    TMove move = replies[i];
    const uint8_t made = MakeBlackMove(child, &move);
    if (made == BlackMoveRefused) continue;
    if (made == BlackMoveNoMate) return false;
    anyLegal = true;
    const bool mate = child->m_shPliesLeft <= 1 ? IsMateInOne(child) : IsMateWithinThreePlies(child);
    if (!mate) return false;
  }
  return anyLegal || position->m_nBlackCheck != NoSquare;
}
