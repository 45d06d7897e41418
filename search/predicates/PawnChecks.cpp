#include "search/predicates/PawnChecks.h"

#include <cstdlib>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/FirstAttackers.h"
#include "board/Legality.h"
#include "board/Lines.h"
#include "board/MoveGen.h"
#include "board/Pins.h"
#include "board/WhiteSliders.h"
#include "board/RayGeometry.h"
#include "board/LineGeometry.h"
#include "search/SearchServices.h"

namespace {

// A white pawn on from may move to to as far as pins go.
bool PawnMoveLegal(const TChessboard* p, int from, int to) { return IsFreeOfPinForMove(p, from, to, true); }

bool IsWhitePawnAt(const TChessboard* p, int f, int r) { return IsOnBoard(f, r) && p->At(f, r) == WP; }

// White to move and not in check: a pawn reaches target (L or R) with a capture from
// (captureFile, kr - 2) or from directly below, or (kr = 4) by a double step.
bool PawnReachesTarget(const TChessboard* p, int tf, int tr, int outerFile) {
  const int kf = p->m_nBlackKingFile, kr = p->m_nBlackKingRank;
  const int t = SquareOf(tf, tr);
  const PieceCode onTarget = p->m_aBoard[t];
  if (IsBlackPiece(onTarget)) {
    if (IsWhitePawnAt(p, kf, kr - 2) && PawnMoveLegal(p, SquareOf(kf, kr - 2), t)) return true;
    if (IsWhitePawnAt(p, outerFile, kr - 2) && PawnMoveLegal(p, SquareOf(outerFile, kr - 2), t)) return true;
    return false;
  }
  if (onTarget != Empty) return false;
  if (IsWhitePawnAt(p, tf, tr - 1) && PawnMoveLegal(p, SquareOf(tf, tr - 1), t)) return true;
  return kr == 4 && IsWhitePawnAt(p, tf, 1) && p->At(tf, 2) == Empty && PawnMoveLegal(p, SquareOf(tf, 1), t);
}

// In check by a distant slider on c: a pawn push onto the empty target blocks the check.
bool PawnBlocksOnTarget(const TChessboard* p, int tf, int tr, int c, int w) {
  const int t = SquareOf(tf, tr);
  if (!IsSquareBetween(static_cast<uint8_t>(t), static_cast<uint8_t>(c), static_cast<uint8_t>(w))) return false;
  if (IsWhitePawnAt(p, tf, tr - 1) && PawnMoveLegal(p, SquareOf(tf, tr - 1), t)) return true;
  return tr == 3 && IsWhitePawnAt(p, tf, 1) && p->At(tf, 2) == Empty && PawnMoveLegal(p, SquareOf(tf, 1), t);
}

// The first piece beyond from, away from k, on their common line is a white slider of that
// line's kind, with the path from from to k clear.
bool IsUnmaskedSliderBehind(const TChessboard* p, int from, int k) {
  if (!raygeo::SharesLine(from, k) || !raygeo::IsPathClear(p->m_aBoard, from, k)) return false;
  const int sf = raygeo::Sign(FileOf(from) - FileOf(k)), sr = raygeo::Sign(RankOf(from) - RankOf(k));
  if (sf && sr) return IsWhiteDiagonalMoverOnRay(p, FileOf(from), RankOf(from), sf, sr);
  const uint8_t first = raygeo::FirstOccupied(p->m_aBoard, FileOf(from), RankOf(from), sf, sr);
  return first != NoSquare && IsWhiteLineMover(p->m_aBoard[first]);
}

// A capture by the piece on x landing on d uncovers a check on the black king k.
bool CaptureUncoversCheck(const TChessboard* p, int x, int d, int k) {
  if (!IsUnmaskedSliderBehind(p, x, k)) return false;
  if (FileOf(x) == FileOf(k) || RankOf(x) == RankOf(k)) {
    const bool sameLine = FileOf(x) == FileOf(k) ? FileOf(d) == FileOf(x) : RankOf(d) == RankOf(x);
    return !sameLine;
  }
  return !(raygeo::SharesDiagonal(d, x) && raygeo::SharesDiagonal(d, k));
}

// The white en-passant capturers of the black pawn on s, left first.
uint8_t AddEnPassantCapturers(TChessboard* p, int s, uint8_t* buffer, uint8_t count) {
  if (p->m_aBoard[s] != BP || RankOf(s) != 4 || !p->m_pParent || !p->WhiteToMove()) return count;
  const TMove& last = p->m_LastMove;
  if (last.to != s || last.from != s + 16) return count;
  for (const int side : {-1, 1}) {
    const int f = FileOf(s) + side;
    if (!IsWhitePawnAt(p, f, 4)) continue;
    const TMove capture = MakeMove(SquareOf(f, 4), static_cast<uint8_t>(s + 8));
    if (!IsWhiteEnPassantIllegal(p, capture)) buffer[count++] = SquareOf(f, 4);
  }
  return count;
}

}  // namespace

