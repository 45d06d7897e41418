// White figures on a line, the tracked-square repair and one short move of a white figure:
// table rows through the shared harness.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/TempMove.h"
#include "search/predicates/WhiteFigureLists.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

std::string Squares(const uint8_t* list, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += std::string{char('a' + FileOf(list[i])), char('1' + RankOf(list[i])), ' '};
  return out;
}

TEST(WhiteFigureLists, LineMovers) {
  postable::TTablePosition pos = postable::PositionOf("4k3/8/8/8/8/8/8/R2QK2R w - - 0 1", "");
  TChessboard* p = pos.position;
  uint8_t list[8] = {99, 99};
  EXPECT_EQ(Squares(list, ListWhiteLineMoversOnFile(p, 0, list)), "a1 ");
  EXPECT_EQ(Squares(list, ListWhiteLineMoversOnFile(p, 3, list)), "d1 ");
  EXPECT_EQ(ListWhiteLineMoversOnFile(p, 4, list), 0);
  EXPECT_EQ(Squares(list, ListWhiteLineMoversOnRank(p, 0, list)), "a1 h1 d1 ");
  // The board scan lists every queen; the tracked squares only the tracked one.
  postable::TTablePosition two = postable::PositionOf("4k3/8/8/8/3Q4/8/8/R2QK3 w - - 0 1", "");
  TChessboard* q = two.position;
  const uint8_t saved[8] = {q->m_aTracked[0], q->m_aTracked[1], q->m_aTracked[2], q->m_aTracked[3],
                            q->m_aTracked[4], q->m_aTracked[5], q->m_aTracked[6], q->m_aTracked[7]};
  q->m_aTracked[TrkValid] = 0;
  EXPECT_EQ(Squares(list, ListWhiteLineMoversOnFile(q, 3, list)), "d1 d4 ");
  q->m_aTracked[TrkValid] = 1;
  q->m_aTracked[TrkRook1] = uint8_t(Sq("a1"));
  q->m_aTracked[TrkQueen] = uint8_t(Sq("d4"));
  EXPECT_EQ(Squares(list, ListWhiteLineMoversOnFile(q, 3, list)), "d4 ");
  std::copy(saved, saved + 8, q->m_aTracked);
}

TEST(WhiteFigureLists, TrackedRepair) {
  postable::TTablePosition pos = postable::PositionOf("4k3/8/8/8/8/2N5/8/1N2K1NR w - - 0 1", "");
  TChessboard* p = pos.position;
  ASSERT_EQ(p->m_aCounts[CntWhiteKnights], 3);  // a third knight: the board is scanned
  postable::TTablePosition two = postable::PositionOf("4k3/8/8/8/8/2N5/8/1B2K1NR w - - 0 1", "");
  p = two.position;
  ASSERT_EQ(p->m_aTracked[TrkValid], 1);
  // A temporary knight move that left the slots behind, then taken back.
  p->m_aTracked[TrkKnight1] = p->m_aTracked[TrkKnight2] = uint8_t(Sq("e5"));
  RepairTrackedWhiteSquares(p);
  EXPECT_EQ(p->m_aTracked[TrkKnight1], Sq("g1"));
  EXPECT_EQ(p->m_aTracked[TrkKnight2], Sq("c3"));
  EXPECT_EQ(p->m_aTracked[TrkBishop1], Sq("b1"));
  EXPECT_EQ(p->m_aTracked[TrkRook1], Sq("h1"));
  // Slots that name their men are left alone (order included).
  const uint8_t before = p->m_aTracked[TrkKnight1];
  p->m_aTracked[TrkKnight1] = p->m_aTracked[TrkKnight2];
  p->m_aTracked[TrkKnight2] = before;
  RepairTrackedWhiteSquares(p);
  EXPECT_EQ(p->m_aTracked[TrkKnight1], Sq("c3"));
  EXPECT_EQ(p->m_aTracked[TrkKnight2], Sq("g1"));
}

