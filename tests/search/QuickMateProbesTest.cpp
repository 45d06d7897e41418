#include <gtest/gtest.h>

#include <random>
#include <string>

#include "search/predicates/BlackReplyProbes.h"
#include "search/predicates/ChildReplyProbes.h"
#include "search/predicates/FigureReturnProbes.h"
#include "board/HeuristicBits.h"
#include "search/predicates/QuickMateProbes.h"
#include "search/predicates/QuickVerdictProbes.h"
#include "search/predicates/ShortSolves.h"
#include "search/predicates/WhiteMoveProbes.h"
#include "search/solvers/SingleReplyProbe.h"
#include "tests/search/MateOracle.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::Sq;

// A random small position: both kings, white queen and rook, up to two black men.
std::string RandomFen(std::mt19937& rng, bool whiteToMove) {
  char board[64];
  std::fill(std::begin(board), std::end(board), '.');
  const char men[] = {'K', 'k', 'Q', 'R', 'n', 'p'};
  const int count = 4 + static_cast<int>(rng() % 3);
  for (int i = 0; i < count; ++i) {
    int s;
    do {
      s = static_cast<int>(rng() % 64);
    } while (board[s] != '.' || (men[i] == 'p' && (s < 8 || s >= 56)));
    board[s] = men[i];
  }
  std::string fen;
  for (int r = 7; r >= 0; --r) {
    int empty = 0;
    for (int f = 0; f < 8; ++f) {
      const char c = board[f + 8 * r];
      if (c == '.') {
        ++empty;
        continue;
      }
      if (empty) fen += std::to_string(empty), empty = 0;
      fen += c;
    }
    if (empty) fen += std::to_string(empty);
    if (r) fen += '/';
  }
  return fen + (whiteToMove ? " w" : " b");
}

std::unique_ptr<perftboards::TRoot> TryRoot(const std::string& fen, int plies) {
  try {
    auto root = perftboards::MakeRoot(fen, plies);
    root->board.m_shPliesLeft = root->board.m_shPliesAtRoot = static_cast<uint16_t>(plies);
    return root;
  } catch (...) {
    return nullptr;
  }
}

// Every white move of small random positions: a checking move reported as forcing mate is
// mated within two more plies by the plain oracle; with one ply left the probe is exact.
TEST(QuickMateProbesTest, CheckingMovesAgainstOracle) {
  std::mt19937 rng(19106);
  int positions = 0, proofs = 0, mates = 0;
  while (positions < 60) {
    const std::string fen = RandomFen(rng, true);
    for (const int plies : {1, 3}) {
      auto engine = TryRoot(fen, plies), plain = TryRoot(fen, plies);
      if (!engine || !plain || engine->board.m_nBlackCheck != NoSquare) break;
      if (plies == 1) ++positions;
      TMove moves[LegalMoveCapacity];
      const int n = GenerateLegalMovesByGenerators(&plain->board, moves);
      for (int i = 0; i < n; ++i) {
        const TMove m = moves[i];
        if (m.flags) continue;
        const bool probe = DoesCheckingMoveForceMate(&engine->board, m.from, m.to);
        TChessboard* child = MakeChildByGenerators(&plain->board, m);
        const bool checks = child->m_nBlackCheck != NoSquare;
        const bool mateNow = checks && oracle::BlackIsMated(child, 0);
        if (plies == 1) {
          EXPECT_EQ(probe, mateNow) << fen << " " << int(m.from) << "-" << int(m.to);
        } else {
          if (probe) EXPECT_TRUE(checks && oracle::BlackIsMated(child, 2)) << fen << " " << int(m.from) << "-" << int(m.to);
          if (mateNow) EXPECT_TRUE(probe) << fen;
        }
        proofs += probe && plies == 3;
        mates += mateNow;
      }
    }
  }
  EXPECT_GT(proofs, mates);  // some checks force mate one move later
  EXPECT_GT(mates, 0);
}

