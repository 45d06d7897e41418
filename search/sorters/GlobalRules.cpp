#include "search/sorters/GlobalRules.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/KingFlight.h"
#include "board/Pins.h"
#include "board/SquareSets.h"
#include "search/PositionProbes.h"
#include "search/moves/MakeMove.h"
#include "search/moves/SafeChecks.h"
#include "search/moves/Trials.h"
#include "search/predicates/BlackMobilityCounts.h"
#include "search/predicates/GlobalRuleTests.h"
#include "search/predicates/KingZoneSquares.h"
#include "search/predicates/PawnRaceCount.h"
#include "search/predicates/PawnRaces.h"
#include "search/predicates/StalemateProbes.h"
#include "search/predicates/TrialMoves.h"

namespace {

int WhitePieces(const TChessboard* p) {
  const uint8_t* n = p->m_aCounts;
  return n[CntWhiteQueens] + n[CntWhiteRooks] + n[CntWhiteBishops] + n[CntWhiteKnights];
}
int BlackPieces(const TChessboard* p) {
  const uint8_t* n = p->m_aCounts;
  return n[CntBlackQueens] + n[CntBlackRooks] + n[CntBlackBishops] + n[CntBlackKnights];
}

// The pawn on rank 7 of file f pushes: not pinned against the white king other than along its
// file.
bool MayPawnPush(const TChessboard* p, int f) {
  const uint8_t wk = p->WhiteKingSquare();
  return (wk < 64 && FileOf(wk) == f) || !IsPinnedAgainstWhiteKing(p, f, 6);
}

// Delay for a check: none when the checker can catch the pawn's advance and White can take it.
bool IsCheckDelay(TChessboard* c) {
  const uint8_t check = c->m_nWhiteCheck;
  if (check == DoubleCheck || check >= 64) return true;
  if (KindOf(c->m_aBoard[check]) == KindPawn) return true;
  return !(CanPieceCatchWhitePawnAdvance(c, check) && CanWhiteLegallyCaptureOn(c, check));
}

// A black rook or queen reaches the eighth rank in one move and stays there.
bool DoesBlackMajorReachEighthRank(TChessboard* c) {
  for (uint8_t s = 57; s <= 62; ++s)
    if (c->m_aBoard[s] != Empty) return false;
  const uint8_t bk = c->BlackKingSquare();
  auto reaches = [&](int from, int to) {
    if (to < 56 || to > 63) return false;
    const PieceCode at = c->m_aBoard[to];
    if (IsBlackPiece(at) || at == WK) return false;
    const int sf = (FileOf(to) > FileOf(from)) - (FileOf(to) < FileOf(from));
    for (int s = from + 8 + sf; s != to; s += 8 + sf)
      if (c->m_aBoard[s] != Empty) return false;
    // Pinned pieces stay unless they move along the pin line towards the target.
    const bool alongPin = bk < 64 && sf == 0 && FileOf(bk) == FileOf(from);
    if (!alongPin && IsPinnedAgainstBlackKing(c, FileOf(from), RankOf(from))) return false;
    return !CanWhiteCaptureAfterBlackMove(c, static_cast<uint8_t>(to), MakeMove(static_cast<uint8_t>(from),
                                                                                static_cast<uint8_t>(to)));
  };
  for (const PieceCode kind : {BR, BQ}) {
    for (int s = 0; s < 56; ++s) {
      if (c->m_aBoard[s] != kind || CanWhiteLegallyCaptureOn(c, static_cast<uint8_t>(s))) continue;
      const int f = FileOf(s), up = 7 - RankOf(s);
      if (reaches(s, 56 + f)) return true;
      if (kind == BQ) {
        if (f - up >= 0 && reaches(s, 56 + f - up)) return true;
        if (f + up <= 7 && reaches(s, 56 + f + up)) return true;
      }
    }
  }
  return false;
}

// Delay for a pawn-only White: the black king keeps White's king from its promotion squares.
bool IsPawnOnlyDelay(TChessboard* c) {
  if (WhitePieces(c) != 0 || BlackPieces(c) == 0) return false;
  if (CountBlackKingFlightSquares(c) <= 1) return false;
  if (FindWhitePawnWithLegalPromotion(c) != 0) return false;
  // A catcher of the pawns: White may force the promotion past it (not examined: no delay).
  if (FindBlackPieceCatchingWhitePawn(c) != NoSquare) return false;
  const uint8_t bk = c->BlackKingSquare();
  uint8_t squares[2];
  uint8_t count = 0;
  if (bk < 64 && RankOf(bk) >= 6) {
    const int kf = FileOf(bk);
    for (const int f : {kf - 1, kf + 1}) {
      if (f < 0 || f > 7) continue;
      const uint8_t target = static_cast<uint8_t>(56 + f);
      if (RankOf(bk) == 6) {
        if (c->At(f, 6) == WP && (c->m_aBoard[target] == Empty || IsBlackPiece(c->At(kf, 7))))
          squares[count++] = target;
      } else if (IsBlackPiece(c->m_aBoard[target]) && IsSquareAttackedByWhitePawn(c, f, 7)) {
        squares[count++] = target;
      }
    }
  }
  return !(count > 0 && CanWhiteKingApproachAnySquare(c, count, squares));
}

}  // namespace

