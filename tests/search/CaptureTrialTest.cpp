#include <gtest/gtest.h>

#include <cstring>

#include "search/predicates/CaptureTests.h"
#include "board/TempMove.h"
#include "search/moves/Trials.h"
#include "tests/board/PerftBoards.h"

namespace {

using perftboards::Coord;
using perftboards::MakeRoot;
using perftboards::PlayLine;
using testboards::Sq;

bool Same(const TChessboard& a, const TChessboard& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(TempMoveTest, ApplyAndUndoRestoreTheRecord) {
  auto root = MakeRoot("4k3/8/2n5/8/8/8/8/R1R1K3 w - -", 3);
  TChessboard* p = &root->board;
  ASSERT_EQ(p->m_aTracked[TrkValid], 1);
  const TChessboard before = *p;
  TTempMove move;
  // The first tracked rook captures: the tracked entries change while the move is in force.
  TTempMove::Apply(&move, p, Sq("c1"), Sq("c6"), 0);
  EXPECT_EQ(p->m_aBoard[Sq("c6")], WR);
  EXPECT_EQ(p->m_aCounts[CntBlackKnights], 0);
  EXPECT_EQ(p->m_aCounts[CntWhiteRooks], 2);
  TTempMove::Undo(&move);
  EXPECT_TRUE(Same(before, *p));
  // A pawn reaching h8 with kind 0 becomes a queen.
  auto promo = MakeRoot("4k2r/6P1/8/8/8/8/8/4K3 w - -", 3);
  p = &promo->board;
  const TChessboard beforePromotion = *p;
  TTempMove::Apply(&move, p, Sq("g7"), Sq("h8"), 0);
  EXPECT_EQ(p->m_aBoard[Sq("h8")], WQ);
  EXPECT_EQ(p->m_aCounts[CntWhiteQueens], 1);
  EXPECT_EQ(p->m_aCounts[CntWhitePawns], 0);
  TTempMove::Undo(&move);
  EXPECT_TRUE(Same(beforePromotion, *p));
}

TEST(TempMoveTest, LiftedPieces) {
  auto root = MakeRoot("4k3/8/8/8/8/8/8/1N2K1N1 w - -", 3);
  TChessboard* p = &root->board;
  const TChessboard before = *p;
  TLiftedPiece king, knight;
  LiftPiece(&king, p, Sq("e1"));
  EXPECT_EQ(p->m_aBoard[Sq("e1")], Empty);
  EXPECT_EQ(p->WhiteKingSquare(), Sq("e1"));
  // Lifting the first tracked knight moves the second into the first entry.
  LiftPiece(&knight, p, Sq("b1"));
  EXPECT_EQ(p->m_aTracked[TrkKnight1], Sq("g1"));
  EXPECT_EQ(p->m_aCounts[CntWhiteKnights], 1);
  RestoreLiftedPiece(&knight);
  RestoreLiftedPiece(&king);
  EXPECT_TRUE(Same(before, *p));
}

TEST(CaptureTest, CaptureRulesWithLiftedPieces) {
  // White in check from a knight: only the king's capture of an unprotected piece next to it counts.
  auto check = MakeRoot("4k3/8/8/8/8/3n4/8/R3Kn2 w - -", 3);
  ASSERT_EQ(check->board.m_nWhiteCheck, Sq("d3"));
  EXPECT_TRUE(CanWhiteCaptureOnWithout(&check->board, 5, 0, Sq("h8")));
  EXPECT_FALSE(CanWhiteCaptureOnWithout(&check->board, 0, 7, Sq("h8")));
  EXPECT_FALSE(WhiteCanCaptureOn(&check->board, 3, 2));  // nothing reaches the knight
  // Lifting a black rook between a white rook and the black king puts Black in check.
  auto lift = MakeRoot("4k3/8/4r3/8/1n6/8/8/K3R3 b - -", 2);
  TChessboard* p = &lift->board;
  const TChessboard before = *p;
  // The knight b4 could take on a2 unless Black is in check from e1 once e6 is lifted.
  EXPECT_FALSE(CanBlackCaptureOnWithout(p, 0, 1, Sq("e6")));
  EXPECT_TRUE(CanBlackCaptureOnWithout(p, 0, 1, Sq("h1")));
  EXPECT_TRUE(Same(before, *p));
  // A double-stepped white pawn counts for Black without a parent (root e.p. square).
  auto ep = MakeRoot("4k3/8/8/8/3Pp3/8/8/4K3 b - d3", 2);
  EXPECT_TRUE(CanBlackCaptureOnWithout(&ep->board, 3, 3, Sq("h8")));
}

TEST(CaptureTest, PieceCapturesAndSafety) {
  // A pinned bishop takes the pinning bishop, not off the diagonal.
  auto pin = MakeRoot("4k3/8/8/8/1b6/8/3B1n2/4K3 w - -", 3);
  EXPECT_TRUE(CanPieceCaptureOn(&pin->board, Sq("b4"), Sq("d2")));
  EXPECT_FALSE(CanPieceCaptureOn(&pin->board, Sq("f4"), Sq("d2")));
  // The king takes an unprotected piece next to it even in check from elsewhere.
  auto king = MakeRoot("4k3/8/8/8/8/8/3n4/4K2r w - -", 3);
  EXPECT_TRUE(CanWhiteCaptureOnSafely(&king->board, 3, 1));
  // One rook against a knight next to the black king: not safe; with a second rook behind: safe.
  auto one = MakeRoot("4k3/4n3/8/8/8/8/8/K3R3 w - -", 3);
  EXPECT_FALSE(CanWhiteCaptureOnSafely(&one->board, 4, 6));
  auto two = MakeRoot("4k3/4n3/8/8/8/8/4R3/K3R3 w - -", 3);
  EXPECT_TRUE(CanWhiteCaptureOnSafely(&two->board, 4, 6));
}

TEST(CaptureTest, ImmobileBlackPieces) {
  auto root = MakeRoot("rn2k3/p3p3/4P3/8/8/8/8/4K3 w - -", 3);
  EXPECT_TRUE(IsBlackPieceImmobile(&root->board, 0, 7));
  EXPECT_TRUE(IsBlackPieceImmobile(&root->board, 4, 6));
  auto capture = MakeRoot("rn2k3/p3p3/3BP3/8/8/8/8/4K3 w - -", 3);
  EXPECT_FALSE(IsBlackPieceImmobile(&capture->board, 4, 6));
  // A neighbouring black rook with an empty square of its own frees the first one.
  auto rooks = MakeRoot("rr2k3/p7/8/8/8/8/8/4K3 w - -", 3);
  EXPECT_FALSE(IsBlackPieceImmobile(&rooks->board, 0, 7));
  EXPECT_TRUE(IsBlackPieceImmobileShallow(&rooks->board, 0, 7));
}

TEST(TrialTest, CheckStatusAfterTheMoveAndRestoration) {
  // A rook moving along the black king's file away from it checks alone, from its new square.
  auto root = MakeRoot("4k3/8/8/4R3/8/8/8/K7 b - -", 2);
  TChessboard* p = &root->board;
  const TChessboard before = *p;
  TChessboard trial = *p;
  PlayTrialMove(&trial, Coord("e5e3"));
  EXPECT_EQ(trial.m_nBlackCheck, Sq("e3"));
  trial = *p;
  PlayTrialMove(&trial, Coord("e5a5"));
  EXPECT_EQ(trial.m_nBlackCheck, NoSquare);
  // Castling with the rook landing on the black king's file gives check.
  auto castle = MakeRoot("5k2/8/8/8/8/8/8/4K2R w K -", 3);
  trial = castle->board;
  PlayTrialMove(&trial, Coord("e1g1"));
  EXPECT_EQ(trial.m_nBlackCheck, Sq("f1"));
  // A pawn promoting with kind 0 is a queen for the question.
  auto promo = MakeRoot("4k3/8/8/8/8/8/p7/4K3 b - -", 2);
  trial = promo->board;
  PlayTrialMove(&trial, Coord("a2a1"));
  EXPECT_EQ(trial.m_aBoard[Sq("a1")], BQ);
  EXPECT_EQ(trial.m_nWhiteCheck, Sq("a1"));
  // Every question leaves the record as it was.
  uint8_t found = 0;
  CanWhiteCaptureAfterBlackMove(p, Sq("e3"), Coord("e5e3"));
  CanMovedPieceBeCaptured(p, Sq("e3"), Coord("e5e3"));
  CanBlackCaptureAfterWhiteMove(p, Sq("e3"), Coord("e5e3"));
  FindBlackAttackerAfterMove(p, 4, 2, &found, Coord("e5e3"));
  IsSquareAttackedByBlackPiecesAfterMove(p, 4, 2, Coord("e5e3"));
  EXPECT_TRUE(Same(before, *p));
}

TEST(TrialTest, EnPassantReplyNeedsBlackToMoveInTheRecord) {
  // White's double step next to a black pawn: the reply e.p. counts with an even ply count only.
  auto even = MakeRoot("4k3/8/8/8/5p2/8/4P3/4K3 b - -", 2);
  EXPECT_TRUE(CanMovedPieceBeCaptured(&even->board, Sq("e4"), Coord("e2e4")));
  auto odd = MakeRoot("4k3/8/8/8/5p2/8/4P3/4K3 w - -", 3);
  EXPECT_FALSE(CanMovedPieceBeCaptured(&odd->board, Sq("e4"), Coord("e2e4")));
  // A discovered check by a pinned white piece counts as check.
  // The knight uncovers the rook b2, itself pinned by the bishop c3: Black is in check and
  // only the king may capture, so the knight on d4 is safe from the bishop.
  auto pinned = MakeRoot("1k6/8/8/1N6/8/2b5/1R6/K7 w - -", 3);
  EXPECT_FALSE(CanBlackCaptureAfterWhiteMove(&pinned->board, Sq("d4"), Coord("b5d4")));
  auto free = MakeRoot("1k6/8/8/1N6/8/2b5/8/K7 w - -", 3);
  EXPECT_TRUE(CanBlackCaptureAfterWhiteMove(&free->board, Sq("d4"), Coord("b5d4")));
}

}  // namespace
