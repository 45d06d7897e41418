#include "search/moves/CandidateMoves.h"

#include <cstdlib>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/Evasions.h"
#include "board/FirstAttackers.h"
#include "board/Legality.h"
#include "search/moves/MakeMove.h"
#include "search/predicates/Mobility.h"
#include "board/Move.h"
#include "board/MoveGen.h"
#include "board/Pins.h"
#include "board/TempMove.h"
#include "search/PositionProbes.h"
#include "problems/WorkArea.h"

namespace {

bool IsListed(const TMove* list, uint8_t n, const TMove& m) {
  for (int i = 0; i < n; ++i)
    if (SameMove(list[i], m)) return true;
  return false;
}

bool Aligned(int a, int b) { return AreOnOneLine(a, b); }

// No black piece other than the king can capture on s with the squares a, b emptied.
bool SafeFromBlack(TChessboard* p, int s, int a, int b = -1) {
  uint8_t attacker;
  if (b < 0) return !FindUnpinnedBlackPieceAttackerIgnoring(p, FileOf(s), RankOf(s), &attacker, a);
  return !HasUnpinnedBlackAttackerWithSquaresLifted(p, FileOf(s), RankOf(s), &attacker, static_cast<uint8_t>(a),
                                                    static_cast<uint8_t>(b));
}

// White holds s with the piece on lifted (and the one on lifted2) off the board.
bool HeldByWhite(TChessboard* p, int s, int lifted, int lifted2 = -1) {
  TLiftedPiece first, second;
  LiftPiece(&first, p, static_cast<uint8_t>(lifted));
  if (lifted2 >= 0) LiftPiece(&second, p, static_cast<uint8_t>(lifted2));
  uint8_t attacker;
  const bool held = FindWhiteAttacker(p, FileOf(s), RankOf(s), &attacker);
  if (lifted2 >= 0) RestoreLiftedPiece(&second);
  RestoreLiftedPiece(&first);
  return held;
}

bool PathEmptyIgnoring(const TChessboard* p, int a, int b, int i1, int i2) {
  const int df = Sign(FileOf(b) - FileOf(a)), dr = Sign(RankOf(b) - RankOf(a));
  for (int f = FileOf(a) + df, r = RankOf(a) + dr; SquareOf(f, r) != b; f += df, r += dr) {
    const int s = SquareOf(f, r);
    if (s != i1 && s != i2 && p->m_aBoard[s] != Empty) return false;
  }
  return true;
}

}  // namespace

uint8_t AddLegalWhiteEvasions(TChessboard* p, uint8_t n, TMove* list) {
  TMove evasions[MaxMoves];
  const uint8_t count = GenerateWhiteEvasions(p, evasions);
  const uint8_t original = n;
  for (int i = 0; i < count; ++i) {
    const TMove& m = evasions[i];
    if (IsListed(list, original, m)) continue;
    TChessboard* child = CopyToChildSlot(p);
    TMove made = m;
    if (!MakeWhiteMove(child, &made)) continue;
    bool append = child->m_nBlackCheck != NoSquare;
    if (!append && child->m_shPliesLeft >= 2) {  // a pass needs a ply, the promotion another
      TChessboard* pass = CopyToChildSlot(child);
      append = MakeBlackPass(pass) == BlackMoveMade && FindWhitePawnWithLegalPromotion(pass) != 0;
    }
    if (append && n < MaxMoves) list[n++] = m;
  }
  return n;
}

uint8_t CollectWhitePawnMovesFromSixthRank(TChessboard* p, uint8_t n, TMove* list) {
  const uint8_t original = n;
  const int bk = p->BlackKingSquare();
  if (bk == NoSquare) return n;
  for (int s = 40; s < 48; ++s) {
    if (p->m_aBoard[s] != WP) continue;
    const int f = FileOf(s);
    for (int kind = 0; kind < 3; ++kind) {
      const int t = kind == 0 ? s + 8 : kind == 1 ? s + 7 : s + 9;
      const bool capture = kind != 0;
      if (capture && (kind == 1 ? f == 0 : f == 7)) continue;
      if (!capture) {
        if (p->m_aBoard[t] != Empty || p->m_nWhiteCheck != NoSquare) continue;
        if (IsWhitePiecePinnedOffLine(p, static_cast<uint8_t>(s), static_cast<uint8_t>(t))) continue;
      } else {
        if (!IsBlackPiece(p->m_aBoard[t]) || p->m_aBoard[t] == BK) continue;
        if (p->m_nWhiteCheck != NoSquare && p->m_nWhiteCheck != t) continue;
        if (IsWhitePiecePinnedOffLine(p, static_cast<uint8_t>(s), static_cast<uint8_t>(t))) continue;
      }
      // The seventh-rank square.
      if (!SafeFromBlack(p, t, s)) continue;
      if (KingDistance(bk, t) <= 1 && !HeldByWhite(p, t, s)) continue;
      // A promotion square from t that checks.
      bool threat = false;
      for (int q = 0; q < 3 && !threat; ++q) {
        const int target = q == 0 ? t + 8 : q == 1 ? t + 7 : t + 9;
        if ((q == 1 && FileOf(t) == 0) || (q == 2 && FileOf(t) == 7)) continue;
        if (q == 0 ? p->m_aBoard[target] != Empty : (!IsBlackPiece(p->m_aBoard[target]) || p->m_aBoard[target] == BK))
          continue;
        if (!Aligned(target, bk)) continue;
        if (!PathEmptyIgnoring(p, target, bk, s, capture ? t : -1)) continue;
        if (!(capture ? SafeFromBlack(p, target, s, t) : SafeFromBlack(p, target, s))) continue;
        if (KingDistance(bk, target) <= 1 && !(capture ? HeldByWhite(p, target, s, t) : HeldByWhite(p, target, s)))
          continue;
        threat = true;
      }
      const TMove m = MakeMove(static_cast<uint8_t>(s), static_cast<uint8_t>(t), 0, 0);
      if (threat && n < MaxMoves && !IsListed(list, original, m)) list[n++] = m;
    }
  }
  return n;
}