bool CanSomeWhitePawnPromoteSafely(TChessboard* c) {
  for (uint8_t s = 48; s < 56; ++s) {
    if (c->m_aBoard[s] != WP) continue;
    for (const int side : {0, -1, 1}) {
      const int f = FileOf(s) + side;
      if (f < 0 || f > 7) continue;
      const uint8_t t = static_cast<uint8_t>(56 + f);
      if (side == 0 ? c->m_aBoard[t] != Empty : !IsBlackPiece(c->m_aBoard[t])) continue;
      const TMove m = MakeMove(s, t, KindQueen);
      TChessboard* child = CopyToChildSlot(c);
      if (!MakeWhiteMove(child, m)) continue;
      if (!CanMovedPieceBeCaptured(c, t, m)) return true;
    }
  }
  return false;
}

bool IsFlankedByPromotingPawns(TChessboard* c) {
  const uint8_t bk = c->BlackKingSquare();
  if (bk >= 64 || RankOf(bk) != 6 || FileOf(bk) == 0 || FileOf(bk) == 7) return false;
  const int kf = FileOf(bk);
  if (IsBlackPiece(c->At(kf, 7))) return false;
  for (const int f : {kf - 1, kf + 1}) {
    if (c->At(f, 6) != WP || c->At(f, 7) != Empty || !MayPawnPush(c, f)) return false;
    if (IsSquareAttackedByBlackPiecesIgnoring(c, f, 7, SquareOf(f, 6))) return false;
  }
  return true;
}

uint8_t FindBlackPieceCatchingWhitePawn(TChessboard* c) {
  for (uint8_t s = 0; s < 64; ++s) {
    const PieceCode u = c->m_aBoard[s];
    if ((u == BB || u == BR || u == BQ || u == BN) && CanPieceCatchWhitePawnAdvance(c, s)) return s;
  }
  return NoSquare;
}

uint16_t EstimateWhitePromotionMoves(TChessboard* c, uint16_t bound) {
  if (c->m_aCounts[CntWhitePawns] == 0) return NoWhitePawnRace;
  const uint16_t p = MinWhitePawnMovesToPromote(c);
  if (p > bound || p <= 1) return p;
  uint32_t e = p;
  // A check delays the pawns. Out of check Black's counterplay is not weighed (no delay).
  if (c->m_nWhiteCheck != NoSquare && IsCheckDelay(c)) ++e;
  if ((c->m_aCounts[CntBlackRooks] || c->m_aCounts[CntBlackQueens]) && DoesBlackMajorReachEighthRank(c) &&
      !IsFlankedByPromotingPawns(c) && !CanSomeWhitePawnPromoteSafely(c))
    ++e;
  if (IsPawnOnlyDelay(c)) ++e;
  return static_cast<uint16_t>(std::min<uint32_t>(e, NoWhitePawnRace));
}

bool DoesPawnRaceRefute(TChessboard* c) {
  const uint8_t bk = c->BlackKingSquare(), wk = c->WhiteKingSquare();
  if (bk >= 64 || wk >= 64 || c->m_shPliesLeft > 13 || c->m_shPliesLeft < 5) return false;
  if (SquareRingTable[bk] == 0) return false;
  const uint8_t* n = c->m_aCounts;
  if (n[CntWhiteQueens] || n[CntWhiteRooks] || n[CntWhiteBishops] + n[CntWhiteKnights] > 2) return false;
  const int blackPieces = BlackPieces(c);
  if (blackPieces < 2 || blackPieces + n[CntBlackPawns] < 4) return false;
  const int kd = KingDistance(bk, wk);
  int flights = -1;
  if (kd <= 2) {
    if (WhitePieces(c) != 0) return false;
    flights = CountBlackKingFlightSquares(c);
    if (flights < 4) return false;
  }
  const uint16_t movesLeft = static_cast<uint16_t>((c->m_shPliesLeft + 1) / 2);
  if (EstimateWhitePromotionMoves(c, movesLeft) < movesLeft) return false;
  if (flights < 0) flights = CountBlackKingFlightSquares(c);
  int bonus = 0;
  if (kd == 3 && CanBlackKingStepTowardWhiteKing(c)) bonus = n[CntWhiteBishops] >= 2 ? 2 : 1;
  const bool pawnBelow = RankOf(bk) >= 1 && c->m_aBoard[bk - 8] == WP &&
                         IsSquareAttackedByWhitePawn(c, FileOf(bk), RankOf(bk) - 1);
  TSquareSet mobile{};
  const int base = (kd == 3 || pawnBelow) && ListMobileBlackFigures(c, &mobile) <= 1 ? 6 : 4;
  return flights >= base + bonus && !HasWhiteSafeDiscoveredCheck(c);
}
