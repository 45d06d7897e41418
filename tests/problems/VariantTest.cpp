#include <gtest/gtest.h>

#include "board/ChessException.h"
#include "problems/Variant.h"
#include "TestSquares.h"

namespace {


TVariant Parse(const std::string& line) {
  TVariant v;
  ParseVariantLine(v, line, false);
  return v;
}

std::string Text(const TVariant& v, bool comments, uint8_t header, bool numbered, const TVariant* c1 = nullptr,
                 const TVariant* c2 = nullptr) {
  std::string out;
  v.ToText(out, comments, header, numbered, c1, c2);
  return out;
}

TEST(VariantTest, ReadsNameMovesMarksAndComments) {
  const TVariant v = Parse("{Main variant} Qd1-h5 Ke8-e7 Qh5-e5x");
  EXPECT_EQ(v.m_wsName, "Main variant");
  ASSERT_EQ(v.m_Moves.size(), 3u);
  EXPECT_EQ(v.m_Moves[2].m_sText, "Qh5-e5");
  EXPECT_EQ(v.m_Moves[0].m_Move.from, Sq("d1"));
  EXPECT_EQ(v.m_Moves[0].m_Move.to, Sq("h5"));

  const TVariant c = Parse("{Try} e2-e4[key move] e7-e5 0-0+ 0-0-0 e7:d8Q[with a promotion, check]");
  ASSERT_EQ(c.m_Moves.size(), 5u);
  EXPECT_EQ(c.m_Moves[0].m_wsComment, "key move");
  EXPECT_EQ(c.m_Moves[2].m_Move.from, Sq("e1"));
  EXPECT_EQ(c.m_Moves[2].m_Move.to, Sq("g1"));
  EXPECT_EQ(c.m_Moves[3].m_Move.from, Sq("e8"));  // Black castles long
  EXPECT_EQ(c.m_Moves[3].m_Move.to, Sq("c8"));
  EXPECT_EQ(c.m_Moves[4].m_Move.Promotion(), KindQueen);
  EXPECT_EQ(Text(c, true, 1, false), "{Try} e2-e4[key move] e7-e5 0-0 0-0-0 e7:d8Q[with a promotion, check]");
  EXPECT_EQ(Text(c, false, 1, false), "{Try} e2-e4 e7-e5 0-0 0-0-0 e7:d8Q");

  const TVariant noName = Parse("e2-e4 e7-e5");
  EXPECT_EQ(noName.m_wsName, "");
  EXPECT_EQ(Text(noName, true, 1, false), "{} e2-e4 e7-e5");
  EXPECT_EQ(Text(noName, true, TVariant::NoHeader, false), "e2-e4 e7-e5");
}

TEST(VariantTest, TokenThatIsNoMoveThrows) {
  EXPECT_THROW(Parse("{x} 1.e2-e4"), ChessException);
  EXPECT_THROW(Parse("{x} e2-e9"), ChessException);
  EXPECT_THROW(Parse("{x} Xe2-e4Z"), ChessException);
}

TEST(VariantTest, MainVariantNamesTranslateAndWriteInEnglish) {
  const std::string polish = MainVariantName(0);
  const std::string ukrainian = MainVariantName(2);
  EXPECT_EQ(polish, "Wariant g\xC5\x82\xC3\xB3wny");
  EXPECT_TRUE(IsMainVariantName(ukrainian));
  EXPECT_FALSE(IsMainVariantName("Main"));
  g_nLanguageId = 0;
  TVariant v;
  ParseVariantLine(v, "{Main variant} e2-e4", true);
  EXPECT_EQ(v.m_wsName, polish);
  EXPECT_EQ(Text(v, true, 1, false), "{Main variant} e2-e4");
  EXPECT_EQ(Text(v, true, 0, false), "{" + polish + "} e2-e4");
  g_nLanguageId = 1;

  TVariantMap map{{"Main variant", Parse("{Main variant} e2-e4")}, {"Other", Parse("{Other} d2-d4")}};
  TranslateMainVariantName(map, 2);
  ASSERT_EQ(map.count(ukrainian), 1u);
  EXPECT_EQ(map[ukrainian].m_wsName, ukrainian);
  EXPECT_EQ(map.size(), 2u);
}

TEST(VariantTest, NumberedTextsWithCommentsAndComparison) {
  const TVariant v = Parse("{A} e2-e4[key] e7-e5 Ng1-f3 Nb8-c6");
  EXPECT_EQ(Text(v, true, TVariant::NoHeader, true), "1.e2-e4 (key) 1. ...e7-e5 2.Ng1-f3 Nb8-c6");
  const TVariant shared = Parse("{B} e2-e4 e7-e5 Bf1-c4");
  EXPECT_EQ(Text(v, false, TVariant::NoHeader, true, &shared), "2.Ng1-f3 Nb8-c6");
  const TVariant sharedThree = Parse("{C} e2-e4 e7-e5 Ng1-f3 d7-d6");
  EXPECT_EQ(Text(v, false, TVariant::NoHeader, true, &shared, &sharedThree), "2. ...Nb8-c6");
}

TEST(VariantTest, NumberWhiteMoveTexts) {
  TVariant v = Parse("e2-e4 e7-e5 0-0");
  NumberWhiteMoveTexts(v);
  EXPECT_EQ(v.m_Moves[0].m_sText, "1. e2-e4");
  EXPECT_EQ(v.m_Moves[1].m_sText, "e7-e5");
  EXPECT_EQ(v.m_Moves[2].m_sText, "2. 0-0");
}

TEST(VariantTest, EqualityAndSameMoves) {
  TVariant a = Parse("{A} e2-e4[c]");
  TVariant b = Parse("{A} e2:e4[c]");
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a.SameMoves(b, true));
  b.m_Moves[0].m_sText = "e2-e4";
  b.m_Moves[0].m_Move.to = Sq("e3");
  EXPECT_FALSE(a == b);
  EXPECT_TRUE(a.SameMoves(b, true));
  b.m_wsName = "B";
  EXPECT_FALSE(a.SameMoves(b, true));
  EXPECT_TRUE(a.SameMoves(b, false));
}

