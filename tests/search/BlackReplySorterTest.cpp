// The black-reply sorter: its frame run with stand-in stages (exits, clamp, sorts, second pass,
// cut, nesting after an unwind), and the members on positions.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "board/Evasions.h"
#include "board/HeuristicBits.h"
#include "problems/Fen.h"
#include "search/Unwind.h"
#include "search/control/ControlSettings.h"
#include "search/sorters/BlackReplySorter.h"
#include "search/sorters/BlackReplySorterFrame.h"
#include "tests/board/TestBoards.h"
#include "tests/search/PositionTable.h"
#include "tests/search/SearchRoots.h"
#include "tests/search/MirroredMateOracle.h"

namespace {

using searchtest::MakeRoot;
using searchtest::PlayLine;
using testboards::Sq;

// Stages whose reply verdicts come from the test; they count their calls.
struct TStandInStages {
  std::function<TReplyVerdict(TSorterNode&, TChessboard*, const TMove&)> reply;
  int entryCalls = 0;
  int passCalls = 0;
  int replyCalls = 0;
  void EntryFacts(TSorterNode&) { ++entryCalls; }
  void PassFacts(TSorterNode&) { ++passCalls; }
  TReplyVerdict Reply(TSorterNode& node, TChessboard* child, const TMove& m) {
    ++replyCalls;
    return reply ? reply(node, child, m) : TReplyVerdict{};
  }
  bool MatesByChecks(TSorterNode&, TChessboard*) { return false; }
  int32_t Closing(TSorterNode&, int32_t k) { return k; }
};

constexpr TBlackSorterSwitches Verifying{};

TReplyVerdict Scored(int major, int minor) {
  TReplyVerdict v;
  v.major = static_cast<int16_t>(major);
  v.minor = static_cast<int16_t>(minor);
  return v;
}

TReplyVerdict Of(TReplyVerdict::Kind kind, int32_t code = 0) {
  TReplyVerdict v;
  v.kind = kind;
  v.exitCode = code;
  return v;
}

std::string Text(const TMove& m) { return MoveToCoordinates(m); }

// A black-to-move node: the root of #moves from fen, then White's move.
struct TNode {
  searchtest::Root root;
  TChessboard* p = nullptr;
  std::vector<TMove> replies;
};

TNode NodeAfter(const std::string& fen, const char* whiteMove, int moves = 10) {
  TNode n;
  n.root = MakeRoot(fen, moves);
  n.p = PlayLine(&n.root->board, {whiteMove}, true);
  n.p->m_pWorkArea->m_bLogOn = 0;  // the log members write only where a test asks for it
  TMove list[MaxMoves];
  const int k = GenerateBlackReplies(n.p, list);
  n.replies.assign(list, list + k);
  return n;
}

// The replies the make-move routine accepts.
int LegalCount(const TNode& n) {
  int legal = 0;
  for (const TMove& m : n.replies) {
    TChessboard* child = CopyToChildSlot(n.p);
    legal += MakeBlackMove(child, m, 0) != BlackMoveRefused;
  }
  return legal;
}

TEST(BlackReplySorterFrame, EmptyListAndAllIllegalReplies) {
  TNode n = NodeAfter("k7/8/8/8/8/4B3/1R6/4K3 w - - 0 1", "e1d1");
  TSolverWorkArea* area = n.p->m_pWorkArea;
  const uint8_t nesting = area->m_nSorterNesting;
  TStandInStages stages;
  uint8_t settled = 9;
  TMove none[1] = {};
  EXPECT_EQ(RunBlackReplySorter<Verifying>(n.p, 0, none, &settled, stages), 0);
  EXPECT_EQ(settled, 0);
  EXPECT_EQ(stages.entryCalls + stages.replyCalls, 0);
  EXPECT_EQ(area->m_nSorterNesting, nesting);

  // The black king on a8 can step nowhere: every listed king move is illegal.
  TMove illegal[3] = {copymake::Move("a8a7"), copymake::Move("a8b7"), copymake::Move("a8b8")};
  EXPECT_EQ(RunBlackReplySorter<Verifying>(n.p, 3, illegal, &settled, stages), 0);
  for (const TMove& m : illegal) EXPECT_EQ(m.score, ReplySettledScore) << Text(m);
  EXPECT_EQ(stages.replyCalls, 0);
  EXPECT_EQ(area->m_nSorterNesting, nesting);
}

TEST(BlackReplySorterFrame, ReplyAfterWhichWhiteCannotMateComesFirstAlone) {
  // Rxb1 leaves White a bare king.
  TNode n = NodeAfter("k7/8/8/8/8/8/1r6/1N2K3 w - - 0 1", "e1f1");
  std::vector<TMove> list;
  for (const TMove& m : n.replies)
    if (Text(m) != "b2b1") list.push_back(m);
  list.push_back(copymake::Move("b2b1"));
  TStandInStages stages;
  stages.reply = [](TSorterNode&, TChessboard*, const TMove&) { return Scored(1, 0); };
  uint8_t settled = 0;
  EXPECT_EQ(RunBlackReplySorter<Verifying>(n.p, static_cast<int32_t>(list.size()), list.data(), &settled, stages), 1);
  EXPECT_EQ(Text(list[0]), "b2b1");
  EXPECT_EQ(stages.replyCalls, static_cast<int>(list.size()) - 1);
  EXPECT_EQ(n.p->m_pWorkArea->m_nSorterNesting, 0);
}

TEST(BlackReplySorterFrame, ScoresAreClampedSortedAndSettledRepliesTrimmed) {
  TNode n = NodeAfter("1k6/8/8/8/4n3/8/8/R3K3 w - - 0 1", "e1d1");
  // Accumulators per reply: (major, minor); a missing reply is settled.
  const std::map<std::string, std::pair<int, int>> scores = {
      {"e4d2", {50, 0}},     // 200 -> 126
      {"e4c3", {-75, 0}},    // -300 -> -128
      {"e4f2", {8192, 0}},   // 32768 wraps in 16 bits; stays 126
      {"e4g3", {1, -3}},     // 1
      {"e4c5", {0, -7}},     // -7
      {"e4d6", {-8192, -1}}, // far below -128
  };
  TStandInStages stages;
  stages.reply = [&](TSorterNode& node, TChessboard*, const TMove& m) {
    const auto it = scores.find(Text(m));
    if (it == scores.end()) {
      *node.settled = 1;
      return Of(TReplyVerdict::Settled);
    }
    return Scored(it->second.first, it->second.second);
  };
  std::vector<TMove> list = n.replies;
  uint8_t settled = 0;
  const int32_t k = RunBlackReplySorter<Verifying>(n.p, static_cast<int32_t>(list.size()), list.data(), &settled, stages);
  ASSERT_EQ(k, 6);
  EXPECT_EQ(settled, 1);
  std::map<std::string, int> got;
  for (int i = 0; i < k; ++i) got[Text(list[i])] = list[i].SignedScore();
  EXPECT_EQ(got["e4d2"], 126);
  EXPECT_EQ(got["e4c3"], -128);
  EXPECT_EQ(got["e4f2"], 126);
  EXPECT_EQ(got["e4g3"], 1);
  EXPECT_EQ(got["e4c5"], -7);
  EXPECT_EQ(got["e4d6"], -128);
  for (int i = 1; i < k; ++i) EXPECT_LE(list[i - 1].SignedScore(), list[i].SignedScore());
  for (size_t i = k; i < list.size(); ++i) EXPECT_EQ(list[i].score, ReplySettledScore);
  EXPECT_EQ(ClampReplyScore(0, 127), 126);
}

TEST(BlackReplySorterFrame, EqualScoresKeepListOrderUnderEitherSort) {
  // A lone white knight under the edge heuristic takes the library sort; a bishop beside it the
  // list sort. Both order ascending; the list sort keeps equal scores in list order.
  for (const char* fen : {"k7/8/8/8/4n3/8/8/N3K3 w - - 0 1", "k7/8/8/8/4n3/8/8/NB2K3 w - - 0 1"}) {
    TNode n = NodeAfter(fen, "e1d1");
    n.p->m_nHeur |= SH_KEEPKINGONTHEEDGE;
    TStandInStages stages;
    stages.reply = [](TSorterNode&, TChessboard*, const TMove& m) { return Scored(0, m.to % 3); };
    std::vector<TMove> list = n.replies;
    uint8_t settled = 0;
    const int32_t k = RunBlackReplySorter<Verifying>(n.p, static_cast<int32_t>(list.size()), list.data(), &settled, stages);
    ASSERT_EQ(k, static_cast<int32_t>(list.size())) << fen;
    for (int i = 1; i < k; ++i) EXPECT_LE(list[i - 1].SignedScore(), list[i].SignedScore()) << fen;
    if (n.p->m_aCounts[CntWhiteBishops]) {
      std::vector<TMove> expected = n.replies;
      std::stable_sort(expected.begin(), expected.end(), [](const TMove& a, const TMove& b) { return a.to % 3 < b.to % 3; });
      for (int i = 0; i < k; ++i) EXPECT_EQ(Text(list[i]), Text(expected[i])) << fen << " at " << i;
    }
  }
}

TEST(BlackReplySorterFrame, SecondPassRunsOnceAndItsScoresReplaceTheFirst) {
  // Only the knight's replies stay; it stands away from its king, so the loop runs again.
  TNode n = NodeAfter("1k6/8/8/8/4n3/8/8/R3K3 w - - 0 1", "e1d1");
  TStandInStages stages;
  stages.reply = [](TSorterNode& node, TChessboard*, const TMove& m) {
    if (m.from != Sq("e4")) return Of(TReplyVerdict::Settled);
    return node.secondPass ? Scored(0, -static_cast<int>(m.to)) : Scored(0, m.to);
  };
  std::vector<TMove> list = n.replies;
  uint8_t settled = 0;
  const int32_t k = RunBlackReplySorter<Verifying>(n.p, static_cast<int32_t>(list.size()), list.data(), &settled, stages);
  ASSERT_EQ(k, 8);
  EXPECT_EQ(stages.entryCalls, 1);
  EXPECT_EQ(stages.passCalls, 2);
  EXPECT_EQ(stages.replyCalls, 2 * LegalCount(n));
  for (int i = 0; i < k; ++i) EXPECT_EQ(list[i].SignedScore(), -static_cast<int>(list[i].to)) << Text(list[i]);
  for (int i = 1; i < k; ++i) EXPECT_GT(list[i - 1].to, list[i].to);

  // The figure next to its king and unattacked: one pass only.
  TNode near = NodeAfter("1k6/2n5/8/8/8/8/8/R3K3 w - - 0 1", "e1d1");
  TStandInStages once;
  once.reply = [](TSorterNode&, TChessboard*, const TMove& m) {
    return m.from == Sq("c7") ? Scored(0, 0) : Of(TReplyVerdict::Settled);
  };
  list = near.replies;
  EXPECT_GT(RunBlackReplySorter<Verifying>(near.p, static_cast<int32_t>(list.size()), list.data(), &settled, once), 0);
  EXPECT_EQ(once.passCalls, 1);
}

TEST(BlackReplySorterFrame, CutFlagEndsWithMinusThreeAndRaisesTheCutLevel) {
  for (const uint16_t before : {uint16_t{0}, uint16_t{30}}) {
    TNode n = NodeAfter("1k6/8/8/8/4n3/8/8/R3K3 w - - 0 1", "e1d1");
    std::vector<TMove> list = n.replies;
    for (TMove& m : list) m.score = 7;
    TStandInStages stages;
    int seen = 0;
    stages.reply = [&](TSorterNode& node, TChessboard*, const TMove&) {
      // A search below the reply may have raised the slot already.
      SorterCutLevel(node.area, node.position) = before;
      if (++seen == 2) {
        node.cut = true;
        node.cutLevelMinimum = 21;
      } else if (seen == 4) {
        node.cutLevelMinimum = 19;
      }
      return Scored(3, 1);
    };
    uint16_t& level = SorterCutLevel(n.p->m_pWorkArea, n.p);
    uint8_t settled = 0;
    EXPECT_EQ(RunBlackReplySorter<Verifying>(n.p, static_cast<int32_t>(list.size()), list.data(), &settled, stages),
              SortCut);
    EXPECT_EQ(level, before > 19 ? before : 19);
    // The first reply was scored before the cut; the later ones keep their bytes.
    int scored = 0, kept = 0;
    for (const TMove& m : list) {
      scored += m.score == 13;
      kept += m.score == 7;
    }
    EXPECT_EQ(scored, 1);
    EXPECT_EQ(kept, LegalCount(n) - 1);
    EXPECT_EQ(n.p->m_pWorkArea->m_nSorterNesting, 0);
  }
}

TEST(BlackReplySorterFrame, NestingIsRestoredOnEveryExitAndAfterAnUnwind) {
  TNode n = NodeAfter("1k6/8/8/8/4n3/8/8/R3K3 w - - 0 1", "e1d1");
  TSolverWorkArea* area = n.p->m_pWorkArea;
  area->m_nSorterNesting = 2;
  std::vector<TMove> list = n.replies;
  uint8_t settled = 0;
  int depthSeen = -1;
  TStandInStages thrower;
  thrower.reply = [&](TSorterNode& node, TChessboard*, const TMove&) -> TReplyVerdict {
    depthSeen = node.area->m_nSorterNesting;
    TUnwindToPly unwind;
    throw *MakeUnwindToPly(&unwind, 5, 0);
  };
  EXPECT_THROW(RunBlackReplySorter<Verifying>(n.p, static_cast<int32_t>(list.size()), list.data(), &settled, thrower),
               TUnwindToPly);
  EXPECT_EQ(depthSeen, 3);
  EXPECT_EQ(area->m_nSorterNesting, 2);

  for (const int32_t code : {SortDoubtful, SortNoMate, SortCut, -2}) {
    TStandInStages exits;
    exits.reply = [&](TSorterNode&, TChessboard*, const TMove&) { return Of(TReplyVerdict::Exit, code); };
    list = n.replies;
    EXPECT_EQ(RunBlackReplySorter<Verifying>(n.p, static_cast<int32_t>(list.size()), list.data(), &settled, exits), code);
    EXPECT_EQ(area->m_nSorterNesting, 2);
  }
  area->m_nSorterNesting = 0;
}

TEST(BlackReplySorterFrame, ReplyHelpers) {
  TNode n = NodeAfter("k7/8/8/8/4n3/p7/8/R3K3 w - - 0 1", "e1d1");
  TMove knight[2] = {copymake::Move("e4d2"), copymake::Move("e4f2")};
  EXPECT_TRUE(AreRepliesByOneFigure(n.p, knight, 1));
  EXPECT_TRUE(AreRepliesByOneFigure(n.p, knight, 2));
  TMove pawn[1] = {copymake::Move("a3a2")};
  EXPECT_FALSE(AreRepliesByOneFigure(n.p, pawn, 1));
  TMove mixed[3] = {copymake::Move("e4d2"), copymake::Move("e4f2"), copymake::Move("a8b8")};
  EXPECT_FALSE(AreRepliesByOneFigure(n.p, mixed, 3));
  mixed[2].score = ReplySettledScore;  // entries from the first settled one on are not looked at
  EXPECT_TRUE(AreRepliesByOneFigure(n.p, mixed, 3));
  mixed[0].score = ReplySettledScore;
  EXPECT_FALSE(AreRepliesByOneFigure(n.p, mixed, 3));

  // The white king on h3 (edge file, third rank): rook replies beside it on its rank lose 18,
  // those above or below it on its file 5; the others keep their scores.
  TNode r = NodeAfter("k7/8/8/8/2r4K/8/8/8 w - - 0 1", "h4h3");
  TMove rook[4] = {copymake::Move("c4c5"), copymake::Move("c4c3"), copymake::Move("c4g3"), copymake::Move("c4h4")};
  for (TMove& m : rook) m.score = 0;
  DemoteRepliesNextToWhiteKing(r.p, rook, 4);
  EXPECT_EQ(Text(rook[0]), "c4g3");
  EXPECT_EQ(rook[0].SignedScore(), -18);
  EXPECT_EQ(Text(rook[1]), "c4h4");
  EXPECT_EQ(rook[1].SignedScore(), -5);
  for (int i = 2; i < 4; ++i) EXPECT_EQ(rook[i].SignedScore(), 0) << Text(rook[i]);

  // Without an edge band the replies next to the king on its rank or file lose 4.
  TNode c = NodeAfter("k7/8/2r5/8/8/3K4/8/8 w - - 0 1", "d3d4");
  TMove centre[3] = {copymake::Move("c6c5"), copymake::Move("c6d6"), copymake::Move("c6c4")};
  for (TMove& m : centre) m.score = 0;
  DemoteRepliesNextToWhiteKing(c.p, centre, 3);
  EXPECT_EQ(Text(centre[0]), "c6c4");
  EXPECT_EQ(centre[0].SignedScore(), -4);
  EXPECT_EQ(centre[1].SignedScore(), 0);
}

// ---- The members on positions ---------------------------------------------------------------

// After White's Nf5 Black mates by Ra1.
constexpr const char* MatingReply = "6k1/r7/8/8/7N/8/5PPP/6K1 w - - 0 1";

TEST(BlackReplySorterMembers, AMatingCheckRefutesTheWhiteMove) {
  TNode n = NodeAfter(MatingReply, "h4f5");
  const auto& members = BlackSorterMembers();
  for (size_t i = 0; i < members.size(); ++i) {
    std::vector<TMove> list = n.replies;
    uint8_t settled = 0;
    const int32_t r = members[i](n.p, static_cast<int32_t>(list.size()), list.data(), &settled);
    const bool reduced = i >= 6, level = i == 4 || i == 5;
    if (reduced || level)
      EXPECT_EQ(r, LegalCount(n)) << "member " << i;
    else
      EXPECT_EQ(r, SortNoMate) << "member " << i;
    EXPECT_EQ(n.p->m_pWorkArea->m_nSorterNesting, 0) << "member " << i;
    EXPECT_EQ(settled, 0);
  }
  // Near the horizon (light scoring) the check is not looked at.
  TNode shallow = NodeAfter(MatingReply, "h4f5", 5);
  std::vector<TMove> list = shallow.replies;
  uint8_t settled = 0;
  EXPECT_EQ(SortBlackDefences(shallow.p, static_cast<int32_t>(list.size()), list.data(), &settled),
            LegalCount(shallow));
}

TEST(BlackReplySorterMembers, KeyFigurePinAtEntryLeavesTheNodeAsItWas) {
  // The key rook on e1 pins the black knight on e5 against its king.
  TNode n = NodeAfter("4k3/8/8/4n3/8/8/8/4R1K1 w - - 0 1", "g1h1");
  n.p->m_nHeur |= SH_KEYWHITEFIGURE;
  n.p->m_pWorkArea->m_nKeyFigureSquare = static_cast<uint8_t>(Sq("e1"));
  n.p->m_pWorkArea->m_bKeyFigureLineMode = 1;
  std::vector<TMove> list = n.replies;
  list.push_back(TMove{0xAA, 0xBB, 0xCC, 0xDD});  // an entry beyond the count stays untouched
  uint8_t settled = 0;
  const TChessboard before = *n.p;
  const int32_t k = SortBlackDefences(n.p, static_cast<int32_t>(list.size()) - 1, list.data(), &settled);
  EXPECT_EQ(k, LegalCount(n));
  EXPECT_EQ(Text(list.back()), Text(TMove{0xAA, 0xBB, 0xCC, 0xDD}));
  EXPECT_EQ(list.back().score, 0xDD);
  EXPECT_EQ(std::memcmp(&before, n.p, postable::RecordBytes), 0);
  n.p->m_pWorkArea->m_nKeyFigureSquare = 255;
}

// Runs in a fresh folder: the moves log lands in the current directory.
class BlackReplySorterLog : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Old = std::filesystem::current_path();
    m_Dir = std::filesystem::temp_directory_path() / ("tavrel_sorterlog_" + std::to_string(::getpid()));
    std::filesystem::remove_all(m_Dir);
    std::filesystem::create_directories(m_Dir);
    std::filesystem::current_path(m_Dir);
  }
  void TearDown() override {
    g_bCustomLogging = false;
    std::filesystem::current_path(m_Old);
    std::filesystem::remove_all(m_Dir);
  }
  // The text of every moves log in the folder.
  std::string Logs() const {
    std::string all;
    for (const auto& entry : std::filesystem::directory_iterator(m_Dir)) {
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      all += text.str();
    }
    return all;
  }
  std::filesystem::path m_Old, m_Dir;
};

