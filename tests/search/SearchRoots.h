// Test-only: search roots from FEN text (heuristics off) and a plain mate oracle built on the
// board generators and make-move routines, independent of the search nodes.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "search/moves/MakeMove.h"
#include "board/Move.h"
#include "board/Perft.h"
#include "search/moves/PerftMakeMove.h"
#include "problems/Fen.h"
#include "tests/board/CopyMakeBoards.h"
#include "tests/board/TestBoards.h"

namespace searchtest {

// Seeded random legal positions with at most maxMen men and Black not in check, as FENs with
// White to move.
inline std::vector<std::string> SparseFens(int count, unsigned seed, int maxMen) {
  std::mt19937 rng(seed);
  std::vector<std::string> fens;
  while (static_cast<int>(fens.size()) < count) {
    TChessboard b = testboards::RandomBoard(rng);
    int men = 0;
    for (PieceCode c : b.m_aBoard) men += c != Empty;
    if (men > maxMen || testboards::OracleAttackedBy(b.m_aBoard, b.BlackKingSquare(), true)) continue;
    fens.push_back(GetFen(&b, true) + " w - -");
  }
  return fens;
}

using Root = std::unique_ptr<perftboards::TRoot>;

// A root of #moves (2 * moves - 1 plies) with the given pass and no heuristics.
inline Root MakeRoot(const std::string& fen, int moves, uint8_t pass = 2) {
  const int plies = 2 * moves - 1;
  Root root = copymake::Root(fen, plies);
  root->problem.m_shPlies = root->problem.m_shPlies2 = static_cast<uint16_t>(plies);
  root->board.m_nHeur = 0;
  root->board.m_nHeurParams = 0;
  root->board.m_nPass = pass;
  return root;
}

// Gives the problem's temporary register a table and limits so that verdicts are filed.
inline void SizeRegister(perftboards::TRoot* root) {
  root->problem.m_TempRegister.ResizeBuckets(16384, false);
  root->problem.m_TempRegister.ComputeMemoryLimits();
}

// After White's pseudo-legal move on a copy of p: the move is legal and White mates within
// `moves` moves counting it. A black move after which White could no longer mate still counts
// as a reply.
inline bool OracleMates(TChessboard* p, int moves);
inline bool OracleMatesWith(TChessboard* p, const TMove& move, int moves) {
  TChessboard* child = CopyToChildSlot(p);
  TMove m = move;
  if (!MakeWhiteMoveRulesOnly(child, &m)) return false;
  TMove replies[LegalMoveCapacity];
  const int k = GeneratePseudoLegalMoves(child, replies);
  bool reply = false, mated = true;
  for (int r = 0; r < k && mated; ++r) {
    TChessboard* after = CopyToChildSlot(child);
    TMove b = replies[r];
    if (MakeBlackMove(after, &b, 0) == BlackMoveRefused) continue;
    reply = true;
    mated = moves > 1 && OracleMates(after, moves - 1);
  }
  return reply ? mated : child->m_nBlackCheck != NoSquare;
}

// White to move: White mates within `moves` moves. Every pseudo-legal move is tried with the
// rules-only white move and the black move.
inline bool OracleMates(TChessboard* p, int moves) {
  TMove list[LegalMoveCapacity];
  const int n = GeneratePseudoLegalMoves(p, list);
  for (int i = 0; i < n; ++i)
    if (OracleMatesWith(p, list[i], moves)) return true;
  return false;
}

// The first moves after which the oracle mates within moves - 1 further moves.
inline std::set<std::string> OracleKeys(TChessboard* root, int moves) {
  std::set<std::string> keys;
  TMove list[LegalMoveCapacity];
  const int n = GeneratePseudoLegalMoves(root, list);
  for (int i = 0; i < n; ++i)
    if (OracleMatesWith(root, list[i], moves)) keys.insert(MoveToCoordinates(list[i]));
  return keys;
}

// Plays the coordinate moves one after another on child slots and returns the last position.
// Every white move must be made; every black move must be made (blackMade) or at least not
// refused (a move after which White can no longer mate counts too).
inline TChessboard* PlayLine(TChessboard* p, std::initializer_list<const char*> moves, bool blackMade) {
  for (const char* m : moves) {
    TChessboard* child = CopyToChildSlot(p);
    TMove move = copymake::Move(m);
    if (p->WhiteToMove()) {
      EXPECT_TRUE(MakeWhiteMove(child, &move)) << m;
    } else if (blackMade) {
      EXPECT_EQ(MakeBlackMove(child, &move, 0), BlackMoveMade) << m;
    } else {
      EXPECT_NE(MakeBlackMove(child, &move, 0), BlackMoveRefused) << m;
    }
    p = child;
  }
  return p;
}

}  // namespace searchtest
