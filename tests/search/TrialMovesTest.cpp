// The in-place trial move, the lifted man, the passes and the black capture rule.
#include <gtest/gtest.h>

#include <stdexcept>

#include "board/MoveGen.h"
#include "search/predicates/TrialMoves.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::Sq;
using postable::TCase;

// 255 none, the attacker's square, or 64 for two attackers of the king of the given colour.
uint8_t RawCheckSquare(const PieceCode* board, bool whiteKing) {
  const int k = testboards::KingSquareOf(board, whiteKing);
  if (k < 0) return NoSquare;
  uint8_t found = NoSquare;
  for (int s = 0; s < 64; ++s) {
    const PieceCode c = board[s];
    if (c == Empty || IsWhitePiece(c) == whiteKing || !testboards::OracleAttacks(board, s, k)) continue;
    found = found == NoSquare ? static_cast<uint8_t>(s) : DoubleCheck;
  }
  return found;
}

TEST(TrialMoves, InPlaceTrialAgreesWithRawBoardAndRestoresOnRandomPlayouts) {
  int trials = 0;
  postable::ForEachPlayoutPosition(77, 2500, [&](TChessboard* p) {
    TMove list[LegalMoveCapacity];
    const int n = GeneratePseudoLegalMoves(p, list);
    TChessboard before;
    std::memcpy(static_cast<void*>(&before), p, sizeof before);
    for (int i = 0; i < n; ++i) {
      const TMove& m = list[i];
      const bool white = IsWhitePiece(p->m_aBoard[m.from]);
      const bool castling = KindOf(p->m_aBoard[m.from]) == KindKing && std::abs(FileOf(m.to) - FileOf(m.from)) == 2;
      const bool enPassant = KindOf(p->m_aBoard[m.from]) == KindPawn && FileOf(m.from) != FileOf(m.to) && p->m_aBoard[m.to] == Empty;
      const int ownKing = white ? p->WhiteKingSquare() : p->BlackKingSquare();
      PieceCode raw[64];
      postable::ApplyToRawBoard(p, m, raw);
      {
        TTrialMoveScope trial(p, m);
        ASSERT_EQ(std::memcmp(p->m_aBoard, raw, 64), 0) << MoveToCoordinates(m);
        const int k = testboards::KingSquareOf(raw, white);
        const bool safe = k < 0 || !testboards::OracleAttackedBy(raw, k, !white);
        // An en-passant capture off every line of its king is legal without a test.
        if (enPassant && !AreOnOneLine(m.from, ownKing))
          EXPECT_TRUE(trial.Legal());
        else
          ASSERT_EQ(trial.Legal(), safe) << MoveToCoordinates(m);
        if (trial.Legal() && !castling) {
          ASSERT_EQ(white ? p->m_nBlackCheck : p->m_nWhiteCheck, RawCheckSquare(raw, !white)) << MoveToCoordinates(m);
          ASSERT_EQ(white ? p->m_nWhiteCheck : p->m_nBlackCheck, NoSquare);
        }
        if (!trial.Legal()) {
          ASSERT_EQ(p->m_nWhiteCheck, before.m_nWhiteCheck);
          ASSERT_EQ(p->m_nBlackCheck, before.m_nBlackCheck);
        }
        for (int c = 0; c < 10; ++c) {
          int count = 0;
          for (int s = 0; s < 64; ++s) count += CounterIndexOf(raw[s]) == c && raw[s] != Empty;
          ASSERT_EQ(p->m_aCounts[c], count) << c;
        }
        ASSERT_EQ(p->m_LastMove.from, m.from);
        ++trials;
      }
      ASSERT_EQ(std::memcmp(&before, p, postable::RecordBytes), 0) << MoveToCoordinates(m);
    }
  });
  EXPECT_GT(trials, 50000);
}

// Plays the row's move in place and reports one field of the result (arg 0 selects it).
int TrialField(TChessboard* p, const TCase& c) {
  TTrialMoveScope trial(p, c.Move());
  switch (c.Arg(0)) {
    case 0: return p->m_aBoard[c.Arg(1)];
    case 1: return p->m_nBlackCheck;
    case 2: return p->m_aTracked[TrkValid] != 0;
    case 3: return p->m_aTracked[TrkRook1];
    case 4: return p->m_nWhiteCheck;
    default: return trial.Legal();
  }
}

