#include "search/predicates/CapturesAndExchange.h"

#include <cstdlib>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "search/predicates/CaptureTests.h"
#include "board/FirstAttackers.h"
#include "board/MoveGen.h"
#include "problems/Heuristics.h"
#include "search/predicates/LinesAndPins.h"
#include "search/predicates/TrialMoves.h"

namespace {

constexpr uint8_t Flagged = AttackerPinned | AttackerXRay;

int ValueAt(const TChessboard* p, int s) { return PieceValue(p->m_aBoard[s]); }

// The cheapest unflagged entry other than `excluded`, the first among equals; -1 none.
int Cheapest(const TChessboard* p, const uint8_t* list, int n, int excluded = -1) {
  int best = -1;
  for (int i = 0; i < n; ++i) {
    if (list[i] & Flagged) continue;
    const int s = list[i] & AttackerSquareMask;
    if (s == excluded) continue;
    if (best < 0 || ValueAt(p, s) < ValueAt(p, best)) best = s;
  }
  return best;
}

int Unflagged(const uint8_t* list, int n) {
  int k = 0;
  for (int i = 0; i < n; ++i) k += !(list[i] & Flagged);
  return k;
}

int Distance(int a, int b) { return a == NoSquare || b == NoSquare ? 8 : KingDistance(a, b); }

uint8_t WhiteAttackers(const TChessboard* p, int file, int rank, uint8_t* list) {
  uint8_t n = ListWhiteAttackersWithXRays(p, file, rank, list);
  if (p->m_nHeur & SH_SWEEPINGWHITEROOK) n = KeepOnlyWhiteRooks(p, list, n);
  return n;
}

// Steps 2 to 9 of the exchange rule (White not in check, or the checker on the target).
bool ExchangeWins(TChessboard* p, int t) {
  const int f = FileOf(t), r = RankOf(t);
  uint8_t list[AttackerListCapacity];
  const int n = WhiteAttackers(p, f, r, list);
  const int c = Cheapest(p, list, n);
  if (c < 0) return false;
  const int v = ValueAt(p, t);
  if (ValueAt(p, c) < v) return true;
  const int bk = p->BlackKingSquare();
  uint8_t defenders[AttackerListCapacity];
  int d = 0;
  if (p->m_aBoard[c] == WK) {
    if (Distance(bk, t) <= 1) return false;
    TLiftedSquareScope king(p, static_cast<uint8_t>(c));
    uint8_t attacker = NoSquare;
    if (FindBlackPieceAttacker(p, f, r, &attacker)) return false;
  } else if (n == 1) {
    TLiftedManScope lift(p, static_cast<uint8_t>(c));
    d = ListUnpinnedBlackPieceAttackers(p, f, r, defenders);
  } else {
    d = ListUnpinnedBlackPieceAttackers(p, f, r, defenders);
  }
  int dv = 0;
  for (int i = 0; i < d; ++i) {
    const int value = ValueAt(p, defenders[i] & AttackerSquareMask);
    if (i == 0 || value < dv) dv = value;
  }
  const int unflagged = Unflagged(list, n);
  if (d > 0) {
    if (n > 1 && unflagged > 1) {
      const int second = Cheapest(p, list, n, c);
      if (second >= 0 && ValueAt(p, second) < dv) return true;
    }
  } else if (n > 1 || Distance(bk, t) >= 2) {
    return true;
  }
  if (d == 1 && unflagged >= 2 && dv >= ValueAt(p, c)) return Distance(bk, t) >= 2 || unflagged > 2;
  return false;
}

bool ExchangeRule(TChessboard* p, int t) {
  const uint8_t check = p->m_nWhiteCheck;
  if (check != NoSquare && check != t) {
    const int wk = p->WhiteKingSquare();
    if (wk == NoSquare || KingDistance(wk, t) != 1) return false;
    TLiftedSquareScope king(p, static_cast<uint8_t>(wk));
    return !IsSquareAttackedByBlack(p, FileOf(t), RankOf(t));
  }
  return ExchangeWins(p, t);
}

// The white man on `from` may take on `to` as far as pins go.
bool Free(const TChessboard* p, int from, int to) { return IsMoveFreeOfPin(p, true, static_cast<uint8_t>(from), static_cast<uint8_t>(to)); }

bool TakesUnanswered(TChessboard* p, int file, int rank, bool diagonal) {
  const uint8_t* n = p->m_aCounts;
  if (!n[CntWhiteQueens] && !(diagonal ? n[CntWhiteBishops] : n[CntWhiteRooks])) return false;
  const int t = SquareOf(file, rank);
  const uint8_t check = p->m_nWhiteCheck;
  if (check != NoSquare && check != t) return false;
  uint8_t list[AttackerListCapacity];
  const int k = ListUnpinnedWhitePieceAttackers(p, file, rank, list);
  for (int i = 0; i < k; ++i) {
    const int s = list[i] & AttackerSquareMask;
    const PieceCode kind = KindOf(p->m_aBoard[s]);
    if (kind != KindQueen && kind != (diagonal ? KindBishop : KindRook)) continue;
    if (!CanBlackCaptureOnWithout(p, file, rank, static_cast<uint8_t>(s))) return true;
  }
  return false;
}

}  // namespace

uint8_t KeepOnlyWhiteRooks(const TChessboard* p, uint8_t* list, uint8_t count) {
  uint8_t n = 0;
  for (int i = 0; i < count; ++i)
    if (p->m_aBoard[list[i] & AttackerSquareMask] == WR) list[n++] = list[i];
  return n;
}

bool DoesWhiteWinExchangeOn(TChessboard* p, int file, int rank) { return ExchangeRule(p, SquareOf(file, rank)); }

