// Position validation, start-position set-up and line-history tests.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

#include "board/Attacks.h"
#include "board/ChessException.h"
#include "problems/SetUp.h"
#include "board/TestBoards.h"
#include "board/Validation.h"
#include "search/predicates/KingTrap.h"
#include "problems/Problem.h"
#include "board/MaterialCounts.h"
#include "problems/WorkArea.h"

using namespace testboards;

namespace {

std::string ThrownBy(const std::function<void()>& call) {
  try {
    call();
  } catch (const ChessException& e) {
    EXPECT_STREQ(e.what(), e.m_strMessage.c_str());
    return e.m_strMessage;
  }
  return "";
}

TEST(Validation, IllegalPositionsGiveTheirMessages) {
  struct Case {
    const char* fen;
    int plies;
    const char* message;
  } cases[] = {
      {"P3k3/8/8/8/8/8/8/4K3", 1, "Pawns cannot occupy 1st nor 8th line of the chessboard."},
      {"4k3/8/8/8/8/8/8/4K1p1", 1, "Pawns cannot occupy 1st nor 8th line of the chessboard."},
      {"P7/8/8/8/8/8/8/8", 1, "Pawns cannot occupy 1st nor 8th line of the chessboard."},  // before the kings
      {"4k3/8/8/8/8/8/8/8", 1, "Illegal number of kings."},
      {"4k3/8/8/8/8/8/8/K3K3", 1, "Illegal number of kings."},
      {"4k2k/8/8/8/8/8/8/4K3", 1, "Illegal number of kings."},
      {"8/8/8/8/8/8/8/8", 1, "Illegal number of kings."},
      {"4k3/8/8/8/8/8/8/4q3", 1, "Illegal number of kings."},
      {"4k3/8/8/8/4R3/8/8/4K2r", 1, "Both kings attacked."},
      {"8/8/8/3kK3/8/8/8/8", 1, "Both kings attacked."},
      {"4k3/8/8/8/8/8/8/K3R3", 1, "Black king cannot be checked in the mate task starting postition."},
      {"4k3/8/8/8/8/8/8/K3R3", 3, "Black king cannot be checked in the mate task starting postition."},
      {"4k3/8/8/8/8/8/3p4/4K3", 2, "White king cannot be checked in the mate-defence task starting postition."},
      {"4k3/8/8/8/1b6/8/8/4K3", 4, "White king cannot be checked in the mate-defence task starting postition."},
  };
  for (const Case& c : cases) {
    for (bool reset : {true, false}) {
      TChessboard b = RawBoard(c.fen);
      EXPECT_EQ(ThrownBy([&] { SetUpStartPosition(&b, static_cast<uint16_t>(c.plies), reset); }), c.message) << c.fen;
    }
  }
  // The side to move may stand in check.
  TChessboard whiteInCheck = RawBoard("4k3/8/8/8/8/8/8/r3K3");
  EXPECT_EQ(ThrownBy([&] { SetUpStartPosition(&whiteInCheck, 3, true); }), "");
  TChessboard blackInCheck = RawBoard("4k3/8/8/8/8/8/8/K3R3");
  EXPECT_EQ(ThrownBy([&] { SetUpStartPosition(&blackInCheck, 2, true); }), "");
}

// A side has at most 16 units, of them at most 8 pawns; promoted pieces count as units.
TEST(Validation, MoreMenThanASideStartsWithAreRefused) {
  const struct {
    const char* fen;
    const char* message;  // empty: legal
  } cases[] = {
      {"k7/pppppppp/pppppppp/p7/8/8/8/K7", "Illegal number of black pawns (more than 8)."},
      {"k7/pppppppp/p7/8/8/8/8/K7", "Illegal number of black pawns (more than 8)."},
      {"k7/8/8/8/8/P7/PPPPPPPP/K7", "Illegal number of white pawns (more than 8)."},
      {"k7/8/8/8/3Q4/QQQQQQQQ/PPPPPPPP/K7", "Illegal number of white units (more than 16)."},
      {"k6K/nnnnnnnn/bbbbbbbb/8/8/8/8/8", "Illegal number of black units (more than 16)."},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", ""},
      {"k7/pp6/8/8/8/QQQQQQQ1/PPPPPPPP/K7", ""},
      {"k6K/nnnnnnnn/bbbbbbb1/8/8/8/8/8", ""},
  };
  for (const auto& c : cases) {
    TChessboard b = RawBoard(c.fen);
    EXPECT_EQ(ThrownBy([&] { ValidatePosition(&b, true); }), c.message) << c.fen;
    EXPECT_EQ(CheckPositionValid(&b, true), *c.message == 0) << c.fen;
    TChessboard root = RawBoard(c.fen);
    EXPECT_EQ(ThrownBy([&] { SetUpStartPosition(&root, 3, true); }), c.message) << c.fen;
  }
}

TEST(Validation, UnknownPieceCodesAreRefused) {
  for (PieceCode bad : {PieceCode{0x01}, PieceCode{0x20}, PieceCode{0x43}, PieceCode{0x62}, PieceCode{0xC1}, PieceCode{0x80},
                        PieceCode{0x40}, PieceCode{0xFF}, PieceCode{0xA3}, PieceCode{0x5C}}) {
    TChessboard b = RawBoard("4k3/8/8/8/8/8/8/4K3");
    b.m_aBoard[Sq("d4")] = bad;
    char expected[64];
    std::snprintf(expected, sizeof expected, "Invalid piece code 0x%02X on square d4.", bad);
    EXPECT_EQ(ThrownBy([&] { ValidatePosition(&b, true); }), expected);
    EXPECT_FALSE(CheckPositionValid(&b, true));
    EXPECT_FALSE(CheckPositionValidKeepingCaptureLog(&b, true));
    EXPECT_EQ(ThrownBy([&] { SetUpStartPosition(&b, 1, true); }), expected);
  }
}

TEST(Validation, MarkedBlackPawnCountsAsBlackPawn) {
  TChessboard b = RawBoard("4k3/8/8/8/8/8/8/4K3");
  b.m_aBoard[Sq("d4")] = BlackPawnMarked;
  EXPECT_EQ(ThrownBy([&] { ValidatePosition(&b, true); }), "");
  EXPECT_EQ(b.m_aCounts[CntBlackPawns], 1);
}

TEST(Validation, DerivedFieldsMatchTheBoard) {
  std::mt19937 rng(4242);
  std::vector<TChessboard> boards;
  for (const char* f : FenTable()) boards.push_back(RawBoard(f));
  for (int i = 0; i < 300; ++i) boards.push_back(RandomBoard(rng));
  for (TChessboard b : boards) {
    b.m_nWhiteCheck = b.m_nBlackCheck = 200;
    const bool valid = CheckPositionValid(&b, false);
    TChessboard expected = b;
    DeriveFields(&expected);
    EXPECT_EQ(std::memcmp(b.m_aCounts, expected.m_aCounts, sizeof b.m_aCounts), 0);
    EXPECT_EQ(b.WhiteKingSquare(), expected.WhiteKingSquare());
    EXPECT_EQ(b.BlackKingSquare(), expected.BlackKingSquare());
    EXPECT_EQ(b.m_aTracked[TrkValid], expected.m_aTracked[TrkValid]);
    if (b.m_aTracked[TrkValid]) {
      EXPECT_EQ(std::memcmp(b.m_aTracked, expected.m_aTracked, sizeof b.m_aTracked), 0);
    }
    // Check squares: 255, the single checker, or 64.
    const auto checker = [&](int king, bool byWhite) {
      int n = 0, at = NoSquare;
      for (int s = 0; s < 64; ++s)
        if (b.m_aBoard[s] != Empty && IsWhitePiece(b.m_aBoard[s]) == byWhite && OracleAttacks(b.m_aBoard, s, king)) ++n, at = s;
      return n == 0 ? NoSquare : n == 1 ? at : DoubleCheck;
    };
    EXPECT_EQ(b.m_nBlackCheck, checker(b.BlackKingSquare(), true));
    EXPECT_EQ(b.m_nWhiteCheck, checker(b.WhiteKingSquare(), false));
    EXPECT_EQ(valid, b.m_nBlackCheck == NoSquare || b.m_nWhiteCheck == NoSquare);
  }
}

TEST(Validation, TrackedBishopsAndFlags) {
  TChessboard light = RawBoard("4k3/8/8/8/8/8/8/4KB1B");  // f1 and h1 are both light
  ValidatePosition(&light, true);
  EXPECT_EQ(light.m_aTracked[TrkValid], 0);
  TChessboard mixed = RawBoard("4k3/8/8/8/8/8/8/2B1KB2");
  ValidatePosition(&mixed, true);
  EXPECT_EQ(mixed.m_aTracked[TrkValid], 1);
  EXPECT_EQ(mixed.m_aTracked[TrkBishop1], Sq("c1"));
  EXPECT_EQ(mixed.m_aTracked[TrkBishop2], Sq("f1"));
  TChessboard full = RawBoard("4k3/8/8/8/8/8/3N1N2/R1BQKB1R");
  ValidatePosition(&full, true);
  EXPECT_EQ(full.m_aTracked[TrkValid], 1);
  EXPECT_EQ(full.m_aTracked[TrkRook1], Sq("a1"));
  EXPECT_EQ(full.m_aTracked[TrkRook2], Sq("h1"));
  EXPECT_EQ(full.m_aTracked[TrkQueen], Sq("d1"));
  EXPECT_EQ(full.m_aTracked[TrkKnight1], Sq("d2"));
  EXPECT_EQ(full.m_aTracked[TrkKnight2], Sq("f2"));
  TChessboard twoQueens = RawBoard("4k3/8/8/8/8/8/8/Q3K2Q");
  ValidatePosition(&twoQueens, true);
  EXPECT_EQ(twoQueens.m_aTracked[TrkValid], 0);

  // Flags: cleared on request; the capture log kept only with a parent in the keeping form.
  TChessboard parent = RawBoard("4k3/8/8/8/8/8/8/4K3");
  TChessboard b = RawBoard("4k3/8/8/8/8/8/8/4K3");
  b.m_shFlags = 0x1234;
  b.m_nHeur = 77;
  b.m_nOneColourPlay = 0xFF;
  ValidatePositionKeepingCaptureLog(&b, false);
  EXPECT_EQ(b.m_nOneColourPlay, 0xC3);
  EXPECT_EQ(b.m_shFlags, 0x1234);
  b.m_pParent = &parent;
  b.m_nOneColourPlay = 0xFF;
  ValidatePositionKeepingCaptureLog(&b, true);
  EXPECT_EQ(b.m_nOneColourPlay, 0xFF);
  EXPECT_EQ(b.m_shFlags, 0);
  EXPECT_EQ(b.m_nHeur, 0u);
  ValidatePosition(&b, false);
  EXPECT_EQ(b.m_nOneColourPlay, 0xC3);

  // Both kings attacked: the fields are filled before the throw.
  TChessboard both = RawBoard("4k3/8/8/8/4R3/8/8/4K2r");
  EXPECT_FALSE(CheckPositionValid(&both, true));
  EXPECT_EQ(both.m_nBlackCheck, Sq("e4"));
  EXPECT_EQ(both.m_nWhiteCheck, Sq("h1"));
  EXPECT_EQ(both.m_aCounts[CntWhiteRooks], 1);
  TChessboard oneInCheck = RawBoard("4k3/8/8/8/8/8/8/K3R3");
  EXPECT_TRUE(CheckPositionValid(&oneInCheck, true));
}

TEST(SetUp, CountersAndStartMaterial) {
  TChessProblem problem;
  problem.m_nSearchCounters.m_nFirst = 5;
  problem.m_nSearchCounters.m_nSecond = 6;
  problem.m_nSearchCounters.m_nThird = 7;
  TChessboard b = RawBoard("r3k3/pp1q4/8/8/8/8/PPP5/R3K1N1");
  b.m_pProblem = &problem;
  SetUpStartPosition(&b, 5, true);
  EXPECT_EQ(b.m_shPliesLeft, 5);
  EXPECT_EQ(b.m_shPliesAtRoot, 5);
  EXPECT_EQ(problem.m_nSearchCounters.m_nFirst, 0u);
  EXPECT_EQ(problem.m_nSearchCounters.m_nSecond, 0u);
  EXPECT_EQ(problem.m_nSearchCounters.m_nThird, 0u);
  // Figures 6 (kings included), pawns 5, white figures 3, white pawns 3, black figures 3,
  // black pawns 2, units 11, white units 6, black units 5, black queens 1.
  const uint8_t expected[10] = {6, 5, 3, 3, 3, 2, 11, 6, 5, 1};
  EXPECT_EQ(std::memcmp(problem.m_aStartMaterial, expected, 10), 0);

  // Counting another position's units; the black queens are the board's own.
  TChessboard other = RawBoard("4k3/8/8/8/8/8/8/4K3");
  SetUpStartPosition(&b, 5, true, &other);
  const uint8_t fromOther[10] = {2, 0, 1, 0, 1, 0, 2, 1, 1, 1};
  EXPECT_EQ(std::memcmp(problem.m_aStartMaterial, fromOther, 10), 0);

  uint8_t f, p, wf, wp;
  CountUnits(&b, &f, &p, &wf, &wp);
  EXPECT_EQ(f, 6);
  EXPECT_EQ(p, 5);
  EXPECT_EQ(wf, 3);
  EXPECT_EQ(wp, 3);
}

TEST(SetUp, WithoutAProblem) {
  TChessboard b = RawBoard("4k3/8/8/8/8/8/8/4K3");
  b.m_pProblem = nullptr;
  EXPECT_EQ(ThrownBy([&] { SetUpStartPosition(&b, 3, true); }), "");
  EXPECT_EQ(b.m_shPliesAtRoot, 3);
  EXPECT_EQ(b.WhiteKingSquare(), Sq("e1"));
}

TEST(Validation, String2Square) {
  EXPECT_EQ(String2Square("e4"), 28);
  EXPECT_EQ(String2Square("E4"), 28);
  EXPECT_EQ(String2Square("h8 and more"), 63);
  for (const char* bad : {"i1", "a9", "", "e", "4e", "a0"}) EXPECT_EQ(ThrownBy([&] { String2Square(bad); }), std::string("Error in String2Square() ") + bad);
}

// A line of positions built by hand: each child copies its parent, moves a piece and records
// the move; check squares come from validation.
struct Line {
  std::vector<std::unique_ptr<TChessboard>> positions;
  explicit Line(const char* fen, uint16_t plies) {
    auto root = std::make_unique<TChessboard>(RawBoard(fen));
    SetUpStartPosition(root.get(), plies, true);
    positions.push_back(std::move(root));
  }
  TChessboard* Last() { return positions.back().get(); }
  Line& Move(const char* from, const char* to, PieceCode promoted = Empty) {
    auto child = std::make_unique<TChessboard>(*Last());
    child->m_pParent = Last();
    const PieceCode piece = promoted ? promoted : child->m_aBoard[Sq(from)];
    child->m_aBoard[Sq(from)] = Empty;
    child->m_aBoard[Sq(to)] = piece;
    child->m_LastMove = MakeMove(Sq(from), Sq(to));
    child->m_shPliesLeft = static_cast<uint16_t>(child->m_shPliesLeft - 1);
    CheckPositionValid(child.get(), false);
    positions.push_back(std::move(child));
    return *this;
  }
};

TEST(LineHistory, Repetition) {
  // Nh6xf7+ Kg8 Nf7-h6+ Kh8: the start position again, less the black pawn.
  Line cycle("7k/5p2/7N/8/8/8/8/K7", 21);
  cycle.Move("h6", "f7").Move("h8", "g8").Move("f7", "h6").Move("g8", "h8");
  EXPECT_TRUE(IsRepetition(cycle.Last(), 2));
  EXPECT_TRUE(IsRepetition(cycle.Last(), 1));
  EXPECT_FALSE(IsRepetition(cycle.Last(), 3));  // not enough plies behind
  // Without the capture the same cycle does not count.
  Line noCapture("7k/8/7N/8/8/8/8/K7", 21);
  noCapture.Move("h6", "f7").Move("h8", "g8").Move("f7", "h6").Move("g8", "h8");
  EXPECT_FALSE(IsRepetition(noCapture.Last(), 2));
  // Quiet white moves without check back to the start: no repetition.
  Line quiet("7k/5p2/8/8/8/8/8/K5N1", 21);
  quiet.Move("g1", "f3").Move("h8", "g8").Move("f3", "g1").Move("g8", "h8");
  EXPECT_FALSE(IsRepetition(quiet.Last(), 2));
}

TEST(LineHistory, PromotedBlackPiece) {
  Line line("7k/8/8/8/8/8/p7/4K3", 21);
  line.Move("e1", "f1").Move("a2", "a1", BN).Move("f1", "e1").Move("a1", "b3");
  EXPECT_TRUE(IsPromotedBlackPiece(line.Last(), Sq("b3")));
  EXPECT_FALSE(IsPromotedBlackPiece(line.Last(), Sq("h8")));
  // A piece that was on the board from the start.
  Line plain("7k/8/8/8/8/8/n7/4K3", 21);
  plain.Move("e1", "f1").Move("a2", "c1").Move("f1", "e1").Move("c1", "b3");
  EXPECT_FALSE(IsPromotedBlackPiece(plain.Last(), Sq("b3")));
  // At the root only when the line is followed beyond it.
  TChessProblem problem;
  TChessboard* root = line.positions[0].get();
  root->m_pProblem = &problem;
  EXPECT_FALSE(IsPromotedBlackPiece(root, Sq("a2")));
}

TEST(LineHistory, BlackKingStepsIntoTrap) {
  // Kg7-h8 Ke6-f7: the king left an inner square for the corner and has no flight; Black has
  // one bishop on a dark square against White's light-squared bishop.
  const auto run = [](const char* fen, bool fallback) {
    Line line(fen, 20);
    line.Move("g7", "h8").Move("e6", "f7");
    auto area = std::make_unique<TSolverWorkArea>(line.positions[0].get());
    area->m_bHeurFallback = fallback ? 1 : 0;
    line.Last()->m_pWorkArea = area.get();
    const TChessboard before = *line.Last();
    const bool answer = DidBlackKingStepIntoTrap(line.Last());
    EXPECT_EQ(std::memcmp(&before, line.Last(), sizeof before), 0);
    line.Last()->m_pWorkArea = nullptr;
    return answer;
  };
  EXPECT_TRUE(run("8/6k1/4K1P1/8/8/8/8/bB6", true));
  EXPECT_FALSE(run("8/6k1/4K1P1/8/8/8/8/bB6", false));
  EXPECT_FALSE(run("8/6k1/4K1P1/8/8/8/8/b1B5", true));   // bishops on one colour
  EXPECT_FALSE(run("8/6k1/4K1P1/8/8/8/8/bn6", true));    // a black knight
  EXPECT_FALSE(run("8/6k1/4K3/8/8/8/B7/b7", true));      // h7 is a flight
}

}  // namespace
