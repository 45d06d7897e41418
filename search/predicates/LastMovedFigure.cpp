#include "search/predicates/LastMovedFigure.h"

#include <algorithm>
#include <cstdlib>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/FirstAttackers.h"
#include "board/Lines.h"
#include "board/MoveGen.h"
#include "search/PositionProbes.h"
#include "search/predicates/LinesAndPins.h"
#include "search/predicates/TrialMoves.h"

namespace {

bool Direct(uint8_t entry) { return entry < 64; }

// The square of the least valuable direct entry (the first among equals); -1 none.
int LeastDirect(const TChessboard* p, const uint8_t* list, int n) {
  int best = -1;
  for (int i = 0; i < n; ++i) {
    if (!Direct(list[i])) continue;
    const int s = list[i];
    if (best < 0 || PieceValue(p->m_aBoard[s]) < PieceValue(p->m_aBoard[best])) best = s;
  }
  return best;
}

int DirectCount(const uint8_t* list, int n) {
  int k = 0;
  for (int i = 0; i < n; ++i) k += Direct(list[i]);
  return k;
}

bool WasCapture(const TChessboard* p) {
  const TMove& m = p->m_LastMove;
  return p->m_pParent && m.from != m.to && p->m_pParent->m_aBoard[m.to] != Empty;
}

bool BlackFigure(PieceCode c) {
  const PieceCode k = KindOf(c);
  return IsBlackPiece(c) && (k == KindBishop || k == KindRook || k == KindQueen || k == KindKnight);
}

// The capture of a by the white man on g uncovers a check on the black king.
bool CaptureDiscoversCheck(const TChessboard* p, int g, int a) {
  const int bk = p->BlackKingSquare();
  if (bk == NoSquare || g == bk) return false;
  const int df = FileOf(g) - FileOf(bk), dr = RankOf(g) - RankOf(bk);
  if (df == 0 || dr == 0) {
    if (!IsPathClear(p, g, bk)) return false;
    const uint8_t b = FindWhiteLineMoverOnRay(p, FileOf(g), RankOf(g), Sign(df), Sign(dr));
    if (b == NoSquare) return false;
    const bool stays = (df == 0 && FileOf(a) == FileOf(g)) || (dr == 0 && RankOf(a) == RankOf(g));
    return !stays;
  }
  if (std::abs(df) != std::abs(dr) || !IsPathClear(p, g, bk)) return false;
  if (!IsWhiteDiagonalMoverOnRay(p, FileOf(g), RankOf(g), Sign(df), Sign(dr))) return false;
  const bool diagonalWithG = std::abs(FileOf(a) - FileOf(g)) == std::abs(RankOf(a) - RankOf(g));
  const bool diagonalWithKing = std::abs(FileOf(a) - FileOf(bk)) == std::abs(RankOf(a) - RankOf(bk));
  return !(diagonalWithG && diagonalWithKing);
}

bool BlackHangs(TChessboard* p, int a) {
  const PieceCode f = p->m_aBoard[a];
  if (f == BK || WasCapture(p)) return false;
  const uint8_t check = p->m_nWhiteCheck;
  if (check == DoubleCheck) return !IsSquareAttackedByBlack(p, FileOf(a), RankOf(a));
  if (check != NoSquare && check != a) {
    uint8_t list[AttackerListCapacity];
    const int n = ListUnpinnedWhitePieceAttackers(p, FileOf(check), RankOf(check), list);
    uint8_t defender = NoSquare;
    if (n == 0) return false;
    if (n == 1) return !FindUnpinnedBlackAttacker(p, FileOf(check), RankOf(check), &defender);
    return !FindUnpinnedBlackPieceAttacker(p, FileOf(check), RankOf(check), &defender);
  }
  if (BlackFigure(f) && IsSquareAttackedByWhitePawn(p, FileOf(a), RankOf(a))) return true;
  uint8_t w[AttackerListCapacity];
  const int wn = ListUnpinnedWhiteAttackersWithXRays(p, FileOf(a), RankOf(a), w);
  if (wn == 0) return false;
  const int d = DirectCount(w, wn);
  if (d == 0) return false;
  const int firstDirect = *std::find_if(w, w + wn, Direct);
  if (d == 1 && p->m_aBoard[firstDirect] == WK) {
    uint8_t attacker = NoSquare;
    return !FindBlackAttacker(p, FileOf(a), RankOf(a), &attacker);
  }
  uint8_t b[AttackerListCapacity];
  const int bn = ListBlackAttackersFlaggingPins(p, FileOf(a), RankOf(a), b);
  if (bn == 0) return true;
  const int bk = p->BlackKingSquare();
  for (int i = 0; i < wn; ++i) {
    if (!Direct(w[i]) || !CaptureDiscoversCheck(p, w[i], a)) continue;
    if (bk == NoSquare || KingDistance(a, bk) > 1 || wn > 1) return true;
  }
  int u = 0, defender = -1;
  for (int i = 0; i < bn; ++i)
    if (!(b[i] & AttackerPinned)) ++u, defender = b[i] & AttackerSquareMask;
  if (u == 0) return true;
  if (u == 1 && wn >= 2) {
    if (p->m_aBoard[defender] == BK) return true;
    if (p->m_aBoard[defender] == BQ && d >= 2) {
      for (int i = 0; i < wn; ++i) {
        if (!Direct(w[i])) continue;
        const PieceCode k = KindOf(p->m_aBoard[w[i]]);
        if (k == KindPawn || k == KindBishop || k == KindKnight) return true;
      }
    }
  }
  return false;
}

}  // namespace

