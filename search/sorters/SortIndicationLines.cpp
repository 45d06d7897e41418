#include "search/sorters/SortIndicationLines.h"

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/FirstAttackers.h"
#include "board/Legality.h"
#include "board/Move.h"
#include "problems/BoardTransforms.h"

namespace {

// The moved white man on q's last to-square cannot be taken at once.
bool IsMovedManSafe(TChessboard* q) {
  const uint8_t t = q->m_LastMove.to, k = q->BlackKingSquare();
  if (t >= 64) return true;
  const bool nextToKing = k < 64 && KingDistance(k, t) == 1;
  const bool uncovered = nextToKing && !IsSquareCoveredByWhiteIgnoring(q, FileOf(t), RankOf(t), k);
  const uint8_t check = q->m_nBlackCheck;
  if (check != NoSquare && check != t) return !uncovered;
  if (uncovered) return false;
  uint8_t attacker;
  if (FindUnpinnedBlackPieceAttacker(q, FileOf(t), RankOf(t), &attacker)) return false;
  const TMove& last = q->m_LastMove;
  if (q->m_aBoard[t] == WP && RankOf(t) == 3 && last.to - last.from == 16 && (q->m_shPliesLeft & 1) == 0)
    for (const int side : {-1, 1}) {
      const int f = FileOf(t) + side;
      if (f < 0 || f > 7 || q->At(f, 3) != BP) continue;
      if (!IsBlackEnPassantIllegal(q, MakeMove(static_cast<uint8_t>(SquareOf(f, 3)), static_cast<uint8_t>(SquareOf(FileOf(t), 2)))))
        return false;
    }
  return true;
}

bool HasLetter(const std::string& text) {
  for (const char c : text)
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  return false;
}

}  // namespace

bool DoesLineMatchStoredMoves(const std::vector<TVariantMove>& list, const TChessboard* p, int n) {
  if (n < 1 || static_cast<size_t>(n) > list.size()) return false;
  for (int i = n; i >= 1; --i) {
    if (!p || !SameMove(p->m_LastMove, list[i - 1].m_Move)) return false;
    p = p->m_pParent;
  }
  return true;
}

bool DoesWhiteMoveMatchSortIndication(const SortIndication& ind, const SortIndications& indications, TChessboard* q) {
  const TChessboard* r = q->m_pParent;
  if (!r) return false;
  const TMove& m = q->m_LastMove;
  if (m.to != ind.m_nTo) return false;
  if (ind.m_nFrom != 255 && ind.m_nFrom != m.from) return false;
  if (ind.m_nCapture != 255) {
    const bool captured = r->m_aBoard[m.to] != Empty ||
                          (KindOf(r->m_aBoard[m.from]) == KindPawn && FileOf(m.from) != FileOf(m.to));
    if (captured != (ind.m_nCapture == 1)) return false;
  }
  if (ind.m_nPiece && ind.m_nPiece != r->m_aBoard[m.from]) return false;
  const int checks = q->m_nBlackCheck == NoSquare ? 0 : q->m_nBlackCheck == DoubleCheck ? 2 : 1;
  if (checks < ind.m_nChecks) return false;
  if (ind.m_nPromotion && ind.m_nPromotion != m.Promotion()) return false;
  if (ind.m_bEarlierMovesMatch && !indications.MatchesEarlierMoves(ind.m_shDepth, q)) return false;
  if (ind.m_pVariant && ind.m_shDepth >= 2 && !DoesLineMatchStoredMoves(ind.m_pVariant->m_Moves, r, 2 * ind.m_shDepth - 2))
    return false;
  if (!ind.m_sBoardPattern.empty() && !BoardMatchesFenPattern(r->m_aBoard, ind.m_sBoardPattern)) return false;
  if (ind.m_bMarked && !IsMovedManSafe(q)) return false;
  return true;
}

bool SortIndications::MatchesEarlierMoves(int16_t depth, TChessboard* q) const {
  if (m_Indications.empty()) return true;
  int16_t previous = depth;
  for (auto it = m_Indications.lower_bound(depth); it != m_Indications.begin();) {
    --it;
    const int16_t k = it->first;
    if (k <= 0) break;
    for (int step = previous; step > k; --step) {
      if (!q->m_pParent || !q->m_pParent->m_pParent) return false;
      q = q->m_pParent->m_pParent;
    }
    previous = k;
    const SortIndication* matched = nullptr;
    for (const SortIndication& ind : it->second)
      if (DoesWhiteMoveMatchSortIndication(ind, *this, q)) {
        matched = &ind;
        break;
      }
    if (!matched)
      if (const std::vector<SortIndication>* fallback = FindAtDepth(0))
        for (const SortIndication& ind : *fallback)
          if (DoesWhiteMoveMatchSortIndication(ind, *this, q)) {
            matched = &ind;
            break;
          }
    if (!matched) return false;
    if (!matched->m_bNegated && !HasLetter(matched->m_sBoardPattern)) return false;
  }
  return true;
}
