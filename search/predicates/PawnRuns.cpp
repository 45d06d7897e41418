#include "search/predicates/PawnRuns.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/Evasions.h"
#include "board/FirstAttackers.h"
#include "board/HeuristicBits.h"
#include "board/MoveGen.h"
#include "search/PositionProbes.h"
#include "search/SearchServices.h"
#include "search/moves/MakeMove.h"
#include "search/predicates/CaptureTests.h"
#include "search/predicates/InPlaceTrials.h"
#include "search/predicates/LinesAndPins.h"
#include "search/predicates/PieceRefutation.h"
#include "search/predicates/PromotionLoss.h"
#include "search/predicates/ShortMoveListProbes.h"
#include "search/predicates/TrialMoves.h"

bool IsSomeWhitePawnUnstoppable(TChessboard* p) {
  const uint8_t* c = p->m_aCounts;
  if (!c[CntWhitePawns]) return false;
  if (CanWhitePawnPromote(p)) return true;
  if (c[CntBlackKnights] || c[CntBlackBishops] || c[CntBlackRooks] || c[CntBlackQueens]) return false;
  const int bk = p->BlackKingSquare();
  for (int s = 8; s < 56; ++s) {
    if (p->m_aBoard[s] != WP) continue;
    const int f = FileOf(s), r = RankOf(s);
    const bool outside = bk == NoSquare || RankOf(bk) < r || std::abs(FileOf(bk) - f) > 7 - r;
    if (!outside) continue;
    bool blocked = false;
    for (int rr = r + 1; rr <= 7 && !blocked; ++rr)
      for (int ff = std::max(0, f - 1); ff <= std::min(7, f + 1) && !blocked; ++ff) blocked = IsBlackPiece(p->At(ff, rr));
    if (!blocked) return true;
  }
  return false;
}

namespace {

uint8_t CountInBox(const TChessboard* p, int d, PieceCode pawn, bool widen) {
  const int bk = p->BlackKingSquare();
  if (bk == NoSquare) return 0;
  const int f0 = std::max(0, FileOf(bk) - (d + 1)), f1 = std::min(7, FileOf(bk) + d + 1);
  int r0 = std::max(0, RankOf(bk) - (d + 1));
  const int r1 = std::min(7, RankOf(bk) + d + 1);
  if (widen && r0 == 2) r0 = 1;
  uint8_t n = 0;
  for (int r = r0; r <= r1; ++r)
    for (int f = f0; f <= f1; ++f) n = static_cast<uint8_t>(n + (p->At(f, r) == pawn));
  return n;
}

}  // namespace

uint8_t CountBlackPawnsInBlackKingBox(const TChessboard* p, int d) {
  return p->m_aCounts[CntBlackPawns] ? CountInBox(p, d, BP, false) : 0;
}

uint8_t CountWhitePawnsInBlackKingBox(const TChessboard* p, int d) { return CountInBox(p, d, WP, true); }

bool CanWhitePawnReachEighthRankSafely(TChessboard* p, int file, int rank) {
  const uint8_t s = SquareOf(file, rank);
  if (p->m_aBoard[s] != WP || rank < 5 || rank > 6) return false;
  auto safe = [&](int q) { return !CanBlackCaptureOnWithout(p, FileOf(q), RankOf(q), s); };
  auto free = [&](int to) { return IsMoveFreeOfPin(p, true, s, static_cast<uint8_t>(to)); };
  const int ahead = s + 8;
  if (rank == 6) {
    if (p->m_aBoard[ahead] == Empty && free(ahead) && safe(ahead)) return true;
    if (file > 0 && IsBlackPiece(p->m_aBoard[ahead - 1]) && free(ahead - 1) && safe(ahead - 1)) return true;
    if (file < 7 && IsBlackPiece(p->m_aBoard[ahead + 1])) {
      if (!free(ahead + 1)) return false;
      if (safe(ahead + 1)) return true;
    }
    return false;
  }
  if (p->m_aBoard[ahead] == Empty && p->m_aBoard[ahead + 8] == Empty && free(ahead) && safe(ahead) && safe(ahead + 8)) return true;
  for (const int side : {-1, 1}) {
    if (file + side < 0 || file + side > 7) continue;
    const int t = ahead + side;
    if (IsBlackPiece(p->m_aBoard[t]) && free(t) && p->m_aBoard[t + 8] == Empty && safe(t) && safe(t + 8)) return true;
  }
  return false;
}

