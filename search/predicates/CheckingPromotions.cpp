#include "search/predicates/CheckingPromotions.h"

#include <cstdlib>
#include <initializer_list>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/FirstAttackers.h"
#include "board/Legality.h"
#include "board/BoardTables.h"
#include "board/Lines.h"
#include "board/MoveGen.h"
#include "search/moves/MakeMove.h"
#include "search/moves/Trials.h"
#include "board/LineGeometry.h"
#include "search/predicates/LinesAndPins.h"
#include "search/predicates/InPlaceTrials.h"
#include "search/predicates/TrialMoves.h"
#include "board/Pins.h"
#include "board/RayGeometry.h"

namespace {

// The pawn leaving `from` for `to` uncovers a white slider on the black king along a rank,
// file or diagonal that the move leaves.
bool UncoversCheck(const TChessboard* p, int from, int to) {
  const int bk = p->BlackKingSquare();
  if (bk == NoSquare) return false;
  const int df = FileOf(from) - FileOf(bk), dr = RankOf(from) - RankOf(bk);
  if ((dr == 0) != (df == 0)) {
    const bool stays = (df == 0 && FileOf(to) == FileOf(from)) || (dr == 0 && RankOf(to) == RankOf(from));
    return !stays && IsPathClear(p, from, bk) && FindWhiteLineMoverOnRay(p, FileOf(from), RankOf(from), Sign(df), Sign(dr)) != NoSquare;
  }
  if (std::abs(df) == std::abs(dr) && df != 0 && IsPathClear(p, from, bk)) {
    const bool stays = std::abs(FileOf(to) - FileOf(bk)) == std::abs(RankOf(to) - RankOf(bk)) &&
                       Sign(FileOf(to) - FileOf(bk)) == Sign(df) && Sign(RankOf(to) - RankOf(bk)) == Sign(dr);
    return !stays && IsWhiteDiagonalMoverOnRay(p, FileOf(from), RankOf(from), Sign(df), Sign(dr));
  }
  return false;
}

// A queen on x checks the black king with the pawn on `from` lifted.
bool DirectCheck(TChessboard* p, int from, int x) {
  const int bk = p->BlackKingSquare();
  if (bk == NoSquare || !AreOnOneLine(x, bk)) return false;
  TLiftedSquareScope pawn(p, static_cast<uint8_t>(from));
  return IsPathClear(p, x, bk);
}

}  // namespace

bool CanWhitePawnPromoteWithCheck(TChessboard* p, uint8_t a) {
  if (p->m_aBoard[a] != WP || RankOf(a) != 6) return false;
  const int f = FileOf(a), push = a + 8, bk = p->BlackKingSquare(), wk = p->WhiteKingSquare();
  const uint8_t check = p->m_nWhiteCheck;
  if (bk == NoSquare) return false;
  const bool pushAllowed = check == NoSquare || (check < 64 && RankOf(check) == 7 && wk != NoSquare && RankOf(wk) == 7 &&
                                                 IsSquareBetween(static_cast<uint8_t>(push), check, static_cast<uint8_t>(wk)));
  if (p->m_aBoard[push] == Empty && pushAllowed && IsMoveFreeOfPin(p, true, a, static_cast<uint8_t>(push))) {
    bool counted = false;
    if (UncoversCheck(p, a, push))
      counted = KingDistance(push, bk) > 1 || IsSquareCoveredByWhite(p, FileOf(push), RankOf(push));
    if (!counted && DirectCheck(p, a, push)) {
      const TMove m = MakeMove(a, static_cast<uint8_t>(push), KindQueen);
      counted = !CanBlackCaptureAfterWhiteMove(p, static_cast<uint8_t>(push), m) ||
                CanWhiteCaptureAfterBlackMove(p, static_cast<uint8_t>(push), m);
    }
    if (counted) return true;
  }
  for (const int side : {-1, 1}) {
    if (f + side < 0 || f + side > 7) continue;
    const int t = push + side;
    if (!IsBlackPiece(p->m_aBoard[t]) || (check != NoSquare && check != t)) continue;
    if (!IsMoveFreeOfPin(p, true, a, static_cast<uint8_t>(t))) {
      if (side < 0) continue;
      return false;
    }
    if (UncoversCheck(p, a, t) || DirectCheck(p, a, t)) return true;
  }
  return false;
}

