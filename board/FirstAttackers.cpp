#include "board/FirstAttackers.h"

#include <cstdlib>

#include "board/AttackerLists.h"
#include "board/BoardTables.h"
#include "board/Pins.h"
#include "board/RayGeometry.h"

namespace {

using raygeo::Cnt;

template <bool White, bool WithKing, bool Flagging>
bool FindFirst(const TChessboard* p, int f, int r, uint8_t* result) {
  const PieceCode* b = p->m_aBoard;
  const int t = SquareOf(f, r);

  if (WithKing) {
    const int kf = White ? p->m_nWhiteKingFile : p->m_nBlackKingFile;
    const int kr = White ? p->m_nWhiteKingRank : p->m_nBlackKingRank;
    if (kf <= 7 && kr <= 7 && std::abs(kf - f) <= 1 && std::abs(kr - r) <= 1) {
      *result = SquareOf(kf, kr);
      return true;
    }
  }
  // Found when the piece is free of pins, or pinned in a flagging form.
  const auto accept = [&](int sq) {
    if (IsFreeOfPinForMove(p, sq, t, White)) {
      *result = static_cast<uint8_t>(sq);
      return true;
    }
    if (Flagging) {
      *result = static_cast<uint8_t>(sq | AttackerPinned);
      return true;
    }
    return false;
  };

  if (p->m_aCounts[Cnt<White>(CntWhitePawns)] && (White ? r >= 2 : r <= 5)) {
    const int pr = White ? r - 1 : r + 1;
    for (int pf : {f - 1, f + 1})
      if (pf >= 0 && pf <= 7 && b[SquareOf(pf, pr)] == (White ? WP : BP) && accept(SquareOf(pf, pr))) return true;
  }

  if (p->m_aCounts[Cnt<White>(CntWhiteKnights)]) {
    if (White && p->m_aTracked[TrkValid] == 1) {
      const int tracked = p->m_aCounts[CntWhiteKnights] >= 2 ? 2 : 1;
      for (int i = 0; i < tracked; ++i) {
        const int k = p->m_aTracked[TrkKnight1 + i];
        if (k < 64 && std::abs(FileOf(k) - f) * std::abs(RankOf(k) - r) == 2 && accept(k)) return true;
      }
    } else {
      const TKnightOffsets& jumps = KnightOffsetTable[t];
      for (int i = 0; i < jumps.m_nCount; ++i) {
        const int k = t + jumps.m_aOffsets[i];
        if (b[k] == (White ? WN : BN) && accept(k)) return true;
      }
    }
  }

  const PieceCode colour = White ? WhiteBit : BlackBit;
  const int queens = p->m_aCounts[Cnt<White>(CntWhiteQueens)];
  const auto ray = [&](int df, int dr, PieceCode mask) {
    const uint8_t q = raygeo::FirstOccupied(b, f, r, df, dr);
    return q != NoSquare && (b[q] & mask) == mask && accept(q);
  };
  if (p->m_aCounts[Cnt<White>(CntWhiteBishops)] + queens) {
    const PieceCode m = colour | KindBishop;
    if (White ? (ray(1, 1, m) || ray(1, -1, m) || ray(-1, 1, m) || ray(-1, -1, m))
              : (ray(1, 1, m) || ray(-1, 1, m) || ray(1, -1, m) || ray(-1, -1, m)))
      return true;
  }
  if (p->m_aCounts[Cnt<White>(CntWhiteRooks)] + queens) {
    const PieceCode m = colour | KindRook;
    if (ray(0, -1, m) || ray(0, 1, m) || ray(-1, 0, m) || ray(1, 0, m)) return true;
  }
  return false;
}

}  // namespace

bool FindUnpinnedBlackAttacker(const TChessboard* p, int f, int r, uint8_t* res) { return FindFirst<false, true, false>(p, f, r, res); }
bool FindUnpinnedBlackPieceAttacker(const TChessboard* p, int f, int r, uint8_t* res) { return FindFirst<false, false, false>(p, f, r, res); }
bool FindUnpinnedWhitePieceAttacker(const TChessboard* p, int f, int r, uint8_t* res) { return FindFirst<true, false, false>(p, f, r, res); }
bool FindBlackAttacker(const TChessboard* p, int f, int r, uint8_t* res) { return FindFirst<false, true, true>(p, f, r, res); }
bool FindBlackPieceAttacker(const TChessboard* p, int f, int r, uint8_t* res) { return FindFirst<false, false, true>(p, f, r, res); }
bool FindWhiteAttacker(const TChessboard* p, int f, int r, uint8_t* res) { return FindFirst<true, true, true>(p, f, r, res); }
bool FindWhitePieceAttacker(const TChessboard* p, int f, int r, uint8_t* res) { return FindFirst<true, false, true>(p, f, r, res); }
