#include "search/predicates/PieceRefutation.h"

#include <cstdlib>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/FirstAttackers.h"
#include "board/Legality.h"
#include "board/Lines.h"
#include "board/MoveGen.h"
#include "board/Pins.h"
#include "board/RuleServices.h"
#include "search/PositionProbes.h"
#include "search/PositionTests.h"
#include "search/moves/GuardingMoves.h"
#include "search/moves/MakeMove.h"
#include "search/moves/SafeChecks.h"
#include "search/moves/Trials.h"
#include "search/predicates/CaptureTests.h"
#include "search/predicates/InPlaceTrials.h"
#include "search/predicates/KingFlights.h"
#include "search/predicates/ShortMoveListProbes.h"
#include "search/predicates/SingleMoveChecks.h"
#include "search/predicates/TrialMoves.h"
#include "search/predicates/WhiteFiguresAtBlackKing.h"

namespace {

// The three squares share one file, one rank or one diagonal.
bool AreThreeOnOneLine(int a, int b, int c) {
  const auto pair = [](int x, int y, int kind) {
    const int df = FileOf(x) - FileOf(y), dr = RankOf(x) - RankOf(y);
    return kind == 0 ? df == 0 : kind == 1 ? dr == 0 : std::abs(df) == std::abs(dr);
  };
  for (int kind = 0; kind < 3; ++kind)
    if (pair(a, b, kind) && pair(b, c, kind) && pair(a, c, kind)) return true;
  return false;
}

// The man that stands on the move's target after it: the promotion kind for a pawn reaching
// the first rank (a queen for flags 0), else the mover.
PieceCode ArrivingPiece(const TChessboard* p, const TMove& m) {
  const PieceCode mover = p->m_aBoard[m.from];
  if (mover != BP || RankOf(m.to) != 0) return mover;
  const uint8_t kind = m.Promotion() ? m.Promotion() : KindQueen;
  return static_cast<PieceCode>(BlackBit | kind);
}

// A black pawn that contributes its guard moves without a pin test: on the black king's file
// with the square below empty, or diagonally below the king with the square diagonally below it
// on the far side from the king off the board or holding a white man.
bool IsPawnFreeOfPinTest(const TChessboard* p, int square, int bk) {
  const int f = FileOf(square), r = RankOf(square);
  if (bk == NoSquare || r == 0) return false;
  if (f == FileOf(bk) && p->m_aBoard[square - 8] == Empty) return true;
  if (RankOf(bk) != r + 1 || std::abs(FileOf(bk) - f) != 1) return false;
  const int far = f - (FileOf(bk) - f);
  return far < 0 || far > 7 || IsWhitePiece(p->At(far, r - 1));
}

// After the black move M (played in place), White removes the attacker on a defended square
// a; s is the square of the man Black aims at, which must not be the one to take.
bool CanWhiteRemoveDefendedAttacker(TChessboard* p, uint8_t a, uint8_t s, const TMove& m) {
  TTrialMoveScope trial(p, m);
  const int wk = p->WhiteKingSquare();
  const int af = FileOf(a), ar = RankOf(a);
  const bool kingTakes = wk != NoSquare && wk != s && KingDistance(wk, a) == 1 &&
                         !IsSquareAttackedByBlackIgnoring(p, af, ar, wk);
  if (kingTakes) return true;
  const uint8_t check = p->m_nWhiteCheck;
  const bool free = check == NoSquare || check == a ||
                    (check < 64 && wk != NoSquare && IsSquareBetween(a, static_cast<uint8_t>(wk), check));
  if (!free) return false;
  uint8_t list[AttackerListCapacity];
  const uint8_t n = ListUnpinnedWhitePieceAttackers(p, af, ar, list);
  if (n >= 2 || (n == 1 && (list[0] & AttackerSquareMask) != s)) return true;
  if (p->m_aBoard[a] == BP && ar == 4 && p->m_LastMove.to == a && RankOf(p->m_LastMove.from) == 6) {
    for (int side = -1; side <= 1; side += 2) {
      const int f = af + side;
      if (f < 0 || f > 7 || p->At(f, 4) != WP || SquareOf(f, 4) == s) continue;
      if (!IsWhiteEnPassantIllegal(p, MakeMove(SquareOf(f, 4), static_cast<uint8_t>(a + 8)))) return true;
    }
  }
  return false;
}

// One candidate guard move of Black: true when it refutes the man on s, false when White has an
// answer (or the move is no pinning attack at all).
bool DoesGuardMoveRefute(TChessboard* q, uint8_t s, const TMove& m, int wk) {
  uint8_t a;
  if (DoesPieceAttackSquareAfterMove(q, s, m.to, m)) {
    a = m.to;
  } else {
    a = FindBlackSliderOnRay(q, FileOf(m.from), RankOf(m.from), Sign(FileOf(m.from) - FileOf(s)),
                             Sign(RankOf(m.from) - RankOf(s)));
    if (a == NoSquare) return false;
  }
  const PieceCode attacker = a == m.to ? ArrivingPiece(q, m) : q->m_aBoard[a];
  const uint8_t kind = KindOf(attacker);
  if (kind != KindBishop && kind != KindRook && kind != KindQueen) return false;
  if (!AreThreeOnOneLine(a, s, wk)) return false;
  if (DoesBlackMoveCheckWhiteKing(q, m)) return false;
  if (IsSquareAttackedByBlackAfterMove(q, FileOf(a), RankOf(a), m)) {
    if (CanWhiteRemoveDefendedAttacker(q, a, s, m)) return false;
  } else if (CanWhiteCaptureAfterBlackMove(q, a, m)) {
    return false;
  }
  TChessboard* c = CopyToChildSlot(q);
  const uint8_t made = MakeBlackMove(c, m);
  if (made == BlackMoveNoMate) return true;
  // A refused move leaves a half-made child and refutes nothing.
  if (made == BlackMoveRefused) return false;
  if (DoesPieceAttackSquare(q, a, s) && !CanBlackCaptureOnWithout(c, FileOf(a), RankOf(a), s)) return false;
  if (KingDistance(a, s) != 1 && CanWhiteBlockLineWithout(c, a, s, s, a)) return false;
  const int bk = c->BlackKingSquare();
  if (bk == NoSquare || KingDistance(bk, a) > 1) return true;
  if (HasWhiteSafeDiscoveredCheck(c)) return false;
  if (!DoesPieceAttackSquare(c, a, s)) return true;
  uint8_t found;
  if (FindUnpinnedBlackPieceAttacker(c, FileOf(a), RankOf(a), &found)) return true;
  return !HasWhiteSafeCheckBesideBlackKing(c, a);
}

}  // namespace

