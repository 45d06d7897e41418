#include <gtest/gtest.h>

#include "board/ChessException.h"
#include "problems/CpLexer.h"

using namespace cpfile;

namespace {

std::vector<std::string> Lexems(const std::string& text, bool special = true) {
  std::vector<std::string> out;
  const char* p = text.c_str();
  for (std::string l; !(l = NextLexem(p, false, special)).empty();) out.push_back(l);
  return out;
}

std::string ErrorOf(const std::string& text, bool endIsError, bool special = true) {
  const char* p = text.c_str();
  try {
    while (!NextLexem(p, endIsError, special).empty()) {
    }
  } catch (const ChessException& e) {
    return e.m_strMessage;
  }
  return "";
}

using V = std::vector<std::string>;

TEST(CpLexerTest, LexemTable) {
  struct Case {
    const char* text;
    bool special;
    V lexems;
  } cases[] = {
      {"1 #3", true, {"1", "#", "3"}},
      {"s#2", true, {"s", "#", "2"}},
      {"e2-e4", true, {"e2", "-", "e4"}},
      {"Ke1,", true, {"Ke1", ","}},
      {"THREADS 4^2 SH_KEEPKINGONTHEEDGE(x)", true, {"THREADS", "4^2", "SH_KEEPKINGONTHEEDGE", "(", "x", ")"}},
      {"//#TAGS\n{", true, {"//#TAGS", "{"}},
      {"//#TAGS\n{", false, {"{"}},
      {"//@other words\n{", true, {"{"}},
      {"a //@other words", true, {"a"}},
      {"//@sortindications: Qd4\n", true, {"//@sortindications: Qd4"}},
      {"//@TMPREG=1,x\n", true, {"//@TMPREG=1,x"}},
      {"//!x\r\n}", true, {"//!x\r", "}"}},
      {"a /* c\n omment */ b // line\n c", true, {"a", "b", "c"}},
      {"\xA0\t x \xC5\x82", true, {"x", "\xC5", "\x82"}},
      {"{}:;()", true, {"{", "}", ":", ";", "(", ")"}},
      {"// to the end", true, {}},
      {"a /* open", true, {"a"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Lexems(c.text, c.special), c.lexems) << c.text;
}

TEST(CpLexerTest, Errors) {
  EXPECT_EQ(ErrorOf("a/b", false), "Unexpected lexem (slash).");
  EXPECT_EQ(ErrorOf("a", true), "Unexpected end of file.");
  EXPECT_EQ(ErrorOf("/* open", true), "Unexpected end of file before comment closed.");
  EXPECT_EQ(ErrorOf("/* open", false), "");
  EXPECT_EQ(ErrorOf("// open", true), "Unexpected end of file before comment closed.");
  const char* p = "{";
  try {
    ReadIdentifier(p);
    FAIL();
  } catch (const ChessException& e) {
    EXPECT_EQ(e.m_strMessage, "Alphanumeric identifier expected. Found: {");
  }
  const char* null = nullptr;
  EXPECT_EQ(NextLexem(null, true, true), "");
}

TEST(CpLexerTest, LineReadersCutCarriageReturns) {
  const char* p = "//!{Main variant} e2-e4\r\nnext";
  EXPECT_EQ(ReadLexemLine(p, true, true), "//!{Main variant} e2-e4");
  EXPECT_EQ(ReadIdentifier(p), "next");
}

TEST(CpLexerTest, FenReaders) {
  const char* p = " \t8/8/3k4/8/8/8/8/K7 w - - 0 1\n}";
  EXPECT_EQ(ReadFenText(p), "8/8/3k4/8/8/8/8/K7");
  EXPECT_EQ(*p, ' ');
  const char* q = "\n8/8";
  EXPECT_EQ(ReadFenText(q), "");
  const char* r = "  rnbqkbnr/pp w";
  EXPECT_EQ(ReadFenToken(r), "rnbqkbnr/pp");
  EXPECT_EQ(*r, 'w');
  const char* s = "8/8 ";
  EXPECT_THROW(ReadFenToken(s), ChessException);
  EXPECT_TRUE(NextIsClosingBrace(" \r\n\t}"));
  EXPECT_FALSE(NextIsClosingBrace(" x}"));
}

TEST(CpLexerTest, SplitStringKeepsInnerEmptyPieces) {
  std::vector<std::string> pieces{"old"};
  SplitString("a;;b;", ';', pieces);
  EXPECT_EQ(pieces, (V{"a", "", "b"}));
  SplitString("", ';', pieces);
  EXPECT_TRUE(pieces.empty());
  SplitString("abc", ';', pieces);
  EXPECT_EQ(pieces, (V{"abc"}));
}

}  // namespace
