#include <gtest/gtest.h>

#include "board/ChessException.h"
#include "board/PieceLetters.h"

namespace {

TEST(PieceLettersTest, LetterToKindTable) {
  struct Case {
    char letter;
    int kind;          // -1: not a letter of PieceLetterToKind
    int extendedKind;  // -1: not a letter of PieceLetterToKindExtended
    char normalised;
  } cases[] = {
      {'K', KindKing, KindKing, 'K'},     {'k', KindKing, KindKing, 'K'},
      {'Q', KindQueen, KindQueen, 'Q'},   {'q', KindQueen, KindQueen, 'Q'},
      {'H', KindQueen, KindQueen, 'Q'},   {'h', KindQueen, KindQueen, 'Q'},
      {'R', KindRook, KindRook, 'R'},     {'r', KindRook, KindRook, 'R'},
      {'W', KindRook, KindRook, 'R'},     {'w', KindRook, KindRook, 'R'},
      {'B', KindBishop, KindBishop, 'B'}, {'b', KindBishop, KindBishop, 'B'},
      {'G', KindBishop, KindBishop, 'B'}, {'g', KindBishop, KindBishop, 'B'},
      {'N', KindKnight, KindKnight, 'N'}, {'n', KindKnight, KindKnight, 'N'},
      {'S', KindKnight, KindKnight, 'N'}, {'s', KindKnight, KindKnight, 'N'},
      {'P', KindPawn, KindPawn, 'P'},     {'p', KindPawn, KindPawn, 'P'},
      {'D', -1, KindQueen, 'Q'},          {'L', -1, KindBishop, 'B'},
      {'T', -1, KindRook, 'R'},           {'d', -1, -1, 'd'},
      {'l', -1, -1, 'l'},                 {'t', -1, -1, 't'},
      {'X', -1, -1, 'X'},                 {'1', -1, -1, '1'},
      {' ', -1, -1, ' '},                 {'\0', -1, -1, '\0'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("letter '") + c.letter + "'");
    if (c.kind >= 0)
      EXPECT_EQ(PieceLetterToKind(c.letter), c.kind);
    else
      EXPECT_THROW(PieceLetterToKind(c.letter), ChessException);
    if (c.extendedKind >= 0)
      EXPECT_EQ(PieceLetterToKindExtended(c.letter), c.extendedKind);
    else
      EXPECT_THROW(PieceLetterToKindExtended(c.letter), ChessException);
    EXPECT_EQ(NormalisePieceLetter(c.letter), c.normalised);
  }
}

TEST(PieceLettersTest, UnknownLetterMessage) {
  const auto messageOf = [](char letter) {
    try {
      PieceLetterToKind(letter);
    } catch (const ChessException& e) {
      EXPECT_STREQ(e.what(), e.m_strMessage.c_str());
      return e.m_strMessage;
    }
    return std::string("no exception");
  };
  EXPECT_EQ(messageOf('x'), "Unknown figure letter: x");
  EXPECT_EQ(messageOf('D' + 32), "Unknown figure letter: d");
  // Bytes that are not printable ASCII are shown in hex, not copied raw into the message.
  EXPECT_EQ(messageOf('\r'), "Unknown figure letter: \\x0D");
  EXPECT_EQ(messageOf(static_cast<char>(0xC3)), "Unknown figure letter: \\xC3");
}

TEST(PieceLettersTest, KindToLetter) {
  EXPECT_EQ(PieceKindToLetter(KindKing), 'K');
  EXPECT_EQ(PieceKindToLetter(KindQueen), 'Q');
  EXPECT_EQ(PieceKindToLetter(KindRook), 'R');
  EXPECT_EQ(PieceKindToLetter(KindBishop), 'B');
  EXPECT_EQ(PieceKindToLetter(KindKnight), 'N');
  EXPECT_EQ(PieceKindToLetter(KindPawn), ' ');
  for (uint8_t other : {0, 3, 32, 0x41, 255}) EXPECT_EQ(PieceKindToLetter(other), 'E') << int(other);
}

TEST(PieceLettersTest, ValidPieceCodes) {
  for (PieceCode c : {WK, WQ, WR, WB, WN, WP, BK, BQ, BR, BB, BN, BP, Empty, BlackPawnMarked})
    EXPECT_TRUE(IsValidPieceCode(c)) << int(c);
  for (int c : {0x20, 0x43, 0xC1, 0x40, 0x80, 0x62, 0x01, 0xFF}) EXPECT_FALSE(IsValidPieceCode(PieceCode(c))) << c;
}

TEST(PieceLettersTest, CodeTables) {
  const char* letters = "KQRBNPkqrbnp";
  const PieceCode codes[] = {WK, WQ, WR, WB, WN, WP, BK, BQ, BR, BB, BN, BP};
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(g_aCharToPieceCode[static_cast<unsigned char>(letters[i])], codes[i]) << letters[i];
    EXPECT_EQ(g_aPieceCodeToChar[codes[i]], letters[i]);
  }
  // Polish letters and everything else map to 0 in the character table.
  for (char c : {'H', 'w', 'G', 's', 'D', '1', ' ', '/'}) EXPECT_EQ(g_aCharToPieceCode[static_cast<unsigned char>(c)], 0) << c;
  EXPECT_EQ(g_aPieceCodeToChar[0x43], 'E');
  EXPECT_EQ(g_aPieceCodeToChar[0x83], 'e');

  EXPECT_EQ(g_aCharToPieceCode['X'], 0);
  SetWildcardPieceCode(0x5F);
  EXPECT_EQ(g_aCharToPieceCode['X'], 0x5F);
  EXPECT_EQ(g_aCharToPieceCode['x'], 0x5F);
  InitPieceCodeTables();  // a rebuild keeps the wildcard
  EXPECT_EQ(g_aCharToPieceCode['x'], 0x5F);
  SetWildcardPieceCode(0);
  EXPECT_EQ(g_aCharToPieceCode['X'], 0);
}

}  // namespace
