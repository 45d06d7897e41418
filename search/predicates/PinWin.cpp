#include "search/predicates/PinWin.h"

#include <cstdlib>
#include <initializer_list>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/Legality.h"
#include "board/LineGeometry.h"
#include "board/Lines.h"
#include "board/MoveGen.h"
#include "search/PositionProbes.h"
#include "search/SearchServices.h"
#include "search/moves/MakeMove.h"
#include "search/predicates/CaptureTests.h"
#include "search/predicates/CapturesAndExchange.h"
#include "search/predicates/InPlaceTrials.h"
#include "search/predicates/LinesAndPins.h"
#include "search/predicates/PinProbes.h"
#include "search/predicates/SafeCheckAfterMove.h"
#include "search/predicates/TrialMoves.h"
#include "search/predicates/WhitePiecesNearBlackKing.h"

namespace {

bool IsWhiteFigure(PieceCode c) { return c != Empty && IsWhitePiece(c); }
bool IsBlackFigure(PieceCode c) { return c != Empty && !IsWhitePiece(c); }

// Every listed interposition fails: a move of the pinned figure itself is ignored; an
// unguarded interposing man fails, a guarded one only when White wins it by exchange after
// the white move and the interposition.
bool DoAllInterpositionsFail(TChessboard* p, uint8_t figure, const TMove& white, const TMove* list, uint8_t n) {
  for (uint8_t i = 0; i < n; ++i) {
    const TMove& m = list[i];
    if (m.from == figure) continue;
    const int f = FileOf(m.to), r = RankOf(m.to);
    bool guarded;
    {
      TLiftedManScope lifted(p, m.from);
      guarded = IsSquareAttackedByBlack(p, f, r);
    }
    if (!guarded) continue;
    if (IsSquareAttackedByWhite(p, f, r) && CanWhiteWinFigureAfterTwoMoves(p, f, r, white, m)) continue;
    return false;
  }
  return true;
}

// Step 10: the pinning move checks, or no black interposition between t and the figure holds.
bool DoesPinningMoveWin(TChessboard* p, uint8_t figure, uint8_t from, uint8_t t) {
  const TMove pin = MakeMove(from, t);
  if (DoesWhiteMoveGiveCheck(p, pin)) return true;
  TMove list[MaxMoves];
  const uint8_t n = ListBlackInterpositionsAfterMoveFromTo(p, t, figure, from, t, list);
  return DoAllInterpositionsFail(p, figure, pin, list, n);
}

// Step 9: every safe black guard of the figure after the pinning move can be met by a white
// pawn coming to attack the figure (and, for a guard between t and the king on a diagonal, by a
// safe pawn step that gives the pinned figure no safe check).
bool ArePawnAnswersEnough(TChessboard* p, uint8_t figure, uint8_t from, uint8_t t, bool diagonal) {
  TMove guards[MaxMoves];
  const uint8_t n = ListSafeBlackGuardMovesAfterMoveFromTo(p, figure, from, t, guards);
  if (n == 0) return true;
  TChessboard* child = CopyToChildSlot(p);
  if (!MakeWhiteMove(child, MakeMove(from, t))) return true;
  const uint8_t bk = p->BlackKingSquare();
  for (uint8_t i = 0; i < n; ++i) {
    const TMove& g = guards[i];
    if (!CanWhitePawnComeToAttackSquareAfterMove(child, figure, t, bk, g)) return false;
    if (!IsSquareBetween(g.to, t, bk)) continue;
    if (RankOf(bk) <= RankOf(t) || KingDistance(g.to, t) == 1) return false;
    if (!diagonal) continue;
    const int x = SquareOf(FileOf(g.to) + Sign(FileOf(t) - FileOf(g.to)), RankOf(g.to) + Sign(RankOf(t) - RankOf(g.to)));
    if (!CanWhitePawnStepOntoSquareSafely(child, static_cast<uint8_t>(x))) return false;
    const TMove pawn = FindWhitePawnMoveOntoSquare(child, static_cast<uint8_t>(x));
    if (CanBlackFigureGiveSafeCheckAfterWhiteMove(child, figure, pawn)) return false;
  }
  return true;
}

// Step 8, the single guard by the black king: with the pinner lifted and the king's move
// played, White can still occupy the figure's square safely.
bool CanWhiteAnswerKingGuard(TChessboard* p, uint8_t figure, uint8_t from, const TMove& kingMove) {
  TLiftedManScope lifted(p, from);
  TTrialMoveScope trial(p, kingMove);
  return HasSafeWhiteMoveOntoSquare(p, FileOf(figure), RankOf(figure));
}

// Step 12: the white figure on t steps off the line and uncovers the pin.
bool CanUncoverPin(TChessboard* p, uint8_t figure, uint8_t t, int df, int dr, bool diagonal) {
  const uint8_t mover =
      diagonal ? FindWhiteDiagonalMoverOnRay(p, FileOf(t), RankOf(t), df, dr) : FindWhiteLineMoverOnRay(p, FileOf(t), RankOf(t), df, dr);
  if (mover == NoSquare) return false;
  TMove moves[MaxMoves];
  uint8_t n = GenerateWhitePieceMoves(p, t, moves);
  n = FilterLegalWhiteMoves(p, moves, n);
  const bool minor = PieceValue(p->m_aBoard[figure]) <= 3;
  for (uint8_t i = 0; i < n; ++i) {
    const TMove& mv = moves[i];
    if (mv.to == figure || IsSquareBetween(mv.to, mover, figure)) continue;
    uint8_t u = FindWhiteSliderUncoveredByMove(p, mv, figure);
    if (u == NoSquare) u = mover;
    if (!DoesWhiteMoveGiveCheck(p, mv)) {
      TMove list[MaxMoves];
      const uint8_t m = ListBlackInterpositionsAfterMoveFromTo(p, u, figure, mv.from, mv.to, list);
      if (!DoAllInterpositionsFail(p, figure, mv, list, m)) continue;
    }
    if (minor && CanBlackCaptureOnWithoutAfterWhiteMove(p, FileOf(figure), RankOf(figure), mv, u)) continue;
    return true;
  }
  return false;
}

bool HasBishopOnSquareColour(const TChessboard* p, uint8_t square) {
  const int colour = (FileOf(square) + RankOf(square)) & 1;
  for (int s = 0; s < 64; ++s)
    if (p->m_aBoard[s] == WB && ((FileOf(s) + RankOf(s)) & 1) == colour) return true;
  return false;
}

}  // namespace

