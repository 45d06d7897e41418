// Pasted compositions: the LaTeX layout, the line layout's references, awards, years,
// stipulations, authors and piece lists, and their application to a problem.
#include <gtest/gtest.h>

#include "problems/Fen.h"
#include "problems/PrizeCompositions.h"
#include "problems/Problem.h"

namespace {

TImportedComposition Parse(const std::string& text) {
  TImportedComposition r;
  return ParsePrizedCompositionText(nullptr, r, text);
}

TEST(PrizeCompositions, LatexLayout) {
  const std::string latex =
      "% PDB-ID: P1234567\r\n%\\fen{4k3/8/8/8/8/8/8/4K2R}\r\n\\author{Abc, Def}\r\n\\year{1999}\r\n\\stip{\\#3}\r\n"
      "\\award{2. Preis}\r\n";
  TImportedComposition r = Parse(latex);
  EXPECT_EQ(r.m_bRecognised, 1);
  EXPECT_EQ(r.m_sFen, "4k3/8/8/8/8/8/8/4K2R");
  EXPECT_EQ(r.m_wsSource, "P1234567");
  EXPECT_EQ(r.m_wsAuthors, "Def Abc");
  EXPECT_EQ(r.m_nYear, 1999u);
  EXPECT_EQ(r.m_nStipulation, 3);
  EXPECT_EQ(r.m_nAwardPlace, 2);
  std::string noYear = latex;
  noYear.erase(noYear.find("\\year{1999}"), 11);
  EXPECT_EQ(Parse(noYear).m_bRecognised, 0);
  const struct {
    const char* award;
    int place;
    int other;
  } awards[] = {{"Lob", 0, 0}, {"1/2 Preis", 1, 0}, {"Preis der Redaktion", 0, 1}, {"3. Platz", 3, 0}, {"2/3 Preis", 2, 0}};
  for (const auto& a : awards) {
    std::string t = latex;
    t.replace(t.find("2. Preis"), 8, a.award);
    const TImportedComposition c = Parse(t);
    EXPECT_EQ(c.m_nAwardPlace, a.place) << a.award;
    EXPECT_EQ(c.m_bOtherAward, a.other) << a.award;
  }
}

TEST(PrizeCompositions, LineLayoutTable) {
  const struct {
    const char* text;
    const char* fen;
    const char* source;
    const char* authors;
    uint32_t year;
    int place;
    int stipulation;
  } cases[] = {
      {"x\n1st-2nd Prize Some Tourney 1987", "", "", "", 1987, 1, 0},
      {"1st-2nd Prize Some Tourney 1987", "", "Y1987", "", 0, 1, 0},
      {"123456", "", "Y123456", "", 0, 0, 0},
      {"Problem P0012345", "", "P0012345", "", 0, 0, 0},
      {"x\nFEN: 4k3/8/8/8/8/8/8/4K3", "4k3/8/8/8/8/8/8/4K3", "", "", 0, 0, 0},
      {"x\n4k3/8/8/8/8/8/8/4K3 w - - 0 1", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", "", "", 0, 0, 0},
      {"x\n#2", "", "", "", 0, 0, 2},
      {"x\n#0", "", "", "", 0, 0, 0},
      {"x\nstipulation: \"3\"", "", "", "", 0, 0, 3},
      {"x\nwhite: [Ke1, Qd1]\nblack: [Ke8]", "4k3/8/8/8/8/8/8/3QK3", "", "", 0, 0, 0},
      {"x\nAbc, Def", "", "", "Def Abc", 0, 0, 0},
      {"x\nAbc, Def, Ghi", "", "", "", 0, 0, 0},
      {"x\nTourney 1998 2001", "", "", "", 1998, 0, 0},
      {"x\nTourney - 1998 2001", "", "", "", 2001, 0, 0},
      {"x\nin 12.1998 2001", "", "", "", 2001, 0, 0},
      {"> x\n> 2. Preis Turnier", "", "", "", 0, 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const TImportedComposition r = Parse(c.text);
    EXPECT_EQ(r.m_sFen, c.fen);
    EXPECT_EQ(r.m_wsSource, c.source);
    EXPECT_EQ(r.m_wsAuthors, c.authors);
    EXPECT_EQ(r.m_nYear, c.year);
    EXPECT_EQ(r.m_nAwardPlace, c.place);
    EXPECT_EQ(r.m_nStipulation, c.stipulation);
  }
  EXPECT_EQ(Parse("").m_bRecognised, 0);
}

TEST(PrizeCompositions, HelpersAndApplication) {
  EXPECT_TRUE(IsFenText("4k3/8/8/8/8/8/8/4K3 w"));
  EXPECT_FALSE(IsFenText("4k3/8/8/8/8/8/8/4K2"));
  EXPECT_EQ(FindFenInText("see 4k3/8/8/8/8/8/8/4K3", false), 4);
  EXPECT_EQ(NormaliseAuthorList("Abc, Def; Ghi, Jkl"), "Def Abc, Jkl Ghi");
  EXPECT_TRUE(IsNameWord("Nowak-Kowalski"));
  EXPECT_FALSE(IsNameWord("-Nowak"));
  EXPECT_FALSE(IsNameWord("No1"));
  EXPECT_TRUE(ContainsWholeWord("Special Prize, 2001", "Prize"));
  EXPECT_FALSE(ContainsWholeWord("Prizes", "Prize"));
  EXPECT_THROW(SubstringUntil("abc", 4, 'x'), std::out_of_range);
  std::vector<std::string> pieces;
  SplitWideString("a,,b,", pieces, ',');
  EXPECT_EQ(pieces, (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(FenFromPieceLists("Ke1, Ke1", "Ke8"), "");
  std::string out;
  EXPECT_TRUE(ReadSourceReference("Albrecht: 12ab rest", out));
  EXPECT_EQ(out, "A12ab");

  TChessProblem problem;
  problem.m_Tags = {"1st prize", "2nd prize", "mine"};
  TImportedComposition c;
  c.m_wsAuthors = "Def Abc";
  c.m_nYear = 1999;
  c.m_wsSource = "P1234567";
  c.m_nAwardPlace = 3;
  c.m_nStipulation = 3;
  c.m_sFen = "4k3/8/8/8/8/8/8/4K2R";
  EXPECT_TRUE(ApplyImportedComposition(problem.GetStartPosition(), c));
  EXPECT_EQ(problem.m_wsDescription, "Def Abc, 1999, P1234567");
  EXPECT_EQ(problem.m_Tags, (std::set<std::string>{"3rd prize", "mine"}));
  EXPECT_EQ(problem.m_shPlies, 5);
  EXPECT_EQ(problem.GetStartPosition()->m_aBoard[7], WR);
  c.m_sFen = "not a fen";
  EXPECT_FALSE(ApplyImportedComposition(problem.GetStartPosition(), c));
}

}  // namespace
