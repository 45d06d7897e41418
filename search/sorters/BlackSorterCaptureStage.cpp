#include "search/sorters/BlackSorterCaptureStage.h"

#include "board/AttackerLists.h"
#include "board/BoardTables.h"
#include "board/FirstAttackers.h"
#include "board/HeuristicBits.h"
#include "board/KingZone.h"
#include "search/predicates/KingZoneMeasures.h"
#include "search/predicates/ReplyProbes.h"
#include "search/predicates/SeventhRankPromotion.h"

namespace {

// Captures of White's rooks and queens (class 3 or more).
void ScoreMajorCapture(const TReplyScoringContext& c, TScoreDelta& d) {
  const TChessboard* P = c.parent;
  const uint8_t* n = P->m_aCounts;
  const int lines = n[CntWhiteRooks] + n[CntWhiteQueens];
  const bool forced = (P->m_nHeur & SH_FINDFORCEDMATE) != 0;
  // White's last line piece, a rook, taken while a forced mate is looked for: only a pawn that
  // promotes at once makes up for it.
  if (forced && KindOf(P->m_aBoard[c.reply.to]) == KindRook && lines == 1 && !HasWhitePawnSafePromotion(c.child)) {
    d.major -= n[CntWhitePawns] > 0 || n[CntWhiteBishops] + n[CntWhiteKnights] >= 2 ? 7 : 11;
    return;
  }
  if (lines == 1) {
    d.minor -= forced ? 6 : 2;
    if (n[CntWhitePawns] == 0 && n[CntWhiteBishops] + n[CntWhiteKnights] <= 1) d.major -= 11;
    return;
  }
  if (n[CntBlackRooks] + n[CntBlackQueens] == 0) return;
  d.minor -= 2;
  // The material balance after White's best immediate gain is not weighed yet.
}

}  // namespace

int CaptureClassOf(const TChessboard* P, const TMove& reply) {
  if (reply.to >= 64 || reply.from == reply.to) return 0;
  const PieceCode taken = P->m_aBoard[reply.to];
  if (!IsWhitePiece(taken)) return 0;
  const uint8_t* n = P->m_aCounts;
  switch (KindOf(taken)) {
    case KindPawn: return 1;
    case KindBishop:
    case KindKnight:
      return n[CntWhiteRooks] + n[CntBlackRooks] + n[CntWhiteQueens] + n[CntBlackQueens] == 0 ? 3 : 2;
    case KindRook: return 3;
    case KindQueen: return 4;
    default: return 0;
  }
}

int CaptureClassPenalty(int captureClass, bool blackStrong) {
  static constexpr int Strong[6] = {0, 2, 6, 10, 18, 19};
  if (captureClass < 0 || captureClass > 5) return 0;
  return blackStrong ? Strong[captureClass] : 4 * captureClass;
}

TScoreDelta ScoreCaptureStage(const TReplyScoringContext& c) {
  TScoreDelta d;
  const int cls = CaptureClassOf(c.parent, c.reply);
  if (cls == 0) return d;
  TChessboard* P = c.parent;
  TChessboard* C = c.child;
  const PieceCode taken = P->m_aBoard[c.reply.to];
  const bool pawn = KindOf(taken) == KindPawn;
  d.minor -= static_cast<int16_t>(CaptureClassPenalty(cls, c.blackStrong));

  // Whether the capture is charged once more: unless the figure taken leaves White a
  // counterplay of line pieces, minor figures or a roomy black king.
  bool charge;
  if (c.reducedScoring || !c.expensiveTests) {
    charge = false;
  } else if (pawn) {
    charge = false;
  } else {
    const uint8_t* m = C->m_aCounts;
    const bool counterplay = m[CntWhiteRooks] + m[CntWhiteQueens] > 0 || m[CntWhiteBishops] + m[CntWhiteKnights] >= 3 ||
                             ((c.parentFlights >= 2 || c.parentFlights >= c.replyFlights) &&
                              CountBlackKingSecondRingEscapes(C) >= 4);
    charge = !counterplay;
  }
  if (charge) {
    const int capturer = PieceValue(P->m_aBoard[c.reply.from]);
    if (c.lightScoring || WasValuableFigureCaptured(C) || SideMaterial(C, false) - capturer > SideMaterial(C, true)) {
      const uint8_t* n = P->m_aCounts;
      const bool manyWhite = n[CntWhiteRooks] + n[CntWhiteQueens] >= 2 ||
                             n[CntWhiteQueens] + n[CntWhiteRooks] + n[CntWhiteBishops] + n[CntWhiteKnights] >= 4;
      if (!(pawn && manyWhite)) d.minor -= static_cast<int16_t>(2 * cls);
    }
  }
  // A black pawn next to a king without flights takes on the sixth rank away from it.
  if (!c.reducedScoring && c.parentFlights == 0 && pawn && P->m_aBoard[c.reply.from] == BP && c.reply.to >= 40 &&
      c.reply.to <= 47) {
    const uint8_t bk = P->BlackKingSquare();
    if (bk < 64 && KingDistance(c.reply.from, bk) == 1 && KingDistance(c.reply.to, bk) != 1) d.minor -= 3;
  }
  if (cls >= 3 && (KindOf(taken) == KindRook || KindOf(taken) == KindQueen || cls == 3)) {
    if (!((P->m_nHeur & SH_FINDFORCEDMATE) && KindOf(taken) == KindQueen)) ScoreMajorCapture(c, d);
  }
  return d;
}

TScoreDelta ScoreSweepingRookReply(const TReplyScoringContext& c) {
  TScoreDelta d;
  TChessboard* P = c.parent;
  TChessboard* C = c.child;
  const uint8_t from = c.reply.from, to = c.reply.to;
  if (!(P->m_nHeur & SH_SWEEPINGWHITEROOK) || from >= 64 || to >= 64) return d;
  const PieceCode mover = P->m_aBoard[from];
  const PieceCode kind = KindOf(mover);
  if (kind == KindKing) return d;
  if (kind != KindPawn) {
    const uint8_t bk = P->BlackKingSquare();
    if (bk >= 64 || (FileOf(to) != FileOf(bk) && RankOf(to) != RankOf(bk)) || to == bk) return d;
    const int step = (FileOf(bk) > FileOf(to)) - (FileOf(bk) < FileOf(to)) + 8 * ((RankOf(bk) > RankOf(to)) - (RankOf(bk) < RankOf(to)));
    for (int s = to + step; s != bk; s += step)
      if (P->m_aBoard[s] != Empty) return d;
    d.major += 3;
    return d;
  }
  if (C->m_nWhiteCheck != NoSquare || (from != to && P->m_aBoard[to] != Empty)) return d;
  if (from == to + 16) {
    d.major += 7;
  } else if (RankOf(to) != 0) {
    d.major += 5;
  } else {
    uint8_t list[AttackerListCapacity];
    const uint8_t n = ListUnpinnedWhitePieceAttackers(C, FileOf(to), RankOf(to), list);
    bool rook = false;
    for (uint8_t i = 0; i < n && !rook; ++i) rook = (list[i] & AttackerSquareMask) < 64 && C->m_aBoard[list[i] & AttackerSquareMask] == WR;
    uint8_t defender = NoSquare;
    if (rook && !FindBlackPieceAttacker(C, FileOf(to), RankOf(to), &defender))
      d.major += 5;
    else
      d.major -= c.reply.Promotion() == KindQueen ? 2 : 1;
  }
  return d;
}
