#include "search/predicates/ForcingMoves.h"

#include <algorithm>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/Evasions.h"
#include "board/FirstAttackers.h"
#include "board/KingFlight.h"
#include "board/Legality.h"
#include "board/LineGeometry.h"
#include "board/MoveGen.h"
#include "search/RestrictedMoves.h"
#include "search/moves/MakeMove.h"
#include "search/moves/MateInOne.h"
#include "search/moves/PromotionStopper.h"
#include "search/predicates/BlackCaptures.h"
#include "search/predicates/CaptureTests.h"
#include "search/predicates/EnPrise.h"
#include "search/predicates/PassThreats.h"
#include "search/predicates/SolverPredicates.h"
#include "search/predicates/TrialMoves.h"

namespace {

int Material(const TChessboard* p, bool white) {
  const uint8_t* c = p->m_aCounts;
  const int b = white ? 0 : 1;
  return 3 * (c[CntWhiteKnights + b] + c[CntWhiteBishops + b]) + 5 * c[CntWhiteRooks + b] + 9 * c[CntWhiteQueens + b] +
         c[CntWhitePawns + b];
}

int BlackFigures(const TChessboard* p) {
  const uint8_t* c = p->m_aCounts;
  return c[CntBlackKnights] + c[CntBlackBishops] + c[CntBlackRooks] + c[CntBlackQueens];
}

// White could have taken a black queen instead of playing the move: the king next to it on a
// square Black does not attack, or an unpinned piece. In check, a piece counts for the checking
// queen and (sweep form off) for a queen between a single checker and the king.
bool CouldWhiteTakeBlackQueen(TChessboard* p, bool sweep) {
  const int wk = p->WhiteKingSquare();
  const uint8_t check = p->m_nWhiteCheck;
  for (int q = 0; q < 64; ++q) {
    if (p->m_aBoard[q] != BQ) continue;
    if (wk < 64 && KingDistance(wk, q) == 1) {
      TLiftedManScope lifted(p, static_cast<uint8_t>(wk));
      if (!IsSquareAttackedByBlack(p, FileOf(q), RankOf(q))) return true;
    }
    const bool between = !sweep && check < 64 && wk < 64 && IsSquareBetween(static_cast<uint8_t>(q), check, static_cast<uint8_t>(wk));
    const bool counts = check == NoSquare || check == q || between;
    uint8_t attacker = 0;
    if (counts && FindUnpinnedWhitePieceAttacker(p, FileOf(q), RankOf(q), &attacker)) return true;
  }
  return false;
}

// After a capture on t: White threatens only mate in one when Black wins the capturer back or
// (with enPassant) may take the double-stepped pawn en passant.
bool OnlyMateInOneAfterCapture(TChessboard* child, const TChessboard* p, const TMove& m, bool enPassant) {
  const uint8_t t = m.to;
  const int bk = child->BlackKingSquare();
  if (bk < 64 && KingDistance(bk, t) == 1) {
    TLiftedManScope lifted(child, static_cast<uint8_t>(bk));
    if (!IsSquareCoveredByWhite(child, FileOf(t), RankOf(t))) return true;
  }
  uint8_t attacker = 0;
  if (FindUnpinnedBlackPieceAttacker(child, FileOf(t), RankOf(t), &attacker)) return true;
  if (enPassant && p->m_aBoard[m.from] == WP && RankOf(m.from) == 1 && RankOf(t) == 3) {
    for (const int df : {-1, 1}) {
      const int f = FileOf(t) + df;
      if (f < 0 || f > 7 || child->At(f, 3) != BP) continue;
      if (!IsBlackEnPassantIllegal(child, MakeMove(static_cast<uint8_t>(SquareOf(f, 3)), static_cast<uint8_t>(t - 8)))) return true;
    }
  }
  return false;
}

// The sweep form lists no capture onto a pin line, asks no en-passant question and drops a
// move once Black's material is not behind.
bool IsForcing(TChessboard* p, TChessboard* child, const TMove& m, bool sweep) {
  const uint8_t t = m.to;
  PieceCode captured = p->m_aBoard[t];
  if (captured == Empty && p->m_aBoard[m.from] == WP && FileOf(m.from) != FileOf(t)) captured = BP;
  if (child->m_nBlackCheck != NoSquare || HasBlackExactlyOneMove(child)) return true;
  if (!sweep && captured != Empty && child->m_aBoard[t] != WP && IsSquareOnWhitePinLine(child, t)) return true;

  bool mateInTwo = false;
  const uint8_t* c = p->m_aCounts;
  if (captured != Empty && c[CntWhiteRooks] + c[CntWhiteQueens] > 0 && BlackFigures(p) <= 4) {
    const bool queenTakeable = PieceValue(captured) <= 3 && c[CntBlackQueens] > 0 && CouldWhiteTakeBlackQueen(p, sweep);
    mateInTwo = !queenTakeable && !OnlyMateInOneAfterCapture(child, p, m, !sweep);
  }
  if (mateInTwo ? ThreatensMateInTwo(child) != 0 : ThreatensMateInOne(child) > 0) return true;

  if (child->m_shPliesLeft <= 2 || Material(child, false) >= Material(child, true)) return false;
  const uint8_t g = CountBlackKingFlightSquares(child);
  const uint8_t v = captured != Empty && (KindOf(captured) != KindPawn || DoesWhiteManStopBlackPromotion(child, t)) ? 1 : 0;
  return g <= v && FindWhitePieceEnPrise(child) == NoSquare && (HasBlackSafeReply(child) != 0) == (g != 0);
}

// White's moves of the sweeps: the evasions in check, else every white man's moves a1 to h8.
uint8_t WhiteSweepMoves(const TChessboard* p, TMove* moves) {
  if (p->m_nWhiteCheck != NoSquare) return GenerateWhiteEvasions(p, moves);
  uint8_t count = 0;
  for (int s = 0; s < 64; ++s)
    if (IsWhitePiece(p->m_aBoard[s]) && count < MaxMoves - 28)
      count = static_cast<uint8_t>(count + GenerateWhitePieceMoves(p, static_cast<uint8_t>(s), moves + count));
  return count;
}

// Black's legal moves: the evasions in check, else every black man's moves a1 to h8 and the
// pass of one-colour play.
uint8_t BlackSweepMoves(TChessboard* p, TMove* moves) {
  return FilterLegalBlackMoves(p, moves, GenerateBlackReplies(p, moves));
}

// Black can take the white man on s in the child: with Black in check by another man only the
// black king, else also an unpinned black piece or, for a pawn that just double-stepped, en passant.
bool CanBlackTakeFollowedFigure(TChessboard* child, int s, const TMove& m, bool doubleStep) {
  const int bk = child->BlackKingSquare();
  if (bk < 64 && KingDistance(bk, s) == 1) {
    TLiftedManScope lifted(child, static_cast<uint8_t>(bk));
    if (!IsSquareCoveredByWhite(child, FileOf(s), RankOf(s))) return true;
  }
  if (child->m_nBlackCheck != NoSquare && child->m_nBlackCheck != s) return false;
  uint8_t attacker = 0;
  if (FindUnpinnedBlackPieceAttacker(child, FileOf(s), RankOf(s), &attacker)) return true;
  if (!doubleStep) return false;
  for (const int df : {-1, 1}) {
    const int f = FileOf(s) + df;
    if (f < 0 || f > 7 || child->At(f, RankOf(s)) != BP) continue;
    if (!IsBlackEnPassantIllegal(child, MakeMove(static_cast<uint8_t>(SquareOf(f, RankOf(s))), static_cast<uint8_t>(m.to - 8)))) return true;
  }
  return false;
}

}  // namespace

