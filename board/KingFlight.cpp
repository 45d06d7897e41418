#include "board/KingFlight.h"

#include <cstdlib>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/Pins.h"
#include "board/RayGeometry.h"

namespace {

// Adds 1 to every cell the piece on from attacks along its lines (straight and/or diagonal);
// the squares strictly between must be empty. Cell 4 is counted for diagonals only.
void MarkSlider(const PieceCode* b, int from, int kf, int kr, bool straight, bool diagonal, uint8_t* cells) {
  for (int i = 0; i < 9; ++i) {
    const int f = kf + i % 3 - 1, r = kr + i / 3 - 1;
    if (!IsOnBoard(f, r)) continue;
    const int t = SquareOf(f, r);
    if (t == from) continue;
    const bool onStraight = straight && i != 4 && raygeo::SharesStraightLine(from, t);
    const bool onDiagonal = diagonal && raygeo::SharesDiagonal(from, t);
    if ((onStraight || onDiagonal) && raygeo::IsPathClear(b, from, t)) ++cells[i];
  }
}

}  // namespace

uint8_t CountBlackKingFlightSquares(TChessboard* p, TKingFlightGrid* grid) {
  const int kf = p->m_nBlackKingFile, kr = p->m_nBlackKingRank;
  if (kf > 7 || kr > 7) return 0;
  const int k = SquareOf(kf, kr);
  PieceCode* b = p->m_aBoard;
  const PieceCode kingByte = b[k];
  b[k] = Empty;

  if (!grid && IsCornerSquare(k)) {
    int blackNeighbours = 0;
    for (int df = -1; df <= 1; ++df)
      for (int dr = -1; dr <= 1; ++dr)
        if ((df || dr) && IsOnBoard(kf + df, kr + dr) && IsBlackPiece(b[SquareOf(kf + df, kr + dr)])) ++blackNeighbours;
    if (blackNeighbours) {
      int count = 0;
      for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
          const int f = kf + df, r = kr + dr;
          if ((df || dr) && IsOnBoard(f, r) && !IsBlackPiece(b[SquareOf(f, r)]) && !IsSquareAttackedByWhite(p, f, r)) ++count;
        }
      b[k] = kingByte;
      return static_cast<uint8_t>(count);
    }
  }

  uint8_t cells[9] = {};
  const uint8_t* c = p->m_aCounts;
  const uint8_t* tr = p->m_aTracked;
  const bool tracked = tr[TrkValid] == 1;

  // The white king at distance two shares some neighbours with the black king.
  const int wkf = p->m_nWhiteKingFile, wkr = p->m_nWhiteKingRank;
  if (wkf <= 7 && wkr <= 7 && KingDistance(SquareOf(wkf, wkr), k) == 2) {
    for (int i = 0; i < 9; ++i) {
      const int f = kf + i % 3 - 1, r = kr + i / 3 - 1;
      if (i != 4 && IsOnBoard(f, r) && std::abs(f - wkf) <= 1 && std::abs(r - wkr) <= 1) ++cells[i];
    }
  }
  if (c[CntWhiteRooks] + c[CntWhiteQueens]) {
    if (tracked) {
      if (c[CntWhiteQueens] && tr[TrkQueen] < 64) MarkSlider(b, tr[TrkQueen], kf, kr, true, false, cells);
      for (int i = 0; i < c[CntWhiteRooks] && i < 2; ++i)
        if (tr[TrkRook1 + i] < 64) MarkSlider(b, tr[TrkRook1 + i], kf, kr, true, false, cells);
    } else {
      for (int s = 0; s < 64; ++s)
        if (IsWhiteLineMover(b[s])) MarkSlider(b, s, kf, kr, true, false, cells);
    }
  }
  if (c[CntWhiteBishops] + c[CntWhiteQueens]) {
    if (tracked) {
      if (c[CntWhiteQueens] && tr[TrkQueen] < 64) MarkSlider(b, tr[TrkQueen], kf, kr, false, true, cells);
      for (int i = 0; i < c[CntWhiteBishops] && i < 2; ++i)
        if (tr[TrkBishop1 + i] < 64) MarkSlider(b, tr[TrkBishop1 + i], kf, kr, false, true, cells);
    } else {
      for (int s = 0; s < 64; ++s)
        if (IsWhiteDiagonalMover(b[s])) MarkSlider(b, s, kf, kr, false, true, cells);
    }
  }
  const auto markKnight = [&](int from) {
    for (int i = 0; i < 9; ++i) {
      const int f = kf + i % 3 - 1, r = kr + i / 3 - 1;
      if (IsOnBoard(f, r) && std::abs(f - FileOf(from)) * std::abs(r - RankOf(from)) == 2) ++cells[i];
    }
  };
  if (c[CntWhiteKnights]) {
    if (tracked) {
      for (int i = 0; i < c[CntWhiteKnights] && i < 2; ++i)
        if (tr[TrkKnight1 + i] < 64) markKnight(tr[TrkKnight1 + i]);
    } else {
      for (int s = 0; s < 64; ++s)
        if (b[s] == WN) markKnight(s);
    }
  }
  if (c[CntWhitePawns]) {
    for (int s = 0; s < 64; ++s) {
      if (b[s] != WP) continue;
      for (int i = 0; i < 9; ++i) {
        const int f = kf + i % 3 - 1, r = kr + i / 3 - 1;
        if (IsOnBoard(f, r) && r == RankOf(s) + 1 && std::abs(f - FileOf(s)) == 1) ++cells[i];
      }
    }
  }
  for (int i = 0; i < 9; ++i) {
    const int f = kf + i % 3 - 1, r = kr + i / 3 - 1;
    if (!IsOnBoard(f, r))
      cells[i] = FlightCellOffBoard;
    else if (i != 4 && IsBlackPiece(b[SquareOf(f, r)]))
      ++cells[i];
  }
  b[k] = kingByte;
  if (grid)
    for (int i = 0; i < 9; ++i) grid->m_aCells[i] = cells[i];
  int flights = 0;
  for (int i = 0; i < 9; ++i)
    if (i != 4 && cells[i] == 0) ++flights;
  return static_cast<uint8_t>(flights);
}