namespace {

// A promotion square of a pawn on the 7th rank is safe: Black does not attack it with the pawn
// lifted, or the white king stands next to it and White covers it. Pins are not looked at.
bool IsPromotionSquareSafe(TChessboard* p, uint8_t pawn, int q) {
  TLiftedManScope lift(p, pawn);
  if (!IsSquareAttackedByBlack(p, FileOf(q), RankOf(q))) return true;
  const int wk = p->WhiteKingSquare();
  return wk != NoSquare && KingDistance(wk, q) == 1 && IsSquareCoveredByWhite(p, FileOf(q), RankOf(q));
}

// The pawn on s captures toward side onto a black unit (White not in check, or the checker there).
int CaptureTarget(const TChessboard* p, int s, int side) {
  const int f = FileOf(s) + side;
  if (f < 0 || f > 7) return -1;
  const int t = s + 8 + side;
  if (!IsBlackPiece(p->m_aBoard[t])) return -1;
  return p->m_nWhiteCheck == NoSquare || p->m_nWhiteCheck == t ? t : -1;
}

// The pawn walks its file to the 8th rank: no man in the way, and every square either not
// attacked by Black at all or, when White attacks it, attacked by no black man but the king.
bool IsFileWalkFree(const TChessboard* p, int s) {
  for (int q = s + 8; q < 64; q += 8) {
    if (p->m_aBoard[q] != Empty) return false;
    const int f = FileOf(q), r = RankOf(q);
    if (IsSquareAttackedByWhite(p, f, r) ? IsSquareAttackedByBlackPieces(p, f, r) : IsSquareAttackedByBlack(p, f, r))
      return false;
  }
  return true;
}

// Black's figures leave the pawn a free run: no rook or queen (or only held guards of the
// unblock heuristic), and whether some black bishop is free to stop it.
bool AreHeavyFiguresAway(TChessboard* p, bool* bishopFree) {
  const uint8_t* c = p->m_aCounts;
  if (!(p->m_nHeur & SH_DONTLETFIGUREUNBLOCK)) {
    *bishopFree = c[CntBlackBishops] > 0;
    return !c[CntBlackRooks] && !c[CntBlackQueens];
  }
  *bishopFree = c[CntBlackBishops] != CountActiveUnblockGuardBishops(p);
  return c[CntBlackQueens] == CountActiveUnblockGuardQueens(p) && c[CntBlackRooks] == CountActiveUnblockGuardRooks(p);
}

uint8_t CountRunsWhiteToMove(TChessboard* p, bool recursion) {
  uint8_t best = 255;
  for (int s = 32; s < 56; ++s) {
    if (p->m_aBoard[s] != WP) continue;
    const uint8_t count = static_cast<uint8_t>(7 - RankOf(s));
    if (RankOf(s) == 6) {
      const int ahead = s + 8;
      if (p->m_nWhiteCheck == NoSquare && p->m_aBoard[ahead] == Empty && IsPromotionSquareSafe(p, static_cast<uint8_t>(s), ahead))
        return 1;
      for (const int side : {-1, 1}) {
        const int t = CaptureTarget(p, s, side);
        if (t >= 0 && IsPromotionSquareSafe(p, static_cast<uint8_t>(s), t)) return 1;
      }
    }
    bool bishopFree = false;
    if (AreHeavyFiguresAway(p, &bishopFree) &&
        (!bishopFree || (RankOf(s) == 5 && !CanBlackStopEveryPawnMove(p, static_cast<uint8_t>(s)))) &&
        IsFileWalkFree(p, s)) {
      best = std::min(best, count);
      continue;
    }
    if (!recursion) continue;
    for (const int side : {-1, 1}) {
      const int f = FileOf(s) + side;
      if (f < 0 || f > 7) continue;
      const int t = s + 8 + side;
      if (!IsBlackPiece(p->m_aBoard[t])) continue;
      bool retaken;
      {
        TLiftedManScope lift(p, static_cast<uint8_t>(s));
        retaken = CanBlackTakeUnitOn(p, static_cast<uint8_t>(t));
      }
      if (retaken) continue;
      if (RankOf(s) == 6) {
        best = 1;
        continue;
      }
      TChessboard* child = CopyToChildSlot(p);
      if (MakeWhiteMove(child, MakeMove(static_cast<uint8_t>(s), static_cast<uint8_t>(t))) &&
          CountWhitePawnRunMoves(child, false) != 255)
        best = std::min(best, count);
    }
  }
  return best;
}

}  // namespace

