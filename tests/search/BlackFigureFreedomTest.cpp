// Freedom of a single black man: table rows of the edge cases, and the stalemate after the
// removal of a man against a generate-and-filter count on a board set up without him.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "board/Perft.h"
#include "search/predicates/BlackFigureFreedom.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

int F(const char* s) { return FileOf(Sq(s)); }
int R(const char* s) { return RankOf(Sq(s)); }

TEST(BlackFigureFreedom, StepOutRows) {
  postable::RunTable("CanBlackFigureStepOut",
                     {{"rn5k/p7/8/8/8/8/8/K7 w - - 0 1", "", {Sq("a8")}, 0},
                      {"rN5k/p7/8/8/8/8/8/K7 w - - 0 1", "", {Sq("a8")}, 1},  // a white man on b8
                      {"rn5k/p7/8/8/8/8/8/K7 w - - 0 1", "", {Sq("b8")}, 1},  // the knight jumps
                      {"7k/8/8/2ppp3/2pqp3/2ppp3/8/K7 w - - 0 1", "", {Sq("d4")}, 0},
                      {"7k/8/8/2ppp3/2pqP3/2ppp3/8/K7 w - - 0 1", "", {Sq("d4")}, 1},
                      {"7k/8/8/2p1p3/3b4/2p1p3/8/K7 w - - 0 1", "", {Sq("d4")}, 0},  // a bishop ignores the free files
                      {"7k/8/8/8/8/3p4/8/K7 w - - 0 1", "", {Sq("d3")}, 0},           // pawns and kings: false
                      {"7k/8/8/8/8/3p4/8/K7 w - - 0 1", "", {Sq("h8")}, 0}},
                     [](TChessboard* p, const TCase& c) { return int(CanBlackFigureStepOut(p, uint8_t(c.Arg(0)))); });
}

TEST(BlackFigureFreedom, SafeStepRows) {
  postable::RunTable("IsBlackMoveToSquareSafe",
                     {{"4k3/8/8/8/8/2n5/8/K7 w - - 0 1", "", {Sq("c3"), Sq("d5")}, 1},
                      {"4k3/8/8/8/8/2n5/8/K2R4 w - - 0 1", "", {Sq("c3"), Sq("d5")}, 0},  // the rook takes
                      {"4k3/5b2/8/8/8/2n5/8/K2R4 w - - 0 1", "", {Sq("c3"), Sq("d5")}, 1},  // defended by the bishop
                      // The knight itself does not count as the defender of its target.
                      {"4k3/8/8/8/8/2n5/8/KR6 w - - 0 1", "", {Sq("c3"), Sq("b5")}, 0},
                      // A pinned knight: false for every target, also an unattacked one.
                      {"4k3/8/8/8/4n3/8/8/K3R3 w - - 0 1", "", {Sq("e4"), Sq("c5")}, 0},
                      {"4k3/8/8/8/4n3/8/8/K3R3 w - - 0 1", "", {Sq("e4"), Sq("f6")}, 0},
                      // Only the white king attacks: kings are not taken into account.
                      {"4k3/8/8/8/8/2n5/8/2K5 w - - 0 1", "", {Sq("c3"), Sq("b1")}, 1}},
                     [](TChessboard* p, const TCase& c) { return int(IsBlackMoveToSquareSafe(p, uint8_t(c.Arg(0)), uint8_t(c.Arg(1)))); });
}