// Black to move with two plies left: mated after every reply exactly when the oracle says so.
TEST(QuickMateProbesTest, MatedAfterEveryReplyAgainstOracle) {
  std::mt19937 rng(19109);
  int positions = 0, mated = 0;
  while (positions < 300) {
    const std::string fen = RandomFen(rng, false);
    auto engine = TryRoot(fen, 2), plain = TryRoot(fen, 2);
    if (!engine || !plain || engine->board.m_nWhiteCheck != NoSquare) continue;
    ++positions;
    const bool expected = oracle::BlackIsMated(&plain->board, 2);
    EXPECT_EQ(IsBlackMatedQuicklyAfterEveryReply(&engine->board), expected) << fen;
    mated += expected;
  }
  EXPECT_GT(mated, 0);
}

TEST(QuickMateProbesTest, Rows) {
  const std::vector<postable::TCase> checking = {
      {"6k1/5ppp/8/8/8/8/8/R5K1 w", "", {}, 1, "a1a8"},   // back-rank mate
      {"6k1/5ppp/8/8/8/8/8/R5K1 w", "", {}, 0, "a1a7"},   // a quiet move threatening it
      {"6k1/5pp1/8/8/8/8/8/R5K1 w", "", {}, 0, "a1a8"},   // the king escapes to h7
  };
  postable::RunTable("DoesCheckingMoveForceMate", checking, [](TChessboard* p, const postable::TCase& c) {
    const TMove m = c.Move();
    return static_cast<int>(DoesCheckingMoveForceMate(p, m.from, m.to));
  });
  const std::vector<postable::TCase> quick = {
      {"6k1/5ppp/8/8/8/8/8/R5K1 w", "", {}, 1, "a1a8"},   // the move mates
      {"k7/8/1K6/8/8/8/8/2Q5 w", "", {}, 0, "c1c7"},      // stalemate is no quick mate
  };
  postable::RunTable("DoesWhiteMoveForceQuickMate", quick, [](TChessboard* p, const postable::TCase& c) {
    return static_cast<int>(DoesWhiteMoveForceQuickMate(p, c.Move()));
  });
  // Kings four steps apart: no opposition step is tried.
  auto far = postable::PositionOf("k7/8/8/8/4K3/8/8/7Q w", nullptr);
  EXPECT_FALSE(CanWhiteKingTakeOppositionWithQuickMate(far.position));
  // Stalemated Black is not mated.
  auto stale = postable::PositionOf("k7/2Q5/1K6/8/8/8/8/8 b", nullptr);
  EXPECT_FALSE(IsBlackMatedQuicklyAfterEveryReply(stale.position));
  auto mate = postable::PositionOf("k7/1Q6/1K6/8/8/8/8/8 b", nullptr);
  EXPECT_TRUE(IsBlackMatedQuicklyAfterEveryReply(mate.position));
}

// Black to move with four plies left: the replies left are exactly those after which the plain
// oracle finds no mate within three plies.
TEST(ShortSolvesTest, UnsolvedRepliesAgainstOracle) {
  std::mt19937 rng(19108);
  int positions = 0, removed = 0, kept = 0;
  while (positions < 40) {
    const std::string fen = RandomFen(rng, false);
    auto engine = TryRoot(fen, 4), plain = TryRoot(fen, 4);
    if (!engine || !plain || engine->board.m_nWhiteCheck != NoSquare) continue;
    TMove replies[LegalMoveCapacity];
    const int n = GenerateLegalMovesByGenerators(&plain->board, replies);
    if (!n) continue;
    ++positions;
    std::vector<TMove> expected;
    for (int i = 0; i < n; ++i)
      if (!oracle::WhiteMates(MakeChildByGenerators(&plain->board, replies[i]), 3)) expected.push_back(replies[i]);
    TMove list[LegalMoveCapacity];
    std::copy(replies, replies + n, list);
    const uint8_t left = CountUnsolvedBlackReplies(&engine->board, list, static_cast<uint8_t>(n));
    ASSERT_EQ(left, expected.size()) << fen;
    for (size_t i = 0; i < expected.size(); ++i)
      EXPECT_TRUE(list[i].from == expected[i].from && list[i].to == expected[i].to) << fen;  // order kept
    removed += n - left;
    kept += left;
  }
  EXPECT_GT(removed, 0);
  EXPECT_GT(kept, 0);
}

