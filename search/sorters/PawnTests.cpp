#include "search/sorters/PawnTests.h"

#include <algorithm>
#include <cstdlib>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/Evasions.h"
#include "board/FirstAttackers.h"
#include "board/Legality.h"
#include "board/LineGeometry.h"
#include "board/Move.h"
#include "board/MoveGen.h"
#include "board/Pins.h"
#include "problems/WorkArea.h"
#include "search/PositionProbes.h"
#include "search/SearchServices.h"
#include "search/moves/MakeMove.h"
#include "search/predicates/CaptureTests.h"
#include "search/predicates/EnPrise.h"
#include "search/predicates/PawnRaces.h"

namespace {

bool IsKingStep(int a, int b) { return a != b && KingDistance(a, b) == 1; }
bool IsFigure(PieceCode c) {
  const PieceCode k = KindOf(c);
  return k == KindBishop || k == KindRook || k == KindQueen || k == KindKnight;
}
bool PinPossible(int s, int k) {
  const int f = FileOf(s), r = RankOf(s);
  if (f != 0 && f != 7 && r != 0 && r != 7) return true;
  return ((f == 0 || f == 7) && FileOf(k) == f) || ((r == 0 || r == 7) && RankOf(k) == r);
}
bool UncoveredForBlackKing(TChessboard* p, int s) {
  const int b = p->BlackKingSquare();
  return !IsSquareCoveredByWhiteIgnoring(p, FileOf(s), RankOf(s), b);
}

// A black pawn on s may capture onto t (its pin, when possible, keeps it on that diagonal).
bool BlackPawnMayCapture(const TChessboard* p, int s, int t) {
  const int k = p->BlackKingSquare();
  if (k == NoSquare || !AreOnOneLine(k, s) || !PinPossible(s, k)) return true;
  if (AreOnOneLine(k, t) && (IsSquareBetween(static_cast<uint8_t>(s), static_cast<uint8_t>(k), static_cast<uint8_t>(t)) ||
                             IsSquareBetween(static_cast<uint8_t>(t), static_cast<uint8_t>(k), static_cast<uint8_t>(s))))
    return true;
  return !IsPinnedAgainstBlackKing(p, FileOf(s), RankOf(s));
}

}  // namespace

uint8_t ListSafeHeavyPieceMovesBetween(TChessboard* p, int x, TMove* out) {
  const int k = p->BlackKingSquare();
  if (k == NoSquare || std::abs(x - FileOf(k)) <= 1) return 0;
  const int lo = std::min(x, FileOf(k)), hi = std::max(x, FileOf(k));
  int pieces[10], n = 0;
  for (PieceCode kind : {WQ, WR})
    for (int s = 0; s < 64 && n < 10; ++s)
      if (p->m_aBoard[s] == kind) pieces[n++] = s;
  uint8_t count = 0;
  for (int i = 0; i < n; ++i) {
    TMove moves[PieceMoveCapacity];
    uint8_t m = GenerateWhitePieceMoves(p, static_cast<uint8_t>(pieces[i]), moves);
    m = FilterLegalWhiteMoves(p, moves, m);
    for (int j = 0; j < m && count < MaxMoves; ++j) {
      const int f = FileOf(moves[j].to);
      if (f <= lo || f >= hi) continue;
      if (CanBlackCaptureOnWithout(p, f, RankOf(moves[j].to), moves[j].from)) continue;
      out[count++] = moves[j];
    }
  }
  return count;
}

uint8_t AreAllBlackRepliesAnswered(TChessboard* q) {
  if (q->m_shPliesLeft == 0) return 0;
  TMove replies[MaxMoves];
  const uint8_t n = GenerateBlackReplies(q, replies);
  if (n == 0) return q->m_nBlackCheck != NoSquare ? 1 : 0;
  bool legal = false;
  for (int i = 0; i < n; ++i) {
    const TMove& m = replies[i];
    TChessboard* r = CopyToChildSlot(q);
    const uint8_t made = m.IsPass() ? MakeBlackPass(r) : MakeBlackMove(r, m, 0);
    if (made == BlackMoveRefused) continue;
    if (made == BlackMoveNoMate) return 0;
    legal = true;
    const PieceCode taken = m.IsPass() ? Empty : q->m_aBoard[m.to];
    if (IsWhitePiece(taken) && IsFigure(taken)) return 0;
    if ((IsFigure(r->m_aBoard[m.to]) && IsMovedBlackPieceEnPrise(r)) || CanWhitePawnPromoteInTime(r)) continue;
    if (r->m_shPliesLeft < 3) return 0;
    const TChessboard* before = q->m_pParent;
    if (!before || before->m_aBoard[q->m_LastMove.to] != BP) return 0;
    int pawn = -1;
    for (int rank = RankOf(m.to) - 1; rank >= 1; --rank) {
      const PieceCode c = q->At(FileOf(m.to), rank);
      if (c == Empty) continue;
      if (c == WP) pawn = SquareOf(FileOf(m.to), rank);
      break;
    }
    if (pawn < 0) return 0;
    const int x = FileOf(q->m_LastMove.to);
    const int k = q->BlackKingSquare();
    if (k == NoSquare || std::abs(x - FileOf(k)) < 2) return 0;
    TMove moves[MaxMoves];
    const uint8_t k2 = ListSafeHeavyPieceMovesBetween(r, x, moves);
    for (int j = 0; j < k2; ++j) {
      const PieceCode from = r->m_aBoard[moves[j].from], to = r->m_aBoard[moves[j].to];
      r->m_aBoard[moves[j].to] = from;
      r->m_aBoard[moves[j].from] = Empty;
      const bool runs = CanWhitePawnRunToPromotion(r, FileOf(pawn), RankOf(pawn));
      r->m_aBoard[moves[j].from] = from;
      r->m_aBoard[moves[j].to] = to;
      if (runs) return 1;
    }
  }
  if (!legal) return q->m_nBlackCheck != NoSquare ? 1 : 0;
  return 1;
}

