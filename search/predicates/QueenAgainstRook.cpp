#include "search/predicates/QueenAgainstRook.h"

#include <algorithm>
#include <cstdlib>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/Evasions.h"
#include "board/FirstAttackers.h"
#include "board/MoveGen.h"
#include "search/moves/MakeMove.h"
#include "search/predicates/CaptureTests.h"

namespace {

// The black pawn on from may move to to (pinned pawns only along the black king's file).
bool MayPawnStep(const TChessboard* p, int from, int to) {
  return !IsBlackPiecePinnedOffLine(p, static_cast<uint8_t>(from), static_cast<uint8_t>(to));
}

}  // namespace

uint8_t FindWhiteQueenSquare(const TChessboard* p) {
  if (p->m_aTracked[TrkValid] == 1 && p->m_aTracked[TrkQueen] < 64 && p->m_aBoard[p->m_aTracked[TrkQueen]] == WQ)
    return p->m_aTracked[TrkQueen];
  for (uint8_t s = 0; s < 64; ++s)
    if (p->m_aBoard[s] == WQ) return s;
  return NoSquare;
}

uint8_t CanWhiteCaptureAfterEveryReply(TChessboard* p, uint8_t s) {
  TMove replies[MaxMoves];
  const uint8_t n = GenerateBlackReplies(p, replies);
  bool anyLegal = false;
  for (uint8_t i = 0; i < n; ++i) {
    TChessboard* child = CopyToChildSlot(p);
    TMove reply = replies[i];
    const uint8_t verdict = MakeBlackMove(child, &reply);
    if (verdict == BlackMoveRefused) continue;
    if (verdict == BlackMoveNoMate) return 0;
    anyLegal = true;
    const uint8_t target = replies[i].from == s ? replies[i].to : s;
    if (!CanWhiteCaptureOn(child, FileOf(target), RankOf(target))) return 0;
  }
  return anyLegal || p->m_nBlackCheck != NoSquare ? 1 : 0;
}

bool IsWhiteQueenSafeAfterMove(TChessboard* p) {
  const uint8_t q = FindWhiteQueenSquare(p);
  if (q >= 64) return false;
  const uint8_t king = p->BlackKingSquare();
  const bool covered = king >= 64 || KingDistance(king, q) != 1 || IsSquareCoveredByWhiteIgnoring(p, FileOf(q), RankOf(q), king);
  const uint8_t check = p->m_nBlackCheck;
  if (check != NoSquare && check != q) return covered;
  uint8_t attacker = NoSquare;
  return covered && !FindUnpinnedBlackPieceAttacker(p, FileOf(q), RankOf(q), &attacker);
}

uint8_t CanBlackPawnAttackSquareByPush(const TChessboard* p, uint8_t q) {
  const int qf = FileOf(q), qr = RankOf(q);
  if (qr >= 5) return 0;
  for (int side = -1; side <= 1; side += 2) {
    const int f = qf + side;
    if (f < 0 || f > 7) continue;
    const int from = SquareOf(f, qr + 2);
    if (p->m_aBoard[from] == BP && p->m_aBoard[from - 8] == Empty && MayPawnStep(p, from, from - 8)) return 1;
    if (qr == 3) {
      const int top = SquareOf(f, 6);
      if (p->m_aBoard[top] == BP && p->m_aBoard[top - 8] == Empty && p->m_aBoard[top - 16] == Empty && MayPawnStep(p, top, top - 16))
        return 1;
    }
  }
  return 0;
}

uint8_t ScoreAndSortQueenMoves(TChessboard* p, TMove* moves, uint8_t count) {
  uint8_t legal = 0;
  for (uint8_t i = 0; i < count; ++i) {
    TMove& m = moves[i];
    const bool takesRook = p->m_aBoard[m.to] == BR;
    TChessboard* child = CopyToChildSlot(p);
    TMove made = m;
    if (!MakeWhiteMove(child, &made)) {
      m.score = static_cast<uint8_t>(ScoreDrop);
      continue;
    }
    ++legal;
    int score = 0;
    const uint8_t check = child->m_nBlackCheck;
    if (check != NoSquare && !CanBlackEscapeCheck(child)) {
      score = -128;
    } else if (takesRook && (child->m_aCounts[CntWhiteQueens] == 0 || IsWhiteQueenSafeAfterMove(child))) {
      score = -64;
    } else if (check == DoubleCheck || (check != NoSquare && check == FindWhiteQueenSquare(child) && IsWhiteQueenSafeAfterMove(child))) {
      score = -32;
    }
    m.score = static_cast<uint8_t>(static_cast<int8_t>(score));
  }
  std::stable_sort(moves, moves + count, [](const TMove& a, const TMove& b) { return a.SignedScore() < b.SignedScore(); });
  return legal;
}
