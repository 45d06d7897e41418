#include "search/predicates/SafeWhiteMoveTrials.h"

#include <cstdlib>

#include "board/Evasions.h"
#include "board/KingFlight.h"
#include "board/MoveGen.h"
#include "search/PositionTests.h"
#include "search/moves/MakeMove.h"
#include "search/moves/MateInOne.h"
#include "problems/WorkArea.h"
#include "search/predicates/QuickVerdictProbes.h"
#include "search/predicates/TrialMoves.h"
#include "search/predicates/WhiteLinePieces.h"
#include "search/sorters/LineHistory.h"

namespace {

// The white king's step from its square discovers check: the king stands on a clear line of
// the black king, steps off it, and a white slider of that line stands behind it.
bool KingStepDiscoversCheck(const TChessboard* p, const TMove& m) {
  const uint8_t bk = p->BlackKingSquare();
  if (bk >= 64 || !AreOnOneLine(m.from, bk) || !IsPathClear(p, m.from, bk)) return false;
  const int df = Sign(FileOf(m.from) - FileOf(bk)), dr = Sign(RankOf(m.from) - RankOf(bk));
  const int sf = FileOf(m.to) - FileOf(m.from), sr = RankOf(m.to) - RankOf(m.from);
  if (sf * dr == sr * df) return false;  // along the line
  const bool straight = df == 0 || dr == 0;
  for (int f = FileOf(m.from) + df, r = RankOf(m.from) + dr; IsOnBoard(f, r); f += df, r += dr) {
    const PieceCode c = p->At(f, r);
    if (c == Empty) continue;
    return IsWhitePiece(c) && (straight ? (c & KindRook) != 0 : (c & KindBishop) != 0) && KindOf(c) != KindKing &&
           KindOf(c) != KindPawn;
  }
  return false;
}

bool IsKingStep(const TChessboard* p, const TMove& m) {
  return p->m_aBoard[m.from] == WK && std::abs(FileOf(m.to) - FileOf(m.from)) <= 1;
}

}  // namespace

namespace {

uint8_t ListUncapturable(TChessboard* p, TMove* out, bool noRepeat) {
  if (!p->WhiteToMove()) {
    TChessboard* child = PassOnChildCopy(p);
    return child ? ListUncapturable(child, out, false) : 0;
  }
  TMove moves[MaxMoves];
  const uint8_t n = GenerateWhiteMoves(p, moves);
  uint8_t kept = 0;
  for (int i = 0; i < n; ++i) {
    const TMove m = moves[i];
    if (IsKingStep(p, m) && !KingStepDiscoversCheck(p, m)) continue;
    TChessboard* child = CopyToChildSlot(p);
    TMove made = m;
    if (!MakeWhiteMove(child, &made)) continue;
    if (noRepeat && IsAcceptedRepetition(child, FindLineRepetition(child))) continue;
    if (IsWhiteUnitCapturable(child, m.to)) continue;
    const uint8_t checker = child->m_nBlackCheck;
    if (checker < 64 && checker != m.to && IsWhiteUnitCapturable(child, checker)) continue;
    out[kept++] = m;
  }
  return kept;
}

}  // namespace

uint8_t ListUncapturableWhiteMoves(TChessboard* p, TMove* out) { return ListUncapturable(p, out, false); }

uint8_t ListUncapturableWhiteMovesNoRepeat(TChessboard* p, TMove* out) { return ListUncapturable(p, out, true); }

uint8_t FindSingleBlackDefence(TChessboard* p, TMove* out, uint8_t excluded) {
  const uint8_t flights = CountBlackKingFlightSquares(p);
  if (flights > (excluded == NoSquare ? 1 : 2)) return 0;
  TMove replies[MaxMoves];
  int n = 0;
  const bool inCheck = p->m_nBlackCheck != NoSquare;
  if (inCheck) {
    n = GenerateBlackEvasions(p, replies);
  } else {
    for (uint8_t s = 0; s < 64 && n + PieceMoveCapacity <= MaxMoves; ++s)
      if (IsBlackPiece(p->m_aBoard[s])) n += GenerateBlackPieceMoves(p, s, replies + n);
    if ((p->m_nOneColourPlay & 3) && n < MaxMoves) {
      const uint8_t k = p->BlackKingSquare();
      replies[n++] = MakeMove(k, k);
    }
  }
  int defences = 0;
  bool legal = false;
  for (int i = 0; i < n; ++i) {
    if (replies[i].to == excluded) continue;
    TChessboard* child = CopyToChildSlot(p);
    const uint8_t made = MakeBlackMove(child, replies[i], 0);
    if (made == 0) continue;
    if (made == 255) return 0;
    legal = true;
    const bool meetsCheck = replies[i].to == p->m_nBlackCheck || p->m_aBoard[replies[i].from] == BK;
    if (inCheck && !meetsCheck && IsMateInOne(child)) continue;
    if (HasQueenMateAfterBlackBishopMove(child)) continue;
    if (++defences == 2) return 0;
    *out = replies[i];
  }
  if (defences == 1) return 1;
  return inCheck || legal ? 2 : 0;
}

bool FindSafeCaptureWithShortMate(TChessboard* p) {
  TMove captures[MaxMoves];
  int count = 0;
  for (uint8_t s = 0; s < 64; ++s) {
    if (!IsWhitePiece(p->m_aBoard[s])) continue;
    TMove own[PieceMoveCapacity];
    const uint8_t n = GenerateWhitePieceCaptures(p, s, own);
    for (uint8_t i = 0; i < n && count < MaxMoves; ++i) captures[count++] = own[i];
  }
  for (int i = 0; i < count; ++i) {
    TChessboard* child = CopyToChildSlot(p);
    TMove made = captures[i];
    if (!MakeWhiteMove(child, &made)) continue;
    if (IsWhiteUnitCapturable(child, captures[i].to)) continue;
    if (!DoAllBlackRepliesAllowShortMate(child)) continue;
    if (p->m_pWorkArea) p->m_pWorkArea->m_FoundMove = TMove{captures[i].from, captures[i].to, captures[i].flags, 0};
    return true;
  }
  return false;
}