uint8_t HasUnstoppableWhitePawn(TChessboard* p, uint8_t* flag) {
  if (!p->m_aCounts[CntWhitePawns]) return 0;
  if (flag) *flag = 1;
  TChessboard* slot = &p->m_pWorkArea->m_pBoardStack[p->m_shPliesLeft];
  const TChessboard saved = *slot;
  const int k = p->BlackKingSquare();
  bool noted = false, decided = false;
  for (int s = 0; s < 64 && !decided; ++s) {
    if (p->m_aBoard[s] != WP || !IsWhitePawnUnstoppable(p, static_cast<uint8_t>(s))) continue;
    if (!flag || k == NoSquare) {
      decided = true;
      break;
    }
    // Out of the black king's reach: far away, ahead of it, or beside it on the 7th rank or
    // with the square in front of the pawn towards the king doubly guarded.
    const int e = std::abs(FileOf(s) - FileOf(k));
    bool out = e > 2 || RankOf(s) > RankOf(k);
    if (!out && RankOf(s) == RankOf(k) && e != 1) {
      uint8_t attackers[16];
      out = RankOf(s) == 6 ||
            ListWhiteAttackersWithXRays(p, (FileOf(s) + FileOf(k)) / 2, RankOf(s) + 1, attackers) > 1;
    }
    if (out) {
      *flag = 0;
      decided = true;
    } else {
      noted = true;
    }
  }
  *slot = saved;
  return decided || noted ? 1 : 0;
}

bool HasBlackKingPawnPattern(const TChessboard* p, int* pawn) {
  const int k = p->BlackKingSquare(), w = p->WhiteKingSquare();
  if (!p->m_aCounts[CntBlackPawns] || k == NoSquare) return false;
  int first = -1, next = -1;
  for (int s = 8; s < 56; ++s) {
    if (p->m_aBoard[s] != BP) continue;
    if (first < 0) first = s;
    else if (next < 0) next = s;
  }
  if (first < 0 || KingDistance(first, k) != 1) return false;
  if (w != NoSquare && KingDistance(w, first) <= 4) return false;
  if (next == first + 1 && RankOf(next) == RankOf(first)) return false;
  *pawn = first;
  return true;
}

uint8_t IsCheckUnanswerableBesidePawn(TChessboard* p, uint8_t pawn) {
  const int k = p->BlackKingSquare();
  if (k == NoSquare || pawn == p->m_LastMove.from + 8) return 0;
  const uint8_t c = p->m_nBlackCheck;
  if (c < 64 && FileOf(c) == FileOf(k) && RankOf(c) >= RankOf(k)) return 0;
  if (c < 64) {
    if (IsKingStep(k, c) && UncoveredForBlackKing(p, c)) return 0;
    uint8_t attacker;
    if (FindUnpinnedBlackPieceAttacker(p, FileOf(c), RankOf(c), &attacker)) return 0;
    if (p->m_aBoard[c] == WP && RankOf(c) == 3 && p->m_LastMove.to == c && p->m_LastMove.from + 16 == c)
      for (int side = -1; side <= 1; side += 2) {
        const int f = FileOf(c) + side;
        if (f < 0 || f > 7 || p->At(f, 3) != BP) continue;
        if (!IsBlackEnPassantIllegal(p, MakeMove(SquareOf(f, 3), static_cast<uint8_t>(c - 8), 0, 0))) return 0;
      }
  }
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 0; ++dr) {
      const int f = FileOf(k) + df, r = RankOf(k) + dr;
      if ((!df && !dr) || !IsOnBoard(f, r)) continue;
      const int s = SquareOf(f, r);
      if (IsBlackPiece(p->m_aBoard[s]) || KingDistance(s, pawn) > 1) continue;
      if (UncoveredForBlackKing(p, s)) return 0;
    }
  return 1;
}

