#include "board/AttackerLists.h"

#include <cstdlib>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/Pins.h"
#include "board/RayGeometry.h"

namespace {

using raygeo::Cnt;

template <bool White, bool WithKing, bool FlagPins, bool XRays>
uint8_t BuildList(const TChessboard* p, int f, int r, uint8_t* out) {
  const PieceCode* b = p->m_aBoard;
  const int s = SquareOf(f, r);
  int n = 0;

  // Returns false when the piece is left out (pinned in an unpinned member).
  const auto emit = [&](int sq, uint8_t flags) {
    const bool pinned = !IsFreeOfPinForMove(p, sq, s, White);
    if (pinned && !FlagPins) return false;
    out[n++] = static_cast<uint8_t>(sq | flags | (pinned ? AttackerPinned : 0));
    return true;
  };
  // X-ray pieces behind an entry: own movers of mask along (df, dr) from (x, y).
  const auto xrays = [&](int x, int y, int df, int dr, PieceCode mask) {
    for (x += df, y += dr; IsOnBoard(x, y); x += df, y += dr) {
      const PieceCode c = b[SquareOf(x, y)];
      if (c == Empty) continue;
      if ((c & mask) != mask || !emit(SquareOf(x, y), AttackerXRay)) return;
    }
  };

  if (WithKing) {
    const int kf = White ? p->m_nWhiteKingFile : p->m_nBlackKingFile;
    const int kr = White ? p->m_nWhiteKingRank : p->m_nBlackKingRank;
    if (kf <= 7 && kr <= 7 && std::abs(kf - f) <= 1 && std::abs(kr - r) <= 1) out[n++] = SquareOf(kf, kr);
  }

  const PieceCode colour = White ? WhiteBit : BlackBit;
  const PieceCode diagMask = colour | KindBishop, lineMask = colour | KindRook;
  const int queens = p->m_aCounts[Cnt<White>(CntWhiteQueens)];
  const int diagMovers = p->m_aCounts[Cnt<White>(CntWhiteBishops)] + queens;
  const int lineMovers = p->m_aCounts[Cnt<White>(CntWhiteRooks)] + queens;

  if (p->m_aCounts[Cnt<White>(CntWhitePawns)] && (White ? r >= 2 : r <= 5)) {
    const int pr = White ? r - 1 : r + 1;
    for (int pf : {f - 1, f + 1}) {
      if (pf < 0 || pf > 7 || b[SquareOf(pf, pr)] != (White ? WP : BP)) continue;
      if (emit(SquareOf(pf, pr), 0) && XRays && diagMovers) xrays(pf, pr, pf - f, pr - r, diagMask);
    }
  }

  if (p->m_aCounts[Cnt<White>(CntWhiteKnights)]) {
    if (White && p->m_aTracked[TrkValid] == 1) {
      const int tracked = p->m_aCounts[CntWhiteKnights] > 1 ? 2 : 1;
      for (int i = 0; i < tracked; ++i) {
        const int k = p->m_aTracked[TrkKnight1 + i];
        if (k < 64 && std::abs(FileOf(k) - f) * std::abs(RankOf(k) - r) == 2) emit(k, 0);
      }
    } else {
      const TKnightOffsets& jumps = KnightOffsetTable[s];
      for (int i = 0; i < jumps.m_nCount; ++i) {
        const int k = s + jumps.m_aOffsets[i];
        if (b[k] == (White ? WN : BN)) emit(k, 0);
      }
    }
  }

  const auto scanRay = [&](int df, int dr, PieceCode mask) {
    const uint8_t q = raygeo::FirstOccupied(b, f, r, df, dr);
    if (q == NoSquare || (b[q] & mask) != mask || !emit(q, 0)) return;
    if (XRays) xrays(FileOf(q), RankOf(q), df, dr, mask);
  };
  if (diagMovers) {
    if (White) {
      scanRay(1, 1, diagMask), scanRay(1, -1, diagMask), scanRay(-1, 1, diagMask), scanRay(-1, -1, diagMask);
    } else {
      scanRay(1, 1, diagMask), scanRay(-1, 1, diagMask), scanRay(1, -1, diagMask), scanRay(-1, -1, diagMask);
    }
  }
  if (lineMovers) scanRay(0, -1, lineMask), scanRay(0, 1, lineMask), scanRay(-1, 0, lineMask), scanRay(1, 0, lineMask);
  return static_cast<uint8_t>(n);
}

}  // namespace

