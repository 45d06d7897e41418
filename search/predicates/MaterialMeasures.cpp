#include "search/predicates/MaterialMeasures.h"

#include <algorithm>
#include <cstdlib>

#include "board/AttackerLists.h"
#include "board/BoardTables.h"
#include "board/Pins.h"
#include "search/SearchServices.h"
#include "search/predicates/PinLineTests.h"

namespace {

int Material(const TChessboard* p, bool black) {
  const uint8_t* c = p->m_aCounts;
  const int b = black ? 1 : 0;
  auto term = [](int count, int value) { return (count * value) & 0xFF; };
  return term(c[CntWhiteKnights + b], 3) + term(c[CntWhiteBishops + b], 3) + term(c[CntWhiteQueens + b], 9) +
         term(c[CntWhiteRooks + b], 5) + c[CntWhitePawns + b];
}

uint8_t FirstOf(const TChessboard* p, PieceCode code, int tracked) {
  if (p->m_aTracked[TrkValid] && tracked >= 0) return p->m_aTracked[tracked];
  for (int s = 0; s < 64; ++s)
    if (p->m_aBoard[s] == code) return static_cast<uint8_t>(s);
  return 255;
}

}  // namespace

bool IsBlackMaterialAheadByThird(const TChessboard* p) { return 4 * Material(p, false) / 3 < Material(p, true); }

uint8_t GetSingleWhiteFigureSquare(const TChessboard* p) {
  const uint8_t* c = p->m_aCounts;
  if (c[CntWhiteQueens] == 1) return FirstOf(p, WQ, TrkQueen);
  if (c[CntWhiteQueens] != 0) return 255;
  if (c[CntWhiteRooks] == 1) return FirstOf(p, WR, TrkRook1);
  if (c[CntWhiteRooks] != 0 || c[CntWhiteBishops] + c[CntWhiteKnights] != 1) return 255;
  return c[CntWhiteBishops] ? FirstOf(p, WB, TrkBishop1) : FirstOf(p, WN, TrkKnight1);
}

bool IsLastMovedUnitLostInExchange(TChessboard* p) {
  const uint8_t s = p->m_LastMove.to;
  if (s >= 64) return false;
  const PieceCode u = p->m_aBoard[s];
  if (u == Empty) return false;
  const bool blackMoved = p->WhiteToMove();
  const int value = PieceValue(u);
  if (u == (blackMoved ? BK : WK)) return false;
  if (const TChessboard* parent = p->m_pParent) {
    const PieceCode taken = parent->m_aBoard[s];
    if (taken != Empty && (blackMoved ? PieceValue(taken) >= value : PieceValue(taken) > value)) return false;
  }
  uint8_t attackers[AttackerListCapacity];
  const int na = blackMoved ? ListUnpinnedWhiteAttackers(p, FileOf(s), RankOf(s), attackers)
                            : ListUnpinnedBlackAttackers(p, FileOf(s), RankOf(s), attackers);
  if (na == 0) return false;
  for (int i = 0; i < na; ++i)
    if (PieceValue(p->m_aBoard[attackers[i] & AttackerSquareMask]) < value) return true;
  const uint8_t ownKing = blackMoved ? p->BlackKingSquare() : p->WhiteKingSquare();
  if (na == 1 && ownKing < 64 && KingDistance(ownKing, s) == 1) return false;
  uint8_t defenders[AttackerListCapacity];
  int nd;
  const bool byKing = na == 1 && KindOf(p->m_aBoard[attackers[0] & AttackerSquareMask]) == KindKing;
  if (byKing)
    nd = blackMoved ? ListBlackPieceAttackersWithXRays(p, FileOf(s), RankOf(s), defenders)
                    : ListWhitePieceAttackersWithXRays(p, FileOf(s), RankOf(s), defenders);
  else
    nd = blackMoved ? ListUnpinnedBlackPieceAttackersWithXRays(p, FileOf(s), RankOf(s), defenders)
                    : ListLegalWhiteAttackers(p, FileOf(s), RankOf(s), defenders);
  if (nd == 0) return true;
  if (nd >= na) return false;
  int attacker = -1, defender = -1;
  for (int i = 0; i < na; ++i)
    if (!(attackers[i] & ~AttackerSquareMask)) attacker = std::max(attacker, int(PieceValue(p->m_aBoard[attackers[i]])));
  for (int i = 0; i < nd; ++i) {
    if (defenders[i] & AttackerPinned) continue;
    const int v = PieceValue(p->m_aBoard[defenders[i] & AttackerSquareMask]);
    if (defender < 0 || v < defender) defender = v;
  }
  // Every defender pinned: nothing to compare with; the unit is taken as not lost.
  if (defender < 0 || attacker < 0) return false;
  return attacker <= defender;
}

uint8_t CountWhiteFiguresAttackedByBlackKnight(const TChessboard* p, uint8_t square) {
  if (square >= 64) return 0;
  const uint8_t bk = p->BlackKingSquare();
  if (bk < 64 && square != bk) {
    const int df = FileOf(square) - FileOf(bk), dr = RankOf(square) - RankOf(bk);
    if ((df == 0 || dr == 0 || std::abs(df) == std::abs(dr)) && IsPinnedAgainstBlackKing(p, FileOf(square), RankOf(square)))
      return 0;
  }
  static constexpr int Jumps[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
  int n = 0;
  for (const auto& j : Jumps) {
    const int f = FileOf(square) + j[0], r = RankOf(square) + j[1];
    if (!IsOnBoard(f, r)) continue;
    const PieceCode c = p->At(f, r);
    n += c == WQ || c == WR || c == WB || c == WN;
  }
  return static_cast<uint8_t>(n);
}

uint8_t FindMostValuableWhiteFigureTarget(TChessboard* p, uint8_t square) {
  if (square >= 64 || !IsBlackPiece(p->m_aBoard[square])) return 255;
  uint8_t list[64];
  const int n = ListWhiteFiguresAttackedByUnit(p, square, list);
  uint8_t best = 255;
  int bestValue = -1;
  for (int i = 0; i < n; ++i) {
    if (list[i] >= 64) continue;
    const int v = PieceValue(p->m_aBoard[list[i]]);
    if (v > bestValue) {
      bestValue = v;
      best = list[i];
    }
  }
  return best;
}