uint8_t PlayWhiteMoveAndTestSquare(TChessboard* p, uint8_t s, const TMove& m) {
  if (p->m_nBlackCheck != NoSquare) return 0;
  TChessboard* child = CopyToChildSlot(p);
  if (!p->WhiteToMove()) {
    MakeBlackPass(child);
    child = CopyToChildSlot(child);
  }
  // A refused move counts as refuted: the callers read 0 as "the man holds there".
  if (!MakeWhiteMove(child, m)) return 1;
  return CanBlackRefutePieceOnSquare(child, s) ? 1 : 0;
}

bool CanBlackRefutePieceOnSquare(TChessboard* p, uint8_t s) {
  TChessboard* q = p;
  if (p->WhiteToMove()) {
    if (p->m_nWhiteCheck != NoSquare) return false;
    q = PassOnChildCopy(p);
    if (!q) return false;
  }
  if (CanBlackWinPieceOnSquare(q, s)) return true;
  const int wk = q->WhiteKingSquare();
  if (wk == NoSquare || !AreOnOneLine(s, wk) || !IsPathClear(q, s, wk)) return false;
  const int bk = q->BlackKingSquare();
  TMove list[MaxMoves + 32];
  int n = 0;
  for (int i = 0; i < 64; ++i) {
    const PieceCode c = q->m_aBoard[i];
    if (!IsBlackPiece(c) || i == s) continue;
    const bool contributes = c == BK || (c == BP && IsPawnFreeOfPinTest(q, i, bk)) ||
                             !IsBlackFigureFrozenByPin(q, FileOf(i), RankOf(i));
    if (!contributes) continue;
    TMove moves[PieceMoveCapacity];
    const uint8_t k = ListBlackMovesGuardingSquare(q, static_cast<uint8_t>(i), s, moves);
    for (uint8_t j = 0; j < k && n < MaxMoves + 32; ++j) list[n++] = moves[j];
  }
  for (int i = 0; i < n; ++i)
    if (DoesGuardMoveRefute(q, s, list[i], wk)) return true;
  return false;
}