uint8_t IsBlackKingCheckedBesidePawn(TChessboard* p) {
  int pawn;
  if (!HasBlackKingPawnPattern(p, &pawn)) return 0;
  const int k = p->BlackKingSquare();
  if (pawn == k + 8 || p->m_nBlackCheck == NoSquare) return 0;
  return IsCheckUnanswerableBesidePawn(p, static_cast<uint8_t>(pawn));
}

uint8_t IsBlackPawnFacedByQueenOnFile(const TChessboard* p) {
  int pawn;
  if (!HasBlackKingPawnPattern(p, &pawn) || !p->m_aCounts[CntWhiteQueens]) return 0;
  auto queenBelow = [&](int s) {
    for (int r = RankOf(s) - 1; r >= 0; --r)
      if (p->At(FileOf(s), r) == WQ) return true;
    return false;
  };
  if (queenBelow(pawn)) return 1;
  for (int s = pawn + 1; s < 56; ++s)
    if (p->m_aBoard[s] == BP) return RankOf(s) == RankOf(pawn) && queenBelow(s) ? 1 : 0;
  return 0;
}

uint8_t IsPawnPatternSafeFromWhiteKing(TChessboard* p) {
  int pawn;
  if (!HasBlackKingPawnPattern(p, &pawn)) return 0;
  const int w = p->WhiteKingSquare();
  if (w == NoSquare) return 1;
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      const int f = FileOf(w) + df, r = RankOf(w) + dr;
      if ((!df && !dr) || !IsOnBoard(f, r) || p->At(f, r) != BP) continue;
      const int b = SquareOf(f, r);
      if (KingDistance(b, pawn) > KingDistance(w, pawn)) continue;
      if (!IsSquareAttackedByBlackIgnoring(p, f, r, w)) return 0;
    }
  return 1;
}

uint8_t IsBlackKingSupportingPromotion(TChessboard* p) {
  const int k = p->BlackKingSquare();
  if (k == NoSquare || RankOf(k) > 2) return 0;
  for (int s = 8; s < 16; ++s) {
    if (p->m_aBoard[s] != BP) continue;
    const int x = FileOf(s), z = s - 8;
    if (KingDistance(k, z) > 2) continue;
    auto supports = [&](int side) {
      const int ps = s + side, pz = z + side;
      if (k == ps || k == pz) return true;
      if (IsKingStep(k, ps) && UncoveredForBlackKing(p, ps)) return true;
      return IsKingStep(k, pz) && UncoveredForBlackKing(p, pz);
    };
    if (x != 0) {
      if (supports(-1)) return 1;
      if (x == 7) continue;
    }
    if (supports(1)) return 1;
  }
  return 0;
}

uint8_t IsBlackPromotionSupported(TChessboard* p) {
  const int k = p->BlackKingSquare();
  if (k == NoSquare || RankOf(k) > 2) return 0;
  for (int s = 8; s < 16; ++s) {
    if (p->m_aBoard[s] != BP) continue;
    const int x = FileOf(s), z = s - 8;
    for (int side : {-1, 1}) {
      const int f = x + side;
      if (f < 0 || f > 7) continue;
      if (p->At(f, 1) == BP && BlackPawnMayCapture(p, SquareOf(f, 1), z)) return 1;
    }
    for (int side : {-1, 1}) {
      const int f = x + side;
      if (f < 0 || f > 7) continue;
      if (p->At(f, 2) == BP && BlackPawnMayCapture(p, SquareOf(f, 2), s)) return 1;
    }
  }
  return IsBlackKingSupportingPromotion(p);
}

uint8_t DoesEveryBlackMoveToSquareKeepPromotion(TChessboard* p, uint8_t square) {
  if (p->m_shPliesLeft == 0) return 0;
  TMove replies[MaxMoves];
  const uint8_t n = GenerateBlackReplies(p, replies);
  for (int i = 0; i < n; ++i) {
    if (replies[i].to != square || replies[i].IsPass()) continue;
    TChessboard* child = CopyToChildSlot(p);
    const uint8_t made = MakeBlackMove(child, replies[i], 0);
    if (made == BlackMoveNoMate) return 0;
    if (made == BlackMoveRefused) continue;
    if (!CanWhitePawnPromote(child) && !CanWhitePawnPromoteInTime(child)) return 0;
  }
  return 1;
}

uint8_t CanWhitePawnPromoteUnguarded(TChessboard* p) {
  for (int s = 48; s < 56; ++s) {
    if (p->m_aBoard[s] != WP || p->m_aBoard[s + 8] != Empty) continue;
    if (IsSquareAttackedByBlack(p, FileOf(s), RankOf(s)) || IsSquareAttackedByBlack(p, FileOf(s + 8), 7)) continue;
    if (!CanBlackGuardSquare(p, FileOf(s + 8), 7)) return 1;
  }
  return 0;
}

