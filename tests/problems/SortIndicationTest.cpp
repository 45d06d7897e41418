#include <gtest/gtest.h>

#include "board/ChessException.h"
#include "problems/SortIndication.h"
#include "TestSquares.h"

namespace {


std::string ErrorOf(const std::string& text) {
  try {
    SortIndication si;
    SortIndication::Parse(si, text);
  } catch (const ChessException& e) {
    return e.m_strMessage;
  }
  return "";
}

TEST(SortIndicationTest, ReadsOneIndicationTable) {
  struct Case {
    const char* text;
    uint8_t piece, from, to, capture, checks, promotion;
    int16_t depth;
    uint8_t negated, marked;
    const char* written;
  } cases[] = {
      {"2.Qd4+", WQ, 255, Sq("d4"), 255, 1, 0, 2, 0, 0, "2.Qd4+"},
      {"~e5", 0, 255, Sq("e5"), 255, 0, 0, 0, 1, 0, "~e5"},
      {"1.Rb1:b7", WR, Sq("b1"), Sq("b7"), 1, 0, 0, 1, 0, 0, "1.Rb1:b7"},
      {"e2-e4", 0, Sq("e2"), Sq("e4"), 255, 0, 0, 0, 0, 0, "e2-e4"},
      {"Pe2-e4", WP, Sq("e2"), Sq("e4"), 255, 0, 0, 0, 0, 0, "pe2-e4"},
      {"e8Q", 0, 255, Sq("e8"), 255, 0, KindQueen, 0, 0, 0, "e8Q"},
      {"Qd4*+", WQ, 255, Sq("d4"), 255, 1, 0, 0, 0, 1, "Qd4*+"},
      {"0-0", 0, Sq("e1"), Sq("g1"), 0, 0, 0, 0, 0, 0, "e1>g1"},
      {"3.0-0-0++", 0, Sq("e1"), Sq("c1"), 0, 2, 0, 3, 0, 0, "3.e1>c1++"},
      {"e1>g1", 0, Sq("e1"), Sq("g1"), 0, 0, 0, 0, 0, 0, "e1>g1"},
      {"  2. Sd4  ", WN, 255, Sq("d4"), 255, 0, 0, 2, 0, 0, "2.Nd4"},
      {"Hd1-h5", WQ, Sq("d1"), Sq("h5"), 255, 0, 0, 0, 0, 0, "Qd1-h5"},
  };
  for (const Case& c : cases) {
    SortIndication si;
    SortIndication::Parse(si, c.text);
    EXPECT_EQ(si.m_nPiece, c.piece) << c.text;
    EXPECT_EQ(si.m_nFrom, c.from) << c.text;
    EXPECT_EQ(si.m_nTo, c.to) << c.text;
    EXPECT_EQ(si.m_nCapture, c.capture) << c.text;
    EXPECT_EQ(si.m_nChecks, c.checks) << c.text;
    EXPECT_EQ(si.m_nPromotion, c.promotion) << c.text;
    EXPECT_EQ(si.m_shDepth, c.depth) << c.text;
    EXPECT_EQ(si.m_bNegated, c.negated) << c.text;
    EXPECT_EQ(si.m_bMarked, c.marked) << c.text;
    EXPECT_EQ(si.ToText(), c.written) << c.text;
    // The written form reads back to the same record.
    SortIndication again;
    SortIndication::Parse(again, si.ToText());
    EXPECT_EQ(again.ToText(), si.ToText());
  }
}

TEST(SortIndicationTest, ErrorMessages) {
  const std::string tooLong =
      "Move description too long (note that moves should be separated with a comma or semicolon)";
  EXPECT_EQ(ErrorOf(""), "Invalid description of SortIndication");
  EXPECT_EQ(ErrorOf("0-0-1"), "Invalid description of SortIndication: 0-0-1");
  EXPECT_EQ(ErrorOf("e8=Q"), tooLong);
  EXPECT_EQ(ErrorOf("Qd4+*"), tooLong);
  EXPECT_EQ(ErrorOf("Xd4"), "Unknown figure letter: X");
  EXPECT_EQ(ErrorOf("e8P"), "Invalid description of SortIndication: e8P");
  EXPECT_EQ(ErrorOf("e8k"), "Invalid description of SortIndication: e8k");
  EXPECT_EQ(ErrorOf("Q"), "Invalid description of SortIndication: Q");
  EXPECT_EQ(ErrorOf("d9"), "Invalid description of SortIndication");
  EXPECT_EQ(ErrorOf("i1"), "Invalid description of SortIndication");
  // A from square that names no square is refused.
  EXPECT_EQ(ErrorOf("z9-e4"), "Invalid description of SortIndication: z9-e4");
  g_nLanguageId = 0;
  EXPECT_EQ(ErrorOf(""), "Niepoprawny opis SortIndication");
  EXPECT_EQ(ErrorOf("0-0-1"), "Niepoprawny opis SortIndication: 0-0-1");
  g_nLanguageId = 1;
}

TEST(SortIndicationsTest, ListReadingOrderAndText) {
  SortIndications set;
  set.Parse("2.Qd4+, ~e5, 1.Rb1:b7");
  EXPECT_EQ(set.HasIndicationWithoutDepth(), 1);
  EXPECT_EQ(set.ToText(), "~e5; 1.Rb1:b7; 2.Qd4+");
  ASSERT_NE(set.FindAtDepth(2), nullptr);
  EXPECT_EQ(set.FindAtDepth(2)->size(), 1u);
  EXPECT_EQ(set.FindAtDepth(3), nullptr);
  EXPECT_EQ(set.GetMaxDepth(), 2);

  set.Parse("Qd4; Kf2");  // no comma: split at ';'
  EXPECT_EQ(set.ToText(), "Qd4; Kf2");
  set.Parse("   ");
  EXPECT_TRUE(set.Empty());
  EXPECT_EQ(set.HasIndicationWithoutDepth(), 0);
}

TEST(SortIndicationsTest, FailedParseKeepsPreviousContent) {
  SortIndications set;
  set.Parse("1.Qd4, 2.Re1:e8+");
  for (const char* bad : {"Qd4, Kf2; Ke1", "Qd4,,Kf2", "Qd4,", "Xd4"}) {
    EXPECT_THROW(set.Parse(bad), ChessException) << bad;
    EXPECT_EQ(set.ToText(), "1.Qd4; 2.Re1:e8+") << bad;
    EXPECT_EQ(set.HasIndicationWithoutDepth(), 0);
  }
}

TEST(SortIndicationsTest, VariantIndicationsPointIntoTheirOwnContainer) {
  TVariant v;
  ParseVariantLine(v, "{Main variant} Qd1-h5 Ke8-e7 Qh5-e5x", false);
  SortIndications set;
  set.AddFromVariant(v);
  EXPECT_EQ(set.ToText(), "1.Qd1-h5; 2.Qh5-e5");
  const SortIndication& first = set.FindAtDepth(1)->front();
  EXPECT_EQ(first.m_bFromText, 0);
  ASSERT_NE(first.m_pVariant, nullptr);
  EXPECT_EQ(first.m_pVariant, &*set.Variants().begin());

  SortIndications copy;
  copy = set;
  const SortIndication& copied = copy.FindAtDepth(1)->front();
  ASSERT_NE(copied.m_pVariant, nullptr);
  EXPECT_EQ(copied.m_pVariant, &*copy.Variants().begin());
  EXPECT_NE(copied.m_pVariant, first.m_pVariant);
  EXPECT_EQ(copied.m_pVariant->m_wsName, "Main variant");

  const SortIndications constructed(set);
  EXPECT_EQ(constructed.FindAtDepth(2)->front().m_pVariant, &*constructed.Variants().begin());
}

TEST(SortIndicationsTest, AddTracksPatternLetters) {
  SortIndications set;
  SortIndication si;
  SortIndication::Parse(si, "Kd1-d2");
  si.m_sBoardPattern = "8/8/8/8/8/8/3K4/5k1R";
  set.Add(si);
  EXPECT_EQ(set.GetMaxLetterCount(), 3);
  EXPECT_EQ(set.HasIndicationWithoutDepth(), 1);
}

}  // namespace

