// Test-only: the plain mate oracle (generators and legality filters only) with a table of
// answers keyed by board, plies and an open en-passant file, for positions without castling
// rights. Fast enough for sparse positions at 7 plies.
#pragma once
#include <cstdlib>
#include <string>
#include <unordered_map>

#include "board/Chessboard.h"
#include "board/Move.h"
#include "board/Perft.h"

namespace oracle {

class TMemoOracle {
 public:
  // With a filter White plays only the moves it accepts (Black every legal move).
  using TWhiteMoveFilter = bool (*)(const TChessboard* position, const TMove& move);
  explicit TMemoOracle(TWhiteMoveFilter filter = nullptr) : m_pFilter(filter) {}

  // White to move: White forces mate within plies plies.
  bool WhiteMates(TChessboard* p, int plies) {
    const std::string key = Key(p, plies);
    if (auto it = m_Known.find(key); it != m_Known.end()) return it->second;
    TMove moves[LegalMoveCapacity];
    const int n = GenerateLegalMovesByGenerators(p, moves);
    bool mate = false;
    for (int i = 0; i < n && !mate; ++i) {
      if (m_pFilter && !m_pFilter(p, moves[i])) continue;
      TChessboard* child = MakeChildByGenerators(p, moves[i]);
      if (plies == 1 && child->m_nBlackCheck == NoSquare) continue;
      mate = BlackIsMated(child, plies - 1);
    }
    return m_Known[key] = mate;
  }
  // Black to move: mated now, or every legal reply leaves White a mate within plies.
  bool BlackIsMated(TChessboard* p, int plies) {
    const std::string key = Key(p, plies);
    if (auto it = m_Known.find(key); it != m_Known.end()) return it->second;
    TMove moves[LegalMoveCapacity];
    const int n = GenerateLegalMovesByGenerators(p, moves);
    bool mated;
    if (n == 0) {
      mated = p->m_nBlackCheck != NoSquare;
    } else {
      mated = plies > 0;
      for (int i = 0; i < n && mated; ++i) mated = WhiteMates(MakeChildByGenerators(p, moves[i]), plies - 1);
    }
    return m_Known[key] = mated;
  }

 private:
  static std::string Key(const TChessboard* p, int plies) {
    std::string key(reinterpret_cast<const char*>(p->m_aBoard), 64);
    key += static_cast<char>(plies);
    const TMove& last = p->m_LastMove;
    const bool doubleStep = last.from < 64 && last.to < 64 && KindOf(p->m_aBoard[last.to]) == KindPawn &&
                            std::abs(int(last.from) - int(last.to)) == 16;
    key += static_cast<char>(doubleStep ? last.to : 64);
    return key;
  }
  TWhiteMoveFilter m_pFilter;
  std::unordered_map<std::string, bool> m_Known;
};

}  // namespace oracle
