#include "search/predicates/CheckingPromotions.h"

#include <cstdlib>
#include <initializer_list>

#include "board/Attacks.h"
#include "board/FirstAttackers.h"
#include "board/Legality.h"
#include "board/Pins.h"
#include "board/BoardTables.h"
#include "board/Lines.h"
#include "board/MoveGen.h"
#include "board/RayGeometry.h"
#include "search/moves/Trials.h"
#include "board/LineGeometry.h"
#include "search/predicates/LinesAndPins.h"
#include "search/predicates/TrialMoves.h"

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