bool CanSomeWhitePawnPromoteWithCheck(TChessboard* p) {
  for (int s = 48; s < 56; ++s)
    if (p->m_aBoard[s] == WP && CanWhitePawnPromoteWithCheck(p, static_cast<uint8_t>(s))) return true;
  return false;
}

namespace {

// The promotion from `from` uncovers a check: the pawn stood between a white line piece and the
// black king and leaves that line.
bool DoesPromotionUncoverCheckOn(const TChessboard* p, int from, int to) {
  const int bk = p->BlackKingSquare();
  if (bk == NoSquare || !AreOnOneLine(from, bk) || !IsPathClear(p, from, bk) || AreSquaresCollinear(bk, from, to))
    return false;
  return FindWhiteSliderOnRay(p, FileOf(from), RankOf(from), Sign(FileOf(from) - FileOf(bk)),
                              Sign(RankOf(from) - RankOf(bk))) != NoSquare;
}

// The new white queen on `to` (pawn from `from`) stays: no unpinned black piece takes it (not
// asked when uncovered), and the black king either stands away or White covers the square.
bool CanNewWhiteQueenStay(TChessboard* p, int from, int to, bool uncovered) {
  TLiftedManScope lift(p, static_cast<uint8_t>(from));
  uint8_t found;
  if (!uncovered && FindUnpinnedBlackPieceAttacker(p, FileOf(to), RankOf(to), &found)) return false;
  const int bk = p->BlackKingSquare();
  return bk == NoSquare || KingDistance(bk, to) > 1 || IsSquareCoveredByWhiteIgnoring(p, FileOf(to), RankOf(to), bk);
}

bool IsPromotionLegal(TChessboard* p, int from, int to, bool white) {
  TMove m = MakeMove(static_cast<uint8_t>(from), static_cast<uint8_t>(to), KindQueen);
  return (white ? FilterLegalWhiteMoves(p, &m, 1) : FilterLegalBlackMoves(p, &m, 1)) == 1;
}

bool WhiteSafeCheck(TChessboard* p, int from, int to, bool outOfCheck) {
  if (outOfCheck ? !IsMoveFreeOfPin(p, true, static_cast<uint8_t>(from), static_cast<uint8_t>(to))
                 : !IsPromotionLegal(p, from, to, true))
    return false;
  const bool uncovered = DoesPromotionUncoverCheckOn(p, from, to);
  if (!CanNewWhiteQueenStay(p, from, to, uncovered)) return false;
  if (uncovered) return true;
  const int bk = p->BlackKingSquare();
  return bk != NoSquare && AreOnOneLine(to, bk) && IsPathClearIgnoring(p, to, bk, from);
}

// The first 7th-rank pawn with a move that `accept` takes: its square, 0 when none.
template <typename Accept>
uint8_t ScanWhitePromotions(TChessboard* p, Accept accept) {
  for (int s = 48; s < 56; ++s) {
    if (p->m_aBoard[s] != WP) continue;
    const int f = FileOf(s);
    if (p->m_aBoard[s + 8] == Empty && accept(s, s + 8)) return static_cast<uint8_t>(s);
    if (f > 0 && IsBlackPiece(p->m_aBoard[s + 7]) && accept(s, s + 7)) return static_cast<uint8_t>(s);
    if (f < 7 && IsBlackPiece(p->m_aBoard[s + 9]) && accept(s, s + 9)) return static_cast<uint8_t>(s);
  }
  return 0;
}

}  // namespace

bool IsWhitePromotionSafe(TChessboard* p, int ff, int fr, int tf, int tr) {
  const int from = SquareOf(ff, fr), to = SquareOf(tf, tr);
  if (!IsPromotionLegal(p, from, to, true)) return false;
  return CanNewWhiteQueenStay(p, from, to, DoesPromotionUncoverCheckOn(p, from, to));
}

bool DoesWhitePromotionGiveSafeCheck(TChessboard* p, int ff, int fr, int tf, int tr) {
  return WhiteSafeCheck(p, SquareOf(ff, fr), SquareOf(tf, tr), false);
}

bool DoesWhitePromotionGiveSafeCheckOutOfCheck(TChessboard* p, int ff, int fr, int tf, int tr) {
  return WhiteSafeCheck(p, SquareOf(ff, fr), SquareOf(tf, tr), true);
}

