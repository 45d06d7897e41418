#include "search/predicates/CaptureTests.h"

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
#include "board/TempMove.h"
#include "search/PositionTests.h"
#include "search/predicates/TrialMoves.h"

namespace {

// A white pawn on square has just made its double step onto it.
bool WhitePawnJustArrived(const TChessboard* p, int square, bool lastMoveKnown) {
  if (lastMoveKnown || p->m_pParent)
    return p->m_aBoard[square] == WP && p->m_LastMove.to == square && p->m_LastMove.to - p->m_LastMove.from == 16;
  return IsPawnJustDoubleStepped(p, static_cast<uint8_t>(square));
}

}  // namespace

bool BlackCanCaptureOn(TChessboard* p, int tf, int tr, bool lastMoveKnown) {
  const int t = SquareOf(tf, tr);
  const int bk = p->BlackKingSquare();
  const int c = p->m_nBlackCheck;
  auto kingTakes = [&](int maxDistance, int minDistance) {
    if (bk == NoSquare) return false;
    const int d = KingDistance(bk, t);
    return d <= maxDistance && d >= minDistance && !IsSquareCoveredByWhiteIgnoring(p, tf, tr, bk);
  };
  if (c == 255 || c == t) {
    if (kingTakes(1, 0)) return true;
    uint8_t found;
    if (FindUnpinnedBlackPieceAttacker(p, tf, tr, &found)) return true;
    if (tr == 3 && (p->m_shPliesLeft & 1) == 0 && WhitePawnJustArrived(p, t, lastMoveKnown)) {
      for (int side = -1; side <= 1; side += 2) {
        if (tf + side < 0 || tf + side > 7 || p->m_aBoard[t + side] != BP) continue;
        if (!IsBlackEnPassantIllegal(p, MakeMove(static_cast<uint8_t>(t + side), static_cast<uint8_t>(t - 8)))) return true;
      }
    }
    return false;
  }
  return kingTakes(1, 1);
}

bool WhiteCanCaptureOn(TChessboard* p, int tf, int tr) {
  const int t = SquareOf(tf, tr);
  const int wk = p->WhiteKingSquare();
  const int c = p->m_nWhiteCheck;
  auto kingTakes = [&](int minDistance) {
    if (wk == NoSquare) return false;
    const int d = KingDistance(wk, t);
    return d <= 1 && d >= minDistance && !IsSquareAttackedByBlackIgnoring(p, tf, tr, wk);
  };
  if (c == 255 || c == t ||
      (c != DoubleCheck && c < 64 && wk != NoSquare && IsSquareBetween(static_cast<uint8_t>(t), static_cast<uint8_t>(wk), static_cast<uint8_t>(c)))) {
    if (kingTakes(0)) return true;
    uint8_t found;
    if (FindUnpinnedWhitePieceAttacker(p, tf, tr, &found)) return true;
    if (tr == 4 && p->m_aBoard[t] == BP && p->m_pParent && p->m_LastMove.to == t &&
        p->m_LastMove.from - p->m_LastMove.to == 16 && (p->m_shPliesLeft & 1)) {
      for (int side = -1; side <= 1; side += 2) {
        if (tf + side < 0 || tf + side > 7 || p->m_aBoard[t + side] != WP) continue;
        if (!IsWhiteEnPassantIllegal(p, MakeMove(static_cast<uint8_t>(t + side), static_cast<uint8_t>(t + 8)))) return true;
      }
    }
    return false;
  }
  return kingTakes(1);
}

namespace {

// Check squares after the piece on lifted has left the board; a lifted checker gives no check.
void AdjustChecksForLift(TChessboard* p, int lifted) {
  if (p->m_nBlackCheck == lifted) p->m_nBlackCheck = 255;
  if (p->m_nWhiteCheck == lifted) p->m_nWhiteCheck = 255;
  const int bk = p->BlackKingSquare();
  if (bk != NoSquare && lifted != bk && AreOnOneLine(lifted, bk) && IsPathClear(p, lifted, bk)) {
    const uint8_t x = FindWhiteSliderOnRay(p, FileOf(lifted), RankOf(lifted), Sign(FileOf(lifted) - FileOf(bk)),
                                           Sign(RankOf(lifted) - RankOf(bk)));
    if (x != NoSquare) p->m_nBlackCheck = p->m_nBlackCheck == 255 ? x : DoubleCheck;
  }
  const int wk = p->WhiteKingSquare();
  if (wk != NoSquare && lifted != wk && AreOnOneLine(lifted, wk) && IsPathClear(p, lifted, wk)) {
    const uint8_t x = FindBlackSliderOnRay(p, FileOf(lifted), RankOf(lifted), Sign(FileOf(lifted) - FileOf(wk)),
                                           Sign(RankOf(lifted) - RankOf(wk)));
    if (x != NoSquare) p->m_nWhiteCheck = p->m_nWhiteCheck == 255 ? x : DoubleCheck;
  }
}

template <bool Black>
bool CaptureOnWithout(TChessboard* p, int file, int rank, uint8_t lifted) {
  TLiftedPiece record;
  LiftPiece(&record, p, lifted);
  const uint8_t whiteCheck = p->m_nWhiteCheck, blackCheck = p->m_nBlackCheck;
  AdjustChecksForLift(p, lifted);
  const bool result = Black ? BlackCanCaptureOn(p, file, rank) : WhiteCanCaptureOn(p, file, rank);
  RestoreLiftedPiece(&record);
  p->m_nWhiteCheck = whiteCheck;
  p->m_nBlackCheck = blackCheck;
  return result;
}

}  // namespace

