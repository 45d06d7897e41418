#include "search/sorters/SorterEntryFacts.h"

#include <cstdlib>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/FirstAttackers.h"
#include "board/HeuristicBits.h"
#include "board/KingZone.h"
#include "board/Perft.h"
#include "board/Pins.h"
#include "search/moves/MakeMove.h"
#include "search/predicates/GuardMoves.h"
#include "search/predicates/LoneWhiteMajorCapture.h"
#include "search/predicates/PromotionRatings.h"
#include "search/predicates/ReplySorterTests.h"
#include "search/predicates/SeventhRankPromotion.h"
#include "search/predicates/TrialMoves.h"
#include "search/predicates/WinnableFigures.h"

namespace {

int Material(const TChessboard* p, bool white) {
  const uint8_t* c = p->m_aCounts;
  return white ? 9 * c[CntWhiteQueens] + 5 * c[CntWhiteRooks] + 3 * (c[CntWhiteBishops] + c[CntWhiteKnights]) +
                     c[CntWhitePawns]
               : 9 * c[CntBlackQueens] + 5 * c[CntBlackRooks] + 3 * (c[CntBlackBishops] + c[CntBlackKnights]) +
                     c[CntBlackPawns];
}

// The black pawn on s may move to t as far as a pin goes: a pawn on the move's own line
// through its king is never stopped.
bool PawnMayMove(const TChessboard* p, uint8_t s, uint8_t t) {
  const uint8_t k = p->BlackKingSquare();
  if (k < 64) {
    const int df = FileOf(t) - FileOf(s), dr = RankOf(t) - RankOf(s);
    const int kf = FileOf(k) - FileOf(s), kr = RankOf(k) - RankOf(s);
    // k lies on the line through s and t (either way).
    if (kf * dr == kr * df) return true;
  }
  return !IsPinnedAgainstBlackKing(p, FileOf(s), RankOf(s));
}

// With the pawn on s lifted, White cannot take on t: no king next to it on a square Black does
// not attack (king lifted), no white piece attacker.
bool IsSafeTarget(TChessboard* p, uint8_t s, uint8_t t) {
  TLiftedSquareScope lifted(p, s);
  const uint8_t wk = p->WhiteKingSquare();
  if (wk < 64 && KingDistance(wk, t) == 1 && !IsSquareAttackedByBlackIgnoring(p, FileOf(t), RankOf(t), wk))
    return false;
  uint8_t attacker = NoSquare;
  return !FindUnpinnedWhitePieceAttacker(p, FileOf(t), RankOf(t), &attacker);
}

bool SecondRankPawnPromotes(TChessboard* p, uint8_t s) {
  const int f = FileOf(s);
  const uint8_t check = p->m_nBlackCheck;
  if (check != NoSquare) {
    if (check == DoubleCheck || RankOf(check) != 0 || std::abs(FileOf(check) - f) != 1) return false;
    return IsSafeTarget(p, s, check) && PawnMayMove(p, s, check);
  }
  const uint8_t targets[3] = {static_cast<uint8_t>(s - 8), static_cast<uint8_t>(f > 0 ? s - 9 : NoSquare),
                              static_cast<uint8_t>(f < 7 ? s - 7 : NoSquare)};
  for (int i = 0; i < 3; ++i) {
    const uint8_t t = targets[i];
    if (t >= 64) continue;
    if (i == 0 ? p->m_aBoard[t] != Empty : !IsWhitePiece(p->m_aBoard[t])) continue;
    if (IsSafeTarget(p, s, t) && PawnMayMove(p, s, t)) return true;
  }
  return false;
}

bool ThirdRankPawnPromotes(TChessboard* p, uint8_t s) {
  const int f = FileOf(s);
  const uint8_t wk = p->WhiteKingSquare();
  const uint8_t one = static_cast<uint8_t>(s - 8), two = static_cast<uint8_t>(s - 16);
  if (wk < 64 && RankOf(wk) == 0 && std::abs(FileOf(wk) - f) == 1) {
    TLiftedSquareScope lifted(p, s);
    uint8_t a = NoSquare, b = NoSquare;
    if (IsSquareAttackedByBlack(p, f, 1) && IsSquareAttackedByBlack(p, f, 0) && PawnMayMove(p, s, one) &&
        !FindWhitePieceAttacker(p, f, 1, &a) && !FindWhitePieceAttacker(p, f, 0, &b))
      return true;
  }
  const uint8_t targets[3] = {static_cast<uint8_t>(f > 0 ? s - 9 : NoSquare),
                              static_cast<uint8_t>(f < 7 ? s - 7 : NoSquare), one};
  for (int i = 0; i < 3; ++i) {
    const uint8_t t = targets[i];
    if (t >= 64 || p->m_aBoard[t - 8] != Empty) continue;
    if (i < 2 ? !IsWhitePiece(p->m_aBoard[t]) : p->m_aBoard[t] != Empty) continue;
    if (IsSquareAttackedByWhite(p, FileOf(t), 2)) continue;
    TChessboard* child = CopyToChildSlot(p);
    if (MakeBlackMove(child, MakeMove(s, t), 0) == BlackMoveRefused) continue;
    if (IsSquareAttackedByWhite(child, FileOf(t), RankOf(t))) continue;
    if (CanWhiteMoveToGuardSquare(child, FileOf(t), RankOf(t)) || CanWhitePawnGiveCheck(child)) continue;
    return true;
  }
  return false;
}

bool HasKingFlight(TChessboard* p) {
  const uint8_t k = p->BlackKingSquare();
  return k < 64 && HasBlackKingFlightSquare(p, FileOf(k), RankOf(k));
}

}  // namespace