bool IsLastMovedFigureHanging(TChessboard* p) {
  const int a = p->m_LastMove.to;
  if (a > 63) return false;
  if (p->WhiteToMove()) return BlackHangs(p, a);
  if (p->m_aBoard[a] == WK || WasCapture(p)) return false;
  return !IsSquareAttackedByWhite(p, FileOf(a), RankOf(a)) && IsSquareAttackedByBlack(p, FileOf(a), RankOf(a));
}

bool CanWhiteWinLastMovedFigure(TChessboard* p) {
  const int a = p->m_LastMove.to;
  if (a > 63) return false;
  if (IsSquareAttackedByWhitePawn(p, FileOf(a), RankOf(a))) return true;
  uint8_t w[AttackerListCapacity];
  const int wn = ListWhiteAttackersWithXRays(p, FileOf(a), RankOf(a), w);
  if (wn == 0) return false;
  const int least = LeastDirect(p, w, wn);
  if (least < 0) return false;
  const int value = PieceValue(p->m_aBoard[least]);
  if (value < 9) return true;
  uint8_t b[AttackerListCapacity];
  const int bn = ListBlackAttackersWithXRays(p, FileOf(a), RankOf(a), b);
  if (bn == 0) return true;
  const int black = LeastDirect(p, b, bn);
  if (black >= 0) return p->m_aBoard[black] == BK && bn < wn;
  return KindOf(p->m_aBoard[least]) == KindQueen;
}

bool IsMovedWhitePawnLost(TChessboard* p) {
  const TMove& m = p->m_LastMove;
  const int a = m.to;
  if (a > 63 || WasCapture(p)) return false;
  const int f = FileOf(a);
  if (RankOf(a) == 3 && m.from == a - 16 && p->m_aCounts[CntBlackPawns]) {
    const int passed = a - 8;
    for (int side = -1; side <= 1; side += 2) {
      if (f + side < 0 || f + side > 7) continue;
      const int s = a + side;
      if (p->m_aBoard[s] != BP || !IsMoveFreeOfPin(p, false, static_cast<uint8_t>(s), static_cast<uint8_t>(passed))) continue;
      if (IsSquareAttackedByWhitePawn(p, FileOf(passed), RankOf(passed))) break;
      if (!IsSquareAttackedByWhite(p, FileOf(passed), RankOf(passed))) return true;
      if (f != 0 && f != 7 && p->m_aBoard[a - 1] == BP && p->m_aBoard[a + 1] == BP) return true;
      break;
    }
  }
  const int bk = p->BlackKingSquare();
  if ((bk == NoSquare || KingDistance(bk, a) > 1) && !IsSquareAttackedByBlackPieces(p, FileOf(a), RankOf(a))) return false;
  const int wk = p->WhiteKingSquare();
  const int t = wk == NoSquare ? 8 : KingDistance(a, wk);
  uint8_t defender = NoSquare;
  uint8_t b[AttackerListCapacity];
  const int bn = ListUnpinnedBlackAttackersWithXRays(p, FileOf(a), RankOf(a), b);
  if (FindUnpinnedWhitePieceAttacker(p, FileOf(a), RankOf(a), &defender)) {
    if (t == 1 || bn < 2) return false;
    const int least = LeastDirect(p, b, bn);
    return least >= 0 && PieceValue(p->m_aBoard[least]) <= PieceValue(p->m_aBoard[defender & AttackerSquareMask]);
  }
  return t <= 1 ? bn > 1 : true;
}

bool CanWhitePromoteWhereLastMoverGuarded(TChessboard* p) {
  const int v = p->m_LastMove.from;
  if (v > 63 || (RankOf(v) != 5 && RankOf(v) != 6)) return false;
  int candidates[2];
  int n = 0;
  const int fv = FileOf(v);
  if (RankOf(v) == 6) {
    if (fv >= 2) candidates[n++] = SquareOf(fv - 2, 7);
    if (fv <= 5) candidates[n++] = SquareOf(fv + 2, 7);
  } else {
    if (fv >= 1) candidates[n++] = SquareOf(fv - 1, 7);
    if (fv <= 6) candidates[n++] = SquareOf(fv + 1, 7);
  }
  for (int i = 0; i < n; ++i) {
    const int b = candidates[i];
    const PieceCode c = p->m_aBoard[b];
    if (c == Empty) {
      if (p->m_aBoard[b - 8] == WP && CanWhitePawnPromoteOnSquare(p, static_cast<uint8_t>(b - 8), static_cast<uint8_t>(b))) return true;
    } else if (IsBlackPiece(c) && KindOf(c) != KindPawn && KindOf(c) != KindKing && b != p->m_LastMove.to &&
               IsSquareAttackedByWhitePawn(p, FileOf(b), RankOf(b))) {
      for (const int pawn : {b - 9, b - 7}) {
        if (std::abs(FileOf(pawn) - FileOf(b)) != 1 || p->m_aBoard[pawn] != WP) continue;
        if (CanWhitePawnPromoteOnSquare(p, static_cast<uint8_t>(pawn), static_cast<uint8_t>(b))) return true;
      }
    }
  }
  return false;
}