uint8_t AddWhiteBatteryRearMoves(TChessboard* p, uint8_t n, TMove* list) {
  const uint8_t original = n;
  const int bk = p->BlackKingSquare();
  if (p->m_nWhiteCheck != NoSquare || bk == NoSquare) return n;
  if (p->m_nBlackCheck != NoSquare) return n;
  int movers[16];
  int count = 0;
  const PieceCode kinds[3] = {WR, WB, WQ};
  for (const PieceCode kind : kinds) {
    if (p->m_aTracked[TrkValid]) {
      const int slot = kind == WR ? TrkRook1 : kind == WB ? TrkBishop1 : TrkQueen;
      const int cnt = kind == WR ? p->m_aCounts[CntWhiteRooks] : kind == WB ? p->m_aCounts[CntWhiteBishops]
                                                                           : p->m_aCounts[CntWhiteQueens];
      for (int i = 0; i < cnt && i < (kind == WQ ? 1 : 2); ++i) movers[count++] = p->m_aTracked[slot + i];
    } else {
      for (int s = 0; s < 64 && count < 16; ++s)
        if (p->m_aBoard[s] == kind) movers[count++] = s;
    }
  }
  for (int i = 0; i < count; ++i) {
    const int s = movers[i];
    const PieceCode code = p->m_aBoard[s];
    if (!Aligned(s, bk)) continue;
    const bool straight = FileOf(s) == FileOf(bk) || RankOf(s) == RankOf(bk);
    if (straight ? !IsWhiteLineMover(code) : !IsWhiteDiagonalMover(code)) continue;
    const int df = Sign(FileOf(bk) - FileOf(s)), dr = Sign(RankOf(bk) - RankOf(s));
    int pieces = 0, front = -1;
    for (int f = FileOf(s) + df, r = RankOf(s) + dr; SquareOf(f, r) != bk; f += df, r += dr)
      if (p->At(f, r) != Empty) ++pieces, front = SquareOf(f, r);
    if (pieces != 1 || !IsWhitePiece(p->m_aBoard[front])) continue;
    // The rear piece must be attacked.
    uint8_t attacker;
    const bool attacked =
        (KingDistance(bk, s) == 1 && !IsSquareCoveredByWhiteIgnoring(p, FileOf(s), RankOf(s), bk)) ||
        FindUnpinnedBlackPieceAttacker(p, FileOf(s), RankOf(s), &attacker);
    if (!attacked) continue;
    // Walk from the front piece away from the king, past the rear piece.
    for (int f = FileOf(front) - df, r = RankOf(front) - dr; IsOnBoard(f, r); f -= df, r -= dr) {
      const int m = SquareOf(f, r);
      if (m == s) continue;
      if (p->m_aBoard[m] != Empty) break;
      const bool nearKing = KingDistance(m, bk) <= 1;
      if (nearKing && !IsSquareCoveredByWhiteIgnoring(p, f, r, bk)) continue;
      if (FindUnpinnedBlackPieceAttacker(p, f, r, &attacker)) continue;
      const TMove move = MakeMove(static_cast<uint8_t>(s), static_cast<uint8_t>(m), 0, 0);
      if (n < MaxMoves && !IsListed(list, original, move)) list[n++] = move;
    }
  }
  return n;
}