TEST_F(BlackReplySorterLog, TheDecidingReplyIsLoggedUnlessCustomLogging) {
  for (const bool custom : {true, false}) {
    g_bCustomLogging = custom;
    TNode n = NodeAfter(MatingReply, "h4f5");
    n.p->m_pWorkArea->m_bLogOn = 1;
    for (const size_t member : {size_t{0}, size_t{1}}) {
      std::vector<TMove> list = n.replies;
      uint8_t settled = 0;
      EXPECT_EQ(BlackSorterMembers()[member](n.p, static_cast<int32_t>(list.size()), list.data(), &settled), SortNoMate);
    }
    n.root.reset();  // closes the log
    const std::string logs = Logs();
    if (custom)
      EXPECT_EQ(logs.find("a1"), std::string::npos) << logs;
    else
      EXPECT_NE(logs.find("Ra7-a1"), std::string::npos) << logs;
  }
}

TEST(BlackReplySorterMembers, WithoutDecisionsTheListKeepsItsOrder) {
  TNode n = NodeAfter("r3k3/8/8/8/8/8/8/R2QK3 w - - 0 1", "a1a2");
  for (const auto member : {&SortBlackDefences, &SortBlackDefencesReduced, &SortBlackDefencesReducedWithSolver}) {
    std::vector<TMove> list = n.replies;
    uint8_t settled = 0;
    const int32_t k = member(n.p, static_cast<int32_t>(list.size()), list.data(), &settled);
    // Illegal replies are trimmed; the others stay, ascending by score, and replies of equal
    // score keep generation order.
    std::vector<std::string> expected, got;
    for (const TMove& m : n.replies) {
      TChessboard* child = CopyToChildSlot(n.p);
      if (MakeBlackMove(child, m, 0) != BlackMoveRefused) expected.push_back(Text(m));
    }
    for (int i = 0; i < k; ++i) got.push_back(Text(list[i]));
    for (int i = 1; i < k; ++i) {
      ASSERT_LE(list[i - 1].SignedScore(), list[i].SignedScore());
      if (list[i - 1].SignedScore() == list[i].SignedScore())
        EXPECT_LT(std::find(expected.begin(), expected.end(), got[i - 1]),
                  std::find(expected.begin(), expected.end(), got[i]));
    }
    std::sort(got.begin(), got.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(got, expected);
  }
}

}  // namespace

