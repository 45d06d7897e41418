#include "search/predicates/MovesOntoSquare.h"
#include "search/predicates/KingFlights.h"

#include <cstdlib>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/FirstAttackers.h"
#include "board/KingFlight.h"
#include "board/Legality.h"
#include "search/moves/MakeMove.h"
#include "board/MoveGen.h"
#include "search/SearchServices.h"
#include "search/predicates/LinesAndPins.h"
#include "search/predicates/TrialMoves.h"

uint8_t CountBlackKingFlightsAfterMove(TChessboard* p, const TMove& m) {
  TTrialMoveScope trial(p, m);
  return CountBlackKingFlightSquares(p);
}

bool AreSquaresAttackedByWhiteAfterMove(TChessboard* p, const TSquareSet* squares, const TMove& m) {
  TTrialMoveScope trial(p, m);
  for (int i = 0; i < squares->m_nCount; ++i) {
    const int s = squares->m_aSquares[i];
    if (!IsSquareAttackedByWhite(p, FileOf(s), RankOf(s))) return false;
  }
  return true;
}

uint8_t MinBlackKingFlightsAfterPromotion(TChessboard* p) {
  int best = 127;
  auto tryMove = [&](int from, int to) {
    if (!IsMoveFreeOfPin(p, true, static_cast<uint8_t>(from), static_cast<uint8_t>(to))) return;
    const int n = CountBlackKingFlightsAfterMove(p, MakeMove(static_cast<uint8_t>(from), static_cast<uint8_t>(to), KindQueen));
    if (n < best) best = n;
  };
  const uint8_t check = p->m_nWhiteCheck;
  if (check == NoSquare) {
    for (int from = 48; from < 56; ++from) {
      if (p->m_aBoard[from] != WP) continue;
      if (p->m_aBoard[from + 8] == Empty) tryMove(from, from + 8);
      if (FileOf(from) > 0 && IsBlackPiece(p->m_aBoard[from + 7])) tryMove(from, from + 7);
      if (FileOf(from) < 7 && IsBlackPiece(p->m_aBoard[from + 9])) tryMove(from, from + 9);
    }
  } else if (check < 64 && RankOf(check) == 7) {
    const int c = FileOf(check);
    if (c > 0 && p->At(c - 1, 6) == WP) tryMove(SquareOf(c - 1, 6), check);
    if (c < 7 && p->At(c + 1, 6) == WP) tryMove(SquareOf(c + 1, 6), check);
    const int wk = p->WhiteKingSquare();
    if (wk != NoSquare && RankOf(wk) == 7) {
      const int step = Sign(FileOf(wk) - c);
      for (int f = c + step; step && f != FileOf(wk); f += step)
        if (p->At(f, 6) == WP && p->At(f, 7) == Empty) tryMove(SquareOf(f, 6), SquareOf(f, 7));
    }
  }
  return best == 127 ? CountBlackKingFlightSquares(p) : static_cast<uint8_t>(best);
}

uint8_t MinBlackKingFlightsAfterMoves(TChessboard* p, uint8_t target) {
  TMove moves[MaxMoves];
  const uint8_t n = ListLegalWhiteMovesToSquare(p, target, moves);
  uint8_t best = 8;
  for (int i = 0; i < n; ++i) {
    const uint8_t c = CountBlackKingFlightsAfterMove(p, moves[i]);
    if (c < best) best = c;
  }
  return best;
}

uint8_t CountBlackKingFlightsOnChild(TChessboard* p, const TMove& m) {
  TChessboard* child = CopyToChildSlot(p);
  TMove move = m;
  if (p->WhiteToMove()) {
    MakeWhiteMove(child, &move);
  } else if (MakeBlackMove(child, &move, 0) == BlackMoveNoMate) {
    return 8;
  }
  return CountBlackKingFlightSquares(child);
}

bool HasBlackKingFlightNextToSquare(TChessboard* p, uint8_t a) {
  const int bk = p->BlackKingSquare();
  if (bk == NoSquare) return false;
  TLiftedSquareScope king(p, static_cast<uint8_t>(bk));
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      const int f = FileOf(bk) + df, r = RankOf(bk) + dr;
      if ((!df && !dr) || !IsOnBoard(f, r)) continue;
      const int s = SquareOf(f, r);
      if (KingDistance(s, a) != 1 || IsBlackPiece(p->m_aBoard[s])) continue;
      if (!IsSquareCoveredByWhite(p, f, r)) return true;
    }
  return false;
}

bool HasBlackKingFlightNextToSquareAfterMove(TChessboard* p, uint8_t a, const TMove& m) {
  TTrialMoveScope trial(p, m);
  return HasBlackKingFlightNextToSquare(p, a);
}

namespace sorting {

uint8_t ListSafeWhiteMoves(TChessboard* p, TMove* out) {
  TMove moves[256];
  const uint8_t n = GenerateWhiteMoves(p, moves);
  uint8_t kept = 0;
  for (int i = 0; i < n; ++i) {
    TChessboard* child = CopyToChildSlot(p);
    TMove m = moves[i];
    if (!MakeWhiteMove(child, &m)) continue;
    const int to = moves[i].to;
    const int bk = child->BlackKingSquare();
    bool unsafe = false;
    if (bk != NoSquare && KingDistance(bk, to) == 1) {
      TLiftedSquareScope king(child, static_cast<uint8_t>(bk));
      unsafe = !IsSquareCoveredByWhite(child, FileOf(to), RankOf(to));
    }
    const uint8_t check = child->m_nBlackCheck;
    if (!unsafe && (check == NoSquare || check == to)) {
      uint8_t attacker = NoSquare;
      if (FindUnpinnedBlackPieceAttacker(child, FileOf(to), RankOf(to), &attacker)) {
        unsafe = true;
      } else if (child->m_aBoard[to] == WP && RankOf(to) == 3 && moves[i].from == to - 16) {
        for (int side = -1; side <= 1 && !unsafe; side += 2) {
          const int f = FileOf(to) + side;
          if (f < 0 || f > 7 || child->At(f, 3) != BP) continue;
          unsafe = !IsBlackEnPassantIllegal(child, MakeMove(SquareOf(f, 3), static_cast<uint8_t>(to - 8)));
        }
      }
    }
    if (!unsafe) out[kept++] = moves[i];
  }
  return kept;
}

}  // namespace sorting