bool CanBlackCaptureOnWithout(TChessboard* p, int file, int rank, uint8_t lifted) {
  return CaptureOnWithout<true>(p, file, rank, lifted);
}

bool CanWhiteCaptureOnWithout(TChessboard* p, int file, int rank, uint8_t lifted) {
  return CaptureOnWithout<false>(p, file, rank, lifted);
}

bool CanWhiteBlockLineWithout(TChessboard* p, uint8_t a, uint8_t b, uint8_t lift1, uint8_t lift2) {
  TLiftedManScope first(p, lift1);
  TLiftedManScope second(p, lift2);
  return CanWhiteInterposeBetween(p, a, b);
}

bool CanPieceCaptureOn(TChessboard* p, uint8_t t, uint8_t s) {
  const PieceCode code = p->m_aBoard[s];
  if (code == Empty || s == t) return false;
  const bool white = IsWhitePiece(code);
  const int df = FileOf(t) - FileOf(s), dr = RankOf(t) - RankOf(s);
  switch (KindOf(code)) {
    case KindKing:
      if (KingDistance(s, t) > 1) return false;
      return white ? !IsSquareAttackedByBlackIgnoring(p, FileOf(t), RankOf(t), s)
                   : !IsSquareCoveredByWhiteIgnoring(p, FileOf(t), RankOf(t), s);
    case KindPawn:
      if (std::abs(df) != 1 || dr != (white ? 1 : -1)) return false;
      break;
    case KindBishop:
      if (std::abs(df) != std::abs(dr) || !IsPathClear(p, s, t)) return false;
      break;
    case KindRook:
      if ((df && dr) || !IsPathClear(p, s, t)) return false;
      break;
    case KindQueen:
      if (!AreOnOneLine(s, t) || !IsPathClear(p, s, t)) return false;
      break;
    case KindKnight:
      if (std::abs(df) * std::abs(dr) != 2) return false;
      break;
    default:
      return false;
  }
  return white ? !IsWhitePiecePinnedOffLine(p, s, t) : !IsBlackPiecePinnedOffLine(p, s, t);
}

