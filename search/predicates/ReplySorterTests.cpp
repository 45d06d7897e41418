#include "search/predicates/ReplySorterTests.h"

#include <algorithm>
#include <cstdlib>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "search/predicates/CaptureTests.h"
#include "board/Evasions.h"
#include "board/FirstAttackers.h"
#include "board/Legality.h"
#include "search/moves/MakeMove.h"
#include "search/moves/MateInOne.h"
#include "board/MoveGen.h"
#include "board/Perft.h"
#include "board/Pins.h"
#include "board/RuleServices.h"
#include "search/moves/Trials.h"
#include "board/Validation.h"
#include "board/LineGeometry.h"
#include "search/heuristics/NodeHeuristics.h"
#include "problems/SearchGlobals.h"
#include "search/predicates/EnPrise.h"
#include "search/services/RegisterServices.h"
#include "problems/WorkArea.h"
#include "search/predicates/LinesAndPins.h"
#include "search/predicates/TrialMoves.h"

namespace {

bool Figure(PieceCode c) {
  const PieceCode k = KindOf(c);
  return k == KindBishop || k == KindRook || k == KindQueen || k == KindKnight;
}

// White captures on t: the king where Black does not attack with it lifted, or an unpinned man;
// in check from elsewhere only the king.
bool WhiteTakes(TChessboard* p, int t) {
  const int wk = p->WhiteKingSquare();
  if (wk != NoSquare && KingDistance(wk, t) == 1) {
    TLiftedSquareScope king(p, static_cast<uint8_t>(wk));
    if (!IsSquareAttackedByBlack(p, FileOf(t), RankOf(t))) return true;
  }
  const uint8_t c = p->m_nWhiteCheck;
  if (c != NoSquare && c != t) return false;
  uint8_t attacker = NoSquare;
  return FindUnpinnedWhitePieceAttacker(p, FileOf(t), RankOf(t), &attacker);
}

// Black defends t: the king where White does not attack with it lifted, or an unpinned man; in
// check from a man elsewhere only the king.
bool BlackDefends(TChessboard* p, int t) {
  const int bk = p->BlackKingSquare();
  if (bk != NoSquare && KingDistance(bk, t) == 1) {
    TLiftedSquareScope king(p, static_cast<uint8_t>(bk));
    if (!IsSquareAttackedByWhite(p, FileOf(t), RankOf(t))) return true;
  }
  const uint8_t c = p->m_nBlackCheck;
  if (c != NoSquare && c != t) return false;
  uint8_t attacker = NoSquare;
  return FindUnpinnedBlackPieceAttacker(p, FileOf(t), RankOf(t), &attacker);
}

}  // namespace

bool HasWhiteKingForkStep(TChessboard* p) {
  const int wk = p->WhiteKingSquare();
  if (wk == NoSquare) return false;
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      const int f = FileOf(wk) + df, r = RankOf(wk) + dr;
      if ((!df && !dr) || !IsOnBoard(f, r) || IsWhitePiece(p->At(f, r))) continue;
      bool attacked;
      {
        TLiftedSquareScope king(p, static_cast<uint8_t>(wk));
        attacked = IsSquareAttackedByBlack(p, f, r);
      }
      if (!attacked && DoesWhiteKingMoveForkBlackTargets(p, MakeMove(static_cast<uint8_t>(wk), SquareOf(f, r)))) return true;
    }
  return false;
}

