#include "search/predicates/KingZoneGain.h"

#include <cstdlib>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/KingContact.h"
#include "board/SquareSets.h"
#include "search/predicates/TrialMoves.h"

namespace {

class TZoneCounter {
 public:
  TZoneCounter(TChessboard* position, uint8_t piece, bool white) : m_p(position), m_nPiece(piece), m_bWhite(white) {}

  void Examine(int s) {
    if (IsSquareInSet(&m_Seen, static_cast<uint8_t>(s))) return;
    bool covered;
    {
      TLiftedManScope lifted(m_p, m_nPiece);
      covered = m_bWhite ? IsSquareCoveredByWhite(m_p, FileOf(s), RankOf(s)) : IsSquareAttackedByBlack(m_p, FileOf(s), RankOf(s));
    }
    if (!covered) AddSquareToSet(&m_Seen, static_cast<uint8_t>(s));
  }
  // From the piece's square in steps (df, dr), examining the squares zone(s) admits, up to and
  // including the first occupied square; a zero step examines the piece's own square only.
  template <typename Zone>
  void Walk(int df, int dr, Zone zone) {
    int f = FileOf(m_nPiece), r = RankOf(m_nPiece);
    if (!df && !dr) {
      if (zone(f, r)) Examine(m_nPiece);
      return;
    }
    for (f += df, r += dr; IsOnBoard(f, r); f += df, r += dr) {
      if (zone(f, r)) Examine(SquareOf(f, r));
      if (m_p->At(f, r) != Empty) return;
    }
  }
  uint8_t Count() const { return m_Seen.m_nCount; }

 private:
  TChessboard* m_p;
  uint8_t m_nPiece;
  bool m_bWhite;
  TSquareSet m_Seen{{}, 0};
};

uint8_t CountCoveredOnly(TChessboard* p, uint8_t t, uint8_t ps, bool white) {
  const PieceCode piece = p->m_aBoard[ps];
  const int tx = FileOf(t), ty = RankOf(t), px = FileOf(ps), py = RankOf(ps);
  const int dx = tx - px, dy = ty - py;
  TZoneCounter counter(p, ps, white);
  const auto nearT = [&](int f, int r) { return std::abs(f - tx) <= 1 && std::abs(r - ty) <= 1; };
  if (KindOf(piece) == KindKnight) {
    const TKnightOffsets& jumps = KnightOffsetTable[ps];
    for (int i = 0; i < jumps.m_nCount; ++i) {
      const int s = ps + jumps.m_aOffsets[i];
      if (KingDistance(s, t) == 1) counter.Examine(s);
    }
    return counter.Count();
  }
  if ((piece & KindRook) == KindRook) {
    if (std::abs(dx) <= 1) counter.Walk(0, Sign(dy), [&](int, int r) { return std::abs(r - ty) <= 1; });
    if (std::abs(dy) <= 1) counter.Walk(Sign(dx), 0, [&](int f, int) { return std::abs(f - tx) <= 1; });
  }
  if ((piece & KindBishop) == KindBishop) {
    if (std::abs(dy - dx) <= 2) counter.Walk(dx ? Sign(dx) : Sign(dy), dy ? Sign(dy) : Sign(dx), nearT);
    if (std::abs(dx + dy) <= 2) counter.Walk(dx ? Sign(dx) : Sign(py - ty), dy ? Sign(dy) : Sign(px - tx), nearT);
  }
  return counter.Count();
}

}  // namespace

uint8_t CountKingZoneSquaresCoveredOnlyByWhitePiece(TChessboard* position, uint8_t t, uint8_t p) {
  return CountCoveredOnly(position, t, p, true);
}

uint8_t CountKingZoneSquaresCoveredOnlyByBlackPiece(TChessboard* position, uint8_t t, uint8_t p) {
  return CountCoveredOnly(position, t, p, false);
}

uint8_t CountKingZoneSquaresGainedByMove(TChessboard* position, uint8_t t, uint8_t p, const TMove& move) {
  const bool captures = position->m_aBoard[move.to] != Empty;
  TSquareSet reached{{}, 0};
  {
    TTrialMoveScope trial(position, move);
    position->m_LastMove = move;
    if (!captures) {
      if (position->m_aBoard[p] == Empty) return 0;
      return CountCoveredOnly(position, t, p, !IsBlackPiece(position->m_aBoard[p]));
    }
    ListPieceMovesIntoKingZone(position, t, p, &reached);
  }
  const PieceCode c = position->m_aBoard[move.to == p ? move.from : p];
  for (int i = 0; i < reached.m_nCount;) {
    const uint8_t s = reached.m_aSquares[i];
    const bool attacked = IsBlackPiece(c) ? IsSquareAttackedByBlack(position, FileOf(s), RankOf(s))
                                          : IsSquareAttackedByWhite(position, FileOf(s), RankOf(s));
    if (attacked) RemoveSquareFromSet(&reached, i);
    else ++i;
  }
  return reached.m_nCount;
}