bool DoesBlackPromotionGiveSafeCheck(TChessboard* p, int ff, int fr, int tf, int tr) {
  const int from = SquareOf(ff, fr), to = SquareOf(tf, tr);
  const int wk = p->WhiteKingSquare();
  if (wk == NoSquare || !IsPromotionLegal(p, from, to, false)) return false;
  TLiftedManScope lift(p, static_cast<uint8_t>(from));
  if (!AreOnOneLine(to, wk) || !IsPathClear(p, to, wk)) return false;
  uint8_t found;
  if (FindUnpinnedWhitePieceAttacker(p, tf, tr, &found)) return false;
  return KingDistance(wk, to) > 1 || IsSquareAttackedByBlackIgnoring(p, tf, tr, wk);
}

namespace nodetests {
bool HasWhitePawnSafePromotion(TChessboard* p) {
  return ScanWhitePromotions(p, [p](int from, int to) {
           return IsWhitePromotionSafe(p, FileOf(from), RankOf(from), FileOf(to), RankOf(to));
         }) != 0;
}
}  // namespace nodetests

uint8_t FindWhitePawnWithCheckingPromotion(TChessboard* p) {
  return ScanWhitePromotions(p, [p](int from, int to) { return WhiteSafeCheck(p, from, to, false); });
}

uint8_t FindCheckingPromotionPawnOutOfCheck(TChessboard* p) {
  return ScanWhitePromotions(p, [p](int from, int to) { return WhiteSafeCheck(p, from, to, true); });
}

uint8_t FindCheckingPromotionAfterMove(TChessboard* p, const TMove& m) {
  return RunInPlaceTrial(p, m, [](TChessboard* t) { return FindWhitePawnWithCheckingPromotion(t); });
}

bool CanBlackPawnPromoteWithCheck(TChessboard* p, uint8_t s) {
  const int f = FileOf(s), r = RankOf(s);
  if (p->m_aBoard[s] != BP || r < 1) return false;
  if (p->At(f, r - 1) == Empty && DoesBlackPromotionGiveSafeCheck(p, f, r, f, r - 1)) return true;
  if (f > 0 && IsWhitePiece(p->At(f - 1, r - 1)) && DoesBlackPromotionGiveSafeCheck(p, f, r, f - 1, r - 1)) return true;
  return f < 7 && IsWhitePiece(p->At(f + 1, r - 1)) && DoesBlackPromotionGiveSafeCheck(p, f, r, f + 1, r - 1);
}

bool CanSomeBlackPawnPromoteWithCheck(TChessboard* p) {
  if (!p->m_aCounts[CntBlackPawns]) return false;
  for (uint8_t s = 8; s < 16; ++s)
    if (CanBlackPawnPromoteWithCheck(p, s)) return true;
  return false;
}

namespace {

uint8_t ListCapturesOnSquare(const TChessboard* p, uint8_t square, TMove* out, bool white) {
  const uint8_t check = white ? p->m_nWhiteCheck : p->m_nBlackCheck;
  if (check != NoSquare && check != square) return 0;
  const PieceCode target = p->m_aBoard[square];
  if (white ? !IsBlackPiece(target) : !IsWhitePiece(target)) return 0;
  uint8_t list[AttackerListCapacity];
  const int f = FileOf(square), r = RankOf(square);
  const uint8_t n = white ? ListUnpinnedWhitePieceAttackers(p, f, r, list) : ListUnpinnedBlackPieceAttackers(p, f, r, list);
  const int lastRank = white ? 7 : 0;
  for (uint8_t i = 0; i < n; ++i) {
    const uint8_t from = list[i] & AttackerSquareMask;
    const bool promotes = KindOf(p->m_aBoard[from]) == KindPawn && r == lastRank;
    out[i] = MakeMove(from, square, promotes ? 16 : 0);
  }
  return n;
}

}  // namespace

uint8_t ListWhiteCapturesOnSquare(const TChessboard* p, uint8_t square, TMove* out) {
  return ListCapturesOnSquare(p, square, out, true);
}

uint8_t ListBlackCapturesOnSquare(const TChessboard* p, uint8_t square, TMove* out) {
  return ListCapturesOnSquare(p, square, out, false);
}

