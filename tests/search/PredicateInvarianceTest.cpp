// Every predicate of the position tests leaves the position byte for byte as it found it,
// whatever it lifts or moves for a moment.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "search/predicates/EnPrise.h"
#include "search/predicates/GuardMoves.h"
#include "board/KingContact.h"
#include "search/predicates/KingMarchStep.h"
#include "search/predicates/KingRoute.h"
#include "search/predicates/OpenLines.h"
#include "search/predicates/PawnChecks.h"
#include "search/predicates/PawnRaces.h"
#include "search/predicates/PawnRun.h"
#include "search/services/RegisterServices.h"
#include "board/SquareSets.h"
#include "problems/WorkArea.h"
#include "tests/board/PositionFixtures.h"

namespace {

std::vector<TChessboard> Positions() {
  std::vector<TChessboard> out;
  std::vector<std::string> fens;
  for (const char* f : testboards::FenTable()) fens.push_back(f);
  for (const char* f : {"4k3/3b4/4P3/8/6K1/8/8/8", "4r3/8/7k/8/1b4P1/8/8/4K3", "8/8/3B4/4r3/5k2/7Q/2N5/4K3",
                        "7k/Q5p1/7K/8/8/8/8/8", "4k3/8/8/1b6/8/8/4K3/4R3", "7K/8/8/8/8/8/3kp3/R3N3",
                        "1r5k/2P5/8/8/8/8/8/K7", "4r2k/8/8/8/R7/8/8/4K3", "6k1/8/8/8/6B1/8/8/K5R1"})
    fens.push_back(f);
  for (const std::string& f : fens) {
    out.push_back(fixtures::Pos(f.c_str(), true));
    out.push_back(fixtures::Pos(f.c_str(), false));
  }
  std::mt19937 rng(99);
  for (int i = 0; i < 60; ++i) {
    TChessboard b = testboards::RandomBoard(rng, i % 3 != 0);
    const bool white = i % 2 == 0;
    b.m_shPliesLeft = b.m_shPliesAtRoot = white ? 7 : 6;
    b.m_nWhiteCheck = white ? fixtures::CheckSquare(b, true) : NoSquare;
    b.m_nBlackCheck = white ? NoSquare : fixtures::CheckSquare(b, false);
    out.push_back(b);
  }
  return out;
}

void RunEveryPredicate(TChessboard* p) {
  uint8_t buffer[24];
  uint8_t march[KingMarchBufferSize];
  TSquareSet set;
  TSpecialHeuristicRecord record{};
  record.m_nFirstSquare = 0;
  record.m_nSecondSquare = 27;
  record.m_nPieceCode = WQ;
  std::vector<uint8_t> squares = {0, 7, 27, 36, 56, 63, p->WhiteKingSquare(), p->BlackKingSquare()};
  for (int s = 0; s < 64; s += 5) squares.push_back(static_cast<uint8_t>(s));

  HasWhitePawnCheck(p);
  FindWhitePieceEnPrise(p);
  FindMostPromisingWhitePawn(p);
  CanWhitePawnPromoteInTime(p);
  CountBlackPawnsAbleToPromote(p);
  WhiteKingSafeRouteFirstStep(p);
  WhiteKingRouteFirstStep(p);
  HasWhiteUnmaskingMove(p);
  DoesWhiteLineMoverCutOffBlackKing(p);
  FindSpecialHeuristicPiece(p, &record);
  TAncestorHit hit;
  FindAncestorInTempRegister(p, &hit);
  for (const uint8_t s : squares) {
    if (s >= 64) continue;
    const int f = FileOf(s), r = RankOf(s);
    HasWhiteCheckingCaptureOn(p, s);
    HasWhiteSafeCaptureOn(p, f, r, buffer);
    HasWhiteDiscoveredAttackOn(p, s);
    HasWhiteSafeDiscoveredAttackOn(p, s);
    CanPieceCatchWhitePawnAdvance(p, s);
    CanWhiteMoveToGuardSquare(p, f, r);
    IsLineOpenIgnoring(p, f, r, 0, 0, 7, 7);
    ListPieceMovesIntoKingZone(p, s, static_cast<uint8_t>((s + 9) % 64), &set);
    uint8_t flag = 0;
    TryKingMarchStep(p, f, r, &record, march, &flag);
    TryKingMarchStep(p, f, r, &record, march);
  }
  for (int s = 0; s < 64; ++s) {
    const PieceCode c = p->m_aBoard[s];
    if (c == BP) RateBlackPawnRun(p, FileOf(s), RankOf(s));
    if (c == WP) IsWhitePawnUnstoppable(p, static_cast<uint8_t>(s));
    if (c == WQ) CanWhitePieceMakeSupportedContact(p, static_cast<uint8_t>(s));
  }
}

TEST(PredicateInvarianceTest, PositionsAreLeftByteForByte) {
  TChessboard owner;
  std::memset(static_cast<void*>(&owner), 0, sizeof owner);
  InitChessboard(&owner, true);
  int count = 0;
  for (TChessboard b : Positions()) {
    for (const bool withWorkArea : {false, true}) {
      TChessboard p = b;
      p.m_pWorkArea = withWorkArea ? owner.m_pWorkArea : nullptr;
      const TChessboard before = p;
      RunEveryPredicate(&p);
      ASSERT_EQ(std::memcmp(&p, &before, sizeof p), 0) << "position " << count;
      ++count;
    }
    // The moved-piece tests need the board before the last move.
    for (int s = 0; s < 64; ++s) {
      if (b.m_aBoard[s] == Empty || KindOf(b.m_aBoard[s]) == KindKing) continue;
      TChessboard parent = b;
      TChessboard p = b;
      p.m_pParent = &parent;
      p.m_LastMove = MakeMove(static_cast<uint8_t>((s + 1) % 64), static_cast<uint8_t>(s));
      const TChessboard before = p, parentBefore = parent;
      IsMovedWhitePieceEnPrise(&p);
      IsMovedBlackPieceEnPrise(&p);
      ASSERT_EQ(std::memcmp(&p, &before, sizeof p), 0);
      ASSERT_EQ(std::memcmp(&parent, &parentBefore, sizeof parent), 0);
    }
  }
  EXPECT_GE(count, 2 * 2 * 29 + 2 * 60);
  ReleaseBoardStack(&owner);
}

}  // namespace
