#include "search/solvers/ThreeMovesToMate.h"

#include <algorithm>
#include <cstdlib>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/HeuristicBits.h"
#include "board/KingContact.h"
#include "board/KingFlight.h"
#include "board/KingZone.h"
#include "board/LineGeometry.h"
#include "board/Pins.h"
#include "board/SquareSets.h"
#include "problems/WorkArea.h"
#include "search/PositionProbes.h"
#include "search/moves/MakeMove.h"
#include "search/moves/Trials.h"
#include "search/predicates/BlackMobilityCounts.h"
#include "search/predicates/KingFlights.h"
#include "search/predicates/KingZoneMeasures.h"
#include "search/predicates/KingZoneSquares.h"
#include "search/predicates/MateImpossible.h"
#include "search/predicates/Mobility.h"
#include "search/predicates/PawnChecks.h"
#include "search/predicates/PawnMobilityTests.h"
#include "search/predicates/PawnRaceCount.h"
#include "search/predicates/PawnRaces.h"
#include "search/predicates/ReplyProbes.h"
#include "search/solvers/SolverMoves.h"
#include "search/sorters/GlobalRules.h"

namespace {


// a and b share a file, rank or diagonal (a != b).
bool Aligned(int a, int b) {
  const int df = std::abs(FileOf(a) - FileOf(b)), dr = std::abs(RankOf(a) - RankOf(b));
  return a != b && (df == 0 || dr == 0 || df == dr);
}
// The step from a toward b on their common line.
int StepToward(int a, int b) { return Sign(FileOf(b) - FileOf(a)) + 8 * Sign(RankOf(b) - RankOf(a)); }

// The man on from, lined up with king, leaves that line by going to to.
bool LeavesLine(int king, int from, int to) {
  if (!Aligned(king, from)) return false;
  return !Aligned(king, to) || StepToward(king, to) != StepToward(king, from);
}

bool IsWhiteManPinnedForMove(const TChessboard* p, int from, int to) {
  const uint8_t wk = p->WhiteKingSquare();
  return wk < 64 && LeavesLine(wk, from, to) && IsPinnedAgainstWhiteKing(p, FileOf(from), RankOf(from));
}
bool IsBlackManPinnedForMove(const TChessboard* p, int from, int to) {
  const uint8_t bk = p->BlackKingSquare();
  return bk < 64 && LeavesLine(bk, from, to) && IsPinnedAgainstBlackKing(p, FileOf(from), RankOf(from));
}

// Squares strictly between a and b on their line are empty.
bool IsPathClear(const TChessboard* p, int a, int b) {
  const int step = StepToward(a, b);
  for (int s = a + step; s != b; s += step)
    if (p->m_aBoard[s] != Empty) return false;
  return true;
}

int BlackFigures(const TChessboard* p) {
  const uint8_t* n = p->m_aCounts;
  return n[CntBlackQueens] + n[CntBlackRooks] + n[CntBlackBishops] + n[CntBlackKnights];
}

int ParentFlights(const TChessboard* p) {
  return p->m_pParent ? CountBlackKingFlightSquares(p->m_pParent) : 0;
}

// A black rook or queen that White cannot take reaches the 8th rank where it stops the pawns.
bool DoesBlackHeavyPieceGuardBackRank(TChessboard* p) {
  const uint8_t wk = p->WhiteKingSquare();
  auto stops = [&](int s, int t) {
    if (t < 56 || IsBlackPiece(p->m_aBoard[t]) || t == wk || !IsPathClear(p, s, t)) return false;
    if (IsBlackManPinnedForMove(p, s, t)) return false;
    const TMove m = MakeMove(static_cast<uint8_t>(s), static_cast<uint8_t>(t));
    return !CanWhiteCaptureAfterBlackMove(p, static_cast<uint8_t>(t), m);
  };
  for (const PieceCode kind : {BR, BQ}) {
    for (int s = 0; s < 64; ++s) {
      if (p->m_aBoard[s] != kind || RankOf(s) == 7 || CanWhiteTakeBlackUnitAtOnce(p, static_cast<uint8_t>(s))) continue;
      if (stops(s, SquareOf(FileOf(s), 7))) return true;
      if (kind != BQ) continue;
      for (const int df : {-1, 1}) {
        const int f = FileOf(s) + df * (7 - RankOf(s));
        if (f >= 0 && f <= 7 && stops(s, SquareOf(f, 7))) return true;
      }
    }
  }
  return false;
}

// Step 4 of the five-ply stage, pawn-only White: the promotion squares beside the black king.
uint8_t ListPromotionSquaresBesideKing(TChessboard* p, uint8_t* out) {
  const uint8_t bk = p->BlackKingSquare();
  const int kf = FileOf(bk), kr = RankOf(bk);
  uint8_t n = 0;
  for (const int df : {-1, 1}) {
    const int f = kf + df;
    if (f < 0 || f > 7) continue;
    const int t = SquareOf(f, 7);
    if (kr == 6) {
      if (p->At(f, 6) == WP && (p->m_aBoard[t] == Empty || IsBlackPiece(p->At(kf, 7)))) out[n++] = static_cast<uint8_t>(t);
    } else if (kr == 7) {
      if (IsBlackPiece(p->m_aBoard[t]) && IsSquareAttackedByWhitePawn(p, f, 7)) out[n++] = static_cast<uint8_t>(t);
    }
  }
  return n;
}

// White needs n moves to promote (n from 2 to 3): Black's counterplay may cost one more.
uint16_t AdjustPromotionCount(TChessboard* p, uint16_t n) {
  const uint8_t* cnt = p->m_aCounts;
  const uint8_t bk = p->BlackKingSquare();
  const uint8_t checker = p->m_nWhiteCheck;
  // 2. The promotion under attack.
  if (checker != NoSquare) {
    const bool caught = checker != DoubleCheck && checker < 64 && p->m_aBoard[checker] != BP &&
                        CanPieceCatchWhitePawnAdvance(p, checker) && CanWhiteTakeBlackUnitAtOnce(p, checker);
    if (!caught) ++n;
  } else if (HasBlackFigureCheckOrSafeMove(p) && !HasWhiteLineOpeningMove(p)) {
    bool seventhRankPawn = false;
    if (RankOf(bk) == 6) {
      for (const int df : {-1, 1}) {
        const int f = FileOf(bk) + df;
        if (f < 0 || f > 7 || p->At(f, 6) != WP || p->At(f, 7) != Empty) continue;
        if (IsSquareAttackedByWhite(p, f, 7) || IsSquareAttackedByBlackPieces(p, f, 7)) continue;
        if (IsWhiteManPinnedForMove(p, SquareOf(f, 6), SquareOf(f, 7))) continue;
        seventhRankPawn = true;
        break;
      }
    }
    // A pawn beside the king keeps the count (the quiet-support exception is not weighed).
    if (!seventhRankPawn && !CanSomeWhitePawnPromoteSafely(p)) {
      TSquareSet mobile{};
      const uint8_t k = ListMobileBlackFigures(p, &mobile);
      if (k >= 2 || (k == 1 && !CanWhiteTakeBlackUnitAtOnce(p, mobile.m_aSquares[0]))) ++n;
    }
  }
  // 3. Black's heavy pieces reach the back rank.
  if (cnt[CntBlackRooks] + cnt[CntBlackQueens] != 0) {
    bool backRankFree = true;
    for (int f = 1; f <= 6; ++f) backRankFree = backRankFree && p->At(f, 7) == Empty;
    if (backRankFree && DoesBlackHeavyPieceGuardBackRank(p) && !IsFlankedByPromotingPawns(p) &&
        !CanSomeWhitePawnPromoteSafely(p))
      ++n;
  }
  // 4. Pawn-only White against a black figure. (A catcher with a forcing white move is taken
  // to stop the pawns: the forcing-move test is not asked.)
  if (cnt[CntWhiteRooks] + cnt[CntWhiteQueens] + cnt[CntWhiteBishops] + cnt[CntWhiteKnights] == 0 && BlackFigures(p) != 0) {
    if (IsEdgeSquare(bk) && KingDistance(bk, p->WhiteKingSquare()) <= 3) return n;
    if (CountBlackKingFlightSquares(p) >= 2 && FindWhitePawnWithLegalPromotion(p) == 0 &&
        FindBlackPieceCatchingWhitePawn(p) == NoSquare) {
      uint8_t squares[2];
      const uint8_t count = ListPromotionSquaresBesideKing(p, squares);
      if (count == 0 || !CanWhiteKingApproachAnySquare(p, count, squares)) ++n;
    }
  }
  return n;
}

// The queen's resources that end the rule: a safe pawn strike or a supported contact.
bool HasQueenResource(TChessboard* p) { return HasSafePawnStrikeNextToBlackKing(p) || HasWhiteQueenContact(p); }

}  // namespace