TEST(TrialMoves, TrialMoveTable) {
  postable::RunTable("PlayTrialMoveInPlace", {
      {"8/4P3/8/8/8/8/8/k3K3 w - -", "", {0, Sq("e8")}, WQ, "e7e8"},       // flags 0: a queen
      {"8/4P3/8/8/8/8/8/k3K3 w - -", "", {0, Sq("e8")}, WN, "e7e8n"},
      {"4k3/8/8/8/8/8/8/4K2R w K -", "", {0, Sq("f1")}, WR, "e1g1"},
      {"4k3/8/8/8/8/8/8/4K2R w K -", "", {0, Sq("h1")}, Empty, "e1g1"},
      {"r3k3/8/8/8/8/8/8/4K3 b q -", "", {0, Sq("d8")}, BR, "e8c8"},
      {"5k2/8/8/8/8/8/8/4K2R w K -", "", {1}, Sq("f1"), "e1g1"},           // the castled rook checks
      // The knight checks and uncovers the rook: double check.
      {"4k3/8/8/8/4N3/8/8/4R1K1 w - -", "", {1}, DoubleCheck, "e4d6"},
      {"4k3/8/8/8/4N3/8/8/4R1K1 w - -", "", {1}, Sq("e1"), "e4c3"},
      // An illegal trial keeps the check squares of the position before the move.
      {"4k3/8/8/8/8/8/4N3/4K2r w - -", "", {4}, Sq("h1"), "e2c3"},
      {"4k3/8/8/8/8/8/4N3/4K2r w - -", "", {5}, 0, "e2c3"},
      {"4k3/8/8/8/8/8/4N3/4K2r w - -", "", {5}, 1, "e1d2"},
      // A third white rook by promotion clears the tracked flag.
      {"4k3/1P6/8/8/8/8/8/R3K2R w - -", "", {2}, 0, "b7b8r"},
      {"4k3/1P6/8/8/8/8/8/R3K3 w - -", "", {2}, 1, "b7b8r"},
      // The first tracked rook taken while a second stands: the second moves up.
      {"4k3/8/8/8/8/8/8/R3K2R b - -", "", {3}, Sq("h1"), nullptr},
  }, [](TChessboard* p, const TCase& c) {
    if (!c.move) {
      // Black takes a1 by a trial with a black rook dropped onto a8 first.
      TLiftedSquareScope none(p, Sq("a8"));
      p->m_aBoard[Sq("a8")] = BR;
      TTrialMoveScope trial(p, MakeMove(Sq("a8"), Sq("a1")));
      const int slot = p->m_aTracked[TrkRook1];
      return slot;
    }
    return TrialField(p, c);
  });
}

TEST(TrialMoves, EnPassantShortcutTable) {
  // From a square off every line of the white king the capture needs no attack test (the
  // captured pawn cannot have been the only guard of a line through the king in legal play).
  postable::RunTable("PlayTrialMoveInPlace en passant", {
      {"8/3p4/8/4P3/8/8/8/1K5k b - -", "d7d5", {5}, 1, "e5d6"},
      {"8/3p4/8/4P3/8/8/K7/7k b - -", "d7d5", {5}, 1, "e5d6"},
      {"8/3p4/8/K3P2r/8/8/8/7k b - -", "d7d5", {5}, 0, "e5d6"},
      {"8/3p4/8/K3P2r/8/8/8/7k b - -", "d7d5", {0, Sq("d5")}, Empty, "e5d6"},
  }, TrialField);
}

TEST(TrialMoves, ScopesRestoreTheRecordWhenAnUnwindPassesThrough) {
  postable::TTablePosition pos = postable::PositionOf("r3k2r/8/8/3pP3/8/8/8/R3K2R w KQkq d6", nullptr);
  TChessboard* p = pos.position;
  TChessboard before;
  std::memcpy(static_cast<void*>(&before), p, sizeof before);
  for (const char* move : {"e5d6", "e1c1", "a1a8", "e1f1"}) {
    try {
      TTrialMoveScope trial(p, perftboards::Coord(move));
      TLiftedManScope lift(p, Sq("h8"));
      TLiftedSquareScope bare(p, Sq("e8"));
      throw std::runtime_error("unwind");
    } catch (const std::runtime_error&) {
    }
    ASSERT_EQ(std::memcmp(&before, p, postable::RecordBytes), 0) << move;
  }
  {
    TLiftedManScope lift(p, Sq("h1"));
    EXPECT_EQ(p->m_aBoard[Sq("h1")], Empty);
    EXPECT_EQ(p->m_aCounts[CntWhiteRooks], 1);
    EXPECT_EQ(lift.Code(), WR);
  }
  {
    TLiftedSquareScope lift(p, Sq("h1"));
    EXPECT_EQ(p->m_aCounts[CntWhiteRooks], 2);
  }
  EXPECT_EQ(std::memcmp(&before, p, postable::RecordBytes), 0);
}

