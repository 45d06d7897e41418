#include "search/predicates/BlackRoomAndQueenLines.h"

#include <algorithm>
#include <cstdlib>

#include "board/Attacks.h"
#include "board/FirstAttackers.h"
#include "board/MoveGen.h"
#include "board/Pins.h"
#include "search/predicates/LinesAndPins.h"
#include "search/predicates/TrialMoves.h"

namespace {

enum class TSteps : uint8_t { Orthogonal, Diagonal, All };

bool HasRoom(const TChessboard* p, int file, int rank, int stepFile, int stepRank, TSteps steps) {
  const uint8_t m = SquareOf(file, rank), s = SquareOf(stepFile, stepRank);
  const auto isStep = [steps](int df, int dr) {
    if (!df && !dr) return false;
    return steps == TSteps::All || (steps == TSteps::Diagonal ? (df && dr) : ((df == 0) != (dr == 0)));
  };
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      if (!isStep(df, dr)) continue;
      const int f = file + df, r = rank + dr;
      if (!IsOnBoard(f, r) || SquareOf(f, r) == s || IsBlackPiece(p->At(f, r))) continue;
      if (IsMoveFreeOfPin(p, false, m, SquareOf(f, r))) return true;
    }
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      if (!isStep(df, dr)) continue;
      const int f = stepFile + df, r = stepRank + dr;
      if (!IsOnBoard(f, r) || SquareOf(f, r) == m || IsBlackPiece(p->At(f, r))) continue;
      if (IsMoveFreeOfPin(p, false, m, SquareOf(f, r))) return true;
    }
  return false;
}

// The queen on q (not pinned off the move) can stand on c, reached along a clear path, with c
// free of white men and not takeable by Black (black king included when withKing).
bool CornerWorks(const TChessboard* p, uint8_t q, uint8_t c, uint8_t t, bool withKing) {
  if (IsWhitePiece(p->m_aBoard[c]) || !IsPathClear(p, q, c) || (c != t && !IsPathClear(p, c, t))) return false;
  if (!IsMoveFreeOfPin(p, true, q, c)) return false;
  uint8_t attacker = NoSquare;
  return withKing ? !FindUnpinnedBlackAttacker(p, FileOf(c), RankOf(c), &attacker)
                  : !FindUnpinnedBlackPieceAttacker(p, FileOf(c), RankOf(c), &attacker);
}

// The file form; with byRank the roles of files and ranks are exchanged.
bool QueenReachesLine(const TChessboard* p, int file, int rank, uint8_t q, bool byRank) {
  if (q >= 64 || !IsOnBoard(file, rank)) return false;
  const auto sq = [byRank](int along, int across) { return byRank ? SquareOf(across, along) : SquareOf(along, across); };
  // along: the coordinate of the target's line (file), across: the position on it (rank).
  const int ta = byRank ? rank : file, tc = byRank ? file : rank;
  const int qa = byRank ? RankOf(q) : FileOf(q), qc = byRank ? FileOf(q) : RankOf(q);
  const uint8_t t = sq(ta, tc);
  if (qa == ta) {
    int men = 0;
    uint8_t between = NoSquare;
    const int d = Sign(qc - tc);
    for (int c = tc + d; d != 0 && c != qc; c += d)
      if (p->m_aBoard[sq(ta, c)] != Empty) {
        ++men;
        between = sq(ta, c);
      }
    if (men == 1) {
      if (IsWhitePiece(p->m_aBoard[between])) return true;
      uint8_t attacker = NoSquare;
      if (IsMoveFreeOfPin(p, true, q, between) && !FindUnpinnedBlackPieceAttacker(p, FileOf(between), RankOf(between), &attacker))
        return true;
    }
  } else {
    const uint8_t c = sq(ta, qc);
    if (CornerWorks(p, q, c, t, false)) return true;
  }
  const int dist = std::abs(qa - ta);
  if (dist == 0) return false;
  for (int sign : {1, -1}) {
    const int cc = qc + sign * dist;
    if (cc < 0 || cc > 7) continue;
    if (CornerWorks(p, q, sq(ta, cc), t, true)) return true;
  }
  return false;
}

}  // namespace