bool IsBlackPawnAboveOnFile(const TChessboard* p, int file, int rank) {
  for (int r = rank + 1; r <= 6; ++r)
    if (p->At(file, r) == BP) return true;
  return false;
}

bool HasWhiteLineOpeningMove(TChessboard* p) {
  const uint8_t* n = p->m_aCounts;
  if (n[CntWhiteRooks] + n[CntWhiteQueens] + n[CntWhiteBishops] == 0) return false;
  const uint8_t bk = p->BlackKingSquare(), wk = p->WhiteKingSquare();
  if (bk >= 64 || wk >= 64) return false;
  if (KingDistance(wk, bk) == 3) {
    for (int df = -1; df <= 1; ++df)
      for (int dr = -1; dr <= 1; ++dr) {
        const int f = FileOf(wk) + df, r = RankOf(wk) + dr;
        if ((df == 0 && dr == 0) || f < 0 || f > 7 || r < 0 || r > 7) continue;
        const int t = SquareOf(f, r);
        if (KingDistance(t, bk) != 2 || IsWhitePiece(p->m_aBoard[t])) continue;
        if (!IsSquareAttackedByBlackIgnoring(p, f, r, wk)) return true;
      }
  }
  // A piece placed to open a line (the move the search would propose for it is not asked).
  for (int s = 0; s < 64; ++s) {
    const PieceCode c = p->m_aBoard[s];
    if (!IsWhitePiece(c) || c == WK || c == WQ) continue;
    const int df = std::abs(FileOf(s) - FileOf(bk)), dr = std::abs(RankOf(s) - RankOf(bk));
    const int straight = n[CntWhiteRooks] + n[CntWhiteQueens] - (c == WR ? 1 : 0);
    const int diagonal = n[CntWhiteBishops] + n[CntWhiteQueens] - (c == WB ? 1 : 0);
    if ((df <= 1 || dr <= 1) && straight > 0) return true;
    if (std::abs(df - dr) <= 1 && diagonal > 0) return true;
  }
  return false;
}

