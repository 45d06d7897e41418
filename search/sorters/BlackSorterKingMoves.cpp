#include "search/sorters/BlackSorterKingMoves.h"

#include <algorithm>
#include <cstdlib>

#include "board/AttackerLists.h"
#include "board/BoardTables.h"
#include "board/HeuristicBits.h"
#include "search/moves/SafeChecks.h"
#include "search/solvers/ThreatTests.h"

namespace {


int CaptureClass(PieceCode taken) {
  switch (KindOf(taken)) {
    case KindPawn: return 1;
    case KindBishop:
    case KindKnight: return 2;
    case KindRook: return 3;
    case KindQueen: return 4;
    default: return 0;
  }
}

// Black figures next to the king's old square and out of its reach now, charged when White
// attacks them more often than Black defends them.
int ScoreFiguresLeftBehind(const TReplyScoringContext& c) {
  const TChessboard* P = c.parent;
  const uint8_t k0 = c.reply.from, k1 = c.reply.to;
  const uint8_t* n = P->m_aCounts;
  const bool noMajors = n[CntWhiteRooks] + n[CntBlackRooks] + n[CntWhiteQueens] + n[CntBlackQueens] == 0;
  int major = 0;
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      if (df == 0 && dr == 0) continue;
      const int f = FileOf(k0) + df, r = RankOf(k0) + dr;
      if (f < 0 || f > 7 || r < 0 || r > 7) continue;
      const uint8_t s = SquareOf(f, r);
      const PieceCode u = P->m_aBoard[s];
      const PieceCode kind = KindOf(u);
      if (!IsBlackPiece(u) || kind == KindKing || kind == KindPawn || KingDistance(s, k1) <= 1) continue;
      uint8_t white[AttackerListCapacity], black[AttackerListCapacity];
      const uint8_t w = ListWhiteAttackersWithXRays(c.child, f, r, white);
      if (w == 0) continue;
      const uint8_t d = ListBlackAttackersWithXRays(c.child, f, r, black);
      if (CountEffectiveAttackers(white, w) <= CountEffectiveAttackers(black, d)) continue;
      int cls = CaptureClass(u);
      if (cls == 2 && noMajors && c.runner >= 64) cls = 3;
      major += cls;
    }
  return major;
}

}  // namespace

int BlackKingSquareWeight(uint16_t flags, uint8_t s) {
  const int ring = SquareRing(s);
  if (ring > 0) return 1 - ring;
  const bool corner = (FileOf(s) == 0 || FileOf(s) == 7) && (RankOf(s) == 0 || RankOf(s) == 7);
  if (flags & PF_WeakWhiteMaterial) return corner ? 3 : 1;
  if (flags & 0x2) return corner ? 20 : 12;
  return corner ? 8 : 4;
}

int CountEffectiveAttackers(const uint8_t* list, int length) {
  int count = length;
  bool shadow = false;
  for (int i = 0; i < length; ++i) {
    if (shadow) {
      if (list[i - 1] & AttackerXRay)
        --count;
      else
        shadow = false;
    }
    if (list[i] & AttackerPinned) {
      --count;
      if (list[i] & AttackerXRay) shadow = true;
    }
  }
  return count;
}