uint8_t IsQueenPinningPawnNearKing(TChessboard* p) {
  if (!p->m_aCounts[CntWhiteQueens]) return 0;
  const int k = p->BlackKingSquare();
  if (k == NoSquare) return 0;
  auto qualifies = [&](int w) {
    if (!AreOnOneLine(w, k)) return false;
    const int df = Sign(FileOf(k) - FileOf(w)), dr = Sign(RankOf(k) - RankOf(w));
    int between = -1, count = 0;
    for (int f = FileOf(w) + df, r = RankOf(w) + dr; SquareOf(f, r) != k; f += df, r += dr)
      if (p->At(f, r) != Empty) {
        ++count;
        between = SquareOf(f, r);
      }
    if (count != 1 || p->m_aBoard[between] != BP || RankOf(between) != 1) return false;
    if (!IsKingStep(between, k)) return false;
    bool movable = p->m_aBoard[between - 8] == Empty;
    for (int side : {-1, 1}) {
      const int f = FileOf(between) + side;
      if (!movable && f >= 0 && f < 8 && IsWhitePiece(p->At(f, 0))) movable = true;
    }
    if (!movable) return false;
    const uint8_t check = p->m_nBlackCheck;
    if (IsKingStep(k, w) && UncoveredForBlackKing(p, w)) return false;
    if (check == NoSquare || check == w) {
      uint8_t attacker;
      if (FindUnpinnedBlackPieceAttacker(p, FileOf(w), RankOf(w), &attacker)) return false;
    }
    return true;
  };
  if (p->m_aTracked[TrkValid] == 1) {
    const int w = p->m_aTracked[TrkQueen];
    return w < 64 && p->m_aBoard[w] == WQ && qualifies(w) ? 1 : 0;
  }
  for (int s = 0; s < 64; ++s)
    if (p->m_aBoard[s] == WQ && qualifies(s)) return 1;
  return 0;
}

uint8_t CanWhiteKingStopPawn(TChessboard* p, uint8_t a, int n) {
  const int w = p->WhiteKingSquare();
  if (w == NoSquare || n < 1) return 0;
  const int d = KingDistance(w, a);
  if (d > n + 1) return 0;
  auto isStop = [&](int s) {
    return s == a || (a >= 8 && s == a - 8) || (RankOf(s) == RankOf(a) && std::abs(FileOf(s) - FileOf(a)) == 1);
  };
  if (d < 2 && isStop(w)) return 1;
  if (n == 1 || p->m_shPliesLeft <= 1) {
    if (d != 2) return 0;
    TSquareSet common{};
    GetCommonNeighbourSquares(static_cast<uint8_t>(w), a, &common);
    for (int i = 0; i < common.m_nCount; ++i) {
      const int s = common.m_aSquares[i];
      if (s == a || !isStop(s) || IsWhitePiece(p->m_aBoard[s])) continue;
      if (!IsSquareAttackedByBlackIgnoring(p, FileOf(s), RankOf(s), w)) return 1;
    }
    return 0;
  }
  TMove moves[MaxMoves];
  const uint8_t m = GenerateWhiteMovesOrEvasions(p, moves);
  for (int i = 0; i < m; ++i) {
    TChessboard* child = CopyToChildSlot(p);
    if (MakeWhiteMove(child, moves[i]) && CanWhiteKingStopPawnAfterEveryReply(child, a, n - 1)) return 1;
  }
  return 0;
}

uint8_t CanWhiteKingStopPawnAfterEveryReply(TChessboard* p, uint8_t a, int n) {
  if (p->m_shPliesLeft == 0) return 0;
  TMove replies[MaxMoves];
  const uint8_t count = GenerateBlackReplies(p, replies);
  if (count == 0) return p->m_nBlackCheck != NoSquare ? 1 : 0;
  bool legal = false;
  for (int i = 0; i < count; ++i) {
    const TMove& m = replies[i];
    TChessboard* child = CopyToChildSlot(p);
    const uint8_t made = m.IsPass() ? MakeBlackPass(child) : MakeBlackMove(child, m, 0);
    if (made == BlackMoveRefused) continue;
    if (made == BlackMoveNoMate) return 0;
    legal = true;
    const bool promotion = p->m_aBoard[m.from] == BP && RankOf(m.to) == 0;
    const bool ok = promotion ? CanWhiteCaptureOn(child, FileOf(m.to), RankOf(m.to)) : CanWhiteKingStopPawn(child, a, n);
    if (!ok) return 0;
  }
  if (legal) return 1;
  return p->m_nBlackCheck != NoSquare ? 1 : 0;
}
