// The position details list: tablebase move texts and keys, the layout of the cells,
// the en-passant captures added, and the tabs.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/shell/Paste.h"
#include "app/shell/PositionDetails.h"
#include "board/ChessException.h"
#include "online/Tablebase.h"
#include "problems/Fen.h"
#include "problems/Problem.h"
#include "problems/SetUp.h"
#include "tests/TestSquares.h"
#include "tests/app/ProblemFromFen.h"

using namespace tavrel::app;

using apptest::ProblemFromFen;

namespace {

TablebaseMove Tb(const char* from, const char* to, int8_t wdl, int16_t dtm, uint8_t promotion = 0) {
  TablebaseMove m;
  m.m_nFrom = Sq(from);
  m.m_nTo = Sq(to);
  m.m_nPromotion = promotion;
  m.m_nWdl = wdl;
  m.m_shDtm = dtm;
  return m;
}

std::vector<std::string> Texts(const TPositionDetails& d) {
  std::vector<std::string> texts;
  for (const TDetailsCell& c : d.cells) texts.push_back(c.text);
  return texts;
}

TEST(PositionDetails, MoveTexts) {
  auto p = ProblemFromFen("r3k2r/1P6/8/8/8/8/8/R3K2R w KQkq -", 3);
  const TChessboard* b = p->GetStartPosition();
  struct Case {
    const char* from;
    const char* to;
    uint8_t promotion;
    const char* text;
  };
  const Case cases[] = {{"b7", "a8", KindQueen, "b7:a8Q"}, {"b7", "b8", KindKnight, "b7-b8N"}, {"a1", "a8", 0, "Ra1:a8"}, {"e1", "g1", 0, "0-0"},
                        {"e1", "c1", 0, "0-0-0"},          {"e1", "e2", 0, "Ke1-e2"}, {"e1", "e1", 0, "-"}};
  for (const Case& c : cases) EXPECT_EQ(TablebaseMoveText(b, Sq(c.from), Sq(c.to), c.promotion), c.text) << c.text;
  EXPECT_EQ(TablebaseMoveText(b, 64, 3, 0), "");
}

TEST(PositionDetails, TablebaseValuesInKeyOrder) {
  auto p = ProblemFromFen("7k/8/6K1/8/8/8/8/R7 w - -", 2);
  const TChessboard* b = p->GetStartPosition();
  TablebaseAnswer answer;
  TTablebaseMoveMap empty;
  EXPECT_FALSE(BuildTablebaseMoveMap(answer, empty, b));  // no answer
  EXPECT_TRUE(empty.empty());
  answer.m_Moves = {Tb("a1", "a8", -1, 0),  Tb("a1", "a2", -1, -5), Tb("a1", "a3", -1, -2),
                    Tb("g6", "f7", 0, -32768), Tb("a1", "b1", 1, 10), Tb("a1", "a4", -2, -32768)};
  answer.m_shMoveCount = static_cast<int16_t>(answer.m_Moves.size());
  TTablebaseMoveMap map;
  ASSERT_TRUE(BuildTablebaseMoveMap(answer, map, b));
  EXPECT_EQ(map.count(3), 1u);  // -(-2) = 2, even: raised to 3
  EXPECT_EQ(map.count(5), 1u);
  EXPECT_EQ(map.count(0x7FFF), 1u);  // the mating move
  EXPECT_EQ(map.count(0), 1u);       // the draw
  const TPositionDetails d = LayOutPositionDetails(map, true, false, b);
  EXPECT_EQ(Texts(d), (std::vector<std::string>{"Ra1-a3 #2", "Ra1-a2 #3", "Ra1-a8 Win", "Kg6-f7 Draw", "Ra1-a4 n.a.",
                                                "Ra1-b1 L#6"}));
  // Within the remaining plies green, longer blue, loss red.
  EXPECT_EQ(std::vector<int>({d.cells[0].red, d.cells[0].green, d.cells[0].blue}), std::vector<int>({42, 171, 10}));
  EXPECT_EQ(std::vector<int>({d.cells[1].red, d.cells[1].green, d.cells[1].blue}), std::vector<int>({51, 63, 138}));
  EXPECT_EQ(d.cells[5].red, 250);
  EXPECT_EQ(d.cells[0].left, 440);
  EXPECT_EQ(d.cells[0].top, 130);
  EXPECT_EQ(d.cells[0].right, 535);
  EXPECT_EQ(d.cells[1].top, 146);
  TMove m{};
  ASSERT_TRUE(DetailsMoveAt(d, 535, 150, &m));
  EXPECT_EQ(m.from, Sq("a1"));
  EXPECT_EQ(m.to, Sq("a2"));
  EXPECT_FALSE(DetailsMoveAt(d, 536, 150, &m));
  EXPECT_TRUE(d.emptyText.empty());
}

TEST(PositionDetails, ColumnsBlackOrderEnPassantAndEmpty) {
  // 23 moves: the 22nd opens the second column.
  auto p = ProblemFromFen("7k/8/6K1/8/8/8/8/R7 w - -", 3);
  TTablebaseMoveMap many;
  for (uint8_t to = 1; to <= 23; ++to) many[static_cast<uint16_t>(2 * to + 1)].insert({MakeMove(0, to), "m", 255});
  const TPositionDetails d = LayOutPositionDetails(many, true, false, p->GetStartPosition());
  ASSERT_EQ(d.cells.size(), 23u);
  EXPECT_EQ(d.cells[20].top, 130 + 16 * 20);
  EXPECT_EQ(d.cells[21].left, 536);
  EXPECT_EQ(d.cells[21].top, 130);
  EXPECT_EQ(d.cells[22].right, 631);

  // Black to move after a double step: descending keys, the en-passant capture listed (n.a.).
  auto q = ProblemFromFen("4k3/8/8/8/3p4/8/4P3/4K3 w - -", 3);
  std::string error;
  TChessboard* after = ApplyPastedMoveText(q->GetStartPosition(), "e4", &error);
  ASSERT_NE(after, nullptr) << error;
  TablebaseAnswer answer;
  answer.m_Moves = {Tb("e8", "d7", 0, 0), Tb("d4", "d3", 1, 20)};
  answer.m_shMoveCount = 2;
  TTablebaseMoveMap map;
  ASSERT_TRUE(BuildTablebaseMoveMap(answer, map, after));
  ASSERT_EQ(map.count(0x8000), 1u);
  EXPECT_EQ(map.at(0x8000).begin()->text, "d4:e3");
  EXPECT_EQ(Texts(LayOutPositionDetails(map, true, false, after)),
            (std::vector<std::string>{"d4:e3 n.a.", "Ke8-d7 Draw", "d4-d3 #11"}));

  // Register values: "No #" while Black has more than its king, mates coloured by 2v - 1.
  TTablebaseMoveMap reg;
  reg[0].insert({MakeMove(Sq("e8"), Sq("d7")), "Ke8-d7", 255});
  reg[2].insert({MakeMove(Sq("d4"), Sq("d3")), "d4-d3", 255});
  EXPECT_EQ(Texts(LayOutPositionDetails(reg, false, false, after)), (std::vector<std::string>{"d4-d3 #2", "Ke8-d7 No #"}));
  EXPECT_EQ(Texts(LayOutPositionDetails(reg, false, true, after)), (std::vector<std::string>{"d4-d3 #2", "Ke8-d7 Draw"}));

  // Nothing listed with one ply left.
  g_nLanguageId = 1;
  auto last = ProblemFromFen("7k/8/6K1/8/8/8/8/R7 w - -", 1);
  EXPECT_EQ(LayOutPositionDetails({}, true, false, last->GetStartPosition()).emptyText, "Last move - details unavailable");
  EXPECT_TRUE(LayOutPositionDetails({}, true, false, q->GetStartPosition()).emptyText.empty());

  EXPECT_EQ(PanelTabAt(430, 37), 0);
  EXPECT_EQ(PanelTabAt(526, 77), 0);
  EXPECT_EQ(PanelTabAt(527, 50), 1);
  EXPECT_EQ(PanelTabAt(623, 50), -1);
  EXPECT_EQ(PanelTabAt(500, 36), -1);
}

}  // namespace