uint8_t FindBlackPawnForkMove(TChessboard* p, uint8_t a) {
  if (p->m_aBoard[a] != BP || RankOf(a) == 0) return NoSquare;
  int candidates[4];
  int n = 0;
  const uint8_t check = p->m_nBlackCheck;
  auto legal = [&](int to) { return IsMoveFreeOfPin(p, false, a, static_cast<uint8_t>(to)); };
  if (check == DoubleCheck) return NoSquare;
  if (check != NoSquare) {
    if (RankOf(check) != RankOf(a) - 1 || std::abs(FileOf(check) - FileOf(a)) != 1 || !legal(check)) return NoSquare;
    candidates[n++] = check;
  } else {
    const int below = a - 8;
    if (p->m_aBoard[below] == Empty && legal(below)) {
      candidates[n++] = below;
      if (RankOf(a) == 6 && p->m_aBoard[below - 8] == Empty) candidates[n++] = below - 8;
    }
    if (FileOf(a) > 0 && IsWhitePiece(p->m_aBoard[a - 9]) && legal(a - 9)) candidates[n++] = a - 9;
    if (FileOf(a) < 7 && IsWhitePiece(p->m_aBoard[a - 7]) && legal(a - 7)) candidates[n++] = a - 7;
  }
  const int wk = p->WhiteKingSquare();
  for (int i = 0; i < n; ++i) {
    const int d = candidates[i];
    if (RankOf(d) == 0) continue;
    int figures = 0;
    for (int side = -1; side <= 1; side += 2) {
      const int f = FileOf(d) + side;
      if (f >= 0 && f <= 7 && IsWhitePiece(p->At(f, RankOf(d) - 1)) && Figure(p->At(f, RankOf(d) - 1))) ++figures;
    }
    if (!figures) continue;
    bool check = wk != NoSquare && RankOf(wk) == RankOf(d) - 1 && std::abs(FileOf(wk) - FileOf(d)) == 1;
    if (!check && wk != NoSquare && AreOnOneLine(a, wk) && IsPathClear(p, a, wk)) {
      const int sf = Sign(FileOf(a) - FileOf(wk)), sr = Sign(RankOf(a) - RankOf(wk));
      const bool slider = sf && sr ? IsBlackDiagonalSliderInDirection(p, FileOf(a), RankOf(a), sf, sr)
                                   : IsBlackLineSliderInDirection(p, FileOf(a), RankOf(a), sf, sr);
      const bool offLine = (FileOf(d) - FileOf(a)) * (RankOf(wk) - RankOf(a)) != (RankOf(d) - RankOf(a)) * (FileOf(wk) - FileOf(a));
      check = slider && offLine;
    }
    if (!((check && figures >= 1) || figures >= 2)) continue;
    const TMove m = MakeMove(a, static_cast<uint8_t>(d));
    if (!CanWhiteCaptureAfterBlackMove(p, static_cast<uint8_t>(d), m) || CanMovedPieceBeCaptured(p, static_cast<uint8_t>(d), m))
      return static_cast<uint8_t>(d);
  }
  return NoSquare;
}

bool CanWhiteTakeKingGuardedFigure(TChessboard* p) {
  const int bk = p->BlackKingSquare();
  if (bk == NoSquare) return false;
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      const int f = FileOf(bk) + df, r = RankOf(bk) + dr;
      if ((!df && !dr) || !IsOnBoard(f, r)) continue;
      const PieceCode c = p->At(f, r);
      if (!IsBlackPiece(c) || !Figure(c)) continue;
      const int t = SquareOf(f, r);
      if (!WhiteTakes(p, t)) continue;
      uint8_t defender = NoSquare;
      if (FindUnpinnedBlackPieceAttacker(p, f, r, &defender)) continue;
      uint8_t list[AttackerListCapacity];
      if (ListWhiteAttackersWithXRays(p, f, r, list) == 1) return true;
    }
  return false;
}

bool IsBlackPawnRunHelped(TChessboard* p, uint8_t pawn) {
  TChessboard* parent = p->m_pParent;
  if (!parent || p->m_aBoard[pawn] != BP) return false;
  for (int s = pawn - 8; s >= 0; s -= 8)
    if (p->m_aBoard[s] != Empty) return false;
  // White's capture of the pawn.
  bool whiteTakes = false;
  const uint8_t check = p->m_nWhiteCheck;
  const int wk = p->WhiteKingSquare();
  const bool free = check == NoSquare || check == pawn ||
                    (check != DoubleCheck && wk != NoSquare && IsSquareBetween(pawn, check, static_cast<uint8_t>(wk)));
  if (wk != NoSquare && KingDistance(wk, pawn) == 1) {
    TLiftedSquareScope king(p, static_cast<uint8_t>(wk));
    whiteTakes = !IsSquareAttackedByBlack(p, FileOf(pawn), RankOf(pawn));
  }
  if (!whiteTakes && free) {
    uint8_t attacker = NoSquare;
    whiteTakes = FindUnpinnedWhitePieceAttacker(p, FileOf(pawn), RankOf(pawn), &attacker);
    if (!whiteTakes && RankOf(pawn) == 4 && p->WhiteToMove() && IsPawnJustDoubleStepped(p, pawn)) {
      for (int side = -1; side <= 1 && !whiteTakes; side += 2) {
        const int f = FileOf(pawn) + side;
        if (f < 0 || f > 7 || p->At(f, 4) != WP) continue;
        whiteTakes = !IsWhiteEnPassantIllegal(p, MakeMove(SquareOf(f, 4), static_cast<uint8_t>(pawn + 8)));
      }
    }
  }
  if (whiteTakes && !BlackDefends(p, pawn)) return false;
  bool helped = false;
  for (int s = pawn - 8; s >= 0; s -= 8) {
    const int f = FileOf(s), r = RankOf(s);
    const bool whiteNow = CanWhiteCaptureOnWithout(p, f, r, pawn);
    const bool whiteBefore = CanWhiteCaptureOnWithout(parent, f, r, pawn);
    if (!whiteNow && whiteBefore) helped = true;
    if (whiteNow && !CanBlackCaptureOnWithout(parent, f, r, pawn) && CanBlackCaptureOnWithout(p, f, r, pawn)) helped = true;
  }
  return helped;
}