uint8_t AddWhiteInterferenceMoves(TChessboard* p, uint8_t n, TMove* list) {
  const uint8_t original = n;
  TMove moves[MaxMoves];
  int count = 0;
  if (p->m_nWhiteCheck == NoSquare) {
    for (int s = 0; s < 64; ++s) {
      if (!IsWhitePiece(p->m_aBoard[s])) continue;
      TMove pieceMoves[PieceMoveCapacity];
      const uint8_t k = GenerateWhitePieceMoves(p, static_cast<uint8_t>(s), pieceMoves);
      for (int i = 0; i < k && count < MaxMoves; ++i) moves[count++] = pieceMoves[i];
    }
  } else {
    count = GenerateWhiteEvasions(p, moves);
  }
  count = FilterLegalWhiteMoves(p, moves, static_cast<uint8_t>(count));
  for (int i = 0; i < count && n < MaxMoves; ++i) {
    const TMove& d = moves[i];
    if (IsListed(list, original, d) || IsBlackPiece(p->m_aBoard[d.to])) continue;
    uint8_t attackers[32];
    const uint8_t k = ListUnpinnedBlackPieceAttackers(p, FileOf(d.to), RankOf(d.to), attackers);
    int sliders = 0;
    for (int j = 0; j < k; ++j) {
      const PieceCode c = p->m_aBoard[attackers[j] & 63];
      if (KindOf(c) == KindBishop || KindOf(c) == KindRook || KindOf(c) == KindQueen) ++sliders;
    }
    if (k < 2 || sliders < 2) continue;
    for (int j = 0; j < k; ++j) {
      const int a = attackers[j] & 63;
      const PieceCode c = p->m_aBoard[a];
      if (!(KindOf(c) == KindBishop || KindOf(c) == KindRook || KindOf(c) == KindQueen)) continue;
      if (DoesBlackPieceGuardKingZone(p, FileOf(a), RankOf(a)) &&
          !DoesBlackPieceGuardKingZoneAfterMove(p, FileOf(a), RankOf(a), d)) {
        list[n++] = d;
        break;
      }
    }
  }
  return n;
}

bool IsMovePlausible(const TChessboard* p, const TMove& m) {
  const int from = m.from, to = m.to;
  if (from >= 64 || to >= 64) return false;
  if (from == to) return (p->m_nOneColourPlay & 3) != 0;
  const PieceCode code = p->m_aBoard[from];
  const int df = std::abs(FileOf(to) - FileOf(from)), dr = std::abs(RankOf(to) - RankOf(from));
  const bool white = IsWhitePiece(code);
  switch (KindOf(code)) {
    case KindKing: {
      if (df <= 1 && dr <= 1) return true;
      const int home = white ? 4 : 60;
      if (from != home || RankOf(to) != RankOf(home) || (FileOf(to) != 6 && FileOf(to) != 2)) return false;
      const int rook = FileOf(to) == 6 ? home + 3 : home - 4;
      if (p->m_aBoard[rook] != (white ? WR : BR) || !IsPathClear(p, home, rook)) return false;
      // Castling needs its right: king and rook unmoved on the line and before the root.
      return IsCastlingSquareUnmoved(p, static_cast<uint8_t>(home)) && IsCastlingSquareUnmoved(p, static_cast<uint8_t>(rook));
    }
    case KindPawn: {
      if (RankOf(from) == 0 || RankOf(from) == 7 || df > 1) return false;
      const int step = white ? 1 : -1;
      const int advance = RankOf(to) - RankOf(from);
      const bool single = advance == step;
      const bool twice = advance == 2 * step && df == 0 && RankOf(from) == (white ? 1 : 6);
      if (!single && !twice) return false;
      if (df == 0) return p->m_aBoard[to] == Empty;
      if (p->m_aBoard[to] != Empty) return true;
      if (!p->m_pParent) return false;
      const int beside = SquareOf(FileOf(to), RankOf(from));
      const TMove& last = p->m_LastMove;
      const PieceCode enemy = white ? BP : WP;
      return last.to == beside && p->m_aBoard[beside] == enemy && last.from == beside + (white ? 16 : -16);
    }
    case KindBishop: return df == dr && IsPathClear(p, from, to);
    case KindRook: return (df == 0 || dr == 0) && IsPathClear(p, from, to);
    case KindQueen: return (df == dr || df == 0 || dr == 0) && IsPathClear(p, from, to);
    case KindKnight: return df * dr == 2;
    default: return false;
  }
}

bool CanWhitePieceMoveTo(const TChessboard* p, uint8_t from, uint8_t to) {
  if (from >= 64 || to >= 64 || from == to || IsWhitePiece(p->m_aBoard[to])) return false;
  const PieceCode code = p->m_aBoard[from];
  if (code == WN) {
    const int df = std::abs(FileOf(to) - FileOf(from)), dr = std::abs(RankOf(to) - RankOf(from));
    return df * dr == 2 && !IsShieldingWhiteKing(p, FileOf(from), RankOf(from));
  }
  if (code != WB && code != WR && code != WQ) return false;
  const int df = std::abs(FileOf(to) - FileOf(from)), dr = std::abs(RankOf(to) - RankOf(from));
  const bool diagonal = df == dr, straight = df == 0 || dr == 0;
  if (!((diagonal && (code & 0x04)) || (straight && (code & 0x08)))) return false;
  if (!IsPathClear(p, from, to)) return false;
  const int wk = p->WhiteKingSquare();
  if (wk == NoSquare || !AreOnOneLine(from, wk)) return true;
  const int kf = FileOf(wk) - FileOf(from), kr = RankOf(wk) - RankOf(from);
  if ((FileOf(to) - FileOf(from)) * kr == (RankOf(to) - RankOf(from)) * kf) return true;
  return !IsPinnedAgainstWhiteKing(p, FileOf(from), RankOf(from));
}