bool HasBlackRookRoomAroundStep(const TChessboard* p, int file, int rank, int stepFile, int stepRank) {
  return HasRoom(p, file, rank, stepFile, stepRank, TSteps::Orthogonal);
}

bool HasBlackBishopRoomAroundStep(const TChessboard* p, int file, int rank, int stepFile, int stepRank) {
  return HasRoom(p, file, rank, stepFile, stepRank, TSteps::Diagonal);
}

bool HasBlackQueenRoomAroundStep(const TChessboard* p, int file, int rank, int stepFile, int stepRank) {
  return HasRoom(p, file, rank, stepFile, stepRank, TSteps::All);
}

uint8_t CountBestBlackKingSecondStepSquares(TChessboard* p, uint8_t a) {
  const uint8_t king = p->BlackKingSquare();
  if (a >= 64 || king >= 64) return 0;
  TLiftedSquareScope lifted(p, king);
  int8_t safe[64];
  std::fill(safe, safe + 64, -1);
  const auto isSafe = [&](int s) {
    if (safe[s] < 0) safe[s] = !IsBlackPiece(p->m_aBoard[s]) && !IsSquareAttackedByWhite(p, FileOf(s), RankOf(s));
    return safe[s] == 1;
  };
  int best = 0;
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      const int f = FileOf(a) + df, r = RankOf(a) + dr;
      if ((!df && !dr) || !IsOnBoard(f, r) || !isSafe(SquareOf(f, r))) continue;
      int count = 0;
      for (int ef = -1; ef <= 1; ++ef)
        for (int er = -1; er <= 1; ++er) {
          const int g = f + ef, h = r + er;
          if ((ef || er) && IsOnBoard(g, h) && isSafe(SquareOf(g, h))) ++count;
        }
      best = std::max(best, count);
    }
  return static_cast<uint8_t>(best);
}

uint8_t MeasureLineObstruction(const TChessboard* p, int file1, int rank1, int file2, int rank2) {
  const int df = Sign(file2 - file1), dr = Sign(rank2 - rank1);
  const int steps = std::max(std::abs(file2 - file1), std::abs(rank2 - rank1));
  if (steps == 0 || (df && dr && std::abs(file2 - file1) != std::abs(rank2 - rank1))) return 0;
  int sum = 0;
  for (int i = 1; i < steps; ++i) {
    const int f = file1 + i * df, r = rank1 + i * dr;
    const PieceCode c = p->At(f, r);
    if (c == Empty) continue;
    if (IsBlackPiece(c)) {
      sum += IsSquareAttackedByBlack(p, f, r) ? 8 : 1;
    } else if (c == WP && r < 7) {
      const bool blocked = IsBlackPiece(p->At(f, r + 1));
      const bool capture = (f > 0 && IsBlackPiece(p->At(f - 1, r + 1))) || (f < 7 && IsBlackPiece(p->At(f + 1, r + 1)));
      sum += blocked && !capture ? 8 : 1;
    } else {
      sum += 1;
    }
  }
  return static_cast<uint8_t>(std::min(sum, 255));
}

bool IsFileBlockedBelow(const TChessboard* p, int file, int rank) {
  if (rank <= 0 || file < 0 || file > 7) return false;
  for (int n = rank - 1; n >= 0; --n) {
    for (int side = -1; side <= 1; side += 2) {
      const int f = file + side;
      if (f < 0 || f > 7) continue;
      const PieceCode c = p->At(f, n);
      if (IsWhitePiece(c) && c != WK && !IsFileBlockedBelow(p, f, n)) return false;
    }
    const PieceCode c = p->At(file, n);
    if ((IsBlackPiece(c) && c != BK) || c == WK) return true;
  }
  return false;
}

bool CanWhiteQueenReachFileOfSquare(const TChessboard* p, int file, int rank, uint8_t queen) {
  return QueenReachesLine(p, file, rank, queen, false);
}

bool CanWhiteQueenReachRankOfSquare(const TChessboard* p, int file, int rank, uint8_t queen) {
  return QueenReachesLine(p, file, rank, queen, true);
}