// A line of positions linked by parents; each child holds the move that led to it.
struct Line {
  std::vector<TChessboard> boards;
  explicit Line(const std::vector<TMove>& moves) : boards(moves.size() + 1) {
    for (auto& b : boards) b = TChessboard{};
    for (size_t i = 0; i < moves.size(); ++i) {
      boards[i + 1].m_pParent = &boards[i];
      boards[i + 1].m_LastMove = moves[i];
    }
  }
  const TChessboard* at(size_t i) const { return &boards[i]; }
};

TEST(VariantTest, CountingAndMatchingPlayedMoves) {
  const TVariantMap map{{"A", Parse("{A} e2-e4 e7-e5 Ng1-f3")}, {"B", Parse("{B} e2-e4 c7-c5")},
                        {"C", Parse("{C} d2-d4")}};
  const Line line({MakeMove(Sq("e2"), Sq("e4")), MakeMove(Sq("e7"), Sq("e5"))});
  EXPECT_EQ(CountVariantMovesPlayed(line.at(2), nullptr, map.at("A")), 2);
  EXPECT_EQ(CountVariantMovesPlayed(line.at(2), nullptr, map.at("B")), 1);
  EXPECT_EQ(CountVariantMovesPlayed(line.at(2), nullptr, map.at("C")), 0);
  TNextMoveList further;
  further.m_vecMoves = {MakeMove(Sq("a2"), Sq("a3")), MakeMove(Sq("g1"), Sq("f3"))};  // last entry is next
  EXPECT_EQ(CountVariantMovesPlayed(line.at(2), &further, map.at("A")), 3);

  const TVariant* best = nullptr;
  EXPECT_EQ(FindBestMatchingVariant(map, line.at(2), nullptr, &best), 2);
  ASSERT_NE(best, nullptr);
  EXPECT_EQ(best->m_wsName, "A");
  const Line other({MakeMove(Sq("h2"), Sq("h3"))});
  EXPECT_EQ(FindBestMatchingVariant(map, other.at(1), nullptr, &best), 0);
  EXPECT_EQ(best, nullptr);
}

TEST(VariantTest, CollectVariantsAlongPath) {
  const TVariantMap map{{"A", Parse("{A} e2-e4 e7-e5 Ng1-f3")},
                        {"B", Parse("{B} e2-e4 c7-c5")},
                        {"C", Parse("{C} d2-d4")},
                        {"D", Parse("{D} e2-e4 e7-e5 Bf1-c4")}};
  const Line line({MakeMove(Sq("e2"), Sq("e4")), MakeMove(Sq("e7"), Sq("e5"))});
  TPositionVariantMap leaving, following;
  TMoveTextVariantMap next;
  CollectVariantsAlongPath(map, line.at(2), leaving, following, next);
  ASSERT_EQ(leaving.size(), 2u);
  EXPECT_EQ(leaving[line.at(0)], (std::set<const TVariant*>{&map.at("C")}));
  EXPECT_EQ(leaving[line.at(1)], (std::set<const TVariant*>{&map.at("B")}));
  EXPECT_EQ(following[line.at(0)].size(), 4u);
  EXPECT_EQ(following[line.at(1)].size(), 3u);
  ASSERT_EQ(next.size(), 2u);
  EXPECT_EQ(next["Ng1-f3"], (std::set<const TVariant*>{&map.at("A")}));
  EXPECT_EQ(next["Bf1-c4"], (std::set<const TVariant*>{&map.at("D")}));
}

}  // namespace