TEST(TrialMoves, PassesOnChildCopies) {
  {
    postable::TTablePosition pos = postable::PositionOf("4k3/8/8/8/8/8/8/r3K3 w - -", nullptr);
    TChessboard* p = pos.position;
    EXPECT_EQ(PassOnChildCopy(p), nullptr);  // White is in check
    TChessboard* child = PassOnChildCopyInCheck(p);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->m_pParent, p);
    EXPECT_EQ(child->m_shPliesLeft, p->m_shPliesLeft - 1);
    EXPECT_TRUE(child->m_LastMove.IsPass());
    EXPECT_EQ(child->m_LastMove.from, Sq("e1"));
    EXPECT_TRUE(IsCheckModePass(child));
  }
  {
    postable::TTablePosition pos = postable::PositionOf("4k3/8/8/8/8/8/8/R3K3 b - -", nullptr);
    TChessboard* p = pos.position;
    TChessboard* child = PassOnChildCopy(p);
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(child->WhiteToMove());
    EXPECT_EQ(child->m_LastMove.from, Sq("e8"));
    EXPECT_FALSE(IsCheckModePass(child));
    TChessboard* capped = CappedChildCopy(child, 3);
    EXPECT_EQ(capped->m_shPliesLeft, 3);
    EXPECT_EQ(capped->m_pParent, child);
  }
}

TEST(TrialMoves, RelabelledCopySwapsColoursAndRanks) {
  postable::TTablePosition pos = postable::PositionOf("4k3/8/8/8/8/8/P7/R3K3 w - -", nullptr);
  TChessboard copy = *pos.position;
  ASSERT_TRUE(SwapColoursInPlace(&copy));
  EXPECT_EQ(copy.m_aBoard[Sq("a8")], BR);
  EXPECT_EQ(copy.m_aBoard[Sq("a7")], BP);
  EXPECT_EQ(copy.m_aBoard[Sq("e8")], BK);
  EXPECT_EQ(copy.m_aBoard[Sq("e1")], WK);
  EXPECT_EQ(copy.BlackKingSquare(), Sq("e8"));
  EXPECT_EQ(copy.m_aCounts[CntBlackRooks], 1);
  EXPECT_EQ(copy.m_aCounts[CntWhiteRooks], 0);
  MirrorBoardColours(copy.m_aBoard);
  EXPECT_EQ(std::memcmp(copy.m_aBoard, pos.position->m_aBoard, 64), 0);  // twice restores the board
}

TEST(TrialMoves, BlackCaptureRuleTable) {
  postable::RunTable("CanBlackTakeUnitOn", {
      {"8/8/8/8/8/3k4/3Q4/6K1 b - -", "", {Sq("d2")}, 1},     // the king takes the undefended checker
      {"8/8/8/8/8/3k4/3Q4/3R2K1 b - -", "", {Sq("d2")}, 0},   // defended
      {"4k3/8/8/8/8/8/3B4/b3K3 w - -", "", {Sq("d2")}, 0},     // no black man reaches d2
      {"4k3/8/8/8/8/2n5/8/3BK3 w - -", "", {Sq("d1")}, 1},     // a knight takes
      {"4k3/8/8/8/1b6/2n5/8/3BK3 b - -", "", {Sq("d1")}, 1},
      // In check from another man only the king's capture counts.
      {"4k3/8/8/8/8/2n5/8/3BK2R w - -", "h1h8", {Sq("d1")}, 0},
      // A pawn that has just double-stepped is taken en passant.
      {"4k3/8/8/8/3p4/8/4P3/4K3 w - -", "e2e4", {Sq("e4")}, 1},
      {"4k3/8/8/8/3p4/8/4P3/4K3 w - -", "e2e3 e8d8 e3e4", {Sq("e4")}, 0},
  }, [](TChessboard* p, const TCase& c) { return int(CanBlackTakeUnitOn(p, static_cast<uint8_t>(c.Arg(0)))); });
}

}  // namespace
