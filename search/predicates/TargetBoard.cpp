#include "search/predicates/TargetBoard.h"

#include <algorithm>
#include <cstddef>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/Evasions.h"
#include "board/KingZone.h"
#include "board/MoveGen.h"
#include "problems/WorkArea.h"
#include "search/PlainSearch.h"
#include "search/heuristics/NodeHeuristics.h"
#include "search/moves/MakeMove.h"
#include "search/nodes/MateSearchCore.h"
#include "search/predicates/PieceReachTests.h"
#include "search/predicates/ShortSolves.h"

namespace {

bool IsBlackPawn(PieceCode c) { return IsBlackPiece(c) && KindOf(c) == KindPawn; }

// The pattern record: four queen squares, three rook squares, a ply byte, then the board.
constexpr size_t PatternQueenSquares = 0, PatternRookSquares = 4, PatternBoard = 8;
static_assert(offsetof(TZugzwangTriangleRecord, m_aPatternBoard) == PatternBoard);

bool IsInRange(const uint8_t* squares, int count, int s) {
  for (int i = 0; i < count; ++i)
    if (squares[i] == s) return true;
  return false;
}

bool IsPairOf(PieceCode a, PieceCode b, PieceCode man) { return (a == man && b == Empty) || (a == Empty && b == man); }

// How many more knights, bishops, rooks and queens of one colour the target has.
int MissingFigures(const TChessboard* p, const TChessboard* t, bool white) {
  static constexpr int White[4] = {CntWhiteKnights, CntWhiteBishops, CntWhiteRooks, CntWhiteQueens};
  static constexpr int Black[4] = {CntBlackKnights, CntBlackBishops, CntBlackRooks, CntBlackQueens};
  int sum = 0;
  for (int i = 0; i < 4; ++i) {
    const int k = white ? White[i] : Black[i];
    if (t->m_aCounts[k] > p->m_aCounts[k]) sum += t->m_aCounts[k] - p->m_aCounts[k];
  }
  return sum;
}

// Squares file by file, each file from the 1st rank up.
template <typename Visit>
void ForEachSquareByFile(Visit visit) {
  for (int f = 0; f < 8; ++f)
    for (int r = 0; r < 8; ++r) visit(static_cast<uint8_t>(SquareOf(f, r)));
}

bool IsSetEmpty(const TSquareSet* s) { return s == nullptr || s->m_nCount == 0; }

// A white man reaching the target by a move scores -128 (as the signed score byte).
constexpr uint8_t ScoreReachesTarget = 128;

}  // namespace

bool MatchesStoredPattern(const TChessboard* p, const void* pattern) {
  if (p->m_aCounts[CntWhiteQueens] != 1 || p->m_aCounts[CntBlackRooks] == 0) return false;
  const uint8_t* record = static_cast<const uint8_t*>(pattern);
  const uint8_t* stored = record + PatternBoard;
  for (int s = 0; s < 64; ++s) {
    const PieceCode c = p->m_aBoard[s], q = stored[s];
    if (c == q) continue;
    if ((IsBlackPawn(c) || IsBlackPawn(q)) && !(c == WQ && IsBlackPawn(q))) continue;
    if (IsInRange(record + PatternQueenSquares, 4, s) && IsPairOf(c, q, WQ)) continue;
    if (IsInRange(record + PatternRookSquares, 3, s) && IsPairOf(c, q, BR)) continue;
    return false;
  }
  return true;
}

uint8_t ListWhiteUnitsOffTarget(const TChessboard* p, const TChessboard* t, const TSquareSet* inSet, TSquareSet* out) {
  const int missing = MissingFigures(p, t, true);
  if (missing > 0) return static_cast<uint8_t>(missing);
  ForEachSquareByFile([&](uint8_t s) {
    const PieceCode c = p->m_aBoard[s];
    if (!IsWhitePiece(c) || t->m_aBoard[s] == c) return;
    if (KindOf(c) == KindPawn) {
      if (!IsSetEmpty(inSet)) {
        for (int i = 0; i < inSet->m_nCount; ++i)
          if (CanBlackPawnReachSquare(t, FileOf(s), RankOf(s), inSet->m_aSquares[i])) return;
      } else {
        for (uint8_t b = 0; b < 64; ++b)
          if (IsBlackPawn(p->m_aBoard[b]) && CanBlackPawnReachSquare(t, FileOf(s), RankOf(s), b)) return;
      }
    }
    AddSquareToSet(out, s);
  });
  return 0;
}

uint8_t ListBlackUnitsOffTarget(const TChessboard* p, const TChessboard* t, const TSquareSet* inSet, TSquareSet* out) {
  const int missing = MissingFigures(p, t, false);
  if (missing > 0) return static_cast<uint8_t>(missing);
  TSquareSet w{};
  if (inSet) w = *inSet;
  ForEachSquareByFile([&](uint8_t s) {
    const PieceCode c = p->m_aBoard[s];
    if (!IsBlackPiece(c) || t->m_aBoard[s] == c) return;
    if (KindOf(c) == KindPawn && w.m_nCount > 0) {
      for (int i = 0; i < w.m_nCount; ++i) {
        const uint8_t e = w.m_aSquares[i];
        if (IsBlackPawn(p->m_aBoard[e]) || !CanBlackPawnReachSquare(t, FileOf(s), RankOf(s), e)) continue;
        RemoveSquareFromSet(&w, i);
        return;
      }
    }
    AddSquareToSet(out, s);
  });
  return 0;
}