// White to move with five plies left: the answer for each black move equals the oracle's: a mate
// at once, or a white move after which that move is Black's only escape from a mate in two.
TEST(ShortSolvesTest, OnlyGivenEscapeAgainstOracle) {
  std::mt19937 rng(19118);
  int positions = 0, escapes = 0;
  while (positions < 12) {
    const std::string fen = RandomFen(rng, true);
    auto engine = TryRoot(fen, 5), plain = TryRoot(fen, 5);
    if (!engine || !plain || engine->board.m_nBlackCheck != NoSquare) continue;
    ++positions;
    bool mateNow = false;
    std::vector<std::pair<int, int>> only;
    TMove moves[LegalMoveCapacity];
    const int n = GenerateLegalMovesByGenerators(&plain->board, moves);
    for (int i = 0; i < n && !mateNow; ++i) {
      TChessboard* child = MakeChildByGenerators(&plain->board, moves[i]);
      TMove replies[LegalMoveCapacity];
      const int r = GenerateLegalMovesByGenerators(child, replies);
      if (!r) {
        mateNow = child->m_nBlackCheck != NoSquare;
        continue;
      }
      std::vector<std::pair<int, int>> unsolved;
      for (int j = 0; j < r && unsolved.size() < 2; ++j)
        if (!oracle::WhiteMates(MakeChildByGenerators(child, replies[j]), 3)) unsolved.emplace_back(replies[j].from, replies[j].to);
      if (unsolved.size() == 1) only.push_back(unsolved[0]);
    }
    for (const auto& [from, to] : only)
      EXPECT_TRUE(HasWhiteMoveLeavingOnlyGivenEscape(&engine->board, static_cast<uint8_t>(from), static_cast<uint8_t>(to))) << fen;
    // A move no black man can make is an escape only when White mates at once.
    EXPECT_EQ(HasWhiteMoveLeavingOnlyGivenEscape(&engine->board, 63, 63), mateNow) << fen;
    escapes += static_cast<int>(only.size());
  }
  EXPECT_GT(escapes, 0);
}

// The figure-return probes with no tracked figure on small random positions: a budget of 3
// allows mate in two and no more; within the position's own plies a larger budget finds exactly
// the oracle's mates (no promotion bonus applies to a root).
TEST(FigureReturnProbesTest, UntrackedAgainstOracle) {
  std::mt19937 rng(19134);
  int positions = 0, mates = 0;
  while (positions < 40) {
    const std::string fen = RandomFen(rng, true);
    auto plain = TryRoot(fen, 5);
    if (!plain || plain->board.m_nBlackCheck != NoSquare) continue;
    ++positions;
    const bool inTwo = oracle::WhiteMates(&plain->board, 3);
    const bool inThree = inTwo || oracle::WhiteMates(&plain->board, 5);
    mates += inTwo;
    struct TRun {
      int plies;
      uint16_t budget;
      bool expected;
    };
    for (const TRun run : {TRun{3, 3, inTwo}, TRun{3, 9, inTwo}, TRun{5, 3, inTwo}, TRun{5, 5, inThree}}) {
      for (const bool promotions : {false, true}) {
        auto engine = TryRoot(fen, run.plies);
        const bool got = promotions ? CanMateBeforeFigureReturnsWithPromotions(&engine->board, run.budget, NoSquare, NoSquare)
                                    : CanMateBeforeFigureReturns(&engine->board, run.budget, NoSquare, NoSquare);
        EXPECT_EQ(got, run.expected) << fen << " plies " << run.plies << " budget " << run.budget << " promotions " << promotions;
      }
    }
  }
  EXPECT_GT(mates, 0);
}

