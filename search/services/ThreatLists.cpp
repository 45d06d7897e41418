#include "search/services/ThreatLists.h"

#include <algorithm>

#include "board/Evasions.h"
#include "board/Legality.h"
#include "search/moves/MakeMove.h"
#include "search/moves/MateInOne.h"
#include "board/MoveGen.h"
#include "problems/BoardViewMoves.h"
#include "problems/Problem.h"
#include "registers/AggregatedRegister.h"
#include "registers/RegisterSettings.h"
#include "search/FixedDepthSolvers.h"
#include "problems/SearchGlobals.h"
#include "problems/WorkArea.h"

namespace {


int LegalBlackReplies(TChessboard* p, TMove* out) {
  int n = 0;
  if (p->m_nBlackCheck != NoSquare) {
    n = GenerateBlackEvasions(p, out);
  } else {
    for (int s = 0; s < 64; ++s) {
      if (!IsBlackPiece(p->m_aBoard[s])) continue;
      TMove moves[PieceMoveCapacity];
      const uint8_t count = GenerateBlackPieceMoves(p, static_cast<uint8_t>(s), moves);
      for (int i = 0; i < count && n < MaxMoves - 1; ++i) out[n++] = moves[i];
    }
    if (p->m_nOneColourPlay & 3) {
      const uint8_t k = p->BlackKingSquare();
      out[n++] = MakeMove(k, k, 0);
    }
  }
  return FilterLegalBlackMoves(p, out, static_cast<uint8_t>(n));
}

// White to move in r: mated within (length - 1) / 2 moves by the short solvers (a true answer
// is a proof; deeper mates may be missed).
bool MatedWithin(TChessboard* r, int length) {
  const int moves = (length - 1) / 2;
  if (moves <= 0) return false;
  if (moves == 1 || r->m_shPliesLeft < 3) return IsMateInOne(r);
  if (moves == 2 || r->m_shPliesLeft < 5) {
    if (r->m_shPliesLeft <= 3) return IsMateInTwo(r);
    TChessboard* copy = CopyToChildSlot(r);
    *copy = *r;  // same parent as r, fewer plies
    copy->m_shPliesLeft = 3;
    return IsMateInTwo(copy);
  }
  if (moves == 3) {
    if (r->m_shPliesLeft <= 5) return IsMateInThree(r);
    TChessboard* copy = CopyToChildSlot(r);
    *copy = *r;
    copy->m_shPliesLeft = 5;
    return IsMateInThree(copy);
  }
  // Mates in four are left to the search.
  return false;
}

std::string TextOf(const TChessboard* p, const TMove& m) {
  const PieceCode piece = p->m_aBoard[m.from];
  const bool capture = (p->m_aBoard[m.to] != Empty && m.from != m.to) ||
                       (KindOf(piece) == KindPawn && FileOf(m.from) != FileOf(m.to) && p->m_aBoard[m.to] == Empty);
  char text[16];
  FormatMove(m, text, piece, capture);
  return text;
}

void Append(TThreatMap* map, uint16_t length, const TMove& move, const std::string& text) {
  auto& list = (*map)[length];
  for (const TPlayedMove& r : list)
    if (SameMove(r.m_Move, move)) return;
  list.push_back(TPlayedMove{move, text});
}

}  // namespace

int ListShortMatingMoves(TChessboard* w, uint16_t bound, TThreatMap* map) {
  const int c = std::min<int>(w->m_shPliesLeft, bound);
  if (TChessProblem* problem = w->m_pProblem) {
    const TChessboard* start = problem->GetStartPosition();
    const uint16_t rootPlies = start ? start->m_shPliesAtRoot : w->m_shPliesAtRoot;
    problem->m_TempRegister.ResizeBuckets(
        TemporaryRegisterBucketCount(rootPlies, g_nTempRegMemoryLimitMB, g_bSearchingProblemFile.load()), true);
  }
  TMove moves[MaxMoves];
  const int n = GenerateWhiteMovesOrEvasions(w, moves);
  for (int length = 1; length <= c; length += 2) {
    int listed = 0;
    for (int i = 0; i < n; ++i) {
      TChessboard* child = CopyToChildSlot(w);
      TMove m = moves[i];
      if (!MakeWhiteMove(child, &m)) continue;
      bool mates;
      if (length == 1) {
        mates = child->m_nBlackCheck != NoSquare && !CanBlackEscapeCheck(child);
      } else {
        TMove replies[MaxMoves];
        const int k = LegalBlackReplies(child, replies);
        mates = k > 0 || child->m_nBlackCheck != NoSquare;
        for (int j = 0; j < k && mates; ++j) {
          TChessboard* r = CopyToChildSlot(child);
          const uint8_t verdict = MakeBlackMove(r, &replies[j], 1);
          mates = verdict == BlackMoveMade && MatedWithin(r, length);
        }
        // A reply that leaves White without mating material, or no reply without check
        // (stalemate), rejects the move.
        if (k == 0 && child->m_nBlackCheck == NoSquare) mates = false;
      }
      if (!mates) continue;
      Append(map, static_cast<uint16_t>(length), moves[i], TextOf(w, moves[i]));
      ++listed;
    }
    if (listed) return listed;
  }
  return 0;
}

int ListThreatMatingMoves(TChessboard* b, uint16_t bound, TThreatMap* map) {
  if (b->m_shPliesLeft == 0 || b->m_nBlackCheck != NoSquare) return 0;
  while (bound >= b->m_shPliesLeft && bound >= 2) bound = static_cast<uint16_t>(bound - 2);
  TChessboard* child = CopyToChildSlot(b);
  const uint8_t king = b->BlackKingSquare();
  child->m_LastMove = MakeMove(king, king, 0);
  --child->m_shPliesLeft;
  if (TSolverWorkArea* area = child->m_pWorkArea) area->m_ashPlyValue[child->m_shPliesLeft] = 0;
  child->m_nWhiteCheck = b->m_nWhiteCheck;
  child->m_nBlackCheck = NoSquare;
  return ListShortMatingMoves(child, bound, map);
}

int ListThreatsAfterKeyMove(TChessboard* w, const TMove& move, TThreatMap* map) {
  if (w->m_shPliesLeft <= 1) return 0;
  TChessboard* child = CopyToChildSlot(w);
  TMove m = move;
  if (!MakeWhiteMove(child, &m) || IsMate(child, false)) return 0;
  return ListThreatMatingMoves(child, 7, map);
}