bool IsQueenPawnMatePatternOnSeventh(const TChessboard* p) {
  const int wk = p->WhiteKingSquare();
  auto picture = [&](int king, int queen, int pawn, int near, int front) {
    return p->m_aBoard[king] == BK && p->m_aBoard[queen] == WQ && p->m_aBoard[pawn] == WP && wk != NoSquare &&
           KingDistance(wk, near) <= 2 && p->m_aBoard[front] == Empty &&
           !IsSquareAttackedByBlackPieces(p, FileOf(queen), RankOf(queen)) && !IsSquareAttackedByBlackPieces(p, FileOf(pawn), RankOf(pawn));
  };
  return picture(55, 53, 54, 46, 62) || picture(48, 50, 49, 41, 57);
}

bool HasBlackQueenCheckedThreeTimes(const TChessboard* p) {
  if (p->m_nWhiteCheck == NoSquare) return false;
  const TChessboard* pk = p;
  for (int k = 0; k < 3; ++k) {
    if (pk->m_LastMove.to > 63 || pk->m_aBoard[pk->m_LastMove.to] != BQ) return false;
    const TChessboard* next = pk->m_pParent ? pk->m_pParent->m_pParent : nullptr;
    if (!next || !next->m_pParent || next->m_nWhiteCheck == NoSquare) return false;
    if (next->m_nWhiteCheck != DoubleCheck && pk->m_LastMove.from != next->m_nWhiteCheck) return false;
    pk = next;
  }
  return true;
}

bool CanWhitePawnPromoteOnSquare(TChessboard* p, uint8_t c, uint8_t t) {
  if (!IsMoveFreeOfPin(p, true, c, t)) return false;
  const int bk = p->BlackKingSquare();
  const bool kingNear = bk != NoSquare && KingDistance(bk, t) <= 1;
  TLiftedManScope pawn(p, c);
  uint8_t list[AttackerListCapacity];
  const int n = ListBlackPieceAttackersWithXRays(p, FileOf(t), RankOf(t), list);
  int k = 0, least = -1;
  for (int i = 0; i < n; ++i) {
    if (list[i] & (AttackerPinned | AttackerXRay)) continue;
    ++k;
    const int s = list[i] & AttackerSquareMask;
    if (least < 0 || PieceValue(p->m_aBoard[s]) < PieceValue(p->m_aBoard[least])) least = s;
  }
  if (n > 0 && k > 0) {
    const PieceCode kind = KindOf(p->m_aBoard[least]);
    if (kind != KindRook && kind != KindQueen) return false;
    if (k == 1 && !kingNear) {
      TLiftedManScope attacker(p, static_cast<uint8_t>(least));
      uint8_t found = NoSquare;
      if (n == 1) {
        const int wk = p->WhiteKingSquare();
        if (wk != NoSquare && KingDistance(wk, t) == 1) return true;
      }
      return FindUnpinnedWhitePieceAttacker(p, FileOf(t), RankOf(t), &found);
    }
    return IsSquareAttackedByWhitePawn(p, FileOf(t), RankOf(t));
  }
  if (!kingNear) return true;
  return IsSquareCoveredByWhite(p, FileOf(t), RankOf(t));
}

bool CanWhitePawnPromoteWithout(TChessboard* p, uint8_t q) {
  const int wk = p->WhiteKingSquare(), bk = p->BlackKingSquare();
  const PieceCode lifted = p->m_aBoard[q];
  const uint8_t savedCheck = p->m_nWhiteCheck;
  bool answer;
  {
    TLiftedManScope lift(p, q);
    const bool kingLine = wk != NoSquare && AreOnOneLine(q, wk) && IsPathClear(p, q, wk);
    const bool knight = lifted == BN && wk != NoSquare && std::abs(FileOf(q) - FileOf(wk)) * std::abs(RankOf(q) - RankOf(wk)) == 2;
    if (kingLine || knight) {
      uint8_t attacker = NoSquare;
      p->m_nWhiteCheck = FindBlackPieceAttacker(p, FileOf(wk), RankOf(wk), &attacker) ? static_cast<uint8_t>(attacker & AttackerSquareMask) : NoSquare;
    }
    if (bk != NoSquare && AreOnOneLine(q, bk) && IsPathClear(p, q, bk) && p->WhiteToMove() &&
        IsSquareAttackedByWhite(p, FileOf(bk), RankOf(bk)))
      answer = false;
    else
      answer = CanWhitePawnPromote(p);
    p->m_nWhiteCheck = savedCheck;
  }
  return answer;
}