bool HasWhiteSafeCheckBesideBlackKing(TChessboard* p, uint8_t a) {
  TMove checks[MaxMoves];
  const uint8_t n = ListWhitePawnChecks(p, checks);
  for (uint8_t i = 0; i < n; ++i)
    if (!CanBlackCaptureMovedPieceAfterMove(p, checks[i].to, checks[i]) &&
        !HasBlackKingFlightNextToSquareAfterMove(p, a, checks[i]))
      return true;
  const int bk = p->BlackKingSquare();
  if (bk == NoSquare) return false;
  const int df = 2 * FileOf(bk) - FileOf(a), dr = 2 * RankOf(bk) - RankOf(a);
  if (!IsOnBoard(df, dr) || IsWhitePiece(p->At(df, dr))) return false;
  const int d = SquareOf(df, dr);
  const bool diagonal = FileOf(a) != FileOf(bk) && RankOf(a) != RankOf(bk);
  const PieceCode kind = diagonal ? WB : WR;
  const int wk = p->WhiteKingSquare();
  for (int u = 0; u < 64; ++u) {
    if (p->m_aBoard[u] != kind) continue;
    const int uf = FileOf(u) - df, ur = RankOf(u) - dr;
    const bool onLine = diagonal ? std::abs(uf) == std::abs(ur) : (uf == 0 || ur == 0);
    if (!onLine || u == d || !IsPathClear(p, u, d)) continue;
    if (wk != NoSquare && IsPinnedAgainstWhiteKing(p, FileOf(u), RankOf(u)) && !AreSquaresCollinear(wk, u, d)) continue;
    if (AreOnOneLine(u, bk) && IsPathClear(p, u, bk) && !AreSquaresCollinear(u, bk, d)) {
      const uint8_t behind = FindWhiteSliderOnRay(p, FileOf(u), RankOf(u), Sign(FileOf(u) - FileOf(bk)),
                                                  Sign(RankOf(u) - RankOf(bk)));
      if (behind != NoSquare) return true;
    }
    if (!CanBlackCaptureOnWithout(p, df, dr, static_cast<uint8_t>(u))) return true;
  }
  return false;
}

bool CanBlackWinPieceOnSquare(TChessboard* p, uint8_t s) {
  if (p->m_shPliesLeft <= 2) return false;
  TMove moves[MaxMoves + 1];
  const uint8_t n = GenerateLegalBlackMovesByPiece(p, moves);
  for (uint8_t i = 0; i < n; ++i) {
    TChessboard* c = CopyToChildSlot(p);
    const uint8_t made = MakeBlackMove(c, moves[i], 0);
    if (made == BlackMoveNoMate) return true;
    if (made == BlackMoveMade && IsWhitePieceLostOnSquare(c, s)) return true;
  }
  return false;
}

bool CanBlackCaptureMovedPieceAfterMove(TChessboard* p, uint8_t c, const TMove& m) {
  return RunInPlaceTrial(p, m, [c](TChessboard* t) { return CanBlackTakeUnitOn(t, c); });
}
