#include "search/predicates/PawnRaceCount.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/FirstAttackers.h"
#include "board/Lines.h"
#include "board/MoveGen.h"
#include "search/predicates/CaptureTests.h"
#include "search/predicates/TrialMoves.h"

namespace {

// The black king stands next to the square and White does not cover it with the king lifted.
bool BlackKingMayTake(TChessboard* p, int file, int rank) {
  const uint8_t k = p->BlackKingSquare();
  // A lifted king keeps its square in the record but is off the board.
  if (k == NoSquare || p->m_aBoard[k] != BK || KingDistance(k, SquareOf(file, rank)) != 1) return false;
  TLiftedSquareScope lifted(p, k);
  return !IsSquareCoveredByWhite(p, file, rank);
}

// Black takes on the square: with Black in check only by the king.
bool IsSquareDangerous(TChessboard* p, int file, int rank) {
  if (BlackKingMayTake(p, file, rank)) return true;
  if (p->m_nBlackCheck != NoSquare) return false;
  uint8_t attacker = NoSquare;
  return FindUnpinnedBlackPieceAttacker(p, file, rank, &attacker);
}

// The pawn on (file, rank) stepping by (df, dr) leaves the line of a pin against its king.
bool PawnPinnedOffLine(const TChessboard* p, int file, int rank, int df, int dr) {
  return IsWhitePiecePinnedOffLine(p, static_cast<uint8_t>(SquareOf(file, rank)), static_cast<uint8_t>(SquareOf(file + df, rank + dr)));
}

bool SafeCaptureShortcut(TChessboard* p, int u, int z) {
  for (int side : {-1, 1}) {
    const int tf = u + side, tr = z + 1;
    if (tf < 0 || tf > 7 || !IsBlackPiece(p->m_aBoard[SquareOf(tf, tr)])) continue;
    bool open = true;
    if (z < 6)
      for (int r = tr + 1; r <= 7 && open; ++r) open = p->m_aBoard[SquareOf(tf, r)] == Empty;
    if (!open || PawnPinnedOffLine(p, u, z, side, 1)) continue;
    const uint8_t k = p->BlackKingSquare();
    bool safe = true;
    if (k != NoSquare && KingDistance(k, SquareOf(tf, tr)) == 1) {
      TLiftedSquareScope lifted(p, k);
      safe = IsSquareCoveredByWhite(p, tf, tr);
    }
    if (safe && p->m_nBlackCheck == NoSquare) {
      uint8_t attacker = NoSquare;
      safe = !FindUnpinnedBlackPieceAttacker(p, tf, tr, &attacker);
    }
    if (safe) return true;
  }
  return false;
}

bool IsBlackPawnAt(const TChessboard* p, int f, int r) {
  if (f < 0 || f > 7) return false;
  const PieceCode c = p->m_aBoard[SquareOf(f, r)];
  return IsBlackPiece(c) && KindOf(c) == KindPawn;
}

bool IsBlockaded(const TChessboard* p, int u, int z) {
  const int from = std::min(z + 1, 6);
  bool ahead = false, beside = false;
  for (int r = from; r <= 6; ++r) {
    ahead |= IsBlackPawnAt(p, u, r);
    beside |= IsBlackPawnAt(p, u - 1, r) || IsBlackPawnAt(p, u + 1, r);
  }
  return ahead && !beside;
}

// One of the pawn's moves uncovers a white slider's line onto the black king.
bool MoveUncoversCheck(const TChessboard* p, int u, int z) {
  const uint8_t k = p->BlackKingSquare();
  const int s = SquareOf(u, z);
  if (k == NoSquare || !AreOnOneLine(k, s) || !IsPathClear(p, k, s)) return false;
  const int sf = Sign(u - FileOf(k)), sr = Sign(z - RankOf(k));
  const bool diagonal = sf != 0 && sr != 0;
  if (diagonal ? !IsWhiteDiagonalMoverOnRay(p, u, z, sf, sr) : !IsWhiteLineMoverOnRay(p, u, z, sf, sr)) return false;
  if (p->m_aBoard[SquareOf(u, z + 1)] == Empty && sf != 0) return true;
  for (int side : {-1, 1}) {
    const int tf = u + side;
    if (tf < 0 || tf > 7 || !IsBlackPiece(p->m_aBoard[SquareOf(tf, z + 1)])) continue;
    const bool staysOnLine = diagonal && sf * 1 == side * sr;  // the step (side, 1) runs along (sf, sr)
    if (!staysOnLine) return true;
  }
  return false;
}

int PathCount(TChessboard* p, int u, int z, int k, bool discovery) {
  const uint8_t pawn = static_cast<uint8_t>(SquareOf(u, z));
  int l = (k == u && p->m_aBoard[SquareOf(u, z + 1)] != Empty) ? 1 : 0;
  uint8_t remembered = NoSquare;
  if (!discovery && CanBlackCaptureOnWithout(p, k, z + 1, pawn)) {
    ++l;
    remembered = FindSoleBlackCapturerWithout(p, k, z + 1, pawn);
  }
  for (int r = z + 2; r <= 7; ++r) {
    if (IsWhitePiece(p->m_aBoard[SquareOf(k, r)])) {
      ++l;
      continue;
    }
    if (!IsSquareDangerous(p, k, r)) continue;
    const uint8_t sole = FindSoleBlackCapturer(p, k, z + 1);
    if (sole == NoSquare || sole != remembered) ++l;
  }
  return l;
}

bool HasLegalPromotionNow(const TChessboard* p, int u) {
  const int z = 6;
  if (p->m_aBoard[SquareOf(u, 7)] == Empty && !PawnPinnedOffLine(p, u, z, 0, 1)) return true;
  for (int side : {-1, 1}) {
    const int tf = u + side;
    if (tf < 0 || tf > 7 || !IsBlackPiece(p->m_aBoard[SquareOf(tf, 7)])) continue;
    if (!PawnPinnedOffLine(p, u, z, side, 1)) return true;
  }
  return false;
}

uint16_t PawnMoves(TChessboard* p, int u, int z) {
  const int b = z == 1 ? 5 : 7 - z;
  if (SafeCaptureShortcut(p, u, z)) return static_cast<uint16_t>(b);
  if (IsBlockaded(p, u, z)) return static_cast<uint16_t>(b + 2);
  const bool discovery = MoveUncoversCheck(p, u, z);
  int e = 6;
  for (int k = u - 1; k <= u + 1; ++k) {
    if (k < 0 || k > 7) continue;
    if (k != u && !IsBlackPiece(p->m_aBoard[SquareOf(k, z + 1)])) continue;
    e = std::min(e, PathCount(p, u, z, k, discovery));
  }
  int q = b + e;
  if (q == 1 && p->WhiteToMove() && !HasLegalPromotionNow(p, u)) q = 2;
  return static_cast<uint16_t>(q);
}

}  // namespace