namespace {

// The white piece on x captures on t with a discovered check on the black king.
bool CaptureDiscoversCheck(const TChessboard* p, int x, int t, int bk) {
  if (bk == NoSquare || !AreOnOneLine(x, bk) || !IsPathClear(p, x, bk)) return false;
  const int sf = Sign(FileOf(x) - FileOf(bk)), sr = Sign(RankOf(x) - RankOf(bk));
  if (sf == 0 || sr == 0) {
    if (!IsWhiteLineMoverOnRay(p, FileOf(x), RankOf(x), sf, sr)) return false;
    const bool sameFile = FileOf(x) == FileOf(bk) && FileOf(t) == FileOf(bk);
    const bool sameRank = RankOf(x) == RankOf(bk) && RankOf(t) == RankOf(bk);
    return !sameFile && !sameRank;
  }
  if (!IsWhiteDiagonalMoverOnRay(p, FileOf(x), RankOf(x), sf, sr)) return false;
  auto diag = [](int a, int b) { return std::abs(FileOf(a) - FileOf(b)) == std::abs(RankOf(a) - RankOf(b)); };
  return !(diag(t, x) && diag(t, bk));
}

// Steps 3 to 6 of the safe-capture test over a candidate list of white squares.
bool SafeCaptureFromCandidates(TChessboard* p, int tf, int tr, uint8_t* list, int count) {
  const int t = SquareOf(tf, tr);
  const int bk = p->BlackKingSquare();
  // En-passant candidates stand on T's rank; each is judged and taken out of the list.
  int n = 0;
  for (int i = 0; i < count; ++i) {
    const int x = list[i] & 0x3F;
    if (RankOf(x) != tr || p->m_aBoard[x] != WP) {
      list[n++] = list[i];
      continue;
    }
    const int d = t + 8;
    const bool uncovers = DoesMoveUncoverBlackKing(p, MakeMove(static_cast<uint8_t>(x), static_cast<uint8_t>(d)));
    const PieceCode taken = p->m_aBoard[t];
    p->m_aBoard[x] = Empty;
    bool result = false, failed = false;
    if (!uncovers) {
      p->m_aBoard[t] = Empty;
      uint8_t found;
      failed = FindUnpinnedBlackPieceAttacker(p, FileOf(d), RankOf(d), &found);
      p->m_aBoard[t] = taken;
    }
    if (!failed) {
      if (bk == NoSquare || KingDistance(bk, d) != 1) {
        result = true;
      } else {
        p->m_aBoard[bk] = Empty;
        p->m_aBoard[t] = Empty;
        result = IsSquareCoveredByWhite(p, FileOf(d), RankOf(d));
        p->m_aBoard[t] = taken;
        p->m_aBoard[bk] = BK;
      }
    }
    p->m_aBoard[x] = WP;
    if (result) return true;
  }
  for (int i = 0; i < n; ++i) {
    const int x = list[i] & 0x3F;
    bool success = false;
    if (p->m_aBoard[x] == WP && FileOf(x) != tf && p->m_aBoard[t] == Empty &&
        DoesMoveUncoverBlackKing(p, MakeMove(static_cast<uint8_t>(x), static_cast<uint8_t>(t)))) {
      success = true;
    } else if (CaptureDiscoversCheck(p, x, t, bk)) {
      success = true;
    } else {
      const PieceCode moving = p->m_aBoard[x];
      p->m_aBoard[x] = Empty;
      uint8_t found;
      success = !FindUnpinnedBlackPieceAttacker(p, tf, tr, &found);
      p->m_aBoard[x] = moving;
    }
    if (!success) continue;
    if (n != 1) return true;
    if (bk == NoSquare || KingDistance(bk, t) != 1) return true;
    uint8_t attackers[32];
    if (ListWhiteAttackersWithXRays(p, tf, tr, attackers) > 1) return true;
  }
  return false;
}

bool KingTakesSafely(TChessboard* p, int tf, int tr) {
  const int wk = p->WhiteKingSquare();
  return wk != NoSquare && KingDistance(wk, SquareOf(tf, tr)) <= 1 && !IsSquareAttackedByBlackIgnoring(p, tf, tr, wk);
}

}  // namespace

bool CanWhiteCaptureOnSafely(TChessboard* p, int tf, int tr) {
  const int t = SquareOf(tf, tr);
  if (KingTakesSafely(p, tf, tr)) return true;
  if (p->m_nWhiteCheck != 255 && p->m_nWhiteCheck != t) return false;
  uint8_t list[32];
  int count = ListUnpinnedWhitePieceAttackers(p, tf, tr, list);
  if (tr == 4 && p->m_aBoard[t] == BP && p->m_pParent && p->m_LastMove.to == t &&
      p->m_LastMove.from - p->m_LastMove.to == 16 && (p->m_shPliesLeft & 1)) {
    for (int side = -1; side <= 1; side += 2) {
      if (tf + side < 0 || tf + side > 7 || p->m_aBoard[t + side] != WP) continue;
      if (!IsWhiteEnPassantIllegal(p, MakeMove(static_cast<uint8_t>(t + side), static_cast<uint8_t>(t + 8))))
        list[count++] = static_cast<uint8_t>(t + side);
    }
  }
  if (!count) return false;
  return SafeCaptureFromCandidates(p, tf, tr, list, count);
}

bool CanWhiteCaptureOnSafelyWithCheck(TChessboard* p, int tf, int tr) {
  const int t = SquareOf(tf, tr);
  const int wk = p->WhiteKingSquare(), bk = p->BlackKingSquare();
  if (KingTakesSafely(p, tf, tr) && wk != NoSquare && bk != NoSquare && AreOnOneLine(wk, bk) && IsPathClear(p, wk, bk)) {
    const int sf = Sign(FileOf(wk) - FileOf(bk)), sr = Sign(RankOf(wk) - RankOf(bk));
    const uint8_t beyond = FirstPieceOnRay(p, FileOf(wk), RankOf(wk), sf, sr);
    const PieceCode c = beyond == NoSquare ? Empty : p->m_aBoard[beyond];
    const bool slider = sf && sr ? IsWhiteDiagonalMover(c) : IsWhiteLineMover(c);
    const bool leavesLine = !(AreOnOneLine(t, wk) && Sign(FileOf(t) - FileOf(wk)) * sr == Sign(RankOf(t) - RankOf(wk)) * sf);
    if (slider && leavesLine) return true;
  }
  if (p->m_nWhiteCheck != 255 && p->m_nWhiteCheck != t) return false;
  TMove moves[PieceMoveCapacity];
  const uint8_t n = ListWhiteCheckingCapturesOfSquare(p, static_cast<uint8_t>(t), moves);
  uint8_t list[64];
  int count = 0;
  for (int i = 0; i < n && i < 64; ++i) {
    bool seen = false;
    for (int j = 0; j < count && !seen; ++j) seen = list[j] == moves[i].from;
    if (!seen) list[count++] = moves[i].from;
  }
  if (!count) return false;
  return SafeCaptureFromCandidates(p, tf, tr, list, count);
}