bool HasSafePawnStrikeNextToBlackKing(TChessboard* p) {
  const uint8_t bk = p->BlackKingSquare(), wk = p->WhiteKingSquare();
  if (bk >= 64 || wk >= 64 || RankOf(bk) < 6) return false;
  // Without a board stack the strike is assumed (the rule then gives no verdict).
  if (!solvers::HasBoardStack(p)) return true;
  const int kf = FileOf(bk), kr = RankOf(bk);
  const uint8_t checker = p->m_nWhiteCheck;
  auto safe = [&](int from, int to) {
    const TMove m = MakeMove(static_cast<uint8_t>(from), static_cast<uint8_t>(to), KindQueen);
    TChessboard* child = CopyToChildSlot(p);
    if (!MakeWhiteMove(child, m)) return false;
    return !CanMovedPieceBeCaptured(p, static_cast<uint8_t>(to), m);
  };
  for (const int tf : {kf - 1, kf + 1, kf}) {
    if (tf < 0 || tf > 7 || (tf == kf && kr != 6)) continue;
    const int t = SquareOf(tf, 7);
    const PieceCode u = p->m_aBoard[t];
    if (!IsBlackPiece(u) || u == BK || (checker != NoSquare && checker != t)) continue;
    if (!IsSquareAttackedByWhitePawn(p, tf, 7)) continue;
    for (const int side : {-1, 1}) {
      const int f = tf + side;
      if (f >= 0 && f <= 7 && p->At(f, 6) == WP && safe(SquareOf(f, 6), t)) return true;
    }
  }
  if (kr == 6) {
    for (const int side : {-1, 1}) {
      const int f = kf + side;
      if (f < 0 || f > 7 || p->At(f, 6) != WP || p->At(f, 7) != Empty) continue;
      const int t = SquareOf(f, 7);
      const bool allowed = checker == NoSquare || (checker != DoubleCheck && checker < 64 && RankOf(checker) == 7 &&
                                                   RankOf(wk) == 7 && IsSquareBetween(static_cast<uint8_t>(t), checker, wk));
      if (allowed && !IsWhiteManPinnedForMove(p, SquareOf(f, 6), t) && safe(SquareOf(f, 6), t)) return true;
    }
  }
  return false;
}

