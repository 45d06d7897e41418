#include "search/predicates/WhiteThreatMoves.h"

#include <cstring>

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
#include "search/solvers/SmallDepthSolvers.h"
#include "search/sorters/MovePatterns.h"
#include "problems/WorkArea.h"

int CountMaterial(const uint8_t* c, bool white) {
  const int b = white ? 0 : 1;
  return 9 * c[CntWhiteQueens + b] + 5 * c[CntWhiteRooks + b] + 3 * c[CntWhiteBishops + b] + 3 * c[CntWhiteKnights + b] +
         c[CntWhitePawns + b];
}

bool CouldWhiteTakeBlackQueen(TChessboard* p) {
  const uint8_t* c = p->m_aCounts;
  if (!(c[CntWhiteRooks] + c[CntWhiteQueens]) || !c[CntBlackQueens]) return false;
  if (c[CntBlackQueens] + c[CntBlackRooks] + c[CntBlackBishops] + c[CntBlackKnights] > 4) return false;
  for (uint8_t s = 0; s < 64; ++s)
    if (p->m_aBoard[s] == BQ && WhiteCanCaptureOn(p, FileOf(s), RankOf(s))) return true;
  return false;
}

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
    if (child->m_shPliesLeft <= 2 || CountMaterial(child->m_aCounts, false) >= CountMaterial(child->m_aCounts, true)) continue;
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
      if (!CanBlackTakeUnitOn(child, threats[i].to)) {
        TSquareSet men{};
        keep = ListBlackMenWithUnrefutedMove(child, &men) == 1 && men.m_nCount == 1 &&
               men.m_aSquares[0] == child->BlackKingSquare();
      }
    }
    if (keep) out[listed++] = threats[i];
  }
  return listed;
}

namespace {

bool IsDefendedByBlack(const TChessboard* p, int s) { return IsSquareAttackedByBlack(p, FileOf(s), RankOf(s)); }

// The pawn on pawn lets a white rook through by the pawn-structure rules: the answer goes
// straight to the rook trial (true) or is the pawn's square at once (false, *direct set).
bool NeedsRookTrial(const TChessboard* p, int pawn, bool* direct) {
  *direct = false;
  int first = -1, second = -1;
  for (int s = 0; s < 64; ++s) {
    if (p->m_aBoard[s] != BP || s == pawn) continue;
    if (first < 0) first = s;
    else if (second < 0) second = s;
  }
  if (first >= 0 && RankOf(first) <= 1) return true;
  const int pf = FileOf(pawn), pr = RankOf(pawn);
  for (const int f : {pf - 1, pf + 1}) {
    if (f < 0 || f > 7 || p->At(f, 2) != BP || IsWhitePiece(p->At(f, 1))) continue;
    if (IsDefendedByBlack(p, SquareOf(f, 2)) || (second >= 0 && second < 24)) return true;
  }
  const int kf = p->m_nBlackKingFile;
  if (kf > 7) {
    if (HasBlackPawnWithCoveredPromotion(p, pf)) return true;
    *direct = true;
    return false;
  }
  if (kf == pf) return *direct = true, false;
  const int step = kf > pf ? 1 : -1;
  int men = 0;
  bool loose = true;
  for (int f = pf + step; f != kf; f += step) {
    const PieceCode c = p->At(f, pr);
    if (c == Empty) continue;
    ++men;
    loose = IsBlackPiece(c) && !IsDefendedByBlack(p, SquareOf(f, pr));
  }
  if (men == 0 || (men == 1 && loose)) return *direct = true, false;
  if (!HasBlackPawnWithCoveredPromotion(p, pf)) return *direct = true, false;
  return true;
}

// White's threat moves after the rook came to the pawn's square: one wins outright.
bool HasWinningThreatAfterRook(TChessboard* w) {
  TMove threats[MaxMoves];
  const uint8_t n = ListWhiteThreatMoves(w, 0, threats);
  for (uint8_t i = 0; i < n; ++i) {
    TChessboard* c = CopyToChildSlot(w);
    TMove made = threats[i];
    if (!MakeWhiteMove(c, &made)) continue;
    const uint8_t t = threats[i].to;
    if (CanBlackCaptureOnSquareAvoidingMateInOne(c, FileOf(t), RankOf(t))) continue;
    if (!IsBlackMatedAfterEveryReply(c)) continue;
    if (CanBlackGuardSquareAvoidingMateInOne(c, t)) continue;
    const bool check = c->m_nBlackCheck != NoSquare;
    if (check ? !IsBlackMatedAfterEveryReply(c) : !ThreatensMateInOneAfterPass(c)) continue;
    const uint8_t found = c->m_pWorkArea ? c->m_pWorkArea->m_FoundMove.to : NoSquare;
    if (!CanBlackReplyGuardSquare(c, found, t)) return true;
  }
  return false;
}

}  // namespace

uint8_t TryRookOnBlockingPawnSquare(TChessboard* p, uint8_t square) {
  if (square >= 64 || !(p->m_aCounts[CntWhiteRooks])) return 0;
  int pawn = -1;
  for (int r = RankOf(square); r <= 6 && pawn < 0; ++r) {
    const PieceCode c = p->At(FileOf(square), r);
    if (c == Empty) continue;
    if (c != BP) return 0;
    pawn = SquareOf(FileOf(square), r);
  }
  if (pawn < 0 || IsDefendedByBlack(p, pawn)) return 0;
  bool direct;
  if (!NeedsRookTrial(p, pawn, &direct) && direct) return static_cast<uint8_t>(pawn);
  if (!p->WhiteToMove() && p->m_nBlackCheck != NoSquare) return static_cast<uint8_t>(pawn);
  if (p->m_nWhiteCheck != NoSquare) return 0;
  const bool trackedValid = p->m_aTracked[TrkValid] != 0 && p->m_aTracked[TrkRook1] < 64 && p->m_aBoard[p->m_aTracked[TrkRook1]] == WR;
  int rook = trackedValid ? p->m_aTracked[TrkRook1] : -1;
  for (int s = 0; s < 64 && rook < 0; ++s)
    if (p->m_aBoard[s] == WR) rook = s;
  if (rook < 0) return 0;
  // The rook stands on the pawn's square for the test; the pawn is off the board and counted out.
  TChessboard saved;
  std::memcpy(static_cast<void*>(&saved), p, sizeof saved);
  p->m_aBoard[pawn] = WR;
  p->m_aBoard[rook] = Empty;
  --p->m_aCounts[CntBlackPawns];
  if (p->m_aTracked[TrkRook1] == rook) p->m_aTracked[TrkRook1] = static_cast<uint8_t>(pawn);
  bool wins;
  const uint8_t bk = p->BlackKingSquare();
  const bool checks = bk < 64 && (FileOf(bk) == FileOf(pawn) || RankOf(bk) == RankOf(pawn)) &&
                      IsPathClear(p, static_cast<uint8_t>(pawn), bk);
  if (checks) {
    TChessboard* b = p;
    if (p->WhiteToMove()) {
      b = CopyToChildSlot(p);
      ForceWhitePass(b);
    }
    b->m_nBlackCheck = static_cast<uint8_t>(pawn);
    wins = !CanBlackEscapeCheck(b);
  } else if (p->WhiteToMove()) {
    wins = HasWinningThreatAfterRook(p);
  } else {
    TChessboard* w = CopyToChildSlot(p);
    wins = MakeBlackPass(w) == BlackMoveMade && HasWinningThreatAfterRook(w);
  }
  std::memcpy(static_cast<void*>(p), &saved, sizeof saved);
  return wins ? static_cast<uint8_t>(pawn) : 0;
}
