// The stored queen-and-rook pattern and the target-board march: table rows through the shared
// harness, the stop of every worker, and a generate-and-filter check that a board one white
// move away is always forced.
#include <gtest/gtest.h>

#include <cstring>

#include "board/Perft.h"
#include "board/SquareSets.h"
#include "problems/WorkArea.h"
#include "search/heuristics/NodeHeuristics.h"
#include "search/predicates/PieceReachTests.h"
#include "search/predicates/ShortSolves.h"
#include "search/predicates/TargetBoard.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

// A pattern record of the FEN's board with the queen squares q and rook squares r.
TZugzwangTriangleRecord PatternOf(const char* fen, std::initializer_list<int> q, std::initializer_list<int> r) {
  TZugzwangTriangleRecord rec;
  std::memset(&rec, 255, sizeof rec);
  uint8_t* bytes = reinterpret_cast<uint8_t*>(&rec);
  int i = 0;
  for (int s : q) bytes[i++] = static_cast<uint8_t>(s);
  i = 4;
  for (int s : r) bytes[i++] = static_cast<uint8_t>(s);
  postable::TTablePosition pos = postable::PositionOf(fen, "");
  std::memcpy(rec.m_aPatternBoard, pos.position->m_aBoard, 64);
  rec.m_bZugzwangTriangleValid = 1;
  return rec;
}

TEST(TargetBoard, StoredPattern) {
  const char* stored = "6k1/5pr1/8/8/3Q4/8/5P2/7K w - - 0 1";
  const TZugzwangTriangleRecord rec = PatternOf(stored, {Sq("d4"), Sq("d7")}, {Sq("g7"), Sq("g6")});
  const std::vector<TCase> rows = {
      {stored, "", {}, 1},
      // The queen moved between two of its squares, the rook between two of its own.
      {"6k1/3Q1p2/6r1/8/8/8/5P2/7K w - - 0 1", "", {}, 1},
      // A black pawn that moved is no difference; a white pawn that moved is.
      {"6k1/6r1/5p2/8/3Q4/8/5P2/7K w - - 0 1", "", {}, 1},
      {"6k1/5pr1/8/8/3Q4/5P2/8/7K w - - 0 1", "", {}, 0},
      // A white queen on the stored black pawn's square.
      {"6k1/5Qr1/8/8/8/8/5P2/7K b - - 0 1", "", {}, 0},
      // The queen off its squares; two white queens; no black rook.
      {"6k1/5pr1/8/8/8/3Q4/5P2/7K w - - 0 1", "", {}, 0},
      {"6k1/5pr1/8/8/3Q4/8/5P2/Q5K1 w - - 0 1", "", {}, 0},
      {"6k1/5p2/8/8/3Q4/8/5P2/7K w - - 0 1", "", {}, 0},
  };
  postable::RunTable("MatchesStoredPattern", rows, [&](TChessboard* p, const TCase&) { return int(MatchesStoredPattern(p, &rec)); });
}

TEST(TargetBoard, PawnReach) {
  const std::vector<TCase> rows = {
      // Own square; same rank; straight down; squares it attacks on the way; a capture on the way.
      {"4k3/4p3/8/8/8/8/8/4K3 b - - 0 1", "", {Sq("e7"), Sq("e7")}, 1},
      {"4k3/4p3/8/8/8/8/8/4K3 b - - 0 1", "", {Sq("d7"), Sq("e7")}, 0},
      {"4k3/4p3/8/8/8/8/8/4K3 b - - 0 1", "", {Sq("e3"), Sq("e7")}, 1},
      {"4k3/4p3/8/8/8/8/8/4K3 b - - 0 1", "", {Sq("d6"), Sq("e7")}, 1},
      {"4k3/4p3/8/8/8/8/8/4K3 b - - 0 1", "", {Sq("d4"), Sq("e7")}, 1},
      {"4k3/4p3/8/8/8/8/8/4K3 b - - 0 1", "", {Sq("a4"), Sq("e7")}, 0},
      {"4k3/4p3/3P4/8/8/8/8/4K3 b - - 0 1", "", {Sq("c4"), Sq("e7")}, 1},
      // Blocked by a white man straight ahead, a black pawn ahead moves on.
      {"4k3/4p3/4P3/8/8/8/8/4K3 b - - 0 1", "", {Sq("e4"), Sq("e7")}, 0},
      {"4k3/4p3/4p3/8/8/8/8/4K3 b - - 0 1", "", {Sq("e4"), Sq("e7")}, 1},
  };
  postable::RunTable("CanBlackPawnReachSquare", rows, [](TChessboard* p, const TCase& c) {
    return int(CanBlackPawnReachSquare(p, FileOf(c.Arg(0)), RankOf(c.Arg(0)), uint8_t(c.Arg(1))));
  });
}