namespace {

// Files the child of one reply in the problem's temporary register.
TChessboard* ChildOf(TNode& n, const char* reply) {
  TChessboard* child = CopyToChildSlot(n.p);
  EXPECT_NE(MakeBlackMove(child, copymake::Move(reply), 0), BlackMoveRefused) << reply;
  return child;
}

TEST(BlackReplySorterMembers, RegisterVerdictsOfARepliesChild) {
  constexpr const char* Fen = "4k3/3p4/8/4P3/8/8/8/R3K3 w - - 0 1";
  auto run = [](TNode& n, TBlackSorterMember member = &SortBlackDefences) {
    std::vector<TMove> list = n.replies;
    uint8_t settled = 0;
    return member(n.p, static_cast<int32_t>(list.size()), list.data(), &settled);
  };
  {
    TNode n = NodeAfter(Fen, "a1a2");
    searchtest::SizeRegister(n.root.get());
    const int32_t plain = run(n);
    EXPECT_EQ(plain, LegalCount(n));
    TChessboard* child = ChildOf(n, "e8f8");
    n.root->problem.m_TempRegister.Insert(child->m_aBoard, child->m_shPliesLeft, false);
    EXPECT_EQ(run(n), SortNoMate);
    // The reduced members do not look.
    EXPECT_EQ(run(n, &SortBlackDefencesReduced), plain);
    EXPECT_EQ(n.p->m_pWorkArea->m_nSorterNesting, 0);
  }
  {
    // A mate filed for the child decides nothing.
    TNode n = NodeAfter(Fen, "a1a2");
    searchtest::SizeRegister(n.root.get());
    TChessboard* child = ChildOf(n, "e8f8");
    n.root->problem.m_TempRegister.Insert(child->m_aBoard, child->m_shPliesLeft, true);
    EXPECT_EQ(run(n), LegalCount(n));
  }
  {
    // The double step next to a white pawn that can take en passant is never looked up.
    TNode n = NodeAfter(Fen, "a1a2");
    searchtest::SizeRegister(n.root.get());
    TChessboard* child = ChildOf(n, "d7d5");
    n.root->problem.m_TempRegister.Insert(child->m_aBoard, child->m_shPliesLeft, false);
    EXPECT_EQ(run(n), LegalCount(n));
    // Without the white pawn the same step is looked up.
    TNode m = NodeAfter("4k3/3p4/8/8/8/8/8/R3K3 w - - 0 1", "a1a2");
    searchtest::SizeRegister(m.root.get());
    child = ChildOf(m, "d7d5");
    m.root->problem.m_TempRegister.Insert(child->m_aBoard, child->m_shPliesLeft, false);
    EXPECT_EQ(run(m), SortNoMate);
  }
  for (const uint8_t pass : {uint8_t{1}, uint8_t{2}}) {
    // Known under the heuristics in force: doubtful in the pass with heuristics, ignored without.
    TNode n = NodeAfter(Fen, "a1a2");
    searchtest::SizeRegister(n.root.get());
    n.p->m_nPass = pass;
    TChessboard* child = ChildOf(n, "e8f8");
    n.root->problem.m_TempRegister.InsertWithFlag(child->m_shPliesLeft, child, child->m_nHeur, child->m_nHeurParams, true);
    EXPECT_EQ(run(n), pass == 1 ? SortDoubtful : LegalCount(n)) << "pass " << int(pass);
  }
}

}  // namespace