TEST(FigureReturnProbesTest, Rows) {
  // No mate in two, but after h2-h3 Black's only move takes the king on a7 back to a8: tracked
  // there, that line is won.
  const char* back = "8/k1K5/8/8/8/8/4B2P/8 w";
  const std::vector<postable::TCase> rows = {
      {back, "", {3, Sq("a7"), Sq("a8")}, 1},
      {back, "", {3, NoSquare, NoSquare}, 0},
      {back, "", {3, Sq("a7"), Sq("b8")}, 0},        // another home square
      {back, "", {3, 200, 200}, 0},                  // 128 and more: none
      {back, "", {1, Sq("a7"), Sq("a8")}, 0},        // a budget of 1 allows a mate in one only
      {"6k1/5ppp/8/8/8/8/8/R5K1 w", "", {1, NoSquare, NoSquare}, 1},
  };
  for (const bool promotions : {false, true}) {
    postable::RunTable("CanMateBeforeFigureReturns", rows, [promotions](TChessboard* p, const postable::TCase& c) {
      const auto budget = static_cast<uint16_t>(c.Arg(0));
      const auto tracked = static_cast<uint8_t>(c.Arg(1)), home = static_cast<uint8_t>(c.Arg(2));
      return static_cast<int>(promotions ? CanMateBeforeFigureReturnsWithPromotions(p, budget, tracked, home)
                                         : CanMateBeforeFigureReturns(p, budget, tracked, home));
    });
  }
}

// The threat test: a black pass at the ancestor lets White mate quickly; the line below it is
// the same byte for byte afterwards; a black king in check there answers false.
TEST(ShortSolvesTest, ThreatBeforeKeepsTheLine) {
  struct TRow {
    const char* fen;
    const char* line;
    bool expected;
  };
  const std::vector<TRow> rows = {
      {"6k1/5ppp/8/8/8/8/7P/R5K1 w", "h2h3 h7h6 h3h4", true},   // Ra8 mates after a pass
      {"6k1/5pp1/8/8/8/8/7P/R5K1 w", "h2h3 g8h7 h3h4", false},  // the king has room
      {"6k1/5ppp/8/8/8/8/7P/4R1K1 w", "e1e8 g8h7 h2h3", false},  // Black in check at the ancestor
  };
  for (const TRow& row : rows) {
    auto pos = postable::PositionOf(row.fen, row.line);
    TChessboard* l = pos.position;
    TChessboard* a = l->m_pParent->m_pParent;  // Black to move after White's first move
    ASSERT_FALSE(a->WhiteToMove());
    TChessboard lineBefore[2] = {*l->m_pParent, *l};
    EXPECT_EQ(DidWhiteThreatenQuickMateBefore(l, a), row.expected) << row.fen << " | " << row.line;
    EXPECT_EQ(std::memcmp(&lineBefore[0], l->m_pParent, postable::RecordBytes), 0) << row.fen;
    EXPECT_EQ(std::memcmp(&lineBefore[1], l, postable::RecordBytes), 0) << row.fen;
  }
}

// Black to move in small random positions: every reply allowing a quick mate is exact with two
// plies left and a proof of mate with four; the threat after a pass is exact with two plies.
TEST(QuickVerdictProbesTest, AgainstOracle) {
  std::mt19937 rng(19139);
  int positions = 0, mated = 0, threats = 0;
  while (positions < 150) {
    const std::string fen = RandomFen(rng, false);
    auto plain = TryRoot(fen, 4);
    if (!plain) continue;
    ++positions;
    for (const int plies : {2, 4}) {
      auto engine = TryRoot(fen, plies), oracleRoot = TryRoot(fen, plies);
      const bool expected = oracle::BlackIsMated(&oracleRoot->board, plies);
      const bool got = DoAllBlackRepliesAllowShortMate(&engine->board);
      if (plies == 2) EXPECT_EQ(got, expected) << fen;
      if (got) EXPECT_TRUE(expected) << fen << " plies " << plies;
      mated += expected;
    }
    if (plain->board.m_nBlackCheck != NoSquare) continue;
    std::string white = fen;
    white.back() = 'w';
    auto engine = TryRoot(fen, 2), passed = TryRoot(white, 1);
    if (!passed) continue;
    const bool expected = oracle::WhiteMates(&passed->board, 1);
    EXPECT_EQ(HasWhiteMateThreatAfterBlackPass(&engine->board), expected) << fen;
    threats += expected;
  }
  EXPECT_GT(mated, 0);
  EXPECT_GT(threats, 0);
}