bool MatchesTargetBoard(const TChessboard* p, const PieceCode target[64], const TSquareSet* inSet) {
  const bool anySet = !IsSetEmpty(inSet);
  const uint8_t bk = p->BlackKingSquare();
  auto ruleA = [&](int s) { return anySet || (bk < 64 && KingDistance(s, bk) >= 3); };
  auto ruleS = [&](int s) { return anySet ? IsSquareInSet(inSet, static_cast<uint8_t>(s)) : ruleA(s); };
  for (int s = 0; s < 64; ++s) {
    const PieceCode c = p->m_aBoard[s], t = target[s];
    if (c == t) continue;
    bool fine = false;
    if (c == Empty) {
      if (IsBlackPawn(t)) fine = ruleS(s);
      else if (t == WP) fine = s != p->m_LastMove.from && ruleA(s);
    } else if (KindOf(c) == KindPawn) {
      if (t == Empty || t == WP) fine = ruleA(s);
      else if (IsBlackPawn(t)) fine = ruleS(s);
    }
    if (!fine) return false;
  }
  return true;
}

void SortMovesTowardTargetBoard(TChessboard* p, TMove* moves, uint8_t count, const PieceCode target[64],
                                const TSquareSet* inSet) {
  for (uint8_t i = 0; i < count; ++i) {
    TMove& m = moves[i];
    TChessboard* child = CopyToChildSlot(p);
    TMove made = m;
    if (!MakeWhiteMove(child, &made)) {
      m.score = static_cast<uint8_t>(ScoreDrop);
      continue;
    }
    if (MatchesTargetBoard(child, target, inSet)) {
      m.score = ScoreReachesTarget;
      continue;
    }
    const int f = FileOf(m.to), r = RankOf(m.to);
    int score = IsSquareAttackedByBlack(child, f, r) && !IsSquareAttackedByWhite(child, f, r) ? 10 : 0;
    if (child->m_nBlackCheck != NoSquare) score -= 5;
    m.score = static_cast<uint8_t>(static_cast<int8_t>(score));
  }
  std::stable_sort(moves, moves + count, [](const TMove& a, const TMove& b) { return a.SignedScore() < b.SignedScore(); });
}

bool CanForceTargetBoard(TChessboard* p, uint16_t plies, const PieceCode target[64], const TSquareSet* inSet,
                         uint8_t castlingMoves, uint8_t quickerMate) {
  TMove moves[MaxMoves];
  if (plies % 2 == 0) {
    const uint8_t n = GenerateBlackReplies(p, moves);
    for (uint8_t i = 0; i < n; ++i) {
      const TMove m = moves[i];
      const PieceCode moving = p->m_aBoard[m.from];
      const bool capture = !m.IsPass() && (p->m_aBoard[m.to] != Empty || (KindOf(moving) == KindPawn && FileOf(m.from) != FileOf(m.to)));
      TChessboard* child = CopyToChildSlot(p);
      TMove made = m;
      const uint8_t verdict = MakeBlackMove(child, &made);
      if (verdict == BlackMoveNoMate) return false;
      if (verdict == BlackMoveRefused) continue;
      const bool refutes = capture || !CanForceTargetBoard(child, static_cast<uint16_t>(plies - 1), target, inSet, castlingMoves, quickerMate);
      if (refutes && !(quickerMate && LookForQuickerMateBySetting(child))) return false;
    }
    return true;
  }
  const uint8_t n = plies > 1 && castlingMoves ? GenerateWhiteMoves(p, moves) : GenerateWhiteMovesOrEvasions(p, moves);
  SortMovesTowardTargetBoard(p, moves, n, target, inSet);
  for (uint8_t i = 0; i < n; ++i) {
    if (IsStopPendingForMe(p)) return false;
    TChessboard* child = CopyToChildSlot(p);
    TMove made = moves[i];
    if (!MakeWhiteMove(child, &made)) continue;
    if (MatchesTargetBoard(child, target, inSet)) return true;
    if (plies > 1) {
      if (CanForceTargetBoard(child, static_cast<uint16_t>(plies - 1), target, inSet, castlingMoves, quickerMate)) return true;
      continue;
    }
    const uint8_t bk = child->BlackKingSquare();
    if (child->m_nBlackCheck != NoSquare && !CanBlackEscapeCheck(child)) return true;
    if (child->m_shPliesLeft > 1 && bk < 64 && !HasBlackKingFlightSquare(child, FileOf(bk), RankOf(bk)) &&
        AreAllBlackRepliesQuicklyMated(child))
      return true;
  }
  return false;
}
