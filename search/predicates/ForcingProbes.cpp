#include "search/predicates/ForcingProbes.h"

#include <cstdlib>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/Evasions.h"
#include "board/Legality.h"
#include "board/MoveGen.h"
#include "search/PositionProbes.h"
#include "search/moves/MakeMove.h"
#include "search/moves/MateInOne.h"
#include "board/KingFlight.h"
#include "search/predicates/CaptureTests.h"
#include "search/predicates/EnPrise.h"
#include "board/HeuristicBits.h"
#include "search/FixedDepthSolvers.h"
#include "search/solvers/EscapeTests.h"
#include "search/solvers/SmallDepthSolvers.h"
#include "search/solvers/SolverMoves.h"
#include "search/predicates/LinesAndPins.h"
#include "search/predicates/MovesOntoSquare.h"
#include "search/predicates/ReplyTrials.h"
#include "search/predicates/TrialMoves.h"
#include "search/predicates/WhiteLinePieces.h"
#include "search/solvers/FigureProbes.h"

namespace {

// The white slider uncovered on the black king when the man on m.from leaves its line; 255 none.
uint8_t LineDiscoveringChecker(const TChessboard* p, const TMove& m) {
  const uint8_t bk = p->BlackKingSquare();
  if (bk >= 64 || !AreOnOneLine(m.from, bk) || !IsPathClear(p, m.from, bk)) return NoSquare;
  const int df = Sign(FileOf(m.from) - FileOf(bk)), dr = Sign(RankOf(m.from) - RankOf(bk));
  const int sf = FileOf(m.to) - FileOf(m.from), sr = RankOf(m.to) - RankOf(m.from);
  if (sf * dr == sr * df) return NoSquare;  // stays on the line
  const uint8_t beyond = FirstPieceOnRay(p, FileOf(m.from), RankOf(m.from), df, dr);
  if (beyond == NoSquare) return NoSquare;
  const bool straight = df == 0 || dr == 0;
  return straight ? (IsWhiteLineMover(p->m_aBoard[beyond]) ? beyond : NoSquare)
                  : (IsWhiteDiagonalMover(p->m_aBoard[beyond]) ? beyond : NoSquare);
}

bool NextToBlackKing(const TChessboard* p, uint8_t s) {
  const uint8_t bk = p->BlackKingSquare();
  return bk < 64 && KingDistance(bk, s) == 1;
}

// The moved man checks the black king from its destination (the position before the move).
bool ChecksFromDestination(const TChessboard* p, const TMove& m) {
  const uint8_t bk = p->BlackKingSquare();
  if (bk >= 64) return false;
  PieceCode c = p->m_aBoard[m.from];
  if (c == WP && RankOf(m.to) == 7) c = static_cast<PieceCode>(WhiteBit | (m.Promotion() ? m.Promotion() : KindQueen));
  const int df = FileOf(bk) - FileOf(m.to), dr = RankOf(bk) - RankOf(m.to);
  switch (c) {
    case WP: return dr == 1 && std::abs(df) == 1;
    case WN: return std::abs(df * dr) == 2;
    case WB:
    case WR:
    case WQ: {
      const bool straight = df == 0 || dr == 0, diagonal = std::abs(df) == std::abs(dr);
      if ((c == WB && !diagonal) || (c == WR && !straight) || (c == WQ && !straight && !diagonal)) return false;
      return IsPathClearIgnoring(p, m.to, bk, m.from);
    }
    default: return false;
  }
}

bool Add(TMove* out, uint8_t& n, const TMove& m) {
  out[n++] = m;
  return n == 2;
}

}  // namespace

namespace nodetests {

uint8_t ListSafeWhiteMoves(TChessboard* p, TMove* out) {
  TMove moves[MaxMoves];
  uint8_t n = 0;
  if (p->m_nWhiteCheck != NoSquare) {
    const uint8_t k = GenerateWhiteEvasions(p, moves);
    for (int i = 0; i < k; ++i) {
      const TMove m = moves[i];
      const bool enPassant = p->m_aBoard[m.from] == WP && p->m_aBoard[m.to] == Empty && FileOf(m.to) != FileOf(m.from);
      const bool discovers = enPassant ? DoesMoveUncoverBlackKing(p, m) : LineDiscoveringChecker(p, m) != NoSquare;
      if (discovers) {
        TChessboard* child = CopyToChildSlot(p);
        TMove made = m;
        if (!MakeWhiteMove(child, &made)) continue;
        if (NextToBlackKing(child, m.to) && !IsSquareAttackedByWhite(child, FileOf(m.to), RankOf(m.to))) continue;
        if (Add(out, n, m)) return n;
        continue;
      }
      if (p->m_aBoard[m.from] == WK || CanBlackCaptureOnWithout(p, FileOf(m.to), RankOf(m.to), m.from)) continue;
      if (ChecksFromDestination(p, m) && Add(out, n, m)) return n;
    }
    return n;
  }
  const uint8_t k = GenerateWhiteMoves(p, moves);
  for (int i = 0; i < k; ++i) {
    const TMove m = moves[i];
    const PieceCode c = p->m_aBoard[m.from];
    const bool pawnToEmpty = c == WP && p->m_aBoard[m.to] == Empty;
    const bool enPassant = pawnToEmpty && FileOf(m.to) != FileOf(m.from);
    const bool castling = c == WK && std::abs(FileOf(m.to) - FileOf(m.from)) == 2;
    const uint8_t checker = enPassant ? FindDiscoveredCheckerAfterPawnMove(p, m) : LineDiscoveringChecker(p, m);
    if (checker == NoSquare && !castling && !pawnToEmpty) {
      // A king step must also leave the king unattacked (next to the black king included).
      const bool legal = c == WK ? !IsSquareAttackedByBlackIgnoring(p, FileOf(m.to), RankOf(m.to), m.from)
                                 : IsMoveFreeOfPin(p, true, m.from, m.to);
      if (legal && !CanBlackCaptureOnWithout(p, FileOf(m.to), RankOf(m.to), m.from) && Add(out, n, m)) return n;
      continue;
    }
    TChessboard* child = CopyToChildSlot(p);
    TMove made = m;
    if (!MakeWhiteMove(child, &made)) continue;
    if (NextToBlackKing(child, m.to) && !IsSquareAttackedByWhite(child, FileOf(m.to), RankOf(m.to))) continue;
    const uint8_t check = child->m_nBlackCheck;
    bool skip;
    if (check == DoubleCheck)
      skip = checker < 64 && NextToBlackKing(child, checker) && !IsSquareAttackedByWhite(child, FileOf(checker), RankOf(checker));
    else if (check < 64)
      skip = IsWhiteUnitCapturable(child, check);
    else
      skip = IsWhiteUnitCapturable(child, m.to);
    if (!skip && Add(out, n, m)) return n;
  }
  return n;
}

}  // namespace nodetests

