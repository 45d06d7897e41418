#include "search/predicates/WhiteThreatMoves.h"

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/Evasions.h"
#include "board/FirstAttackers.h"
#include "board/KingFlight.h"
#include "board/MoveGen.h"
#include "search/RestrictedMoves.h"
#include "search/moves/GuardingMoves.h"
#include "search/moves/MakeMove.h"
#include "search/moves/MateInOne.h"
#include "search/moves/PromotionStopper.h"
#include "board/SquareSets.h"
#include "search/predicates/BlackTrialCounts.h"
#include "search/predicates/CaptureTests.h"
#include "search/predicates/EnPrise.h"
#include "search/predicates/PassThreats.h"
#include "search/predicates/TrialMoves.h"
#include "search/predicates/WhiteLinePieces.h"

namespace {

int Material(const uint8_t* c, bool white) {
  const int b = white ? 0 : 1;
  return 9 * c[CntWhiteQueens + b] + 5 * c[CntWhiteRooks + b] + 3 * c[CntWhiteBishops + b] + 3 * c[CntWhiteKnights + b] +
         c[CntWhitePawns + b];
}

// Before the move: White could take a black queen (the queen-capture case of the threat test).
bool CouldWhiteTakeBlackQueen(TChessboard* p) {
  const uint8_t* c = p->m_aCounts;
  if (!(c[CntWhiteRooks] + c[CntWhiteQueens]) || !c[CntBlackQueens]) return false;
  if (c[CntBlackQueens] + c[CntBlackRooks] + c[CntBlackBishops] + c[CntBlackKnights] > 4) return false;
  for (uint8_t s = 0; s < 64; ++s)
    if (p->m_aBoard[s] == BQ && WhiteCanCaptureOn(p, FileOf(s), RankOf(s))) return true;
  return false;
}

}  // namespace

uint8_t ListWhiteThreatMoves(TChessboard* p, int, TMove* out) {
  TMove moves[MaxMoves];
  const uint8_t n = GenerateWhiteMovesOrEvasions(p, moves);
  const bool queenCase = CouldWhiteTakeBlackQueen(p);
  int listed = 0;
  for (int i = 0; i < n; ++i) {
    const TMove& m = moves[i];
    const PieceCode mover = p->m_aBoard[m.from];
    PieceCode captured = p->m_aBoard[m.to];
    if (mover == WP && captured == Empty && FileOf(m.from) != FileOf(m.to)) captured = BP;
    TChessboard* child = CopyToChildSlot(p);
    TMove made = m;
    if (!MakeWhiteMove(child, &made)) continue;
    if (child->m_nBlackCheck == NoSquare) {
      bool threat;
      if (queenCase && captured != Empty && PieceValue(captured) <= 3)
        threat = ThreatensMateInOne(child) > 0;
      else if (CanBlackTakeUnitOn(child, m.to))
        threat = ThreatensMateInOne(child) > 0;
      else
        threat = ThreatensMateInTwo(child) != 0;
      if (threat) {
        out[listed++] = m;
        continue;
      }
    }
    if (child->m_shPliesLeft <= 2 || Material(child->m_aCounts, false) >= Material(child->m_aCounts, true)) continue;
    const uint8_t f = CountBlackKingFlightSquares(child);
    const bool figure = captured != Empty && captured != BP;
    const uint8_t q = figure || (captured == BP && DoesWhiteManStopBlackPromotion(child, m.to)) ? 1 : 0;
    if (f > q || FindWhitePieceEnPrise(child) != NoSquare) continue;
    if ((HasBlackSafeReply(child) != 0) == (f != 0)) out[listed++] = m;
  }
  return static_cast<uint8_t>(listed);
}

bool HasSafeOrMatingThreatMove(TChessboard* p) {
  TMove moves[MaxMoves];
  const uint8_t n = ListWhiteThreatMoves(p, 0, moves);
  for (int i = 0; i < n; ++i) {
    TChessboard* child = CopyToChildSlot(p);
    TMove made = moves[i];
    if (!MakeWhiteMove(child, &made)) continue;
    if (child->m_nBlackCheck == NoSquare ? !CanBlackTakeUnitOn(child, moves[i].to) : !CanBlackEscapeCheck(child)) return true;
  }
  return false;
}

bool HasWhiteThreatMoveWithUncapturableMan(TChessboard* p) {
  TMove moves[MaxMoves];
  const uint8_t n = ListWhiteThreatMoves(p, 0, moves);
  for (int i = 0; i < n; ++i) {
    const uint8_t t = moves[i].to;
    TChessboard* child = CopyToChildSlot(p);
    TMove made = moves[i];
    if (!MakeWhiteMove(child, &made)) continue;
    const uint8_t check = child->m_nBlackCheck, bk = child->BlackKingSquare();
    if (check == NoSquare) {
      if (!CanBlackTakeUnitOn(child, t)) return true;
    } else if (check == DoubleCheck) {
      if (bk >= 64 || KingDistance(bk, t) > 1 || IsSquareCoveredByWhiteIgnoring(child, FileOf(t), RankOf(t), bk)) return true;
    } else if (!CanBlackTakeUnitOn(child, check)) {
      return true;
    }
  }
  return false;
}

bool ThreatensMateInOneAfterPass(TChessboard* p) {
  TChessboard* child = PassOnChildCopy(p);
  return child && IsMateInOne(child);
}

bool CanBlackReplyGuardSquare(TChessboard* p, uint8_t guarded, uint8_t stop) {
  TMove moves[MaxMoves];
  const uint8_t n = GenerateBlackReplies(p, moves);
  for (int i = 0; i < n; ++i) {
    if (moves[i].to == stop) return false;
    TChessboard* child = CopyToChildSlot(p);
    const uint8_t made = MakeBlackMove(child, moves[i], 0);
    if (made == BlackMoveRefused) continue;
    if (made == BlackMoveNoMate) return true;
    uint8_t attacker = NoSquare;
    if (FindUnpinnedBlackPieceAttacker(child, FileOf(guarded), RankOf(guarded), &attacker)) return true;
    TChessboard* pass = CopyToChildSlot(child);
    if (!ForceWhitePass(pass)) continue;
    TMove guards[PieceMoveCapacity];
    if (ListBlackMovesGuardingSquare(pass, moves[i].to, guarded, guards)) return true;
  }
  return false;
}

uint8_t ListWhiteMovesLeavingOnlyBlackKingMobile(TChessboard* p, TMove* out) {
  TMove threats[MaxMoves];
  const uint8_t n = ListWhiteThreatMoves(p, 0, threats);
  uint8_t listed = 0;
  for (uint8_t i = 0; i < n; ++i) {
    TChessboard* child = CopyToChildSlot(p);
    TMove made = threats[i];
    if (!MakeWhiteMove(child, &made)) continue;
    bool keep;
    if (child->m_nBlackCheck != NoSquare) {
      keep = !CanBlackEscapeCheck(child);
    } else {
      keep = false;
      if (!IsWhiteUnitCapturable(child, threats[i].to)) {
        TSquareSet men{};
        keep = ListBlackMenWithUnrefutedMove(child, &men) == 1 && men.m_nCount == 1 &&
               men.m_aSquares[0] == child->BlackKingSquare();
      }
    }
    if (keep) out[listed++] = threats[i];
  }
  return listed;
}