bool IsAnyBlackPawnRunHelped(TChessboard* p, const TSquareSet* squares) {
  for (int i = 0; i < squares->m_nCount; ++i) {
    const uint8_t s = squares->m_aSquares[i];
    if (s < 64 && p->m_aBoard[s] == BP && IsBlackPawnRunHelped(p, s)) return true;
  }
  return false;
}

uint8_t FindBlackFigureExposedByLastMove(TChessboard* p) {
  if (p->m_nWhiteCheck != NoSquare) return NoSquare;
  const int v = p->m_LastMove.from;
  if (v > 63) return NoSquare;
  const int wk = p->WhiteKingSquare();
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      if (!df && !dr) continue;
      const uint8_t w = FirstPieceOnRay(p, FileOf(v), RankOf(v), df, dr);
      if (w == NoSquare) continue;
      const PieceCode slider = p->m_aBoard[w];
      const bool diagonal = df && dr;
      if (!IsWhitePiece(slider) || !(diagonal ? IsWhiteDiagonalMover(slider) : IsWhiteLineMover(slider)) || KindOf(slider) == KindKnight)
        continue;
      if (wk != NoSquare && !IsFreeOfPinForMove(p, w, v, true)) continue;
      const uint8_t b = FirstPieceOnRay(p, FileOf(v), RankOf(v), -df, -dr);
      if (b == NoSquare) continue;
      const PieceCode c = p->m_aBoard[b];
      if (!IsBlackPiece(c) || !Figure(c)) continue;
      if (PieceValue(c) > PieceValue(slider) || !CanBlackCaptureOnWithout(p, FileOf(b), RankOf(b), w)) return b;
    }
  return NoSquare;
}

uint8_t FindSoleCentralBlackQueen(TChessboard* p) {
  uint8_t list[64];
  if (ListCentralBlackFigures(p, list) != 1 || p->m_aBoard[list[0]] != BQ) return NoSquare;
  return list[0];
}

namespace {

// Black, to move, mates in one. Judged on the position itself rather than on a colour-swapped
// copy: the swapped copy would read the castling rights of the other side from the root.
bool BlackMatesInOne(TChessboard* p) {
  TMove moves[LegalMoveCapacity];
  const int n = GenerateLegalMovesByGenerators(p, moves);
  for (int i = 0; i < n; ++i) {
    TChessboard* child = CopyToChildSlot(p);
    TMove m = moves[i];
    if (MakeBlackMove(child, &m, 0) == BlackMoveRefused || child->m_nWhiteCheck == NoSquare) continue;
    TMove replies[LegalMoveCapacity];
    if (GenerateLegalMovesByGenerators(child, replies) == 0) return true;
  }
  return false;
}

}  // namespace

bool DoesEveryWhiteMoveAllowBlackMate(TChessboard* p) {
  TMove moves[256];
  uint8_t n = 0;
  if (p->m_nWhiteCheck == NoSquare) {
    for (int s = 0; s < 64; ++s)
      if (IsWhitePiece(p->m_aBoard[s])) n = static_cast<uint8_t>(n + GenerateWhitePieceMoves(p, static_cast<uint8_t>(s), moves + n));
  } else {
    n = GenerateWhiteEvasions(p, moves);
  }
  bool played = false;
  for (int i = 0; i < n; ++i) {
    TChessboard* child = CopyToChildSlot(p);
    TMove m = moves[i];
    if (!MakeWhiteMove(child, &m)) continue;
    played = true;
    if (child->m_nWhiteCheck != NoSquare) continue;
    if (child->m_nBlackCheck != NoSquare) return false;
    if (!BlackMatesInOne(child)) return false;
  }
  return p->m_nWhiteCheck != NoSquare || played;
}

