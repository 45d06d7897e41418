#include "search/predicates/BlackMoveCount.h"

#include <cstdlib>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/Evasions.h"
#include "board/FirstAttackers.h"
#include "board/Legality.h"
#include "search/PositionProbes.h"
#include "search/moves/Trials.h"
#include "search/predicates/DiscoveredLines.h"
#include "search/predicates/TrialMoves.h"

namespace {

// The first occupied square from (file, rank) + step onwards; NoSquare off the board.
uint8_t FirstOccupiedFrom(const TChessboard* p, int file, int rank, int df, int dr) {
  if (!df && !dr) return NoSquare;
  for (int f = file + df, r = rank + dr; IsOnBoard(f, r); f += df, r += dr)
    if (p->At(f, r) != Empty) return static_cast<uint8_t>(SquareOf(f, r));
  return NoSquare;
}

bool SharesLine(int a, int b) {
  const int df = FileOf(a) - FileOf(b), dr = RankOf(a) - RankOf(b);
  return a != b && (!df || !dr || std::abs(df) == std::abs(dr));
}

// The discovering piece of a black move that checks only by opening a line onto w.
uint8_t DiscoveringPiece(TChessboard* p, const TMove& m, int w) {
  const int f = m.from, t = m.to;
  const bool enPassant = p->m_aBoard[f] == BP && FileOf(f) != FileOf(t) && p->m_aBoard[t] == Empty;
  if (!enPassant) return FirstOccupiedFrom(p, FileOf(f), RankOf(f), Sign(FileOf(f) - FileOf(w)), Sign(RankOf(f) - RankOf(w)));
  if (SharesLine(f, w)) {
    const uint8_t q = FirstOccupiedFrom(p, FileOf(f), RankOf(f), Sign(FileOf(f) - FileOf(w)), Sign(RankOf(f) - RankOf(w)));
    if (q != NoSquare && DoesPieceAttackSquareIgnoring(p, w, q, f)) return q;
  }
  // The line opened by the captured pawn (rank of f, file of t).
  return FirstOccupiedFrom(p, FileOf(t), RankOf(f), Sign(FileOf(t) - FileOf(w)), Sign(RankOf(f) - RankOf(w)));
}

bool IsDefendedByBlackAfter(TChessboard* p, int square, const TMove& m) {
  uint8_t found = 0;
  return FindBlackAttackerAfterMove(p, FileOf(square), RankOf(square), &found, m);
}

bool CountsAsPlay(TChessboard* p, const TMove& m, int w) {
  if (m.IsPass()) return true;
  const int f = m.from, t = m.to;
  const bool castling = p->m_aBoard[f] == BK && std::abs(t - f) == 2;
  const int c = castling ? (t > f ? t - 1 : t + 1) : t;
  const bool direct = DoesPieceAttackSquareAfterMove(p, w, c, m);
  const bool discovered = !castling && DoesBlackMoveDiscoverAttack(p, m, static_cast<uint8_t>(w));
  if (direct && discovered) return KingDistance(w, t) > 1 || IsDefendedByBlackAfter(p, t, m);
  if (!direct && !discovered) return true;
  const int k = direct ? c : DiscoveringPiece(p, m, w);
  if (k >= 64) return true;
  {
    TTrialMoveScope trial(p, m);
    p->m_LastMove = m;
    uint8_t capturer = 0;
    if (FindUnpinnedWhitePieceAttacker(p, FileOf(k), RankOf(k), &capturer)) return false;
  }
  return KingDistance(w, k) > 1 || IsDefendedByBlackAfter(p, k, m);
}

}  // namespace

uint8_t CountBlackMovesExceptLosingChecks(TChessboard* p) {
  if (p->WhiteToMove() && p->m_nWhiteCheck != NoSquare) return 1;
  TMove moves[MaxMoves];
  const uint8_t n = FilterLegalBlackMoves(p, moves, GenerateBlackReplies(p, moves));
  const int w = p->WhiteKingSquare();
  if (w >= 64) return n;
  uint8_t count = 0;
  for (uint8_t i = 0; i < n; ++i)
    if (CountsAsPlay(p, moves[i], w)) ++count;
  return count;
}