bool CanWhiteWinFigureAfterMove(TChessboard* p, int file, int rank, const TMove& m) {
  TTrialMoveScope trial(p, m);
  return ExchangeRule(p, SquareOf(file, rank));
}

bool CanWhiteWinFigureAfterTwoMoves(TChessboard* p, int file, int rank, const TMove& first, const TMove& second) {
  TTrialMoveScope trial(p, first);
  return CanWhiteWinFigureAfterMove(p, file, rank, second);
}

bool CanWhiteWinFigureAfterMoveFromTo(TChessboard* p, int file, int rank, uint8_t from, uint8_t to) {
  const bool castling = KindOf(p->m_aBoard[from]) == KindKing && std::abs(FileOf(to) - FileOf(from)) == 2;
  TTrialMoveScope trial(p, MakeMove(from, to));
  p->m_LastMove = MakeMove(from, to, castling ? KindQueen : 0);
  return ExchangeRule(p, SquareOf(file, rank));
}

uint8_t FindMostValuableWinnableCapture(TChessboard* p, uint8_t s) {
  const PieceCode code = p->m_aBoard[s];
  if (!IsWhitePiece(code)) return NoSquare;
  TMove captures[256];
  uint8_t n = 0;
  switch (KindOf(code)) {
    case KindKing: n = GenerateKingCapturesOfBlack(p, FileOf(s), RankOf(s), captures); break;
    case KindPawn: n = GenerateWhitePawnCaptures(p, FileOf(s), RankOf(s), captures); break;
    case KindBishop: n = GenerateWhiteDiagonalCaptures(p, s, captures); break;
    case KindRook: n = GenerateWhiteLineCaptures(p, s, captures); break;
    case KindQueen:
      n = GenerateWhiteLineCaptures(p, s, captures);
      n = static_cast<uint8_t>(n + GenerateWhiteDiagonalCaptures(p, s, captures + n));
      break;
    case KindKnight: n = GenerateWhiteKnightCaptures(p, FileOf(s), RankOf(s), captures); break;
    default: return NoSquare;
  }
  int bestValue = 0;
  uint8_t best = NoSquare;
  const uint8_t check = p->m_nWhiteCheck;
  for (int i = 0; i < n; ++i) {
    const int t = captures[i].to;
    if (p->m_aBoard[t] == BK || ValueAt(p, t) <= bestValue) continue;
    bool accepted;
    if (check == NoSquare || check == t) {
      accepted = ExchangeWins(p, t);
    } else {
      const int wk = p->WhiteKingSquare();
      accepted = false;
      if (wk != NoSquare && KingDistance(wk, t) == 1) {
        TLiftedSquareScope king(p, static_cast<uint8_t>(wk));
        accepted = !IsSquareAttackedByBlack(p, FileOf(t), RankOf(t));
      }
    }
    if (accepted) bestValue = ValueAt(p, t), best = static_cast<uint8_t>(t);
  }
  return best;
}

uint8_t FindProfitableWhiteCapturer(TChessboard* p, int file, int rank, uint8_t excluded) {
  const int t = SquareOf(file, rank);
  uint8_t list[AttackerListCapacity];
  const int n = WhiteAttackers(p, file, rank, list);
  if (n == 0) return NoSquare;
  const int c = Cheapest(p, list, n, excluded);
  if (c < 0) return NoSquare;
  if (ValueAt(p, c) < ValueAt(p, t)) return static_cast<uint8_t>(c);
  uint8_t attacker = NoSquare;
  if (p->m_aBoard[c] == WK ? FindBlackPieceAttacker(p, file, rank, &attacker) : FindUnpinnedBlackPieceAttacker(p, file, rank, &attacker))
    return NoSquare;
  if (n > 1) return static_cast<uint8_t>(c);
  return Distance(p->BlackKingSquare(), t) >= 2 ? static_cast<uint8_t>(c) : NoSquare;
}

bool CanWhiteFigureTakeEqualBlackFigure(const TChessboard* p, uint8_t s) {
  const PieceCode w = p->m_aBoard[s];
  const uint8_t check = p->m_nWhiteCheck;
  if (check == DoubleCheck) return false;
  if (check != NoSquare) {
    return KindOf(p->m_aBoard[check]) == KindOf(w) && DoesPieceAttackSquare(p, check, s) && Free(p, s, check);
  }
  switch (KindOf(w)) {
    case KindPawn:
      if (FileOf(s) > 0 && s + 7 < 64 && p->m_aBoard[s + 7] == BP && Free(p, s, s + 7)) return true;
      return FileOf(s) < 7 && s + 9 < 64 && p->m_aBoard[s + 9] == BP && Free(p, s, s + 9);
    case KindBishop:
    case KindKnight: {
      if (!p->m_aCounts[CntBlackBishops] && !p->m_aCounts[CntBlackKnights]) return false;
      for (int t = 0; t < 64; ++t)
        if ((p->m_aBoard[t] == BB || p->m_aBoard[t] == BN) && DoesPieceAttackSquare(p, t, s) && Free(p, s, t)) return true;
      return false;
    }
    case KindRook:
    case KindQueen: {
      const PieceCode target = KindOf(w) == KindRook ? BR : BQ;
      if (!p->m_aCounts[KindOf(w) == KindRook ? CntBlackRooks : CntBlackQueens]) return false;
      for (int t = 0; t < 64; ++t)
        if (p->m_aBoard[t] == target && DoesPieceAttackSquare(p, t, s) && Free(p, s, t)) return true;
      return false;
    }
    default: return false;
  }
}

bool CanWhiteDiagonalMoverTakeUnanswered(TChessboard* p, int file, int rank) { return TakesUnanswered(p, file, rank, true); }
bool CanWhiteLineMoverTakeUnanswered(TChessboard* p, int file, int rank) { return TakesUnanswered(p, file, rank, false); }