bool HasSafeWhitePawnMoveNearBlackKing(TChessboard* p, int f, int r) {
  const uint8_t bk = p->BlackKingSquare();
  if (bk >= 64 || r >= 7) return false;
  const int kf = FileOf(bk), kr = RankOf(bk);
  const int from = SquareOf(f, r);
  const uint8_t checker = p->m_nWhiteCheck;
  auto safe = [&](int to) {
    const TMove m = MakeMove(static_cast<uint8_t>(from), static_cast<uint8_t>(to));
    return !IsWhiteManPinnedForMove(p, from, to) && !CanBlackCaptureAfterWhiteMove(p, static_cast<uint8_t>(to), m);
  };
  if (checker == DoubleCheck) return false;
  if (checker != NoSquare) {
    if (checker >= 64) return false;
    const int cf = FileOf(checker), cr = RankOf(checker);
    if (std::abs(cf - kf) > 2 || cr < kr - 2 || cr > kr) return false;
    if (cr == kr - 1 && std::abs(cf - kf) == 1) return false;
    return std::abs(f - cf) == 1 && cr == r + 1 && !IsWhiteManPinnedForMove(p, from, checker);
  }
  if (r + 1 >= kr - 2 && r + 1 <= kr) {
    for (const int df : {-1, 1}) {
      const int tf = f + df;
      if (tf < 0 || tf > 7 || std::abs(tf - kf) > 2) continue;
      const PieceCode u = p->At(tf, r + 1);
      if (IsBlackPiece(u) && KindOf(u) != KindPawn && KindOf(u) != KindKing && safe(SquareOf(tf, r + 1))) return true;
    }
    if (p->At(f, r + 1) == Empty && std::abs(f - kf) <= 2 && safe(SquareOf(f, r + 1))) return true;
  }
  if (r == 1 && p->At(f, 2) == Empty && p->At(f, 3) == Empty && kr >= 3 && kr <= 5 && std::abs(f - kf) <= 2 &&
      !IsWhiteManPinnedForMove(p, from, SquareOf(f, 3))) {
    const TMove m = MakeMove(static_cast<uint8_t>(from), static_cast<uint8_t>(SquareOf(f, 3)));
    if (CanBlackCaptureAfterWhiteMove(p, static_cast<uint8_t>(SquareOf(f, 3)), m)) return false;
    if (p->m_aCounts[CntBlackPawns] == 0) return true;
    if (f > 0 && p->At(f - 1, 3) == BP && !IsBlackManPinnedForMove(p, SquareOf(f - 1, 3), SquareOf(f, 2))) return false;
    if (f == 7 || p->At(f + 1, 3) != BP) return true;
    return IsBlackManPinnedForMove(p, SquareOf(f + 1, 3), SquareOf(f, 2));
  }
  return false;
}

bool AnyWhitePawnHasSafeMoveNearBlackKing(TChessboard* p) {
  if (p->m_aCounts[CntWhitePawns] == 0) return false;
  for (int s = 8; s < 56; ++s)
    if (p->m_aBoard[s] == WP && HasSafeWhitePawnMoveNearBlackKing(p, FileOf(s), RankOf(s))) return true;
  return false;
}