uint8_t CountMobileBlackPawns(const TChessboard* p) {
  const PieceCode* b = p->m_aBoard;
  const int kf = p->m_nBlackKingFile, kr = p->m_nBlackKingRank;
  const bool king = kf <= 7 && kr <= 7;
  int count = 0;
  for (int s = 0; s < 64; ++s) {
    if (b[s] != BP || RankOf(s) == 0) continue;
    const int f = FileOf(s), r = RankOf(s);
    const int dfK = f - kf, drK = r - kr;
    const bool onLine = king && (dfK == 0 || drK == 0 || std::abs(dfK) == std::abs(drK));
    const bool edgeFree = SquareRingTable[s] == 0 &&
                          !((f == kf && raygeo::IsEdgeFileOrRank(f)) || (r == kr && raygeo::IsEdgeFileOrRank(r)));
    // Whether a move of the kind given is not stopped by a pin.
    const auto allowed = [&](bool staysOnLine) {
      if (!onLine || edgeFree || staysOnLine) return true;
      return !IsPinnedAgainstBlackKing(p, f, r);
    };
    const bool step = b[s - 8] == Empty && allowed(dfK == 0);
    const bool lower = !step && f > 0 && IsWhitePiece(b[s - 9]) && allowed(dfK == drK);
    const bool higher = !step && !lower && f < 7 && IsWhitePiece(b[s - 7]) && allowed(dfK == -drK);
    if (step || lower || higher) ++count;
  }
  return static_cast<uint8_t>(count);
}

uint8_t CountBlackPawnsNearBlackKing(const TChessboard* p) {
  const int kf = p->m_nBlackKingFile, kr = p->m_nBlackKingRank;
  if (kf > 7 || kr > 7) return 0;
  int count = 0;
  for (int f = kf < 2 ? 0 : kf - 2; f <= kf + 2 && f <= 7; ++f)
    for (int r = kr < 2 ? 0 : kr - 2; r <= kr + 2 && r <= 7; ++r)
      if (p->m_aBoard[SquareOf(f, r)] == BP) ++count;
  return static_cast<uint8_t>(count);
}