bool DoesFigureCoverBlackKingZone(const TChessboard* p, uint8_t s) {
  const int bk = p->BlackKingSquare();
  if (bk == NoSquare) return false;
  const PieceCode c = p->m_aBoard[s];
  const int sdf = FileOf(bk) - FileOf(s), sdr = RankOf(bk) - RankOf(s);
  const int df = std::abs(sdf), dr = std::abs(sdr), d = std::max(df, dr);
  const int sf = Sign(sdf), sr = Sign(sdr);
  auto diagonalWalk = [&]() {
    if (std::abs(dr - df) > 2) return false;
    for (int f = FileOf(s) + sf, r = RankOf(s) + sr; IsOnBoard(f, r); f += sf, r += sr) {
      if (KingDistance(SquareOf(f, r), bk) <= 1) return true;
      if (p->At(f, r) != Empty) return false;
    }
    return false;
  };
  // Along the file (rank) of s toward the king until `stop` is reached over empty squares.
  auto straightWalk = [&](int stepF, int stepR, auto reached) {
    for (int f = FileOf(s) + stepF, r = RankOf(s) + stepR; IsOnBoard(f, r); f += stepF, r += stepR) {
      if (reached(f, r)) return true;
      if (p->At(f, r) != Empty) return false;
    }
    return false;
  };
  switch (KindOf(c)) {
    case KindKing: return KingDistance(p->WhiteKingSquare(), bk) == 2;
    case KindPawn: {
      if (df > 2) return false;
      const int attacked = RankOf(s) + (IsWhitePiece(c) ? 1 : -1);
      return std::abs(attacked - RankOf(bk)) <= 1;
    }
    case KindBishop: return d <= 2 || diagonalWalk();
    case KindRook:
      if (d <= 1) return true;
      if (df > 1 && dr > 1) return false;
      if (df > 1) return straightWalk(sf, 0, [&](int f, int) { return std::abs(f - FileOf(bk)) == 1; });
      return straightWalk(0, sr, [&](int, int r) { return std::abs(r - RankOf(bk)) == 1; });
    case KindQueen:
      if (d <= 2) return true;
      if (df <= 1 && straightWalk(0, sr, [&](int, int r) { return r == RankOf(bk) - sr; })) return true;
      if (dr <= 1 && straightWalk(sf, 0, [&](int f, int) { return f == FileOf(bk) - sf; })) return true;
      return diagonalWalk();
    case KindKnight: return d <= 3 && df + dr <= 5;
    default: return false;
  }
}

bool DoesFigureCoverBlackKingZoneAfterMove(TChessboard* p, uint8_t s, const TMove& m) {
  TTrialMoveScope trial(p, m);
  return DoesFigureCoverBlackKingZone(p, s);
}

bool CanWhitePawnPromoteNearBlackKing(TChessboard* p, uint8_t a) {
  if (p->m_aBoard[a] != WP || RankOf(a) != 6) return false;
  const uint8_t check = p->m_nWhiteCheck;
  const int wk = p->WhiteKingSquare();
  auto tryPromotion = [&](int to) {
    if (!IsMoveFreeOfPin(p, true, a, static_cast<uint8_t>(to))) return false;
    const TMove m = MakeMove(a, static_cast<uint8_t>(to), KindQueen);
    return !CanBlackCaptureAfterWhiteMove(p, static_cast<uint8_t>(to), m) && DoesFigureCoverBlackKingZoneAfterMove(p, static_cast<uint8_t>(to), m);
  };
  const int push = a + 8;
  if (p->m_aBoard[push] == Empty) {
    bool allowed = check == NoSquare;
    if (!allowed && check < 64 && RankOf(check) == 7 && wk != NoSquare && RankOf(wk) == 7) {
      const int lo = std::min(FileOf(check), FileOf(wk)), hi = std::max(FileOf(check), FileOf(wk));
      allowed = FileOf(a) > lo && FileOf(a) < hi;
    }
    if (allowed && tryPromotion(push)) return true;
  }
  for (const int to : {push - 1, push + 1}) {
    if ((to == push - 1 && FileOf(a) == 0) || (to == push + 1 && FileOf(a) == 7)) continue;
    if (!IsBlackPiece(p->m_aBoard[to]) || (check != NoSquare && check != to)) continue;
    if (tryPromotion(to)) return true;
  }
  return false;
}