bool CanWhiteWinPieceByPin(TChessboard* p, uint8_t figure, uint8_t) {
  const uint8_t bk = p->BlackKingSquare();
  if (figure >= 64 || bk == NoSquare || !IsBlackFigure(p->m_aBoard[figure]) || !IsOnLineAndClear(p, figure, bk)) return false;
  const PieceCode code = p->m_aBoard[figure];
  const int df = Sign(FileOf(figure) - FileOf(bk)), dr = Sign(RankOf(figure) - RankOf(bk));
  const bool diagonal = df && dr;
  const uint8_t* counts = p->m_aCounts;
  // 1. Material for a pin of this kind of line.
  if (!diagonal) {
    if (code == BR || (!counts[CntWhiteQueens] && !counts[CntWhiteRooks])) return false;
  } else {
    if (code == BB || (!counts[CntWhiteBishops] && !counts[CntWhiteQueens])) return false;
    if (!counts[CntWhiteQueens] && !HasBishopOnSquareColour(p, bk)) return false;
  }
  const bool queen = code == BQ;
  const uint8_t value = PieceValue(code);
  // 2. The walk beyond the figure.
  for (int f = FileOf(figure) + df, r = RankOf(figure) + dr; IsOnBoard(f, r); f += df, r += dr) {
    const uint8_t t = static_cast<uint8_t>(SquareOf(f, r));
    const PieceCode there = p->m_aBoard[t];
    if (IsWhiteFigure(there)) return CanUncoverPin(p, figure, t, df, dr, diagonal);
    // 3. The movers that can reach t; the first plays the pin.
    uint8_t movers[64];
    uint8_t count = diagonal ? ListWhiteBishopsReachingSquare(p, f, r, movers) : ListWhiteRooksReachingSquare(p, f, r, movers);
    count = static_cast<uint8_t>(count + ListWhiteQueensReachingSquare(p, f, r, movers + count));
    bool wins = false;
    if (count) {
      const uint8_t from = movers[0];
      bool open = true;
      // 4. Guards of t.
      uint8_t list[AttackerListCapacity];
      bool pinnedGuardsCount = false;
      if (queen && count == 1) {
        const uint8_t white = ListWhiteAttackersWithXRays(p, f, r, list);
        if (white <= 1) open = false;
        pinnedGuardsCount = white == 2 && (list[0] & AttackerSquareMask) == p->WhiteKingSquare();
      }
      if (open) {
        const uint8_t black = pinnedGuardsCount ? ListBlackPieceAttackersWithXRays(p, f, r, list)
                                                : ListUnpinnedBlackPieceAttackersWithXRays(p, f, r, list);
        open = black == (queen ? 1 : 0);
      }
      // 5. Legality of the pinning move.
      if (open)
        open = p->m_nWhiteCheck != NoSquare ? !DoesWhiteMoveLeaveKingAttacked(p, from, t) : IsMoveFreeOfPin(p, true, from, t);
      if (open && value <= 3) {
        // 7. A defended minor figure is not won.
        if (CanBlackCaptureOnWithout(p, FileOf(figure), RankOf(figure), from)) open = false;
        // 8 and 9. Black's guards of the pinned figure and White's answers.
        else if (CanWhitePawnComeToAttackSquare(p, figure, t, bk)) open = ArePawnAnswersEnough(p, figure, from, t, diagonal);
        else {
          TMove guards[MaxMoves];
          const uint8_t n = ListBlackGuardMovesAfterWhiteMove(p, figure, from, t, guards);
          if (n > 1) open = false;
          else if (n == 1) {
            if (guards[0].from != bk) open = false;
            else if (AreOnOneLine(guards[0].to, t)) open = CanWhiteAnswerKingGuard(p, figure, from, guards[0]);
          }
        }
      }
      // 10. The final tests of the pinning move.
      wins = open && DoesPinningMoveWin(p, figure, from, t);
    }
    if (wins) return true;
    // 11. A black man ends the walk.
    if (IsBlackFigure(there)) return false;
  }
  return false;
}