struct TTarget {
  postable::TTablePosition pos;
  TChessboard* board() const { return pos.position; }
};
TTarget TargetOf(const char* fen) { return TTarget{postable::PositionOf(fen, "")}; }

TSquareSet SetOf(std::initializer_list<int> squares) {
  TSquareSet s{};
  for (int q : squares) AddSquareToSet(&s, static_cast<uint8_t>(q));
  return s;
}

TEST(TargetBoard, MatchesTargetBoard) {
  // Rows: the position, the target (second FEN as the move line's stand-in), the in-set squares.
  struct TRow {
    const char* fen;
    const char* target;
    std::initializer_list<int> in;
    bool expected;
  };
  const TRow rows[] = {
      {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", {}, true},
      // A figure off its square.
      {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "4k3/8/8/8/8/8/8/1R2K3 w - - 0 1", {}, false},
      // A white pawn difference three king steps from the black king is tolerated, two are not.
      {"4k3/8/8/8/4P3/8/8/4K3 w - - 0 1", "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", {}, true},
      {"4k3/8/4P3/8/8/8/8/4K3 w - - 0 1", "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", {}, false},
      // With an in-set a black pawn difference must lie in it.
      {"4k3/8/8/8/8/1p6/8/4K3 w - - 0 1", "4k3/1p6/8/8/8/8/8/4K3 w - - 0 1", {Sq("b7")}, true},
      {"4k3/8/8/8/8/1p6/8/4K3 w - - 0 1", "4k3/1p6/8/8/8/8/8/4K3 w - - 0 1", {Sq("c7")}, false},
  };
  for (const TRow& r : rows) {
    postable::TTablePosition pos = postable::PositionOf(r.fen, "");
    TTarget t = TargetOf(r.target);
    const TSquareSet in = SetOf(r.in);
    const bool got = postable::Unchanged(pos.position, "MatchesTargetBoard",
                                         [&] { return MatchesTargetBoard(pos.position, t.board()->m_aBoard, &in); });
    EXPECT_EQ(got, r.expected) << r.fen << " vs " << r.target;
  }
}

TEST(TargetBoard, UnitsOffTarget) {
  struct TRow {
    const char* fen;
    const char* target;
    bool white;
    int expected;
    int listed;
  };
  const TRow rows[] = {
      // A missing rook is counted and nothing is listed.
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", true, 1, 0},
      // A rook and a knight off the target are listed.
      {"4k3/8/8/8/8/8/8/1R1NK3 w - - 0 1", "4k3/8/8/8/8/8/8/R2NK3 w - - 0 1", true, 0, 1},
      {"4k3/8/8/8/8/8/8/1R2KN2 w - - 0 1", "4k3/8/8/8/8/8/8/R3K1N1 w - - 0 1", true, 0, 2},
      // A white pawn off the target that a black pawn could come down to take is excused.
      {"4k3/2p5/8/8/8/3P4/8/4K3 w - - 0 1", "4k3/2p5/8/8/8/8/3P4/4K3 w - - 0 1", true, 0, 0},
      {"4k3/8/8/8/8/3P4/8/4K3 w - - 0 1", "4k3/8/8/8/8/8/3P4/4K3 w - - 0 1", true, 0, 1},
      // Black: a figure off the target, and a missing black queen.
      {"3rk3/8/8/8/8/8/8/4K3 w - - 0 1", "r3k3/8/8/8/8/8/8/4K3 w - - 0 1", false, 0, 1},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "3qk3/8/8/8/8/8/8/4K3 w - - 0 1", false, 1, 0},
  };
  for (const TRow& r : rows) {
    postable::TTablePosition pos = postable::PositionOf(r.fen, "");
    TTarget t = TargetOf(r.target);
    TSquareSet in{}, out{};
    const int got = postable::Unchanged(pos.position, "UnitsOffTarget", [&] {
      return int(r.white ? ListWhiteUnitsOffTarget(pos.position, t.board(), &in, &out)
                         : ListBlackUnitsOffTarget(pos.position, t.board(), &in, &out));
    });
    EXPECT_EQ(got, r.expected) << r.fen;
    EXPECT_EQ(int(out.m_nCount), r.listed) << r.fen;
  }
}

