#include "search/nodes/ShortMateDeepening.h"

#include <algorithm>

#include "board/HeuristicBits.h"
#include "problems/WorkArea.h"
#include "registers/GlobalRegister.h"
#include "search/FixedDepthSolvers.h"
#include "search/moves/MateInOne.h"
#include "search/nodes/ShortMateSearch.h"
#include "search/predicates/FigureCounts.h"

namespace {

class TDeepeningNesting {
 public:
  TDeepeningNesting(TSolverWorkArea* area, TChessboard* position) : m_pArea(area) {
    if (m_pArea->m_nShortSearchNesting == 0) m_pArea->m_pShortMateRoot = position;
    ++m_pArea->m_nShortSearchNesting;
  }
  ~TDeepeningNesting() { --m_pArea->m_nShortSearchNesting; }
  TDeepeningNesting(const TDeepeningNesting&) = delete;
  TDeepeningNesting& operator=(const TDeepeningNesting&) = delete;

 private:
  TSolverWorkArea* m_pArea;
};

int Figures(const TChessboard* p) {
  const uint8_t* n = p->m_aCounts;
  return n[CntWhiteQueens] + n[CntWhiteRooks] + n[CntWhiteBishops] + n[CntWhiteKnights] + n[CntBlackQueens] +
         n[CntBlackRooks] + n[CntBlackBishops] + n[CntBlackKnights];
}

// The move that led to q promoted or took a knight, bishop, rook or queen.
bool ChangedMaterial(const TChessboard* q) {
  const TMove& m = q->m_LastMove;
  if (!q->m_pParent || m.to >= 64) return false;
  if (m.Promotion() != 0) return true;
  const PieceCode kind = KindOf(q->m_pParent->m_aBoard[m.to]);
  return kind == KindBishop || kind == KindRook || kind == KindQueen || kind == KindKnight;
}

}  // namespace

uint8_t DeepenShortMate(TChessboard* c, uint16_t first, uint16_t last, bool mateInOneTest) {
  TSolverWorkArea* wa = c->m_pWorkArea;
  if (!wa || c->m_shPliesLeft < 2 || wa->m_nQuickerMateNesting != 0) return 0;
  if (mateInOneTest && IsMateInOne(c)) return 0;
  TDeepeningNesting nesting(wa, c);
  const uint16_t plies = c->m_shPliesLeft;
  const uint16_t bound = plies < last ? static_cast<uint16_t>(plies & ~1u) : last;
  for (uint16_t depth = first; depth <= bound; depth = static_cast<uint16_t>(depth + 2)) {
    if (depth == 6) {
      bool quick = false;
      if (plies <= 3) {
        quick = IsMateInTwo(c);
      } else if (plies < BoardStackSize) {
        TChessboard* copy = &wa->m_pBoardStack[plies];
        *copy = *c;
        copy->m_shPliesLeft = 3;
        quick = IsMateInTwo(copy);
      }
      if (quick) return 0;
    }
    const uint8_t r = ShortMateWhite(c, depth);
    if (r != 0) return r;
  }
  return 0;
}

uint8_t ProbeShortMate(TChessboard* c) {
  TSolverWorkArea* wa = c->m_pWorkArea;
  if (!wa || IsMateInOne(c)) return 0;
  const int a = c->m_shPliesAtRoot, r = c->m_shPliesLeft;
  if (a <= 11 || r <= 9 || wa->m_nQuickerMateNesting != 0 || wa->m_nShortSearchNesting != 0) return 0;
  const int oneColour = c->m_nOneColourPlay & 3;
  if ((c->m_nHeur & SH_ONECOLORPLAYPOSSIBLE) && (oneColour == 1 || oneColour == 2)) return 0;
  if (FindLoadedGlobalRegister(c)) return 0;
  int depthUnit = 1, extra = 0;
  if (a >= 15) depthUnit = 2;
  if (a >= 21) extra = std::min((a - 15) / 2, 51);
  // A recent promotion or figure capture with at most one figure left.
  bool changed = false;
  if (Figures(c) <= 1 && c->m_pParent) {
    const TChessboard* q = c;
    for (int i = 0; i < 9 && q && q->m_pParent && !changed; ++i, q = q->m_pParent) changed = ChangedMaterial(q);
  }
  if (r < a - 2 * std::max(depthUnit, extra) && (!changed || r < 7)) depthUnit = 1;
  int depth = std::min(r - 1, 2 * depthUnit);
  if (a >= 31) {
    if (r == a - 2)
      depth += 4;
    else if (r >= a - 6 || changed)
      depth += 2;
  }
  int men = 0;
  for (PieceCode u : c->m_aBoard) men += u != Empty;
  int whiteSeventh = 0;
  for (int s = 48; s < 56; ++s) whiteSeventh += c->m_aBoard[s] == WP;
  if (depth > 6 && men <= 7 && CountBlackPawnsOn2ndRank(c) + whiteSeventh >= 2) depth = 6;
  wa->m_shShortMateDepth = static_cast<uint16_t>(depth);
  return DeepenShortMate(c, 2, static_cast<uint16_t>(depth), false);
}