bool DoesWhiteMoveLeaveKingAttacked(TChessboard* p, uint8_t from, uint8_t to) {
  TTrialMoveScope trial(p, MakeMove(from, to));
  return !trial.Legal();
}

TMove FindWhitePawnMoveOntoSquare(const TChessboard* p, uint8_t square) {
  const TMove none = MakeMove(0, 0);
  if (square >= 64 || RankOf(square) < 2) return none;
  const int f = FileOf(square), r = RankOf(square);
  const uint8_t flags = r == 7 ? KindQueen : 0;
  if (IsBlackFigure(p->m_aBoard[square])) {
    for (const int side : {-1, 1}) {
      if (f + side < 0 || f + side > 7) continue;
      const uint8_t from = static_cast<uint8_t>(SquareOf(f + side, r - 1));
      if (p->m_aBoard[from] == WP && IsMoveFreeOfPin(p, true, from, square)) return MakeMove(from, square, flags);
    }
    return none;
  }
  if (p->m_aBoard[square] != Empty) return none;
  const uint8_t below = static_cast<uint8_t>(SquareOf(f, r - 1));
  if (p->m_aBoard[below] == WP) return IsMoveFreeOfPin(p, true, below, square) ? MakeMove(below, square, flags) : none;
  const uint8_t home = static_cast<uint8_t>(SquareOf(f, 1));
  if (r == 3 && p->m_aBoard[below] == Empty && p->m_aBoard[home] == WP && IsMoveFreeOfPin(p, true, home, square))
    return MakeMove(home, square);
  return none;
}

uint8_t FindWhiteSliderUncoveredByMove(const TChessboard* p, const TMove& move, uint8_t square) {
  const uint8_t from = move.from;
  if (square >= 64 || !IsOnLineAndClear(p, from, square)) return NoSquare;
  const int df = Sign(FileOf(from) - FileOf(square)), dr = Sign(RankOf(from) - RankOf(square));
  if (move.to != from && AreSquaresCollinear(square, from, move.to)) return NoSquare;
  return df && dr ? FindWhiteDiagonalMoverOnRay(p, FileOf(from), RankOf(from), df, dr)
                  : FindWhiteLineMoverOnRay(p, FileOf(from), RankOf(from), df, dr);
}