uint8_t ListWhiteCaptureCandidates(TChessboard* p, uint8_t s, uint8_t* buffer) {
  uint8_t list[AttackerListCapacity];
  const uint8_t n = ListUnpinnedWhitePieceAttackers(p, FileOf(s), RankOf(s), list);
  uint8_t count = 0;
  for (int i = 0; i < n && count < 15; ++i) buffer[count++] = list[i] & AttackerSquareMask;
  const int w = p->WhiteKingSquare();
  if (w < 64 && KingDistance(w, s) <= 1 && !IsSquareAttackedByBlackIgnoring(p, FileOf(s), RankOf(s), w))
    buffer[count++] = static_cast<uint8_t>(w);
  return AddEnPassantCapturers(p, s, buffer, count);
}

bool HasWhitePawnCheck(TChessboard* p) {
  const int kf = p->m_nBlackKingFile, kr = p->m_nBlackKingRank;
  if (kf > 7 || kr <= 2) return false;
  const uint8_t check = p->m_nWhiteCheck;
  if (check == NoSquare) {
    if (kf > 0 && PawnReachesTarget(p, kf - 1, kr - 1, kf - 2)) return true;
    if (kf < 7 && PawnReachesTarget(p, kf + 1, kr - 1, kf + 2)) return true;
    return false;
  }
  if (check >= 64) return false;
  const int c = check, w = p->WhiteKingSquare();
  if (RankOf(c) == kr - 1 && std::abs(FileOf(c) - kf) == 1 && IsSquareAttackedByWhitePawn(p, FileOf(c), RankOf(c)))
    return true;
  const int kind = KindOf(p->m_aBoard[c]);
  if ((kind == KindBishop || kind == KindRook || kind == KindQueen) && KingDistance(c, w) > 1) {
    if (kf > 0 && p->At(kf - 1, kr - 1) == Empty && PawnBlocksOnTarget(p, kf - 1, kr - 1, c, w)) return true;
    if (kf < 7 && p->At(kf + 1, kr - 1) == Empty && PawnBlocksOnTarget(p, kf + 1, kr - 1, c, w)) return true;
  }
  return false;
}

bool HasWhiteCheckingCaptureOn(TChessboard* p, uint8_t s) {
  const uint8_t check = p->m_nWhiteCheck;
  const int w = p->WhiteKingSquare(), k = p->BlackKingSquare();
  if (s >= 64 || w >= 64 || k >= 64) return false;
  if (check == NoSquare || check == s) {
    uint8_t list[AttackerListCapacity];
    const uint8_t n = IsSquareAttackedByBlack(p, FileOf(s), RankOf(s))
                          ? ListUnpinnedWhitePieceAttackers(p, FileOf(s), RankOf(s), list)
                          : ListUnpinnedWhiteAttackers(p, FileOf(s), RankOf(s), list);
    for (int i = 0; i < n; ++i) {
      const uint8_t from = list[i] & AttackerSquareMask;
      if (p->m_aBoard[from] == WP && RankOf(s) == 7) {
        if (DoesWhiteMoveGiveCheck(p, MakeMove(from, s, KindQueen)) || DoesWhiteMoveGiveCheck(p, MakeMove(from, s, KindKnight)))
          return true;
      } else if (DoesWhiteMoveGiveCheck(p, MakeMove(from, s))) {
        return true;
      }
    }
    return false;
  }
  if (check != DoubleCheck) return false;
  if (KingDistance(s, w) != 1 || IsSquareAttackedByBlackIgnoring(p, FileOf(s), RankOf(s), w)) return false;
  return CaptureUncoversCheck(p, w, s, k);
}