TEST(SortIndicationsTest, MirroringTurnsSquaresAndVariants) {
  TVariant v;
  ParseVariantLine(v, "{Main variant} Qd1-h5 Ke8-e7 Qh5-e5x", false);
  SortIndications set;
  set.AddFromVariant(v);
  SortIndication any;
  SortIndication::Parse(any, "~e5");
  set.Add(any);
  const std::string before = set.ToText();
  MirrorSortIndicationsAndVariants(set);
  EXPECT_EQ(set.ToText(), "~d5; 1.Qe1-a5; 2.Qa5-d5");
  const SortIndication& first = set.FindAtDepth(1)->front();
  ASSERT_NE(first.m_pVariant, nullptr);
  EXPECT_EQ(first.m_pVariant, &*set.Variants().begin());  // points into the rebuilt set
  EXPECT_EQ(first.m_pVariant->m_Moves[0].m_sText, "Qe1-a5");
  MirrorSortIndicationsAndVariants(set);
  EXPECT_EQ(set.ToText(), before);
  EXPECT_EQ(set.Variants().begin()->m_Moves[1].m_sText, "Ke8-e7");
  // A castling move cuts the variant.
  TVariant castling;
  ParseVariantLine(castling, "{Main variant} 0-0 Ke8-e7 Rf1-f7", false);
  EXPECT_FALSE(MirrorVariantMoves(castling));
  EXPECT_TRUE(castling.m_Moves.empty());
}