bool HasBlackExactlyOneMove(TChessboard* position) {
  TMove moves[MaxMoves];
  return BlackSweepMoves(position, moves) == 1;
}

uint8_t AppendForcingWhiteMoves(TChessboard* p, uint8_t n, TMove* list) {
  TMove moves[MaxMoves];
  const uint8_t count = WhiteSweepMoves(p, moves);
  uint8_t total = n;
  for (uint8_t i = 0; i < count; ++i) {
    const TMove m = moves[i];
    const bool known = std::any_of(list, list + n, [&](const TMove& x) {
      return x.from == m.from && x.to == m.to && x.Promotion() == m.Promotion();
    });
    if (known) continue;
    TChessboard* child = CopyToChildSlot(p);
    if (!MakeWhiteMove(child, m)) continue;
    if (IsForcing(p, child, m, false) && total < MaxMoves) list[total++] = m;
  }
  return total;
}

uint8_t ListForcingWhiteMoves(TChessboard* p, TMove* list) {
  TMove moves[MaxMoves];
  const uint8_t count = WhiteSweepMoves(p, moves);
  uint8_t total = 0;
  for (uint8_t i = 0; i < count; ++i) {
    TChessboard* child = CopyToChildSlot(p);
    if (MakeWhiteMove(child, moves[i]) && IsForcing(p, child, moves[i], true)) list[total++] = moves[i];
  }
  return total;
}