uint8_t FindSoleBlackCapturer(TChessboard* p, int file, int rank) {
  uint8_t list[AttackerListCapacity];
  int n = ListUnpinnedBlackPieceAttackers(p, file, rank, list);
  uint8_t found = n ? static_cast<uint8_t>(list[0] & AttackerSquareMask) : NoSquare;
  if (BlackKingMayTake(p, file, rank)) {
    ++n;
    found = p->BlackKingSquare();
  }
  return n == 1 ? found : NoSquare;
}

uint8_t FindSoleBlackCapturerWithout(TChessboard* p, int file, int rank, uint8_t lifted) {
  if (lifted >= 64 || p->m_aBoard[lifted] == Empty) return FindSoleBlackCapturer(p, file, rank);
  TLiftedManScope scope(p, lifted);
  return FindSoleBlackCapturer(p, file, rank);
}

uint16_t MinWhitePawnMovesToPromote(TChessboard* p) {
  if (!p->m_aCounts[CntWhitePawns]) return NoWhitePawnRace;
  uint16_t best = NoWhitePawnRace;
  for (uint8_t s = 8; s < 56; ++s)
    if (p->m_aBoard[s] == WP) best = std::min(best, PawnMoves(p, FileOf(s), RankOf(s)));
  return best;
}

uint8_t GetWhitePawnRaceValue(const TChessboard* p) {
  const uint8_t k = p->BlackKingSquare();
  int best = 255;
  for (uint8_t s = 0; s < 64; ++s) {
    if (p->m_aBoard[s] != WP) continue;
    const int f = FileOf(s), r = RankOf(s);
    int v;
    if (k == NoSquare || std::abs(FileOf(k) - f) > 2 || RankOf(k) < r) v = 7 - r;
    else if (RankOf(k) - r > 2) v = (r == 1 && RankOf(k) > 4) ? RankOf(k) - 4 : RankOf(k) - (r + 2);
    else v = 0;
    best = std::min(best, v);
  }
  return static_cast<uint8_t>(best);
}

uint8_t MinDistanceToEdgeOrWhitePawn(const TChessboard* p, uint8_t square) {
  const int sf = FileOf(square), sr = RankOf(square);
  int d = std::min(std::min(sf, 7 - sf), std::min(sr, 7 - sr));
  for (uint8_t s = 0; s < 64; ++s) {
    if (p->m_aBoard[s] != WP || RankOf(s) >= 7) continue;
    const int t = SquareOf(FileOf(s) + Sign(sf - FileOf(s)), RankOf(s) + 1);
    d = std::min(d, KingDistance(square, t));
  }
  return static_cast<uint8_t>(d);
}