uint8_t FindBlackPromotionSquare(TChessboard* p) {
  for (uint8_t s = 8; s < 16; ++s)
    if (p->m_aBoard[s] == BP && SecondRankPawnPromotes(p, s)) return s;
  if (p->m_nBlackCheck != NoSquare) return FindBlackPawnPromotingUnhindered(p);
  for (uint8_t s = 16; s < 24; ++s)
    if (p->m_aBoard[s] == BP && ThirdRankPawnPromotes(p, s)) return s;
  return NoSquare;
}

uint8_t ClassifyLoneBlackFigure(const TChessboard* p, uint8_t* square) {
  *square = NoSquare;
  const uint8_t* c = p->m_aCounts;
  if (c[CntBlackQueens] + c[CntBlackRooks] + c[CntBlackBishops] + c[CntBlackKnights] != 1) return 0;
  const PieceCode kind = c[CntBlackRooks] ? BR : c[CntBlackBishops] ? BB : c[CntBlackKnights] ? BN : BQ;
  uint8_t s = 0;
  while (s < 64 && p->m_aBoard[s] != kind) ++s;
  if (s >= 64) return 0;
  *square = s;
  const int f = FileOf(s), r = RankOf(s);
  uint8_t found = NoSquare;
  const bool attacked = FindUnpinnedWhitePieceAttacker(p, f, r, &found);
  const bool defended = FindUnpinnedBlackPieceAttacker(p, f, r, &found);
  const uint8_t wk = p->WhiteKingSquare(), bk = p->BlackKingSquare();
  const bool besideBlackKing = bk < 64 && KingDistance(bk, s) == 1;
  const bool kingReaches = wk < 64 && KingDistance(wk, s) == 1 && !defended && !besideBlackKing;
  if (!attacked && !kingReaches) return 0;
  if (defended) return 1;
  uint8_t list[AttackerListCapacity];
  if (besideBlackKing && ListUnpinnedWhiteAttackersWithXRays(p, f, r, list) <= 1) return 1;
  return 2;
}

bool IsBlackStrong(const TChessboard* p, uint8_t flights) {
  if (flights < 2 || (p->m_nHeur & SH_FINDFORCEDMATE)) return false;
  const int b = Material(p, false), w = Material(p, true);
  return p->m_nHeur != 0 ? b >= (3 * w) / 2 : b >= (4 * w) / 3;
}

int8_t GetBlackKingRingWeight(const TChessboard* p) {
  const uint8_t k = p->BlackKingSquare();
  if (k >= 64) return 0;
  const int ring = SquareRingTable[k];
  if (ring > 0) return static_cast<int8_t>(1 - ring);
  const bool corner = (FileOf(k) == 0 || FileOf(k) == 7) && (RankOf(k) == 0 || RankOf(k) == 7);
  if (p->m_shFlags & 0x8) return corner ? 3 : 1;
  if (p->m_shFlags & 0x2) return corner ? 20 : 12;
  return corner ? 8 : 4;
}

