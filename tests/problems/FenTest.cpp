#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "board/ChessException.h"
#include "board/ChessboardId.h"
#include "problems/Fen.h"
#include "problems/WorkArea.h"
#include "TestSquares.h"

namespace {


// Bytes of a position record before its trailing padding.
constexpr size_t SameBytes = offsetof(TChessboard, m_aTracked) + sizeof(TChessboard::m_aTracked);

const char* const StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// A root position with a work area of its own, released at the end of the test.
struct RootBoard {
  TChessboard board{};
  RootBoard() {
    InitChessboard(&board, true);
    board.m_shPliesLeft = board.m_shPliesAtRoot = 9;
  }
  ~RootBoard() { ReleaseBoardStack(&board); }
  RootBoard(const RootBoard&) = delete;
  RootBoard& operator=(const RootBoard&) = delete;
};

// The child of parent after moving the piece on from to to (no captures of note here).
TChessboard Child(TChessboard* parent, const char* from, const char* to) {
  TChessboard child = *parent;
  child.m_pParent = parent;
  child.m_aBoard[Sq(to)] = child.m_aBoard[Sq(from)];
  child.m_aBoard[Sq(from)] = Empty;
  child.m_LastMove = MakeMove(Sq(from), Sq(to));
  --child.m_shPliesLeft;
  return child;
}

TEST(FenTest, RoundTripTable) {
  const char* const fens[] = {
      StartFen,
      "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
      "rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 2",
      "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
      "rnbqkbnr/pppp1ppp/8/8/3Pp3/8/PPP1PPPP/RNBQKBNR b KQkq d3 0 2",
      "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",
      "r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 7",
      "r3k2r/8/8/8/8/8/8/R3K2R b Qk - 0 7",
      "r3k2r/8/8/8/8/8/8/R3K2R b - - 0 25",
      "r3k3/8/8/8/8/8/8/4K2R w Kq - 0 12",
      "1n2k3/P5P1/8/8/8/8/p5p1/4K2N w - - 0 40",
      "1n2k3/P5P1/8/8/8/8/p5p1/4K2N b - - 0 40",
      "k7/8/8/8/8/8/PPPPPPPP/QQQQQQQK w - - 0 65535",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b - - 0 1",
      "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 30",
  };
  for (const char* fen : fens) {
    SCOPED_TRACE(fen);
    TFenPosition position;
    ASSERT_NO_THROW(position.Read(fen));
    EXPECT_EQ(position.Write(), fen);
    // Reading the written text again gives the same squares.
    TFenPosition again;
    again.Read(position.Write());
    EXPECT_EQ(std::memcmp(again.Position()->m_aBoard, position.Position()->m_aBoard, 64), 0);
    EXPECT_EQ(GetFen(position.Position(), true), std::string(fen).substr(0, std::string(fen).find(' ')));
  }
}

TEST(FenTest, PartialTextsAreCompletedOnWrite) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      // A board part alone: every castling the squares allow, White to move.
      {"r3k2r/8/8/8/8/8/8/R3K2R", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1"},
      // A side field without a castling field grants no castling.
      {"r3k2r/8/8/8/8/8/8/R3K2R b", "r3k2r/8/8/8/8/8/8/R3K2R b - - 0 1"},
      // Polish letters read, English written; the clock is always written as 0.
      {"4k3/8/8/8/8/8/8/1GSWHK2 w - - 17 3", "4k3/8/8/8/8/8/8/1BNRQK2 w - - 0 3"},
      // Runs of blanks and tabs between fields, outer blanks, CR LF.
      {"  4k3/8/8/8/8/8/8/4K3 \t w  -  - 0 9 \r\n", "4k3/8/8/8/8/8/8/4K3 w - - 0 9"},
  };
  for (const Case& c : cases) {
    TFenPosition position;
    ASSERT_NO_THROW(position.Read(c.in)) << c.in;
    EXPECT_EQ(position.Write(), c.out);
  }
}