namespace {

// A black reply after which the white king is in check with no legal move, by the plain rules.
bool OracleBlackMates(TChessboard* p, const TMove& reply) {
  if (!postable::OracleLegal(p, reply) || !postable::OracleGivesCheck(p, reply)) return false;
  TChessboard* child = CopyToChildSlot(p);
  if (MakeBlackMove(child, reply, 0) == BlackMoveRefused) return false;
  return postable::OracleLegalMoves(child).empty();
}

// A checking reply after which every legal white answer meets a mating black reply (plain rules)
// or one after which the make-move routine rules that White can no longer mate.
bool OracleCheckRefutes(TChessboard* p, const TMove& reply) {
  if (!postable::OracleLegal(p, reply) || !postable::OracleGivesCheck(p, reply)) return false;
  TChessboard* child = MakeChildByGenerators(p, reply);
  for (const TMove& answer : postable::OracleLegalMoves(child)) {
    TChessboard* after = MakeChildByGenerators(child, answer);
    bool mated = false;
    for (const TMove& r : postable::OracleLegalMoves(after)) {
      TChessboard* made = CopyToChildSlot(after);
      if (MakeBlackMove(made, r, 0) == BlackMoveNoMate) {
        mated = true;
        break;
      }
      TChessboard* last = MakeChildByGenerators(after, r);
      if (last->m_nWhiteCheck != NoSquare && postable::OracleLegalMoves(last).empty()) {
        mated = true;
        break;
      }
    }
    if (!mated) return false;
  }
  return true;
}

TEST(BlackReplySorterMembers, EveryRefutationOnPlayoutsIsAMatingReply) {
  int refuted = 0;
  postable::ForEachPlayoutPosition(2121, 3000, [&](TChessboard* p) {
    if (p->WhiteToMove() || p->m_shPliesLeft < 14 || p->BlackKingSquare() >= 64 || p->WhiteKingSquare() >= 64) return;
    TMove list[MaxMoves];
    const int n = GenerateBlackReplies(p, list);
    bool mates = false;
    for (int i = 0; i < n && !mates; ++i) mates = OracleBlackMates(p, list[i]);
    uint8_t settled = 0;
    const int32_t r = SortBlackDefences(p, n, list, &settled);
    if (r == SortNoMate) {
      ++refuted;
      // Deep in the search a check every white answer of which meets a mate refutes too.
      if (!mates && p->m_shPliesLeft >= 17)
        for (int i = 0; i < n && !mates; ++i) mates = OracleCheckRefutes(p, list[i]);
      // Far from the horizon also one after which every white move lets Black mate in two.
      if (!mates && p->m_shPliesLeft >= 29)
        for (int i = 0; i < n && !mates; ++i)
          mates = postable::OracleLegal(p, list[i]) && postable::OracleGivesCheck(p, list[i]) &&
                  oracle::BlackMatesInTwoAfterEveryWhiteMove(MakeChildByGenerators(p, list[i]));
      EXPECT_TRUE(mates) << "a refutation without a mating reply: " << GetFen(p, false) << " plies " << p->m_shPliesLeft;
    }
    if (mates) EXPECT_TRUE(r == SortNoMate || r == 1) << "result " << r;
    EXPECT_EQ(p->m_pWorkArea->m_nSorterNesting, 0);
  }, 60);
  EXPECT_GT(refuted, 0);
}

}  // namespace