uint8_t CountWhitePawnRunMoves(TChessboard* p, bool recursion) {
  if (!p->m_aCounts[CntWhitePawns]) return 255;
  if (p->WhiteToMove()) return CountRunsWhiteToMove(p, recursion);
  if (p->m_shPliesLeft == 0) return 255;
  if (p->m_nBlackCheck == NoSquare) {
    TChessboard* child = CopyToChildSlot(p);
    MakeBlackPass(child);
    return CountRunsWhiteToMove(child, recursion);
  }
  TMove evasions[MaxMoves];
  const uint8_t n = GenerateBlackEvasions(p, evasions);
  for (uint8_t i = 0; i < n; ++i) {
    TChessboard* child = CopyToChildSlot(p);
    const uint8_t made = MakeBlackMove(child, evasions[i]);
    if (made == BlackMoveRefused) continue;
    if (made == BlackMoveNoMate) return 255;
    return CountRunsWhiteToMove(child, recursion);
  }
  return 1;
}

uint8_t CountPawnRunAfterKingCapture(TChessboard* p, uint8_t square) {
  const uint8_t* c = p->m_aCounts;
  const int figures = c[CntBlackKnights] + c[CntBlackBishops] + c[CntBlackRooks] + c[CntBlackQueens];
  const uint8_t kind = KindOf(p->m_aBoard[square]);
  const bool figureThere = IsBlackPiece(p->m_aBoard[square]) && kind != KindPawn && kind != KindKing;
  if (figures > 1 || (figures == 1 && !figureThere)) return 255;
  const int wk = p->WhiteKingSquare();
  if (wk == NoSquare || KingDistance(wk, square) != 1 ||
      IsSquareAttackedByBlackIgnoring(p, FileOf(square), RankOf(square), wk))
    return 255;
  TChessboard* child = CopyToChildSlot(p);
  if (!MakeWhiteMove(child, MakeMove(static_cast<uint8_t>(wk), square))) return 255;
  return CountWhitePawnRunMoves(child, true);
}