TEST(BlackFigureFreedom, RoomRows) {
  postable::RunTable("HasBlackRookRoom",
                     {{"rn5k/p7/8/8/8/8/8/K7 w - - 0 1", "", {F("a8"), R("a8")}, 0},
                      {"rn5k/1p6/p7/8/8/8/8/K7 w - - 0 1", "", {F("a8"), R("a8")}, 0},  // a7 leads nowhere
                      {"rn5k/8/p7/8/8/8/8/K7 w - - 0 1", "", {F("a8"), R("a8")}, 1},
                      // Pinned on the e-file: only steps along the file, and both lead on.
                      {"4k3/8/8/8/4r3/8/8/K3R3 w - - 0 1", "", {F("e4"), R("e4")}, 1}},
                     [](TChessboard* p, const TCase& c) { return int(HasBlackRookRoom(p, c.Arg(0), c.Arg(1))); });
  postable::RunTable("HasBlackBishopRoom",
                     {{"7k/8/8/2p1p3/3b4/2p1p3/8/K7 w - - 0 1", "", {F("d4"), R("d4")}, 0},
                      {"7k/8/8/2p5/3b4/2p1p3/8/K7 w - - 0 1", "", {F("d4"), R("d4")}, 1},
                      // Pinned by the rook on the file: no diagonal step is allowed.
                      {"4k3/8/8/8/4b3/8/8/K3R3 w - - 0 1", "", {F("e4"), R("e4")}, 0}},
                     [](TChessboard* p, const TCase& c) { return int(HasBlackBishopRoom(p, c.Arg(0), c.Arg(1))); });
  postable::RunTable("HasBlackQueenRoom",
                     {// The only free neighbour b7 leads nowhere further.
                      {"qnn4k/pNp5/ppp5/8/8/8/8/K7 w - - 0 1", "", {F("a8"), R("a8")}, 0},
                      {"qnn4k/p1p5/ppp5/8/8/8/8/K7 w - - 0 1", "", {F("a8"), R("a8")}, 0},
                      {"qnn4k/p1p5/p1p5/8/8/8/8/K7 w - - 0 1", "", {F("a8"), R("a8")}, 1},  // b7 then b6
                      {"7k/8/8/2ppp3/2pqp3/2ppp3/8/K7 w - - 0 1", "", {F("d4"), R("d4")}, 0}},
                     [](TChessboard* p, const TCase& c) { return int(HasBlackQueenRoom(p, c.Arg(0), c.Arg(1))); });
}

TEST(BlackFigureFreedom, SafeMoveRows) {
  postable::RunTable("HasBlackManSafeMovePawnsExempt",
                     {// The knight's every move is taken by the queen or the rook, or walks into mate.
                      {"7k/5Q2/8/8/8/8/8/n5RK b - - 0 1", "", {Sq("a1")}, 0},
                      {"7k/8/8/8/8/8/8/n6K b - - 0 1", "", {Sq("a1")}, 1},
                      // The pawn steps into capture: pawns are exempt from the loss tests.
                      {"7k/8/8/8/4p3/8/3P1P2/K7 b - - 0 1", "", {Sq("e4")}, 1},
                      {"7k/6p1/6K1/8/8/8/8/1Q6 b - - 0 1", "", {Sq("g7")}, 0},  // a blocked pawn
                      {"7k/8/8/8/8/8/8/K7 b - - 0 1", "", {Sq("e4")}, 0}},  // an empty square
                     [](TChessboard* p, const TCase& c) { return int(HasBlackManSafeMovePawnsExempt(p, uint8_t(c.Arg(0)))); });
}

TEST(BlackFigureFreedom, RemovalRows) {
  postable::RunTable("WouldRemovalStalemateBlack",
                     {// Without the pawn the king on a8 has no move left (after White's pass).
                      {"k7/p7/1Q6/8/8/8/8/7K w - - 0 1", "", {Sq("a7")}, 1},
                      {"k7/p7/2K5/8/8/8/8/2Q5 b - - 0 1", "", {Sq("a7")}, 0},  // a7 becomes a flight
                      {"k7/P7/1K6/8/8/8/8/8 b - - 0 1", "", {Sq("a7")}, 0},
                      {"k7/8/1K6/4B3/8/7p/8/8 b - - 0 1", "", {Sq("h3")}, 1},  // the last free man goes
                      {"k7/8/1K6/4B3/8/7p/8/8 w - - 0 1", "", {Sq("h3")}, 1},
                      {"k7/8/1K6/4B3/8/7p/8/r7 b - - 0 1", "a1b1", {Sq("h3")}, 0},  // White in check
                      // Removing the checker lifts the check: a stalemate remains.
                      {"k7/8/1K6/4B3/8/8/8/R7 b - - 0 1", "", {Sq("a1")}, 1},
                      {"k7/8/1K6/4B3/8/8/8/R7 b - - 0 1", "", {Sq("e5")}, 0},  // still in check
                      {"k7/8/1K6/4B3/8/7p/8/8 b - - 0 1", "", {Sq("a8")}, 0}},  // the king: false
                     [](TChessboard* p, const TCase& c) { return int(WouldRemovalStalemateBlack(p, uint8_t(c.Arg(0)))); });
}