TEST(QuickVerdictProbesTest, Rows) {
  auto mate = postable::PositionOf("k7/1Q6/1K6/8/8/8/8/8 b", nullptr);
  EXPECT_TRUE(DoAllBlackRepliesAllowShortMate(mate.position));
  auto stale = postable::PositionOf("k7/2Q5/1K6/8/8/8/8/8 b", nullptr);
  EXPECT_FALSE(DoAllBlackRepliesAllowShortMate(stale.position));
  // The heuristic words are the same afterwards, with SH_FINDFORCEDMATE set or not.
  for (const uint32_t heur : {0u, SH_FINDFORCEDMATE}) {
    auto pos = postable::PositionOf("k7/8/1K6/8/8/8/8/7Q b", nullptr);
    pos.position->m_nHeur = heur;
    pos.position->m_nHeurParams = 0x1234;
    postable::Unchanged(pos.position, "HasBlackReplyWithQuickVerdict", [&] { return HasBlackReplyWithQuickVerdict(pos.position, 4); });
  }
}

// Black to move with two plies left: no saving reply (nothing excluded) exactly when the plain
// oracle mates, for positions where Black can move; with four plies no saving reply still means
// mate. A unit escapes mate in one exactly when one of its legal moves leaves no mate in one.
TEST(BlackReplyProbesTest, AgainstOracle) {
  std::mt19937 rng(19130);
  int positions = 0, mates = 0, escapes = 0;
  while (positions < 200) {
    const std::string fen = RandomFen(rng, false);
    auto plain = TryRoot(fen, 2);
    if (!plain) continue;
    TMove legal[LegalMoveCapacity];
    const int n = GenerateLegalMovesByGenerators(&plain->board, legal);
    if (!n) continue;
    ++positions;
    for (const int plies : {2, 4}) {
      auto engine = TryRoot(fen, plies), oracleRoot = TryRoot(fen, plies);
      const bool saving = HasBlackSavingReplyExcept(&engine->board, 0xFFFF);
      const bool mated = oracle::BlackIsMated(&oracleRoot->board, plies);
      if (plies == 2) EXPECT_EQ(saving, !mated) << fen;
      if (!saving) EXPECT_TRUE(mated) << fen << " plies " << plies;
      mates += mated;
    }
    auto engine = TryRoot(fen, 2);
    for (int s = 0; s < 64; ++s) {
      if (!IsBlackPiece(plain->board.m_aBoard[s])) continue;
      bool expected = false;
      for (int i = 0; i < n; ++i)
        if (legal[i].from == s && !oracle::WhiteMates(MakeChildByGenerators(&plain->board, legal[i]), 1)) expected = true;
      EXPECT_EQ(CanBlackPieceEscapeMateInOne(&engine->board, static_cast<uint8_t>(s)), expected) << fen << " unit " << s;
      escapes += expected;
    }
  }
  EXPECT_GT(mates, 0);
  EXPECT_GT(escapes, 0);
}