bool CanWhiteCaptureKeepingSafePromotion(TChessboard* p, uint8_t t) {
  bool pawn = false;
  for (int s = 48; s < 56 && !pawn; ++s) pawn = p->m_aBoard[s] == WP;
  if (!pawn || p->m_shPliesLeft <= 2) return false;
  TMove captures[AttackerListCapacity];
  const uint8_t n = ListWhiteCapturesOnSquare(p, t, captures);
  for (uint8_t i = 0; i < n; ++i) {
    TChessboard* child = CopyToChildSlot(p);
    if (!MakeWhiteMove(child, captures[i])) continue;
    TMove recaptures[AttackerListCapacity];
    const uint8_t k = ListBlackCapturesOnSquare(child, t, recaptures);
    bool fails = false;
    for (uint8_t j = 0; j < k && !fails; ++j) {
      TChessboard* grandchild = CopyToChildSlot(child);
      const uint8_t made = MakeBlackMove(grandchild, recaptures[j]);
      if (made == BlackMoveRefused) continue;
      fails = made == BlackMoveNoMate || !nodetests::HasWhitePawnSafePromotion(grandchild);
    }
    if (!fails) return true;
  }
  return false;
}

namespace {

// The promotion from f to t uncovers a white line piece onto the black king on k.
bool PromotionDiscoversCheck(const TChessboard* p, int f, int t, int k) {
  if (FileOf(f) != FileOf(t) && p->m_aBoard[t] == Empty) return DoesMoveUncoverBlackKing(p, MakeMove(static_cast<uint8_t>(f), static_cast<uint8_t>(t)));
  int df, dr;
  if (!raygeo::LineStepTowards(k, f, &df, &dr) || !IsOnLineAndClear(p, k, f)) return false;
  const bool straight = FileOf(f) == FileOf(t);
  if (df == 0 || dr == 0) {
    if (df == 0 && straight) return false;               // along the king's file
    if (dr == 0 && RankOf(t) == RankOf(k)) return false;  // onto the king's rank
    return IsWhiteLineMoverOnRay(p, FileOf(f), RankOf(f), df, dr);
  }
  int tf, tr;
  if (!straight && raygeo::LineStepTowards(k, t, &tf, &tr) && tf != 0 && tr != 0) return false;
  return IsWhiteDiagonalMoverOnRay(p, FileOf(f), RankOf(f), df, dr);
}

bool SafeCheckingPromotion(TChessboard* p, int f, int t) {
  const int k = p->BlackKingSquare();
  if (k >= 64 || !IsMoveFreeOfPin(p, true, static_cast<uint8_t>(f), static_cast<uint8_t>(t))) return false;
  const bool discovery = PromotionDiscoversCheck(p, f, t, k);
  TLiftedManScope pawn(p, static_cast<uint8_t>(f));
  if (!discovery) {
    int df, dr;
    if (!raygeo::LineStepTowards(t, k, &df, &dr) || !IsOnLineAndClear(p, t, k)) return false;
    uint8_t attacker;
    if (FindUnpinnedBlackPieceAttacker(p, FileOf(t), RankOf(t), &attacker)) return false;
  }
  return KingDistance(t, k) > 1 || IsSquareAttackedByWhite(p, FileOf(t), RankOf(t));
}

}  // namespace

bool IsSafeCheckingPromotionOutOfCheck(TChessboard* p, int fromFile, int fromRank, int toFile, int toRank) {
  if (!IsOnBoard(fromFile, fromRank) || !IsOnBoard(toFile, toRank)) return false;
  return SafeCheckingPromotion(p, SquareOf(fromFile, fromRank), SquareOf(toFile, toRank));
}

bool IsSafeCheckingPromotion(TChessboard* p, int fromFile, int fromRank, int toFile, int toRank) {
  if (!IsOnBoard(fromFile, fromRank) || !IsOnBoard(toFile, toRank)) return false;
  const int t = SquareOf(toFile, toRank), c = p->m_nWhiteCheck, w = p->WhiteKingSquare(), k = p->BlackKingSquare();
  if (c != NoSquare && c != t) {
    if (c == 64 || w >= 64 || k >= 64) return false;
    int df, dr;
    if (!raygeo::LineStepTowards(c, w, &df, &dr) || !IsSquareBetween(static_cast<uint8_t>(c), static_cast<uint8_t>(w), static_cast<uint8_t>(t)))
      return false;
    if (!IsPinnedAgainstBlackKing(p, FileOf(c), RankOf(c))) return false;
    int kf, kr, tf, tr;
    if (raygeo::LineStepTowards(k, c, &kf, &kr) && raygeo::LineStepTowards(k, t, &tf, &tr) && tf == kf && tr == kr) return false;
  }
  return SafeCheckingPromotion(p, SquareOf(fromFile, fromRank), t);
}