// A board one white move away (or, for Black to move, any reply met by a move back to it) is
// always forced; a stop for every worker ends the march at once.
TEST(TargetBoard, ForcedOnPlayoutsAndStopped) {
  int checked = 0;
  postable::ForEachPlayoutPosition(7112, 300, [&](TChessboard* p) {
    if (!p->WhiteToMove() || p->m_shPliesLeft < 4) return;
    TMove moves[LegalMoveCapacity];
    const int n = GenerateLegalMovesByGenerators(p, moves);
    if (n == 0) return;
    TChessboard* child = MakeChildByGenerators(p, moves[checked % n]);
    PieceCode target[64];
    std::memcpy(target, child->m_aBoard, 64);
    const TSquareSet none{};
    ++checked;
    const bool got = postable::Unchanged(p, "CanForceTargetBoard", [&] { return CanForceTargetBoard(p, 1, target, &none, 1, 0); });
    ASSERT_TRUE(got);
  });
  EXPECT_GT(checked, 50);

  postable::TTablePosition pos = postable::PositionOf("4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "");
  PieceCode target[64];
  std::memcpy(target, pos.position->m_aBoard, 64);
  target[Sq("a1")] = Empty;
  target[Sq("a7")] = WR;
  const TSquareSet none{};
  EXPECT_TRUE(CanForceTargetBoard(pos.position, 1, target, &none, 0, 0));
  pos.root->problem.m_SolveControlState.ResetForRun();
  pos.root->problem.m_SolveControlState.RequestStopAll();
  EXPECT_FALSE(CanForceTargetBoard(pos.position, 1, target, &none, 0, 0));
}

TEST(TargetBoard, UnreachableTargetAndQuickMates) {
  postable::TTablePosition pos = postable::PositionOf("7k/8/8/8/8/8/8/R3K3 w - - 0 1", "");
  PieceCode target[64];
  std::memcpy(target, pos.position->m_aBoard, 64);
  target[Sq("a1")] = Empty;
  target[Sq("g7")] = WR;
  const TSquareSet none{};
  // The rook cannot reach g7 in one move and there is no mate in one.
  EXPECT_FALSE(postable::Unchanged(pos.position, "CanForceTargetBoard", [&] { return CanForceTargetBoard(pos.position, 1, target, &none, 0, 0); }));
  // Every black reply is quickly mated: king and rook against a king in the corner with Black to move.
  postable::TTablePosition mated = postable::PositionOf("7k/R7/6K1/8/8/8/8/8 b - - 0 1", "");
  EXPECT_TRUE(AreAllBlackRepliesQuicklyMated(mated.position));
  postable::TTablePosition free = postable::PositionOf("7k/8/8/8/8/8/8/R3K3 b - - 0 1", "");
  EXPECT_FALSE(AreAllBlackRepliesQuicklyMated(free.position));
}

}  // namespace