bool HasWhiteSafeCaptureOn(TChessboard* p, int file, int rank, uint8_t* buffer) {
  const int s = SquareOf(file, rank), w = p->WhiteKingSquare(), k = p->BlackKingSquare();
  if (w >= 64 || k >= 64) return false;
  const uint8_t check = p->m_nWhiteCheck;
  if (check != NoSquare && check != s) {
    if (KingDistance(w, s) == 1 && !IsSquareAttackedByBlackIgnoring(p, file, rank, w)) {
      buffer[0] = static_cast<uint8_t>(w);
      return true;
    }
    return false;
  }
  const uint8_t n = ListWhiteCaptureCandidates(p, static_cast<uint8_t>(s), buffer);
  for (int i = 0; i < n; ++i) {
    const int x = buffer[i];
    const bool enPassant = p->m_aBoard[x] == WP && RankOf(x) == rank;
    const int d = enPassant ? s + 8 : s;
    const bool uncovers = (p->m_aBoard[x] == WP && FileOf(x) != FileOf(d) && p->m_aBoard[d] == Empty)
                              ? DoesMoveUncoverBlackKing(p, MakeMove(static_cast<uint8_t>(x), static_cast<uint8_t>(d)))
                              : CaptureUncoversCheck(p, x, d, k);
    bool safe;
    if (uncovers) {
      safe = !(KingDistance(d, k) == 1 && !IsSquareCoveredByWhiteIgnoring(p, FileOf(d), RankOf(d), x));
    } else {
      const PieceCode onX = p->m_aBoard[x], onS = p->m_aBoard[s];
      p->m_aBoard[x] = Empty;
      if (enPassant) p->m_aBoard[s] = Empty;
      uint8_t found;
      const bool recaptured = FindUnpinnedBlackPieceAttacker(p, FileOf(d), RankOf(d), &found);
      p->m_aBoard[x] = onX;
      p->m_aBoard[s] = onS;
      if (recaptured) continue;
      uint8_t list[AttackerListCapacity];
      safe = KingDistance(d, k) > 1 || ListWhiteAttackersWithXRays(p, FileOf(d), RankOf(d), list) > 1;
    }
    if (safe) {
      buffer[0] = static_cast<uint8_t>(x);
      return true;
    }
  }
  return false;
}

bool HasWhiteDiscoveredAttackOn(TChessboard* p, uint8_t s) {
  if (s >= 64) return false;
  const uint8_t check = p->m_nWhiteCheck;
  if (check == NoSquare) return AnyWhiteSliderAlignedWith(p, s, [&](int mover) { return FrontPieceOpens(p, mover, s); });
  const int w = p->WhiteKingSquare();
  if (w < 64 && w != s && WhiteSliderBehind(p, w, s) != NoSquare) {
    const int sf = raygeo::Sign(FileOf(w) - FileOf(s)), sr = raygeo::Sign(RankOf(w) - RankOf(s));
    if (HasWhiteMoveOffLine(p, FileOf(w), RankOf(w), sf, sr)) return true;
  }
  if (check >= 64) return false;
  uint8_t buffer[24];
  const uint8_t n = ListWhiteCaptureCandidates(p, check, buffer);
  for (int i = 0; i < n; ++i)
    if (buffer[i] != s && WhiteSliderBehind(p, buffer[i], s) != NoSquare) return true;
  return false;
}

// The piece between mover and s is single and white and may step off the line.
bool FrontPieceOpens(TChessboard* p, int mover, int s, int* frontSquare) {
  const int sf = raygeo::Sign(FileOf(mover) - FileOf(s)), sr = raygeo::Sign(RankOf(mover) - RankOf(s));
  int front = -1;
  for (int t = s + sf + 8 * sr; t != mover; t += sf + 8 * sr) {
    if (p->m_aBoard[t] == Empty) continue;
    if (front >= 0) return false;
    front = t;
  }
  if (front < 0 || !IsWhitePiece(p->m_aBoard[front])) return false;
  if (frontSquare) *frontSquare = front;
  return HasWhiteMoveOffLine(p, FileOf(front), RankOf(front), sf, sr);
}
