#include "board/Pins.h"

#include <cstdlib>

#include "board/AttackerLists.h"
#include "board/BoardTables.h"
#include "board/RayGeometry.h"

namespace {

using raygeo::Sign;

// Pin of the square against a king at (kf, kr) by an enemy mover matching lineMask or diagMask.
bool IsPinnedAgainstKing(const TChessboard* p, int f, int r, int kf, int kr, PieceCode lineMask, PieceCode diagMask,
                         int lineMovers, int diagMovers) {
  if (kf > 7 || kr > 7 || f < 0 || f > 7 || r < 0 || r > 7) return false;
  const int df = kf - f, dr = kr - r;
  if (df == 0 && dr == 0) return false;
  if (df != 0 && dr != 0 && std::abs(df) != std::abs(dr)) return false;
  const int sf = Sign(df), sr = Sign(dr);
  for (int x = f + sf, y = r + sr; x != kf || y != kr; x += sf, y += sr)
    if (p->m_aBoard[SquareOf(x, y)] != Empty) return false;
  const bool straight = sf == 0 || sr == 0;
  if ((straight ? lineMovers : diagMovers) == 0) return false;
  const PieceCode mask = straight ? lineMask : diagMask;
  const uint8_t beyond = raygeo::FirstOccupied(p->m_aBoard, f, r, -sf, -sr);
  return beyond != NoSquare && (p->m_aBoard[beyond] & mask) == mask;
}

template <bool White>
uint8_t Locate(const TChessboard* p, int f, int r, uint8_t* pairs, uint64_t* counter) {
  using raygeo::Cnt;
  const PieceCode* b = p->m_aBoard;
  const int kf = White ? p->m_nWhiteKingFile : p->m_nBlackKingFile;
  const int kr = White ? p->m_nWhiteKingRank : p->m_nBlackKingRank;
  uint8_t result = NoSquare;
  if (kf <= 7 && kr <= 7 && std::abs(f - kf) <= 1 && std::abs(r - kr) <= 1) result = SquareOf(kf, kr);
  const auto add = [&](int x, int y) {
    if (pairs && counter && *counter < static_cast<uint64_t>(AttackerPairCapacity)) {
      pairs[2 * *counter] = static_cast<uint8_t>(x);
      pairs[2 * *counter + 1] = static_cast<uint8_t>(y);
      ++*counter;
    }
    result = result == NoSquare ? SquareOf(x, y) : DoubleCheck;
  };
  const PieceCode pawn = White ? WP : BP, knight = White ? WN : BN;
  const int pr = White ? r - 1 : r + 1;
  for (int pf : {f - 1, f + 1})
    if (IsOnBoard(pf, pr) && b[SquareOf(pf, pr)] == pawn) add(pf, pr);
  if (p->m_aCounts[Cnt<White>(CntWhiteKnights)]) {
    static constexpr int8_t jumps[8][2] = {{-2, -1}, {2, -1}, {-1, -2}, {1, -2}, {-2, 1}, {2, 1}, {-1, 2}, {1, 2}};
    for (const auto& j : jumps) {
      const int x = f + j[0], y = r + j[1];
      if (IsOnBoard(x, y) && b[SquareOf(x, y)] == knight) add(x, y);
    }
  }
  const PieceCode colour = White ? WhiteBit : BlackBit;
  const PieceCode diagMask = colour | KindBishop, lineMask = colour | KindRook;
  const int queens = p->m_aCounts[Cnt<White>(CntWhiteQueens)];
  if (p->m_aCounts[Cnt<White>(CntWhiteBishops)] + queens) {
    static constexpr int8_t rays[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    for (const auto& d : rays) {
      const uint8_t s = raygeo::FirstOccupied(b, f, r, d[0], d[1]);
      if (s != NoSquare && (b[s] & diagMask) == diagMask) add(FileOf(s), RankOf(s));
    }
  }
  if (p->m_aCounts[Cnt<White>(CntWhiteRooks)] + queens) {
    static constexpr int8_t rays[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    for (const auto& d : rays) {
      const uint8_t s = raygeo::FirstOccupied(b, f, r, d[0], d[1]);
      if (s != NoSquare && (b[s] & lineMask) == lineMask) add(FileOf(s), RankOf(s));
    }
  }
  return result;
}

uint8_t ChooseLeast(const TChessboard* p, int n, const uint8_t* list, int excluded) {
  uint8_t best = NoSquare;
  int bestValue = 99;
  for (int i = 0; i < n; ++i) {
    const uint8_t e = list[i];
    if (e >= 64 || e == excluded) continue;
    const int v = PieceValue(p->m_aBoard[e]);
    if (v < bestValue) {
      bestValue = v;
      best = e;
    }
  }
  return best;
}

}  // namespace

bool IsPinnedAgainstBlackKing(const TChessboard* p, int file, int rank) {
  return IsPinnedAgainstKing(p, file, rank, p->m_nBlackKingFile, p->m_nBlackKingRank, WR, WB,
                             p->m_aCounts[CntWhiteRooks] + p->m_aCounts[CntWhiteQueens],
                             p->m_aCounts[CntWhiteBishops] + p->m_aCounts[CntWhiteQueens]);
}

bool IsPinnedAgainstWhiteKing(const TChessboard* p, int file, int rank) {
  return IsPinnedAgainstKing(p, file, rank, p->m_nWhiteKingFile, p->m_nWhiteKingRank, BR, BB,
                             p->m_aCounts[CntBlackRooks] + p->m_aCounts[CntBlackQueens],
                             p->m_aCounts[CntBlackBishops] + p->m_aCounts[CntBlackQueens]);
}

bool IsFreeOfPinForMove(const TChessboard* p, int piece, int target, bool white) {
  const int kf = white ? p->m_nWhiteKingFile : p->m_nBlackKingFile;
  const int kr = white ? p->m_nWhiteKingRank : p->m_nBlackKingRank;
  if (kf > 7 || kr > 7) return true;
  const int pf = FileOf(piece), pr = RankOf(piece);
  const int dfK = pf - kf, drK = pr - kr;
  if (dfK != 0 && drK != 0 && std::abs(dfK) != std::abs(drK)) return true;
  if (dfK == 0 && drK == 0) return true;
  // On the edge only a line along that edge can continue beyond the piece.
  if (SquareRingTable[piece] == 0 && !((pf == kf && raygeo::IsEdgeFileOrRank(pf)) || (pr == kr && raygeo::IsEdgeFileOrRank(pr))))
    return true;
  const int tf = FileOf(target), tr = RankOf(target);
  if ((pf - tf) * (pr - kr) == (pr - tr) * (pf - kf)) return true;
  return white ? !IsPinnedAgainstWhiteKing(p, pf, pr) : !IsPinnedAgainstBlackKing(p, pf, pr);
}

uint8_t LocateWhiteAttackers(const TChessboard* p, int file, int rank, uint8_t* pairs, uint64_t* counter) {
  return Locate<true>(p, file, rank, pairs, counter);
}

uint8_t LocateBlackAttackers(const TChessboard* p, int file, int rank, uint8_t* pairs, uint64_t* counter) {
  return Locate<false>(p, file, rank, pairs, counter);
}

uint8_t FindLeastValuableAttacker(const TChessboard* p, int count, const uint8_t* list) {
  return ChooseLeast(p, count, list, -1);
}

uint8_t FindLeastValuableAttackerExcept(const TChessboard* p, int count, const uint8_t* list, uint8_t excluded) {
  return ChooseLeast(p, count, list, excluded);
}

PieceCode FindLeastValuableBlackAttacker(const TChessboard* p, int file, int rank) {
  uint8_t list[AttackerListCapacity];
  const uint8_t s = ChooseLeast(p, ListUnpinnedBlackAttackers(p, file, rank, list), list, -1);
  return s == NoSquare ? Empty : p->m_aBoard[s];
}

PieceCode FindLeastValuableWhitePieceAttacker(const TChessboard* p, int file, int rank) {
  uint8_t list[AttackerListCapacity];
  const uint8_t s = ChooseLeast(p, ListUnpinnedWhitePieceAttackers(p, file, rank, list), list, -1);
  return s == NoSquare ? Empty : p->m_aBoard[s];
}