bool CanBlackStopPawn(TChessboard* p, uint8_t s) {
  if (RankOf(s) >= 7) return false;
  const int f = FileOf(s);
  const uint8_t ahead = static_cast<uint8_t>(s + 8);
  if (p->m_aBoard[ahead] != Empty) return true;
  if (CanBlackTakeUnitOn(p, s)) return true;
  const bool left = f > 0 && p->m_aBoard[s - 1] == WP, right = f < 7 && p->m_aBoard[s + 1] == WP;
  if (left && right) return false;
  uint8_t list[AttackerListCapacity];
  const bool whitePawnCovers = IsSquareAttackedByWhitePawn(p, FileOf(ahead), RankOf(ahead));
  const uint8_t n = ListUnpinnedBlackAttackersWithXRays(p, FileOf(ahead), RankOf(ahead), list);
  if (n > 0) {
    if (!whitePawnCovers || n > 1) return true;
    if (left && CanBlackTakeUnitOn(p, static_cast<uint8_t>(s - 1))) return true;
    if (right && CanBlackTakeUnitOn(p, static_cast<uint8_t>(s + 1))) return true;
  }
  if (p->m_nBlackCheck != NoSquare) return false;
  if (whitePawnCovers) {
    const uint8_t cover = static_cast<uint8_t>(left ? s - 1 : s + 1);
    {
      TLiftedManScope lift(p, cover);
      uint8_t found;
      const int bk = p->BlackKingSquare();
      if (!FindUnpinnedWhiteAttacker(p, FileOf(ahead), RankOf(ahead), &found) && bk != NoSquare &&
          KingDistance(bk, cover) == 1 && !IsSquareCoveredByWhiteIgnoring(p, FileOf(cover), RankOf(cover), bk))
        return true;
    }
    const uint8_t k = ListUnpinnedBlackPieceAttackers(p, FileOf(cover), RankOf(cover), list);
    for (uint8_t i = 0; i < k; ++i) {
      const uint8_t kind = KindOf(p->m_aBoard[list[i] & AttackerSquareMask]);
      if (kind == KindBishop || kind == KindQueen) return true;
    }
    return CanBlackWinPieceOnSquare(p, cover);
  }
  TLiftedManScope lift(p, s);
  return CanBlackGuardSquareNextMove(p, FileOf(ahead), RankOf(ahead)) || CanBlackKeepSquareGuarded(p, ahead);
}

bool CanBlackStopEveryPawnMove(TChessboard* p, uint8_t s) {
  int targets[3];
  int n = 0;
  if (p->m_nWhiteCheck == NoSquare && s + 8 < 64 && p->m_aBoard[s + 8] == Empty) targets[n++] = s + 8;
  for (const int side : {-1, 1}) {
    const int t = CaptureTarget(p, s, side);
    if (t >= 0) targets[n++] = t;
  }
  for (int i = 0; i < n; ++i) {
    const uint8_t t = static_cast<uint8_t>(targets[i]);
    if (!IsMoveFreeOfPin(p, true, s, t)) continue;
    TChessboard* child = CopyToChildSlot(p);
    if (MakeWhiteMove(child, MakeMove(s, t)) && !CanBlackStopPawn(child, t)) return false;
  }
  return true;
}

bool CanBlackKeepSquareGuarded(TChessboard* p, uint8_t x) {
  if (p->m_shPliesLeft <= 2) return false;
  TMove moves[MaxMoves + 1];
  const uint8_t n = GenerateLegalBlackMovesByPiece(p, moves);
  for (uint8_t i = 0; i < n; ++i) {
    TChessboard* child = CopyToChildSlot(p);
    const uint8_t made = MakeBlackMove(child, moves[i]);
    if (made == BlackMoveRefused) continue;
    if (made == BlackMoveNoMate) return true;
    if (child->m_shPliesLeft <= 1) continue;
    TMove replies[MaxMoves];
    const uint8_t k = GenerateWhiteMovesOrEvasions(child, replies);
    bool broken = false;
    for (uint8_t j = 0; j < k && !broken; ++j) {
      TChessboard* grandchild = CopyToChildSlot(child);
      if (!MakeWhiteMove(grandchild, replies[j])) continue;
      uint8_t found;
      broken = !FindUnpinnedBlackAttacker(grandchild, FileOf(x), RankOf(x), &found) &&
               !CanBlackGuardSquareNextMove(grandchild, FileOf(x), RankOf(x));
    }
    if (!broken) return true;
  }
  return false;
}

bool CanBlackGuardSquareNextMove(TChessboard* p, int file, int rank) {
  const uint8_t x = SquareOf(file, rank);
  TMove moves[MaxMoves + 1];
  const uint8_t n = GenerateLegalBlackMovesByPiece(p, moves);
  for (uint8_t i = 0; i < n; ++i) {
    const TMove& m = moves[i];
    if (m.IsPass()) continue;
    if (m.from == x) {
      if (KindOf(p->m_aBoard[x]) != KindPawn) return true;
      continue;
    }
    if (RunInPlaceTrial(p, m, [file, rank](TChessboard* t) { return IsSquareAttackedByBlack(t, file, rank); })) return true;
  }
  return false;
}