TEST(FenTest, WriterFollowsTheLineFromTheRoot) {
  RootBoard root;
  TChessboard* r = &root.board;
  ASSERT_TRUE(ParseFen(r, StartFen, nullptr, nullptr, false));
  EXPECT_EQ(GetFen(r, false), StartFen);

  // A root position never writes an en-passant square.
  r->m_LastMove = MakeMove(Sq("e2"), Sq("e4"));
  EXPECT_EQ(FenEnPassantSquare(r), NoSquare);

  TChessboard e4 = Child(r, "e2", "e4");
  EXPECT_EQ(GetFen(&e4, false), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
  TChessboard d5 = Child(&e4, "d7", "d5");
  EXPECT_EQ(GetFen(&d5, false), "rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2");
  // A single step writes no square.
  TChessboard d3 = Child(&d5, "d2", "d3");
  EXPECT_EQ(GetFen(&d3, false), "rnbqkbnr/ppp1pppp/8/3p4/4P3/3P4/PPP2PPP/RNBQKBNR b KQkq - 0 2");
  // Explicit move number.
  char buffer[FenBufferSize];
  EXPECT_STREQ(WriteFen(&d3, buffer, false, 64), "rnbqkbnr/ppp1pppp/8/3p4/4P3/3P4/PPP2PPP/RNBQKBNR b KQkq - 0 64");
  EXPECT_STREQ(WriteFen(&d3, buffer, true, 64), "rnbqkbnr/ppp1pppp/8/3p4/4P3/3P4/PPP2PPP/RNBQKBNR");
}

TEST(FenTest, CastlingHistory) {
  RootBoard root;
  TChessboard* r = &root.board;
  ASSERT_TRUE(ParseFen(r, "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", nullptr, nullptr, false));
  EXPECT_EQ(GetFen(r, false), "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");

  // The king leaves e1 and comes back: both white castlings are gone.
  TChessboard kf1 = Child(r, "e1", "f1");
  TChessboard kf8 = Child(&kf1, "e8", "f8");
  TChessboard ke1 = Child(&kf8, "f1", "e1");
  TChessboard ke8 = Child(&ke1, "f8", "e8");
  EXPECT_EQ(GetFen(&ke8, false), "r3k2r/8/8/8/8/8/8/R3K2R w - - 0 3");

  // A rook move spoils only its own side.
  TChessboard rh2 = Child(r, "h1", "h2");
  TChessboard ra7 = Child(&rh2, "a8", "a7");
  EXPECT_EQ(GetFen(&ra7, false), "4k2r/r7/8/8/8/8/7R/R3K3 w Qk - 0 2");

  // A rook on h1 whose root had none there gives no K.
  RootBoard other;
  ASSERT_TRUE(ParseFen(&other.board, "4k3/8/8/8/8/8/7R/4K3 w - - 0 1", nullptr, nullptr, false));
  TChessboard rh1 = Child(&other.board, "h2", "h1");
  EXPECT_FALSE(IsCastlingAvailable(&rh1, true, true));
  EXPECT_EQ(GetFen(&rh1, false), "4k3/8/8/8/8/8/8/4K2R b - - 0 1");

  // Without a work area the position counts as its own root.
  TChessboard bare = *r;
  bare.m_pWorkArea = nullptr;
  EXPECT_TRUE(IsCastlingAvailable(&bare, false, false));
}

TEST(FenTest, MoveNumberDerivedFromPlies) {
  RootBoard root;
  TChessboard* r = &root.board;
  ASSERT_TRUE(ParseFen(r, "4k3/8/8/8/8/8/8/4K3", nullptr, nullptr, false));
  auto numberOf = [](const TChessboard* p) {
    const std::string fen = GetFen(p, false);
    return fen.substr(fen.rfind(' ') + 1);
  };
  EXPECT_EQ(numberOf(r), "1");
  TChessboard one = Child(r, "e1", "d1");
  EXPECT_EQ(numberOf(&one), "1");
  TChessboard two = Child(&one, "e8", "d8");
  EXPECT_EQ(numberOf(&two), "2");
  // Garbage counters never give a number below 1.
  two.m_shPliesLeft = 500;
  EXPECT_EQ(numberOf(&two), "1");
}

TEST(FenTest, LongestTextFitsTheBuffer) {
  TChessboard board{};
  InitChessboard(&board, false);
  for (int sq = 0; sq < 64; ++sq) board.m_aBoard[sq] = (sq % 2) ? WN : BN;
  board.m_shPliesLeft = 1;
  board.m_shPliesAtRoot = 1;
  char buffer[FenBufferSize + 8];
  std::memset(buffer, 'Z', sizeof buffer);
  EXPECT_EQ(WriteFenBoard(&board, buffer), 71u);
  WriteFen(&board, buffer, false, 65535);
  EXPECT_LE(std::strlen(buffer), FenBufferSize - 1);
  EXPECT_EQ(buffer[FenBufferSize], 'Z');
}

TEST(FenTest, ParseFenSideReports) {
  RootBoard root;
  TChessboard* r = &root.board;
  bool castling = true, ep = false;
  ASSERT_TRUE(ParseFen(r, "4k3/8/8/8/8/8/8/4K2R w - - 0 1", &castling, &ep, false));
  EXPECT_TRUE(castling);
  EXPECT_FALSE(ep);
  ASSERT_TRUE(ParseFen(r, "4k3/8/8/8/8/8/8/4K2R w K - 0 1", &castling, &ep, false));
  EXPECT_FALSE(castling);
  // A letter the position does not allow is not reported.
  ASSERT_TRUE(ParseFen(r, "4k3/8/8/8/8/8/8/4K2R w KQkq - 0 1", &castling, &ep, false));
  EXPECT_FALSE(castling);
  // A board part alone grants everything.
  ASSERT_TRUE(ParseFen(r, "r3k2r/8/8/8/8/8/8/R3K2R", &castling, &ep, false));
  EXPECT_FALSE(castling);

  ASSERT_TRUE(ParseFen(r, "4k3/8/8/8/8/8/8/4K3 w - e3 0 1", &castling, &ep, false));
  EXPECT_TRUE(ep);
  ep = false;
  ASSERT_TRUE(ParseFen(r, "4k3/8/8/8/8/8/8/4K3 w - - 0 1", &castling, &ep, false));
  EXPECT_FALSE(ep);
  // The en-passant flag is never cleared by the reader.
  ep = true;
  ASSERT_TRUE(ParseFen(r, "4k3/8/8/8/8/8/8/4K3 w - - 0 1", &castling, &ep, false));
  EXPECT_TRUE(ep);
}

TEST(FenTest, ParseFenReadsPolishLettersAndDerivesKings) {
  RootBoard root;
  TChessboard* r = &root.board;
  ASSERT_TRUE(ParseFen(r, "4k3/8/8/8/8/8/8/3HK3", nullptr, nullptr, false));
  EXPECT_EQ(r->m_aBoard[Sq("d1")], WQ);
  EXPECT_EQ(r->WhiteKingSquare(), Sq("e1"));
  EXPECT_EQ(r->BlackKingSquare(), Sq("e8"));
  EXPECT_EQ(r->m_aCounts[CntWhiteQueens], 1);
  ASSERT_TRUE(ParseFen(r, "4k3/8/8/8/8/8/8/2gsw1K1", nullptr, nullptr, false));
  EXPECT_EQ(r->m_aBoard[Sq("c1")], BB);
  EXPECT_EQ(r->m_aBoard[Sq("d1")], BN);
  EXPECT_EQ(r->m_aBoard[Sq("e1")], BR);
  for (const char* fen : {"4k3/8/8/8/8/8/8/3DK3", "4k3/8/8/8/8/8/8/3LK3", "4k3/8/8/8/8/8/8/3tK3"})
    EXPECT_FALSE(ParseFen(r, fen, nullptr, nullptr, false)) << fen;
}

TEST(FenTest, AcceptFlagKeepsAnIllegalPosition) {
  RootBoard root;
  TChessboard* r = &root.board;
  ASSERT_TRUE(ParseFen(r, StartFen, nullptr, nullptr, false));
  std::string error;
  EXPECT_FALSE(ParseFen(r, "8/8/8/8/8/8/8/8", nullptr, nullptr, false, &error));
  EXPECT_EQ(error, "Illegal number of kings.");
  // Without the accept flag a failed validation leaves the position as it was.
  EXPECT_EQ(GetFen(r, false), StartFen);
  EXPECT_EQ(r->WhiteKingSquare(), Sq("e1"));

  bool castling = true;
  EXPECT_TRUE(ParseFen(r, "8/8/8/8/8/8/8/8", &castling, nullptr, true, &error));
  EXPECT_EQ(error, "Illegal number of kings.");
  EXPECT_FALSE(castling);
  for (PieceCode c : r->m_aBoard) EXPECT_EQ(c, Empty);
  EXPECT_TRUE(ParseFen(r, "4k2P/8/8/8/8/8/8/4K3", nullptr, nullptr, true, &error));
  EXPECT_EQ(r->m_aBoard[Sq("h8")], WP);
}

TEST(FenTest, BadFenTable) {
  struct Case {
    const char* fen;
    const char* error;
  } cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq - 0 1", "A FEN board needs 8 ranks separated by '/', found 7."},
      {"8/8/8/8/8/8/8/8/8", "A FEN board needs 8 ranks separated by '/', found 9."},
      {"rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR", "Invalid digit '9' in rank 6 of the FEN."},
      {"rnbqkbnr/pppppppp/8/08/8/8/PPPPPPPP/RNBQKBNR", "Invalid digit '0' in rank 5 of the FEN."},
      {"rnbqkbnr/pppppppp/8/8/3X4/8/PPPPPPPP/RNBQKBNR", "Unknown figure letter: X (rank 4 of the FEN)"},
      {"rnbqkbnr/pppppppp/8/8/3*4/8/PPPPPPPP/RNBQKBNR", "Unknown figure letter: * (rank 4 of the FEN)"},
      {"rnbqkbnr/pppppppp/8/8/3\xC3\xA9" "3/8/PPPPPPPP/RNBQKBNR", "Unknown figure letter: \\xC3 (rank 4 of the FEN)"},
      {"rnbqkbnr/ppppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", "Rank 7 of the FEN has more than 8 squares."},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR1", "Rank 1 of the FEN has more than 8 squares."},
      {"rnbqkbnr/pppppppp/8/8/8/54/PPPPPPPP/RNBQKBNR", "Rank 3 of the FEN has more than 8 squares."},
      {"rnbqkbnr/ppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", "Rank 7 of the FEN has 7 squares instead of 8."},
      {"rnbqkbnr/pppppppp/8/8//8/PPPPPPPP/RNBQKBNR", "Rank 4 of the FEN has 0 squares instead of 8."},
      {"8/8/8/8/8/8/8/4K3 w - - 0 1", "Illegal number of kings."},
      {"k7/8/8/8/8/8/8/K6K w - - 0 1", "Illegal number of kings."},
      {"k6P/8/8/8/8/8/8/K7 w - - 0 1", "Pawns cannot occupy 1st nor 8th line of the chessboard."},
      {"k7/8/8/8/8/8/8/K6p w - - 0 1", "Pawns cannot occupy 1st nor 8th line of the chessboard."},
      {"4k3/8/8/8/8/8/8/4K3 x - - 0 1", "Invalid side to move in the FEN: 'x' (expected w or b)."},
      {"4k3/8/8/8/8/8/8/4K3 white - - 0 1", "Invalid side to move in the FEN: 'white' (expected w or b)."},
      {"4k3/8/8/8/8/8/8/4K3 w KQx - 0 1", "Invalid castling field in the FEN: 'KQx'."},
      {"4k3/8/8/8/8/8/8/4K3 w KK - 0 1", "Invalid castling field in the FEN: 'KK'."},
      {"4k3/8/8/8/8/8/8/4K3 w - e4 0 1", "Invalid en passant square in the FEN: 'e4'."},
      {"4k3/8/8/8/8/8/8/4K3 w - i3 0 1", "Invalid en passant square in the FEN: 'i3'."},
      {"4k3/8/8/8/8/8/8/4K3 w - e33 0 1", "Invalid en passant square in the FEN: 'e33'."},
      {"4k3/8/8/8/8/8/8/4K3 w - - x 1", "Invalid half-move clock in the FEN: 'x'."},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 99999", "Invalid move number in the FEN: '99999'."},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1 extra", "Too many fields in the FEN (7, at most 6)."},
      {"{4k3/8/8/8/8/8/8/4K3}", "Not a FEN: the board part contains '{'."},
      {"4k3", "Not a FEN: the board part has no '/'."},
      {"", "Empty FEN text."},
      {" \r\n", "Empty FEN text."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fen);
    RootBoard root;
    TChessboard* r = &root.board;
    ASSERT_TRUE(ParseFen(r, StartFen, nullptr, nullptr, false));
    unsigned char before[SameBytes];
    std::memcpy(before, r, SameBytes);
    std::string error;
    EXPECT_FALSE(ParseFen(r, c.fen, nullptr, nullptr, false, &error));
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(std::memcmp(r, before, SameBytes), 0) << "position changed";
    EXPECT_FALSE(IsValidFen(c.fen));
    TFenPosition full;
    try {
      full.Read(c.fen);
      ADD_FAILURE() << "no exception";
    } catch (const ChessException& e) {
      EXPECT_EQ(e.m_strMessage, c.error);
    }
  }
}