uint8_t CountWhiteMinorsNearBlackKing(const TChessboard* p) {
  const uint8_t bk = p->BlackKingSquare();
  if (bk >= 64) return 0;
  const int kf = FileOf(bk), kr = RankOf(bk);
  uint8_t count = 0;
  for (int s = 0; s < 64; ++s) {
    const PieceCode c = p->m_aBoard[s];
    if (c != WN && c != WB) continue;
    const int f = FileOf(s), r = RankOf(s);
    const int df = std::abs(f - kf), dr = std::abs(r - kr);
    bool near;
    if (c == WN) {
      near = std::max(df, dr) <= 4 && df + dr <= 7;
    } else if (df == 0 || dr == 0) {
      // On the king's file or rank: three squares away, or four with a diagonal step free.
      const int apart = df + dr;
      near = apart <= 3;
      if (apart == 4) {
        const int step = df == 0 ? Sign(kr - r) : Sign(kf - f);
        for (const int side : {-1, 1}) {
          const int sf = df == 0 ? f + side : f + step, sr = df == 0 ? r + step : r + side;
          const int edge = df == 0 ? f : r;
          if ((edge <= 1 && side < 0) || (edge >= 6 && side > 0)) continue;
          if (sf >= 0 && sf <= 7 && sr >= 0 && sr <= 7 && p->At(sf, sr) == Empty) near = true;
        }
      }
    } else if (std::abs(df - dr) <= 4) {
      near = df < 4 && dr < 4;
      const int sf = Sign(kf - f), sr = Sign(kr - r);
      for (int x = f + sf, y = r + sr; !near && x >= 0 && x <= 7 && y >= 0 && y <= 7; x += sf, y += sr) {
        if (std::abs(x - kf) <= 2 && std::abs(y - kr) <= 2) near = true;
        else if (p->At(x, y) != Empty) break;
      }
    } else {
      near = false;
    }
    count += near;
  }
  return count;
}

bool HasWhiteQueenContact(TChessboard* p) {
  if (p->m_aCounts[CntWhiteQueens] == 0) return false;
  if (p->m_aTracked[7] && p->m_aTracked[6] < 64 && p->m_aBoard[p->m_aTracked[6]] == WQ)
    return CanWhitePieceMakeSupportedContact(p, p->m_aTracked[6]);
  for (uint8_t s = 0; s < 64; ++s)
    if (p->m_aBoard[s] == WQ && CanWhitePieceMakeSupportedContact(p, s)) return true;
  return false;
}

bool IsFivePlyStageDoubtful(TChessboard* p) {
  const uint8_t* cnt = p->m_aCounts;
  const int heavy = cnt[CntWhiteRooks] + cnt[CntWhiteQueens], minor = cnt[CntWhiteBishops] + cnt[CntWhiteKnights];
  const uint8_t bk = p->BlackKingSquare(), wk = p->WhiteKingSquare();
  if (p->m_shPliesLeft != 5 || !p->m_aTracked[7] || heavy > 1 || bk >= 64 || wk >= 64) return false;
  uint16_t n = MinWhitePawnMovesToPromote(p);
  if (n >= 2 && n <= 3) n = AdjustPromotionCount(p, n);
  if (n <= 3) return false;
  const int e = SquareRingTable[bk], ef = LineRingTable[FileOf(bk)], er = LineRingTable[RankOf(bk)];
  const int d = KingDistance(wk, bk);
  const int f = CountBlackKingFlightSquares(p);
  auto noLineResource = [&] { return !HasWhiteDiscoveredAttackOn(p, bk) && !HasWhiteLineOpeningMove(p); };
  if (heavy == 0) {
    const bool strong = minor != 0 || BlackFigures(p) == 0;
    const int a = strong ? 5 : 4, b = strong ? 6 : 5, c = strong ? 5 : 4;
    if (e <= 1 && minor != 0) return e == 1 && f >= b && ParentFlights(p) >= c && noLineResource();
    return f >= a && ParentFlights(p) >= a && noLineResource();
  }
  const bool queen = cnt[CntWhiteQueens] != 0;
  if (e <= 1) {
    if (queen || e != 1 || std::max(ef, er) < 2) return false;
    const int t = minor >= 2 && d <= 3 ? 8 : 7;
    return f >= t && noLineResource() && ParentFlights(p) >= 6 && (d >= 4 || HasBlackMobilePiece(p));
  }
  if (f < 6) return false;
  // 1. Which steps apply: the flight threshold with the queen, and with a lone rook when two
  // minor pieces bear on the king's surroundings.
  bool threshold = queen;
  if (!queen && minor >= 2 && d <= 3)
    threshold = (CountMobileBlackFigures(p) > 1 ? CountWhiteMinorsReachingBlackKingZone(p) : CountWhiteMinorsNearBlackKing(p)) >= 2;
  // 2. The flight threshold.
  if (threshold && d <= 3 && f < minor + 6 + (CountWhitePawnsNearBlackKing(p) > 1 ? 1 : 0)) return false;
  // 3. Line resources.
  if (!noLineResource()) return false;
  // 4. The queen with minors.
  if (queen && minor > 2) return false;
  if (queen && minor == 2 && (CountWhitePawnsNearBlackKing(p) != 0 || HasQueenResource(p))) return false;
  // 5. The parent's flights and the queen's resources.
  if (ParentFlights(p) < 6) return false;
  if (queen && (HasQueenResource(p) || (d <= 3 && minor != 0 && !HasBlackNonKingMove(p)))) return false;
  // 6. The second-ring escapes.
  if (CountBlackKingSecondRingEscapes(p) < 3) return false;
  int r = 0;
  if (queen) {
    // A queen check near the king is assumed (its test is not built): the larger threshold.
    const int s = 1;
    const int u = s + (CountBlackKingSecondRingEscapesUpTo6(p) < 6 ? 1 : 0) + (HasBlackNonKingMove(p) ? 0 : 1) +
                  (DoesWhiteBishopReachBlackKingZone(p) ? 1 : 0);
    r = u >= 2 ? 2 : (s != 0 && d <= 3 ? 2 : 1);
  }
  return f >= r + 6;
}