TEST(BlackReplyProbesTest, Rows) {
  // The only reply excluded: no saving reply.
  auto only = postable::PositionOf("k7/P7/2K5/8/8/8/8/8 b", nullptr);
  EXPECT_FALSE(HasBlackSavingReplyExcept(only.position, static_cast<uint16_t>(Sq("a8") * 256 + Sq("a7"))));
  EXPECT_TRUE(HasBlackSavingReplyExcept(only.position, 0xFFFF));
  // Nothing can move: no count, an empty set.
  auto stale = postable::PositionOf("k7/2Q5/1K6/8/8/8/8/8 b", nullptr);
  TSquareSet set{};
  EXPECT_EQ(CountBlackPiecesWithSoundMoves(stale.position, &set), 0);
  EXPECT_EQ(set.m_nCount, 0);
  // With White to move the count is taken after White's pass.
  auto white = postable::PositionOf("k7/8/8/8/8/8/8/6RK w", nullptr);
  set.m_nCount = 0;
  EXPECT_EQ(CountBlackPiecesWithSoundMoves(white.position, &set), 1);
  EXPECT_EQ(set.m_nCount, 1);
  // A sound move needs a legal move: every unit of random positions.
  postable::ForEachPlayoutPosition(19131, 600, [&](TChessboard* p) {
    if (p->WhiteToMove()) return;
    const std::vector<TMove> legal = postable::OracleLegalMoves(p);
    for (int s = 0; s < 64; ++s) {
      if (!IsBlackPiece(p->m_aBoard[s])) continue;
      bool any = false;
      for (const TMove& m : legal) any = any || m.from == s;
      for (const bool strict : {false, true}) {
        const bool sound = postable::Unchanged(p, "sound move", [&] {
          return strict ? HasBlackPieceSoundMoveStrict(p, static_cast<uint8_t>(s), false)
                        : HasBlackPieceSoundMove(p, static_cast<uint8_t>(s), false);
        });
        if (sound) EXPECT_TRUE(any) << "unit " << s;
      }
      // The strict form refutes more.
      if (HasBlackPieceSoundMoveStrict(p, static_cast<uint8_t>(s), false)) EXPECT_TRUE(HasBlackPieceSoundMove(p, static_cast<uint8_t>(s), false));
    }
  });
}

// Without white pawns no promotion can count: the quick mate tests find exactly the oracle's
// mates within the position's plies.
TEST(WhiteMoveProbesTest, QuickMateAgainstOracle) {
  std::mt19937 rng(19131);
  int positions = 0, mates = 0;
  while (positions < 40) {
    const std::string fen = RandomFen(rng, true);
    auto plain = TryRoot(fen, 5);
    if (!plain || plain->board.m_nBlackCheck != NoSquare) continue;
    ++positions;
    const bool inTwo = oracle::WhiteMates(&plain->board, 3);
    const bool inThree = inTwo || oracle::WhiteMates(&plain->board, 5);
    auto three = TryRoot(fen, 3), five = TryRoot(fen, 5), fiveAgain = TryRoot(fen, 5);
    EXPECT_EQ(QuickMateInFourTest(&three->board), inTwo) << fen;
    EXPECT_EQ(QuickMateInFourTest(&five->board), inThree) << fen;
    EXPECT_EQ(QuickMateInThreeTest(&fiveAgain->board), inThree) << fen;
    mates += inThree;
  }
  EXPECT_GT(mates, 0);
}

TEST(WhiteMoveProbesTest, Rows) {
  // A promotion square no black man reaches: true at once.
  auto promote = postable::PositionOf("7k/P7/8/8/8/8/8/K7 w", nullptr);
  EXPECT_TRUE(QuickMateInFourTest(promote.position));
  // With Black in check, after Black's pass the checking rook counts without its moves.
  auto check = postable::PositionOf("4k3/8/8/8/8/8/8/R3K3 w", "a1a8");
  TSquareList list{};
  EXPECT_EQ(CountWhiteFiguresWithQuietMoves(check.position, &list), 2);
  EXPECT_TRUE(IsSquareInList(&list, Sq("a8")));
}