TEST(FenTest, TextsFromOutside) {
  RootBoard root;
  TChessboard* r = &root.board;
  // CR LF, a lone CR, tabs and outer blanks are accepted.
  for (const char* fen : {"4k3/8/8/8/8/8/8/4K3 w - - 0 1\r\n", "4k3/8/8/8/8/8/8/4K3\r", "\t 4k3/8/8/8/8/8/8/4K3 b\t-\t-\r\n",
                          " 4k3/8/8/8/8/8/8/4K3"}) {
    std::string error;
    EXPECT_TRUE(ParseFen(r, fen, nullptr, nullptr, false, &error)) << fen << ": " << error;
    EXPECT_TRUE(IsValidFen(fen));
  }
  // A NUL byte inside a string is not cut off silently.
  std::string withNul("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
  withNul[20] = '\0';
  std::string error;
  EXPECT_FALSE(ParseFen(r, withNul, nullptr, nullptr, false, &error));
  EXPECT_EQ(error, "Not a FEN: the text contains a NUL byte.");
  // A CR inside the board part is a bad character, not a separator.
  EXPECT_FALSE(ParseFen(r, std::string("4k3/8/8/8\r/8/8/8/4K3"), nullptr, nullptr, false, &error));
  EXPECT_EQ(error, "Unknown figure letter: \\x0D (rank 5 of the FEN)");
  EXPECT_FALSE(ParseFen(nullptr, StartFen, nullptr, nullptr, false));
  EXPECT_FALSE(ParseFen(r, static_cast<const char*>(nullptr), nullptr, nullptr, false));
}

TEST(FenTest, MutatedTextsNeverBreakTheReader) {
  // Deterministic mutations of valid texts: every byte value, deletions and duplications.
  const std::string seeds[] = {StartFen, "r3k2r/pppq1ppp/2n2n2/3pp3/3PP3/2N2N2/PPPQ1PPP/R3K2R b Kq - 0 10",
                               "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 30"};
  uint32_t state = 12345;
  const auto next = [&state] {
    state = state * 1103515245u + 12345u;
    return state >> 8;
  };
  RootBoard root;
  for (int i = 0; i < 20000; ++i) {
    std::string text = seeds[i % 3];
    for (int edits = 1 + next() % 3; edits > 0; --edits) {
      const size_t at = next() % text.size();
      switch (next() % 3) {
        case 0: text[at] = static_cast<char>(next() & 0xFF); break;
        case 1: text.erase(at, 1); break;
        default: text.insert(at, 1, text[at]); break;
      }
      if (text.empty()) text.push_back('x');
    }
    std::string error;
    if (ParseFen(&root.board, text, nullptr, nullptr, false, &error)) {
      // A text read as success gives a board that reads back to the same squares.
      EXPECT_TRUE(error.empty());
      TChessboard again = root.board;
      ASSERT_TRUE(ParseFen(&again, GetFen(&root.board, true), nullptr, nullptr, false)) << text;
      EXPECT_EQ(std::memcmp(again.m_aBoard, root.board.m_aBoard, 64), 0) << text;
      EXPECT_NE(root.board.WhiteKingSquare(), NoSquare);
    } else {
      EXPECT_FALSE(error.empty()) << text;
    }
  }
}

TEST(FenTest, FullReadChecksCastlingAndEnPassantAgainstTheBoard) {
  TFenPosition position;
  position.Read(StartFen);
  struct Case {
    const char* fen;
    const char* error;
  } cases[] = {
      {"4k3/8/8/8/8/8/8/4K3 w K - 0 1", "Castling right K needs the king and the rook on their squares."},
      {"r3k3/8/8/8/8/8/8/4K3 w Q - 0 1", "Castling right Q needs the king and the rook on their squares."},
      {"r3k3/8/8/8/8/8/8/R3K3 w k - 0 1", "Castling right k needs the king and the rook on their squares."},
      {"4k3/8/8/8/4P3/8/8/4K3 w - e3 0 1", "En passant square e3 does not fit the position."},
      {"4k3/8/8/8/8/8/8/4K3 b - e3 0 1", "En passant square e3 does not fit the position."},
      {"4k3/8/8/3p4/8/8/8/4K3 b - d6 0 1", "En passant square d6 does not fit the position."},
  };
  for (const Case& c : cases) {
    try {
      position.Read(c.fen);
      ADD_FAILURE() << "no exception: " << c.fen;
    } catch (const ChessException& e) {
      EXPECT_EQ(e.m_strMessage, c.error) << c.fen;
    }
    // The position read before stays.
    EXPECT_EQ(position.Write(), StartFen);
  }
}

TEST(FenTest, IsValidFen) {
  EXPECT_TRUE(IsValidFen(StartFen));
  EXPECT_TRUE(IsValidFen("4k3/8/8/8/8/8/8/4K3"));
  EXPECT_FALSE(IsValidFen("4k3/8/8/8/8/8/8/8"));
  EXPECT_FALSE(IsValidFen("Main variant: 1.Qd1-h5"));
}

TEST(FenTest, BoardFromPositionId) {
  RootBoard root;
  ASSERT_TRUE(ParseFen(&root.board, "r3k2r/pp4pp/8/8/8/8/PP4PP/R3K2R", nullptr, nullptr, false));
  TChessboardId id;
  id.Encode(root.board.m_aBoard);
  const std::string text = ToAlphanum6(id);
  PieceCode board[64];
  ASSERT_TRUE(BoardFromPositionId(board, text.c_str()));
  EXPECT_EQ(std::memcmp(board, root.board.m_aBoard, 64), 0);

  PieceCode untouched[64];
  std::memset(untouched, 0x77, sizeof untouched);
  std::memcpy(board, untouched, sizeof board);
  for (const char* bad : {"", "0000", "not an id", "rnbqkbnr/8"}) {
    EXPECT_FALSE(BoardFromPositionId(board, bad)) << bad;
    EXPECT_EQ(std::memcmp(board, untouched, 64), 0) << bad;
  }
  // Twelve 1 bits in a row decode to the unused short code 15.
  EXPECT_FALSE(BoardFromPositionId(board, "))))))))))))"));
  EXPECT_FALSE(BoardFromPositionId(board, nullptr));
}

}  // namespace