bool IsShortLineStageDoubtful(TChessboard* p) {
  const uint8_t* cnt = p->m_aCounts;
  const int heavy = cnt[CntWhiteRooks] + cnt[CntWhiteQueens], minor = cnt[CntWhiteBishops] + cnt[CntWhiteKnights];
  const uint8_t bk = p->BlackKingSquare(), wk = p->WhiteKingSquare();
  if (p->m_shPliesLeft >= 15 || heavy > 1 || bk >= 64 || wk >= 64) return false;
  const bool queen = cnt[CntWhiteQueens] != 0;
  const int m = (p->m_shPliesLeft + 1) / 2;
  const int e = SquareRingTable[bk];
  const int d = KingDistance(wk, bk);
  const int c = CountBlackUnitsNextToBlackKing(p);
  auto noLineResource = [&] { return !HasWhiteDiscoveredAttackOn(p, bk) && !HasWhiteLineOpeningMove(p); };

  // Case A: one rook or queen and one minor piece.
  if (minor != 0 && (heavy != 0 || minor >= 3)) {
    if (p->m_shPliesLeft >= 9 || minor != 1) return false;
    if (d - 2 < m || e < m || c != 0) return false;
    const uint16_t n = MinWhitePawnMovesToPromote(p);
    if (n <= m || n >= 255) return false;
    int box = 0;
    for (int s = 0; s < 64; ++s)
      if (s != bk && KingDistance(s, bk) <= 2 && IsBlackPiece(p->m_aBoard[s])) ++box;
    if (box >= 2) return false;
    if (queen && CountWhiteGuardsOfBlackKingZone(p) >= 2) return false;
    if (CountBlackKingFlightSquares(p) < 5 || !noLineResource()) return false;
    return !queen || !HasQueenResource(p);
  }

  // Case B. 0: late in a quicker-mate run with little material.
  const TSolverWorkArea* area = p->m_pWorkArea;
  const TChessboard* start = area ? area->m_pQuickerMateStart : nullptr;
  const TChessboard* startParent = start ? start->m_pParent : nullptr;
  int men = 0;
  for (int s = 0; s < 64; ++s) men += p->m_aBoard[s] != Empty;
  if (startParent && startParent->m_shPliesLeft + 5 >= startParent->m_shPliesAtRoot && men <= 7) return false;

  if (e >= 1) {
    // B1: the king off the edge.
    if (c >= 2 || CountWhitePawnsAroundBlackKing(p) > 1) return false;
    const int f = CountBlackKingFlightSquares(p);
    if (!(f >= 6 || (f == 5 && (d >= 4 || CountBlackKingFlightsTowardWhiteKing(p) < 3)))) return false;
    if (CountBlackKingSecondRingSquaresLifted(p) < 12 || !noLineResource()) return false;
    if (queen && HasQueenResource(p)) return false;
    const int h = d - 2 + (queen ? MinDistanceToEdgeOrWhitePawn(p, bk) : e);
    if (m > h || (m == h && !HasBlackNonKingMove(p))) return false;
    if (cnt[CntWhitePawns] == 0) return true;
    const uint16_t p0 = MinWhitePawnMovesToPromote(p);
    if (p0 == NoWhitePawnRace) return false;
    const uint8_t checker = p->m_nWhiteCheck;
    int k = checker == NoSquare ? 0 : 1;
    if (k && checker != DoubleCheck && checker < 64 && RankOf(checker) == 7) {
      for (const int side : {-1, 1}) {
        const int f7 = FileOf(checker) + side;
        if (f7 >= 0 && f7 <= 7 && p->At(f7, 6) == WP && !IsWhiteManPinnedForMove(p, SquareOf(f7, 6), checker)) {
          k = 0;
          break;
        }
      }
    }
    int promote;
    if (queen) {
      promote = p0 + 1;
    } else {
      const int below = SquareOf(FileOf(bk), 6);
      if (RankOf(bk) < 6 && p->m_aBoard[below] == WP && IsPathClear(p, below, bk)) promote = p0 + 1;
      else if (k == 0 && p0 == 1 && MinBlackKingFlightsAfterPromotion(p) <= 2) promote = p0 + 1;
      else promote = p0 + 2;
    }
    if (k == 1) {
      const bool caught = checker != DoubleCheck && checker < 64 && p->m_aBoard[checker] != BP &&
                          CanPieceCatchWhitePawnAdvance(p, checker) && CanWhiteTakeBlackUnitAtOnce(p, checker);
      if (!caught) ++promote;
    }
    return m < promote;
  }

  // B2: the king on the edge off the corners, at most one white piece.
  if (IsCornerSquare(bk) || heavy + minor > 1 || d < m + 2) return false;
  if (startParent && startParent->m_shPliesLeft + 7 >= startParent->m_shPliesAtRoot) return false;
  if (CountBlackPiecesNearBlackKing(p) != 0 || IsBlackPawnAboveOnFile(p, FileOf(bk), RankOf(bk)) ||
      CountWhitePawnsAroundBlackKingWide(p) != 0 || HasWhiteLineOpeningMove(p))
    return false;
  if (queen && HasQueenResource(p)) return false;
  if (cnt[CntWhitePawns] != 0) {
    const uint16_t q = MinWhitePawnMovesToPromote(p);
    int s = RankOf(bk) == 7 ? 1 : 0;
    if (s == 0 && q != 0 && q != NoWhitePawnRace) {
      const int first = q >= 6 ? 1 : std::max(1, 7 - int(q));
      for (int sq = SquareOf(0, first); sq < 56 && s == 0; ++sq) {
        if (p->m_aBoard[sq] != WP) continue;
        const int r = RankOf(sq);
        const int need = r == 1 ? 5 : 7 - r;
        if (!(need < int(q) || p->m_aBoard[sq + 8] == Empty)) continue;
        if (FileOf(sq) == FileOf(bk) && IsPathClear(p, sq, bk)) s = 1;
        for (const int df : {-1, 1}) {
          const int f = FileOf(sq) + df;
          if (s || f != FileOf(bk)) continue;
          const int u = SquareOf(f, r + 1);
          if (IsBlackPiece(p->m_aBoard[u]) && (u == bk || IsPathClear(p, u, bk))) s = 1;
        }
      }
    }
    if (int(q) < m + s) return false;
  }
  if (NearestBlockedBlackPawnDistance(p, bk) < m) return false;
  if (queen && p->m_nWhiteCheck == NoSquare && AnyWhitePawnHasSafeMoveNearBlackKing(p)) return false;
  const int t = RankOf(bk) == 7 ? 1 : 0;
  if ((queen || t == 1) && GetWhitePawnRaceValue(p) < m + t) return false;
  return BlackHasLastingPieceMove(p);
}

bool IsThreeMovesToMateReplyDoubtful(TChessboard* p) {
  return IsFivePlyStageDoubtful(p) || IsShortLineStageDoubtful(p);
}
