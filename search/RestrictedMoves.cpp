#include "search/RestrictedMoves.h"

#include <cstdlib>
#include <cstring>

#include "board/Evasions.h"
#include "search/moves/MakeMove.h"
#include "search/moves/MateInOne.h"
#include "board/Pins.h"
#include "board/RayGeometry.h"
#include "problems/WorkArea.h"

bool ApplyRestrictedWhiteMove(TChessboard* child, TMove* move) { return MakeWhiteMoveRulesOnly(child, move); }

bool IsRestrictedWhiteMoveMate(TChessboard* position, uint8_t from, uint8_t to, uint8_t flags) {
  TChessboard* child = CopyToChildSlot(position);
  TMove move = MakeMove(from, to, flags);
  return ApplyRestrictedWhiteMove(child, &move) && child->m_nBlackCheck != NoSquare && !CanBlackEscapeCheck(child);
}

bool IsRestrictedWhiteMoveMate(TChessboard* position, uint8_t from, uint8_t to) {
  return IsRestrictedWhiteMoveMate(position, from, to, 0);
}

bool IsRestrictedWhiteMoveMate(TChessboard* position, uint8_t destination) {
  return IsRestrictedWhiteMoveMate(position, 4, destination, 0);
}

bool IsMatingWhiteMove(TChessboard* position, int fromFile, int fromRank, int toFile, int toRank) {
  return IsRestrictedWhiteMoveMate(position, SquareOf(fromFile, fromRank), SquareOf(toFile, toRank), 0);
}

namespace {

// A white slider of the kind (0x48 line, 0x44 diagonal) first met from the black king
// along the line through s.
bool UncoversSlider(const TChessboard* p, int s, uint8_t mask) {
  const int k = p->BlackKingSquare();
  const int df = FileOf(s) - FileOf(k), dr = RankOf(s) - RankOf(k);
  const bool straight = df == 0 || dr == 0;
  const bool diagonal = df == dr || df == -dr;
  if (s == k || (mask == 0x48 ? !straight : !diagonal)) return false;
  const int hit = raygeo::FirstOccupied(p->m_aBoard, k, (df > 0) - (df < 0), (dr > 0) - (dr < 0));
  return hit != NoSquare && (p->m_aBoard[hit] & mask) == mask;
}

// In-place trial of a quiet checking move of a rook, bishop or knight.
bool QuietPieceMate(TChessboard* p, int from, int to, PieceCode code, bool lineUncover, bool diagUncover,
                    bool edgeRule = true) {
  const int wk = p->WhiteKingSquare();
  if (wk != NoSquare && wk != from) {
    const int kf = FileOf(wk), kr = RankOf(wk), ff = FileOf(from), fr = RankOf(from);
    const int df = ff - kf, dr = fr - kr;
    const bool aligned = df == 0 || dr == 0 || df == dr || df == -dr;
    bool mayPin = aligned;
    if (edgeRule && aligned && (ff == 0 || ff == 7 || fr == 0 || fr == 7))
      mayPin = (ff == kf && (ff == 0 || ff == 7)) || (fr == kr && (fr == 0 || fr == 7));
    const bool leaves = (fr - RankOf(to)) * (ff - kf) != (ff - FileOf(to)) * (fr - kr);
    if (mayPin && leaves && IsPinnedAgainstWhiteKing(p, ff, fr)) return false;
  }
  uint8_t saved[8];
  std::memcpy(saved, p->m_aTracked, sizeof saved);
  const int slot = code == WR ? TrkRook1 : code == WB ? TrkBishop1 : TrkKnight1;
  const PieceCode original = p->m_aBoard[from];
  p->m_aBoard[from] = Empty;
  p->m_aBoard[to] = code;
  if (p->m_aTracked[slot] == from)
    p->m_aTracked[slot] = static_cast<uint8_t>(to);
  else
    p->m_aTracked[slot + 1] = static_cast<uint8_t>(to);
  const bool doubled = (diagUncover && UncoversSlider(p, from, 0x44)) || (lineUncover && UncoversSlider(p, from, 0x48));
  p->m_nBlackCheck = doubled ? DoubleCheck : static_cast<uint8_t>(to);
  const bool escapes = CanBlackEscapeCheck(p);
  p->m_nBlackCheck = NoSquare;
  p->m_aBoard[from] = original;
  p->m_aBoard[to] = Empty;
  std::memcpy(p->m_aTracked, saved, sizeof saved);
  return !escapes;
}

bool PieceMate(TChessboard* p, int ff, int fr, int tf, int tr, PieceCode code, bool lineUncover, bool diagUncover) {
  const int from = SquareOf(ff, fr), to = SquareOf(tf, tr);
  if (p->m_aBoard[to] != Empty) return IsRestrictedWhiteMoveMate(p, static_cast<uint8_t>(from), static_cast<uint8_t>(to), 0);
  return QuietPieceMate(p, from, to, code, lineUncover, diagUncover);
}

// The recording forms.
bool RecordMate(TChessboard* p, int from, int to, bool mates) {
  if (mates && p->m_pWorkArea) p->m_pWorkArea->m_FoundMove = MakeMove(static_cast<uint8_t>(from), static_cast<uint8_t>(to));
  return mates;
}

bool RecordedPieceMate(TChessboard* p, int ff, int fr, int tf, int tr, PieceCode code, bool lineUncover, bool diagUncover) {
  const int from = SquareOf(ff, fr), to = SquareOf(tf, tr);
  if (p->m_aBoard[to] != Empty) return IsRestrictedWhiteMoveMate(p, ff, fr, tf, tr);
  return RecordMate(p, from, to, QuietPieceMate(p, from, to, code, lineUncover, diagUncover, false));
}

}  // namespace

bool IsRestrictedWhiteMoveMate(TChessboard* p, int ff, int fr, int tf, int tr) {
  const int from = SquareOf(ff, fr), to = SquareOf(tf, tr);
  return RecordMate(p, from, to, IsRestrictedWhiteMoveMate(p, static_cast<uint8_t>(from), static_cast<uint8_t>(to), 0));
}
bool IsRestrictedRookMoveMate(TChessboard* p, int ff, int fr, int tf, int tr) {
  return RecordedPieceMate(p, ff, fr, tf, tr, WR, false, true);
}
bool IsRestrictedBishopMoveMate(TChessboard* p, int ff, int fr, int tf, int tr) {
  return RecordedPieceMate(p, ff, fr, tf, tr, WB, true, false);
}
bool IsRestrictedKnightMoveMate(TChessboard* p, int ff, int fr, int tf, int tr) {
  return RecordedPieceMate(p, ff, fr, tf, tr, WN, true, true);
}

bool IsMatingWhiteRookMove(TChessboard* p, int ff, int fr, int tf, int tr) { return PieceMate(p, ff, fr, tf, tr, WR, false, true); }
bool IsMatingWhiteBishopMove(TChessboard* p, int ff, int fr, int tf, int tr) { return PieceMate(p, ff, fr, tf, tr, WB, true, false); }
bool IsMatingWhiteKnightMove(TChessboard* p, int ff, int fr, int tf, int tr) { return PieceMate(p, ff, fr, tf, tr, WN, true, true); }

int8_t ThreatensMateInOne(TChessboard* position) {
  if (position->m_nBlackCheck != NoSquare) return 0;
  TChessboard* child = CopyToChildSlot(position);
  if (MakeBlackPass(child) != BlackMoveMade) return 0;
  return IsMateInOne(child) ? 1 : 0;
}