TScoreDelta ScoreBlackKingMove(const TReplyScoringContext& c) {
  TScoreDelta d;
  TChessboard* P = c.parent;
  TChessboard* C = c.child;
  const uint8_t k0 = c.reply.from, k1 = c.reply.to;
  if (k0 >= 64 || k1 >= 64 || P->m_aBoard[k0] != BK) return d;
  const uint32_t heur = P->m_nHeur;
  const uint8_t* n = P->m_aCounts;
  const int captureClass = k0 != k1 ? CaptureClass(P->m_aBoard[k1]) : 0;
  const int p = c.parentFlights, r = c.replyFlights;

  // Edge heuristics.
  const int edge = EdgeDistance(FileOf(k0)) + EdgeDistance(RankOf(k0));
  if (heur & SH_KEEPKINGONTHEEDGE) {
    if (SquareRing(k1) > 0) d.minor -= static_cast<int16_t>(4 + edge);
  } else if (heur & SH_KEEPKINGWITHINEXTEDGE) {
    if (SquareRing(k1) > SquareRing(k0)) d.minor -= static_cast<int16_t>(2 + edge);
  }
  // Flights while the king is to be surrounded.
  if ((heur & SH_ASSERTBLACKKINGSURROUNDED) && !c.reducedScoring) {
    if (r >= p)
      d.minor -= static_cast<int16_t>(2 * (r - p));
    else if (captureClass == 0 && C->m_nWhiteCheck == NoSquare)
      d.minor += static_cast<int16_t>(2 * (p - r));
  }

  bool afterGate = true;  // the square weight, the gate and the figures left behind
  if ((P->m_shFlags & PF_BlackBareKing) && n[CntWhitePawns] == 1 && n[CntWhiteRooks] + n[CntWhiteQueens] == 0) {
    // The lone white pawn: take it, or walk towards the square in front of it.
    uint8_t q = 0;
    while (q < 64 && P->m_aBoard[q] != WP) ++q;
    if (q < 56) {
      const uint8_t f = static_cast<uint8_t>(q + 8);
      auto dist = [&](uint8_t x) {
        return KingDistance(x, f) + std::abs(FileOf(x) - FileOf(f)) + std::abs(RankOf(x) - RankOf(f));
      };
      if (k1 == q)
        d.major -= n[CntWhiteBishops] + n[CntWhiteKnights] <= 1 ? 3 : 1;
      else
        d.minor += static_cast<int16_t>(dist(k1) - dist(k0));
      afterGate = false;
    }
  }

  if (afterGate) {
    // The square weight change.
    const uint16_t flags = P->m_shFlags;
    int w = BlackKingSquareWeight(flags, k1);
    const int w0 = BlackKingSquareWeight(flags, k0);
    int g;
    if (flags & PF_WeakWhiteMaterial) {
      g = w - w0;
    } else if (flags & 0x2) {
      g = w - w0;
      if (g != 0) {
        if (g >= 4) g += 8;
        if (g <= -4) g -= 8;
        if (g > 0 && captureClass >= 2) g = 0;
      } else if (SquareRing(k1) == 0 && n[CntWhiteRooks] + n[CntWhiteQueens] < 2) {
        d.major -= 2;
      }
    } else {
      if (w > 1 && !c.lightScoring && c.expensiveTests && r > 1 && C->m_aCounts[CntWhiteQueens] == 0 &&
          SideMaterial(C, false) > 3 * SideMaterial(C, true) / 2 && !HasWhiteSafeDiscoveredCheck(C) && !HasWhiteMateThreat(C))
        w = 1;
      g = w - w0;
    }
    if (!((heur & SH_ASSERTBLACKKINGSURROUNDED) && g >= 0 && SquareRing(k1) > 0)) d.minor += static_cast<int16_t>(g);

    // The gate of the neighbourhood rules.
    bool neighbourhood = false;
    if (!(heur & SH_FINDFORCEDMATE) && !c.reducedScoring) {
      if (p > 1)
        neighbourhood = true;
      else
        neighbourhood = !(n[CntWhiteQueens] > 0 ||
                          (n[CntWhiteRooks] > 0 && n[CntWhiteRooks] + n[CntWhiteBishops] + n[CntWhiteKnights] >= 2));
    }
    if (neighbourhood) {
      if (captureClass < 2 && c.expensiveTests) d.major += static_cast<int16_t>(ScoreFiguresLeftBehind(c));
      if (c.lightScoring) return d;
    }
  }

  // Further king rules.
  if (c.lightScoring) return d;
  if ((heur & SH_SAVEQUEEN_ROOK) && c.expensiveTests && !HasWhiteSafeCheck(C)) {
    if (C->m_aCounts[CntBlackQueens] == 0)
      d.minor -= 3;
    else
      d.major -= 2;
  }
  if (heur == 0) d.minor -= static_cast<int16_t>((r - p) / 2);
  return d;
}