// Two plies left (Black to move): the single reply avoiding mate in one, the mated lines and the
// escapes of one piece agree with the plain oracle; three plies (White to move): a move forcing
// the quicker mate, and a check forcing mate, agree with it too.
TEST(ChildReplyProbesTest, AgainstOracle) {
  std::mt19937 rng(19120);
  int positions = 0, single = 0, forced = 0;
  while (positions < 150) {
    const std::string fen = RandomFen(rng, false);
    auto plain = TryRoot(fen, 2), engine = TryRoot(fen, 2);
    if (!plain) continue;
    TMove legal[LegalMoveCapacity];
    const int n = GenerateLegalMovesByGenerators(&plain->board, legal);
    ++positions;
    std::vector<TMove> escapes;
    for (int i = 0; i < n; ++i)
      if (!oracle::WhiteMates(MakeChildByGenerators(&plain->board, legal[i]), 1)) escapes.push_back(legal[i]);
    const uint8_t expected = escapes.size() == 1 ? 1 : escapes.empty() && n > 0 ? 2 : 0;
    TMove reply{0, 0, 0, 0};
    EXPECT_EQ(FindSingleBlackReplyAvoidingMate(&engine->board, &reply), expected) << fen;
    if (expected == 1) EXPECT_TRUE(reply.from == escapes[0].from && reply.to == escapes[0].to) << fen;
    single += expected == 1;
    for (int s = 0; s < 64; ++s) {
      if (!IsBlackPiece(plain->board.m_aBoard[s])) continue;
      bool escapes = false;
      for (int i = 0; i < n; ++i)
        escapes = escapes || (legal[i].from == s && !oracle::WhiteMates(MakeChildByGenerators(&plain->board, legal[i]), 1));
      EXPECT_EQ(CanBlackPieceMoveAvoidingMateInOne(&engine->board, static_cast<uint8_t>(s), false), escapes) << fen;
    }
  }
  positions = 0;
  while (positions < 60) {
    const std::string fen = RandomFen(rng, true);
    auto plain = TryRoot(fen, 3), engine = TryRoot(fen, 3);
    if (!plain || plain->board.m_nBlackCheck != NoSquare) continue;
    ++positions;
    TMove moves[LegalMoveCapacity];
    const int n = GenerateLegalMovesByGenerators(&plain->board, moves);
    for (int i = 0; i < n; ++i) {
      const TMove m = moves[i];
      if (m.flags) continue;
      TChessboard* child = MakeChildByGenerators(&plain->board, m);
      const bool mated = oracle::BlackIsMated(child, 2);
      EXPECT_EQ(DoesWhiteMoveForceQuickerMate(&engine->board, m), mated) << fen << " " << int(m.from) << "-" << int(m.to);
      const bool checks = child->m_nBlackCheck != NoSquare;
      const bool forcing = DoesWhiteCheckForceMate(&engine->board, FileOf(m.from), RankOf(m.from), FileOf(m.to), RankOf(m.to));
      if (forcing) EXPECT_TRUE(checks && mated) << fen;
      if (checks && oracle::BlackIsMated(child, 0)) EXPECT_TRUE(forcing) << fen;
      forced += forcing;
    }
  }
  EXPECT_GT(single, 0);
  EXPECT_GT(forced, 0);
}

// The single-reply lines prove what they claim: every true answer is a mate of the plain oracle
// within the bound; a mate in one is found at once; with the bound 1 nothing else is.
TEST(ForcingLineTest, TrueIsAMate) {
  std::mt19937 rng(19121);
  int positions = 0, found = 0;
  while (positions < 80) {
    const std::string fen = RandomFen(rng, true);
    auto plain = TryRoot(fen, 5);
    if (!plain || plain->board.m_nBlackCheck != NoSquare) continue;
    ++positions;
    const bool inOne = oracle::WhiteMates(&plain->board, 1);
    const bool inThree = oracle::WhiteMates(&plain->board, 5);
    for (int probe = 0; probe < 4; ++probe) {
      auto engine = TryRoot(fen, 5);
      TChessboard* p = &engine->board;
      const bool got = probe == 0 ? IsMateBySingleReplyLine(p, 5)
                     : probe == 1 ? IsMateByForcingLine(p, 5)
                     : probe == 2 ? ProbeSingleReplyMate(p, 5)
                                  : ProbeSingleReplyMateFewFlights(p, 5);
      if (got) EXPECT_TRUE(inThree) << fen << " probe " << probe;
      if (probe < 2 && inOne) EXPECT_TRUE(got) << fen << " probe " << probe;
      found += got && !inOne;
    }
    auto bounded = TryRoot(fen, 5);
    EXPECT_EQ(IsMateBySingleReplyLine(&bounded->board, 1), inOne) << fen;
  }
  EXPECT_GT(found, 0);
}

}  // namespace