bool IsFigureLostAfterEveryWhiteMove(TChessboard* p, uint8_t square) {
  if (p->m_shPliesLeft <= 1 || square >= 64) return false;
  TMove moves[MaxMoves];
  const uint8_t count = WhiteSweepMoves(p, moves);
  for (uint8_t i = 0; i < count; ++i) {
    const TMove& m = moves[i];
    TChessboard* child = CopyToChildSlot(p);
    if (!MakeWhiteMove(child, m)) continue;
    const bool own = m.from == square && !m.IsPass();
    const int s = own ? m.to : square;
    const PieceCode figure = child->m_aBoard[s];
    if (figure == Empty || KindOf(figure) == KindKing) return false;
    const bool doubleStep = own && p->m_aBoard[m.from] == WP && RankOf(m.from) == 1 && RankOf(m.to) == 3;
    if (CanBlackTakeFollowedFigure(child, s, m, doubleStep)) continue;
    if (own) return false;
    const bool captured = !m.IsPass() && p->m_aBoard[m.to] != Empty;
    if ((captured || !CanBlackWinFigureOnSquare(child, FileOf(m.to), RankOf(m.to))) &&
        !CanBlackSlidersWinOnLineSquare(child, static_cast<uint8_t>(s), m.to))
      return false;
  }
  return true;
}

bool AreAllBlackMovesHangingLineMoves(TChessboard* p) {
  TMove moves[MaxMoves];
  const uint8_t n = BlackSweepMoves(p, moves);
  const int bk = p->BlackKingSquare();
  for (uint8_t i = 0; i < n; ++i) {
    const TMove& m = moves[i];
    const PieceCode mover = p->m_aBoard[m.from];
    if (m.IsPass() || (mover != BR && mover != BQ)) return false;
    const int f = FileOf(m.to), r = RankOf(m.to);
    {
      TLiftedManScope lifted(p, m.from);
      if (IsSquareAttackedByBlackPieces(p, f, r)) return false;
    }
    uint8_t attackers[64];
    if (bk < 64 && KingDistance(bk, m.to) == 1 && ListWhiteAttackersWithXRays(p, f, r, attackers) < 2) return false;
  }
  return true;
}

bool AreAllBlackRepliesPunished(TChessboard* p) {
  TMove moves[MaxMoves];
  const uint8_t n = BlackSweepMoves(p, moves);
  for (uint8_t i = 0; i < n; ++i) {
    TMove m = moves[i];
    const PieceCode mover = p->m_aBoard[m.from];
    TChessboard* child = CopyToChildSlot(p);
    const uint8_t made = m.IsPass() ? MakeBlackPass(child) : MakeBlackMove(child, &m);
    if (made == BlackMoveRefused) continue;
    if (made == BlackMoveNoMate) return false;
    if (mover == BK) {
      if (!IsMateInOne(child)) return false;
    } else if (mover != BR && mover != BQ) {
      return false;
    } else if (!CanWhiteCaptureOn(child, FileOf(m.to), RankOf(m.to))) {
      return false;
    }
  }
  return true;
}