int Encode(const TMove& m) { return m.from | (m.to << 8) | (m.flags << 16); }
int Enc(const char* from, const char* to, int flags = 0) { return Sq(from) | (Sq(to) << 8) | (flags << 16); }

TEST(WhiteFigureLists, FirstFigureMove) {
  const std::vector<TCase> rows = {
      // A bishop pinned along its diagonal steps along it; a pinned knight has nothing.
      {"4k3/8/5b2/8/8/2B5/8/K7 w - - 0 1", "", {Sq("c3")}, Enc("c3", "b2")},
      {"4k3/8/5b2/8/8/2N5/8/K7 w - - 0 1", "", {Sq("c3")}, 0},
      // A free knight: its lowest jump; a rook boxed in by its own men.
      {"4k3/8/8/8/8/2N5/8/K7 w - - 0 1", "", {Sq("c3")}, Enc("c3", "b1")},
      {"4k3/8/8/8/8/8/PP6/RN2K3 w - - 0 1", "", {Sq("a1")}, 0},
      // A pawn's push onto the 8th rank carries the queen flag; a blocked pawn captures.
      {"4k3/1P6/8/8/8/8/8/K7 w - - 0 1", "", {Sq("b7")}, Enc("b7", "b8", KindQueen)},
      {"4k3/8/8/8/1p6/1P3n2/8/K7 w - - 0 1", "", {Sq("b3")}, 0},
      {"4k3/8/8/8/np6/1P6/8/K7 w - - 0 1", "", {Sq("b3")}, Enc("b3", "a4")},
      // The king's first free step (the a2 square is guarded).
      {"4k3/8/8/8/8/8/r7/K7 w - - 0 1", "", {Sq("a1")}, Enc("a1", "a2")},
      {"rr2k3/8/8/8/8/8/8/K7 w - - 0 1", "", {Sq("a1")}, 0},
      // In check by a knight: no figure can block; the rook cannot take it.
      {"4k3/8/8/8/8/3n4/8/R3K3 w - - 0 1", "", {Sq("a1")}, 0},
      {"4k3/8/8/8/8/3n4/8/3RK3 w - - 0 1", "", {Sq("d1")}, Enc("d1", "d3")},
      // In check by a rook along the 4th rank: the double step interposes.
      {"k7/8/8/8/r6K/8/1P6/8 w - - 0 1", "", {Sq("b2")}, Enc("b2", "b4")},
  };
  postable::RunTable("FindFirstWhiteMoveOfFigure", rows, [](TChessboard* p, const TCase& c) {
    TMove m{9, 9, 9, 77};
    FindFirstWhiteMoveOfFigure(p, &m, uint8_t(c.Arg(0)));
    EXPECT_EQ(m.score, 77);
    return Encode(TMove{m.from, m.to, m.flags, 0});
  });
}

// Every move found is legal (raw oracle).
TEST(WhiteFigureLists, FirstFigureMoveIsLegalOnPlayouts) {
  int found = 0;
  postable::ForEachPlayoutPosition(16137, 1500, [&](TChessboard* p) {
    if (!p->WhiteToMove()) return;
    const std::vector<TMove> legal = postable::OracleLegalMoves(p);
    for (uint8_t s = 0; s < 64; ++s) {
      if (!IsWhitePiece(p->m_aBoard[s])) continue;
      TMove m{};
      postable::Unchanged(p, "FindFirstWhiteMoveOfFigure", [&] { return FindFirstWhiteMoveOfFigure(p, &m, s); });
      if (m.from == 0 && m.to == 0) continue;
      ++found;
      bool isLegal = false;
      for (const TMove& l : legal) isLegal |= SameMove(l, m);
      ASSERT_TRUE(isLegal) << int(m.from) << "-" << int(m.to) << " flags " << int(m.flags);
    }
  });
  EXPECT_GT(found, 500);
}

}  // namespace