bool DoesEveryWhiteMoveFreeKingOrLoseMan(TChessboard* p) {
  // The trials below go three plies deep into the board stack.
  if (p->m_shPliesLeft < 3) return false;
  TMove moves[MaxMoves];
  const uint8_t n = GenerateWhiteMovesOrEvasions(p, moves);
  for (int i = 0; i < n; ++i) {
    TChessboard* child = CopyToChildSlot(p);
    TMove made = moves[i];
    if (!MakeWhiteMove(child, &made)) continue;
    const uint8_t bk = child->BlackKingSquare();
    if (CountBlackKingFlightSquares(child) != 0 && HasBlackKingMoveAvoidingMateInOne(child, bk)) continue;
    if (LossOfMovedWhiteMan(child, 1) != 0) continue;
    return false;
  }
  return true;
}

namespace {

// The reply position g (White to move) allows a short mate.
bool AllowsShortMate(TChessboard* g) {
  const uint16_t plies = g->m_shPliesLeft;
  if (plies == 0) return false;
  if (plies == 1) return IsMateInOne(g);
  if (plies <= 3) return IsMateInTwo(g);
  if (solvers::HasBoardStack(g) && IsMateInTwo(solvers::ClampedCopy(g, plies, 3))) return true;
  return FindMateInFewMovesDeep(g);
}

}  // namespace

uint8_t FindWhiteMoveForcingShortMate(TChessboard* p, TMove* out) {
  if (!solvers::HasBoardStack(p) || p->m_shPliesLeft < 2) return 0;
  const TMove previous = p->m_LastMove;
  const bool known = p->m_pParent && previous.from != previous.to;
  TMove moves[MaxMoves];
  const uint8_t n = GenerateWhiteMovesOrEvasions(p, moves);
  for (int i = 0; i < n; ++i) {
    const bool forces = DoesWhiteMoveWithstandReplies(p, moves[i], [&](TChessboard* g, const TMove& r, uint8_t verdict) {
      if (verdict == BlackMoveNoMate) return true;
      if (known && r.from == previous.to && r.to == previous.from) return false;
      if (known && r.to == previous.from && g->m_shPliesLeft > 1) {
        const bool escapes = (g->m_nHeur & SH_SEASNAKE) && g->m_shPliesLeft >= 4 ? HasBlackFigureMoveAvoidingQuickMate(g)
                                                                                : HasBlackFigureMoveAvoidingMateInOne(g);
        if (!escapes) return false;
      }
      return !AllowsShortMate(g);
    });
    if (forces) {
      out[0] = moves[i];
      return 1;
    }
  }
  return 0;
}

bool ThreatensMateAfterBlackPass(TChessboard* p) {
  if (p->WhiteToMove() || p->m_nBlackCheck != NoSquare) return false;
  TChessboard* child = PassOnChildCopy(p);
  return child && (IsMateInOne(child) || CanFigureMateInOne(child));
}

bool HasForcingWhiteMoveToSquare(TChessboard* p, uint8_t square) {
  if (p->m_shPliesLeft <= 1 || square >= 64) return false;
  TMove moves[MaxMoves];
  const uint8_t n = ListLegalWhiteMovesToSquare(p, square, moves);
  for (int i = 0; i < n; ++i) {
    TChessboard* child = CopyToChildSlot(p);
    TMove made = moves[i];
    if (!MakeWhiteMove(child, &made)) continue;
    if (child->m_nBlackCheck == NoSquare) {
      TChessboard* pass = PassOnChildCopy(child);
      if (!pass || !IsMateInOne(pass)) continue;
    }
    if (IsWhiteUnitCapturable(child, square)) continue;
    if (IsBlackMatedAfterEveryReply(child)) return true;
  }
  return false;
}