uint8_t FindPromotingWhitePawn(TChessboard* p) {
  for (uint8_t s = 48; s < 64; ++s)
    if (p->m_aBoard[s] == WP && CanWhitePawnPromoteKeepingQueen(p, s)) return s;
  return 0;
}

bool IsBlackMaterialFlag(TChessboard* p, bool reducedScoring, uint8_t ring, uint8_t flights) {
  if (p->m_shFlags & 0x100) return true;
  const uint8_t* c = p->m_aCounts;
  const int w = Material(p, true), b = Material(p, false);
  const bool reinforced = c[CntBlackQueens] >= 2 && c[CntWhiteQueens] == 0 && c[CntWhiteRooks] <= 1 &&
                          (reducedScoring || HasKingFlight(p));
  const int e = reinforced ? 1 : 0;
  if (b + e >= 2 * w - 2) return true;
  if (b <= (3 * w) / 2) return false;
  const int whiteFigures = c[CntWhiteQueens] + c[CntWhiteRooks] + c[CntWhiteBishops] + c[CntWhiteKnights];
  return !reducedScoring && ring > 1 && flights >= 2 && whiteFigures <= 3 && c[CntWhiteQueens] + c[CntWhiteRooks] <= 1 &&
         c[CntWhiteQueens] == 0 && c[CntBlackQueens] + c[CntBlackRooks] >= 2;
}

bool CanWhitePawnGiveCheck(TChessboard* p) {
  if (p->m_aCounts[CntWhitePawns] == 0 || p->m_shPliesLeft == 0) return false;
  TMove moves[LegalMoveCapacity];
  const int n = GenerateLegalMovesByGenerators(p, moves);
  for (int i = 0; i < n; ++i) {
    if (p->m_aBoard[moves[i].from] != WP) continue;
    if (MakeChildByGenerators(p, moves[i])->m_nBlackCheck != NoSquare) return true;
  }
  return false;
}

bool IsLoneWhiteMajorCaptureFact(const TChessboard* p, bool reducedScoring) {
  if (reducedScoring || (p->m_nHeur & SH_FINDFORCEDMATE) || p->m_nBlackCheck == NoSquare) return false;
  return CanBlackCaptureLoneWhiteMajor(p);
}

uint8_t FindEndangeredFigureFact(TChessboard* p, bool lightScoring, bool promotionThreat, uint8_t flights) {
  const uint8_t* c = p->m_aCounts;
  const int blackFigures = c[CntBlackQueens] + c[CntBlackRooks] + c[CntBlackBishops] + c[CntBlackKnights];
  if (lightScoring || blackFigures < 2 || promotionThreat || flights < 4) return NoSquare;
  return FindWinnableBlackFigure(p);
}

bool IsKingZoneCaptureFact(TChessboard* p, bool lightScoring) {
  return !lightScoring && CanWhiteTakeKingGuardedFigure(p);
}

uint8_t FindBlackQueenOfInterest(TChessboard* p, bool reducedScoring) {
  const uint8_t* c = p->m_aCounts;
  if (reducedScoring || c[CntBlackQueens] == 0) return NoSquare;
  uint8_t queen = FindSoleCentralBlackQueen(p);
  const int blackFigures = c[CntBlackQueens] + c[CntBlackRooks] + c[CntBlackBishops] + c[CntBlackKnights];
  const int whiteFigures = c[CntWhiteQueens] + c[CntWhiteRooks] + c[CntWhiteBishops] + c[CntWhiteKnights];
  if (blackFigures <= 3 && c[CntBlackQueens] + c[CntBlackRooks] < 2 &&
      (whiteFigures >= 3 || c[CntWhiteQueens] + c[CntWhiteRooks] > 0)) {
    queen = NoSquare;
    for (uint8_t s = 0; s < 64 && queen == NoSquare; ++s)
      if (p->m_aBoard[s] == BQ) queen = s;
  }
  return queen;
}