char LetterOf(PieceCode c) {
  static const char* const white = "KPBRQN", *const black = "kpbrqn";
  const PieceCode kinds[] = {KindKing, KindPawn, KindBishop, KindRook, KindQueen, KindKnight};
  for (int i = 0; i < 6; ++i)
    if (KindOf(c) == kinds[i]) return IsWhitePiece(c) ? white[i] : black[i];
  return '.';
}

// Black stalemated on the board without the man, Black to move; -1 when that board is no
// legal position with Black to move (the white king attacked).
int OracleRemovalStalemate(const TChessboard* p, uint8_t square) {
  std::string board(64, '.');
  for (int s = 0; s < 64; ++s)
    if (s != square && p->m_aBoard[s] != Empty) board[s] = LetterOf(p->m_aBoard[s]);
  try {
    auto root = perftboards::MakeRoot(testboards::FenPlacementOf(board) + " b - - 0 1", 4);
    TChessboard* b = &root->board;
    const int wk = testboards::KingSquareOf(b->m_aBoard, true);
    if (wk < 0 || testboards::OracleAttackedBy(b->m_aBoard, wk, false)) return -1;
    const int bk = testboards::KingSquareOf(b->m_aBoard, false);
    if (bk < 0 || testboards::OracleAttackedBy(b->m_aBoard, bk, true)) return 0;
    TMove moves[LegalMoveCapacity];
    return GenerateLegalMovesByGenerators(b, moves) == 0 ? 1 : 0;
  } catch (const std::exception&) {
    return -1;
  }
}

TEST(BlackFigureFreedom, RemovalStalemateEqualsGenerateAndFilter) {
  int compared = 0;
  postable::ForEachPlayoutPosition(715, 2500, [&](TChessboard* p) {
    // An en passant capture of Black's would not survive the set-up board.
    const bool enPassant = !p->WhiteToMove() && KindOf(p->m_aBoard[p->m_LastMove.to]) == KindPawn &&
                           std::abs(int(p->m_LastMove.to) - int(p->m_LastMove.from)) == 16;
    if (enPassant) return;
    const int wk = testboards::KingSquareOf(p->m_aBoard, true);
    for (uint8_t s = 0; s < 64; ++s) {
      const PieceCode c = p->m_aBoard[s];
      if (c == Empty || KindOf(c) == KindKing) continue;
      int expected = OracleRemovalStalemate(p, s);
      if (expected < 0) {
        // Black could not be to move on that board: White to move in check, or an illegal board.
        if (!p->WhiteToMove()) continue;
        PieceCode raw[64];
        std::memcpy(raw, p->m_aBoard, 64);
        raw[s] = Empty;
        if (!testboards::OracleAttackedBy(raw, wk, false)) continue;
        expected = 0;
      } else if (p->WhiteToMove()) {
        PieceCode raw[64];
        std::memcpy(raw, p->m_aBoard, 64);
        raw[s] = Empty;
        if (testboards::OracleAttackedBy(raw, wk, false)) expected = 0;
      }
      const bool got = postable::Unchanged(p, "WouldRemovalStalemateBlack", [&] { return WouldRemovalStalemateBlack(p, s); });
      EXPECT_EQ(int(got), expected) << "square " << int(s);
      ++compared;
    }
  });
  EXPECT_GT(compared, 20000);  // the stalemates themselves come from the rows
}

}  // namespace