namespace {

template <bool Deep>
bool BlackImmobile(const TChessboard* p, int file, int rank) {
  const int sq = SquareOf(file, rank);
  const PieceCode code = p->m_aBoard[sq];
  auto at = [&](int f, int r) -> int { return IsOnBoard(f, r) ? p->At(f, r) : -1; };
  if (code == BN) {
    constexpr TDirection jumps[8] = {{-1, -2}, {1, -2}, {-2, -1}, {2, -1}, {-2, 1}, {2, 1}, {-1, 2}, {1, 2}};
    for (const TDirection& j : jumps) {
      const int c = at(file + j.df, rank + j.dr);
      if (c >= 0 && !IsBlackPiece(static_cast<PieceCode>(c))) return false;
    }
    return true;
  }
  if (code == BP) {
    if (rank == 0 || p->m_aBoard[sq - 8] == Empty) return false;
    if (file > 0 && IsWhitePiece(p->m_aBoard[sq - 9])) return false;
    if (file < 7 && IsWhitePiece(p->m_aBoard[sq - 7])) return false;
    return true;
  }
  if (!IsBlackPiece(code)) return true;
  if (code & KindRook) {
    for (const TDirection& d : LineDirections) {
      const int c = at(file + d.df, rank + d.dr);
      if (c >= 0 && !IsBlackPiece(static_cast<PieceCode>(c))) return false;
    }
    if (Deep)
      for (const TDirection& d : LineDirections) {
        const int c = at(file + d.df, rank + d.dr);
        if (c >= 0 && IsBlackLineMover(static_cast<PieceCode>(c)) && !BlackImmobile<false>(p, file + d.df, rank + d.dr))
          return false;
      }
    if (code == BR) return true;
  }
  if (code & KindBishop) {
    for (const TDirection& d : DiagonalDirections) {
      const int c = at(file + d.df, rank + d.dr);
      if (c >= 0 && !IsBlackPiece(static_cast<PieceCode>(c))) return false;
    }
  }
  return true;
}

template <bool OrVacate>
bool GuardSquare(TChessboard* p, int file, int rank) {
  const int t = SquareOf(file, rank);
  const int bk = p->BlackKingSquare();
  for (int s = 0; s < 64; ++s) {
    const PieceCode code = p->m_aBoard[s];
    if (!IsBlackPiece(code)) continue;
    if (s == t) {
      if (!OrVacate) continue;
      if (code != BP) {
        TMove moves[PieceMoveCapacity];
        const uint8_t n = GenerateBlackPieceMoves(p, static_cast<uint8_t>(s), moves);
        if (FilterLegalBlackMoves(p, moves, n)) return true;
      }
    }
    if (code == BP) {
      bool free = false;
      if (bk != NoSquare) {
        if (FileOf(s) == FileOf(bk) && s >= 8 && p->m_aBoard[s - 8] == Empty) free = true;
        if (bk == s + 9 && (FileOf(bk) == 1 || (s >= 9 && FileOf(s) > 0 && IsWhitePiece(p->m_aBoard[s - 9])))) free = true;
        if (bk == s + 7 && (FileOf(bk) == 6 || (s >= 7 && FileOf(s) < 7 && IsWhitePiece(p->m_aBoard[s - 7])))) free = true;
      }
      if (!free && IsBlackFigureFrozenByPin(p, FileOf(s), RankOf(s))) continue;
    } else if (code != BK && IsBlackFigureFrozenByPin(p, FileOf(s), RankOf(s))) {
      continue;
    }
    TMove buffer[MaxMoves];
    if (CanBlackFigureGuardSquare(p, static_cast<uint8_t>(s), static_cast<uint8_t>(t), buffer)) return true;
  }
  return false;
}

}  // namespace

bool IsBlackPieceImmobile(const TChessboard* p, int file, int rank) { return BlackImmobile<true>(p, file, rank); }
bool IsBlackPieceImmobileShallow(const TChessboard* p, int file, int rank) { return BlackImmobile<false>(p, file, rank); }

bool CanBlackGuardSquare(TChessboard* p, int file, int rank) { return GuardSquare<false>(p, file, rank); }
bool CanBlackGuardOrVacateSquare(TChessboard* p, int file, int rank) { return GuardSquare<true>(p, file, rank); }