namespace {

// Kings walk back and forth: after e1d1 a8b8 d1e1 the reply b8a8 brings back the root.
struct TRepetitionNode {
  searchtest::Root root;
  TChessboard* p = nullptr;
  std::vector<TMove> replies;
};

TRepetitionNode RepetitionNode(uint8_t pass, std::initializer_list<const char*> line, int moves = 10) {
  TRepetitionNode n;
  n.root = MakeRoot("k7/8/8/8/8/8/8/4K2R w - - 0 1", moves, pass);
  n.root->board.m_nPass = pass;
  n.p = PlayLine(&n.root->board, line, true);
  n.p->m_pWorkArea->m_bLogOn = 0;
  TMove list[MaxMoves];
  const int k = GenerateBlackReplies(n.p, list);
  n.replies.assign(list, list + k);
  return n;
}

TEST(BlackReplySorterMembers, ARepliesRepetitionCutsOrLeadsTheList) {
  {
    // Quick mode (pass 1, no heuristics to relax): the white move is cut at once, the cut
    // level raised to the repeated position's plies.
    TRepetitionNode n = RepetitionNode(1, {"e1d1", "a8b8", "d1e1"});
    uint16_t& level = SorterCutLevel(n.p->m_pWorkArea, n.p);
    level = 0;
    uint8_t settled = 0;
    EXPECT_EQ(SortBlackDefences(n.p, static_cast<int32_t>(n.replies.size()), n.replies.data(), &settled), SortCut);
    EXPECT_EQ(level, n.root->board.m_shPliesLeft);
    EXPECT_EQ(n.p->m_pWorkArea->m_nSorterNesting, 0);
  }
  {
    // Quick mode off, four plies up: the node is marked and cut after its last reply, which
    // keeps the other replies' scores untouched.
    TRepetitionNode n = RepetitionNode(1, {"e1d1", "a8b8", "d1e1"});
    n.root->problem.m_bQuickModeOff = 1;
    uint16_t& level = SorterCutLevel(n.p->m_pWorkArea, n.p);
    level = 0;
    uint8_t settled = 0;
    EXPECT_EQ(SortBlackDefences(n.p, static_cast<int32_t>(n.replies.size()), n.replies.data(), &settled), SortCut);
    EXPECT_EQ(level, n.root->board.m_shPliesLeft);
  }
  {
    // Quick mode off, eight plies up (16 plies left): the repeating reply goes first with -128.
    TRepetitionNode n = RepetitionNode(1, {"e1d1", "a8b8", "d1c1", "b8b7", "c1d1", "b7b8", "d1e1"}, 12);
    n.root->problem.m_bQuickModeOff = 1;
    uint8_t settled = 0;
    const int32_t k = SortBlackDefences(n.p, static_cast<int32_t>(n.replies.size()), n.replies.data(), &settled);
    ASSERT_GT(k, 0);
    EXPECT_EQ(Text(n.replies[0]), "b8a8");
    EXPECT_EQ(n.replies[0].SignedScore(), ReplyRepetitionScore);
    // With 12 plies left the stage does not run at all.
    TRepetitionNode shallow = RepetitionNode(1, {"e1d1", "a8b8", "d1c1", "b8b7", "c1d1", "b7b8", "d1e1"});
    shallow.root->problem.m_bQuickModeOff = 1;
    std::vector<TMove> list = shallow.replies;
    ASSERT_GT(SortBlackDefences(shallow.p, static_cast<int32_t>(list.size()), list.data(), &settled), 0);
    for (const TMove& m : list) EXPECT_NE(m.SignedScore(), ReplyRepetitionScore) << Text(m);
  }
  {
    // The pass without heuristics does not look for repetitions.
    TRepetitionNode n = RepetitionNode(2, {"e1d1", "a8b8", "d1e1"});
    uint8_t settled = 0;
    EXPECT_EQ(SortBlackDefences(n.p, static_cast<int32_t>(n.replies.size()), n.replies.data(), &settled),
              LegalCount(TNode{std::move(n.root), n.p, n.replies}));
  }
}

}  // namespace