// clang-format off
uint8_t ListWhiteAttackersWithXRays(const TChessboard* p, int f, int r, uint8_t* l) { return BuildList<true, true, true, true>(p, f, r, l); }
uint8_t ListWhiteAttackersFlaggingPins(const TChessboard* p, int f, int r, uint8_t* l) { return BuildList<true, true, true, false>(p, f, r, l); }
uint8_t ListUnpinnedWhiteAttackersWithXRays(const TChessboard* p, int f, int r, uint8_t* l) { return BuildList<true, true, false, true>(p, f, r, l); }
uint8_t ListUnpinnedWhiteAttackers(const TChessboard* p, int f, int r, uint8_t* l) { return BuildList<true, true, false, false>(p, f, r, l); }
uint8_t ListWhitePieceAttackersWithXRays(const TChessboard* p, int f, int r, uint8_t* l) { return BuildList<true, false, true, true>(p, f, r, l); }
uint8_t ListWhitePieceAttackers(const TChessboard* p, int f, int r, uint8_t* l) { return BuildList<true, false, true, false>(p, f, r, l); }
uint8_t ListUnpinnedWhitePieceAttackers(const TChessboard* p, int f, int r, uint8_t* l) { return BuildList<true, false, false, false>(p, f, r, l); }
uint8_t ListBlackAttackersWithXRays(const TChessboard* p, int f, int r, uint8_t* l) { return BuildList<false, true, true, true>(p, f, r, l); }
uint8_t ListBlackAttackersFlaggingPins(const TChessboard* p, int f, int r, uint8_t* l) { return BuildList<false, true, true, false>(p, f, r, l); }
uint8_t ListUnpinnedBlackAttackersWithXRays(const TChessboard* p, int f, int r, uint8_t* l) { return BuildList<false, true, false, true>(p, f, r, l); }
uint8_t ListUnpinnedBlackAttackers(const TChessboard* p, int f, int r, uint8_t* l) { return BuildList<false, true, false, false>(p, f, r, l); }
uint8_t ListBlackPieceAttackersWithXRays(const TChessboard* p, int f, int r, uint8_t* l) { return BuildList<false, false, true, true>(p, f, r, l); }
uint8_t ListUnpinnedBlackPieceAttackersWithXRays(const TChessboard* p, int f, int r, uint8_t* l) { return BuildList<false, false, false, true>(p, f, r, l); }
uint8_t ListUnpinnedBlackPieceAttackers(const TChessboard* p, int f, int r, uint8_t* l) { return BuildList<false, false, false, false>(p, f, r, l); }
// clang-format on

uint8_t ListWhitePiecesReachedBy(const TChessboard* p, uint8_t square, uint8_t* list) {
  if (square >= 64 || p->m_aBoard[square] == Empty) return 0;
  const int king = p->WhiteKingSquare();
  uint8_t n = 0;
  for (int w = 0; w < 64; ++w) {
    if (w == square || !IsWhitePiece(p->m_aBoard[w]) || !DoesPieceAttackSquare(p, w, square)) continue;
    const bool pinned = w != king && king != NoSquare && raygeo::SharesLine(w, king) && IsPinnedAgainstWhiteKing(p, FileOf(w), RankOf(w));
    list[n++] = static_cast<uint8_t>(w | (pinned ? 64 : 0));
  }
  return n;
}
