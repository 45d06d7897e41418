// The board view's move services: its make-move family against the engine's routines,
// move texts, parsing of typed and pasted moves, mate kinds.
#include <gtest/gtest.h>

#include <cstring>
#include <iostream>
#include <random>
#include <string>

#include "board/ChessException.h"
#include "board/Perft.h"
#include "problems/BoardViewMoves.h"
#include "problems/WorkArea.h"
#include "search/boardview/BoardViewMoves.h"
#include "search/moves/MakeMove.h"
#include "tests/board/CopyMakeBoards.h"

using copymake::Move;
using copymake::Root;

namespace {

// Rich positions (castling, en passant, promotions, pins) where the engine prunes nothing.
const char* const kLineRoots[] = {
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ -",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -",
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
    "4k3/1P6/8/3pP3/8/8/6p1/R3K2R w KQ d6",
};

bool SameRecord(const TChessboard& a, const TChessboard& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Along seeded random lines, every generated move is made on two copies of the
// position, one by the engine's routine and one by the board view's: wherever the
// engine makes the move, the board view makes it too and the records agree byte
// for byte; a move the engine refuses for its legality the board view refuses as well.
TEST(BoardViewMakeMove, EqualsTheEngineFieldByFieldOnGeneratedLines) {
  std::mt19937 random(37);
  int compared = 0;
  for (const char* fen : kLineRoots) {
    for (int line = 0; line < 6; ++line) {
      auto root = Root(fen, 13);
      TChessboard* p = &root->board;
      for (int ply = 0; ply < 10; ++ply) {
        TMove moves[LegalMoveCapacity];
        const int n = GeneratePseudoLegalMoves(p, moves);
        if (n == 0) break;
        for (int i = 0; i < n; ++i) {
          TChessboard engine = *p, view = *p;
          engine.m_pParent = view.m_pParent = p;
          TMove me = moves[i], mv = moves[i];
          const bool white = p->WhiteToMove();
          const uint8_t a = white ? (MakeWhiteMove(&engine, &me) ? 1 : 0) : MakeBlackMove(&engine, &me, 0);
          const uint8_t b = white ? MakeWhiteMovePlain(view, mv) : MakeBlackMovePlain(view, mv);
          EXPECT_EQ(me.score, mv.score) << fen << " " << MoveToCoordinates(moves[i]);
          if (a == 1) {
            EXPECT_EQ(b, 1) << fen << " " << MoveToCoordinates(moves[i]);
            EXPECT_TRUE(SameRecord(engine, view)) << fen << " " << MoveToCoordinates(moves[i]);
            ++compared;
          } else if (a == 0) {
            EXPECT_EQ(b, 0) << fen << " " << MoveToCoordinates(moves[i]);
          }
        }
        // Continue the line with a random legal move.
        TMove legal[LegalMoveCapacity];
        const int k = GenerateLegalMovesByGenerators(p, legal);
        if (k == 0) break;
        TChessboard* child = CopyToChildSlot(p);
        TMove m = legal[random() % k];
        const uint8_t made = p->WhiteToMove() ? MakeWhiteMovePlain(*child, m) : MakeBlackMovePlain(*child, m);
        ASSERT_EQ(made, 1);
        p = child;
      }
    }
  }
  EXPECT_GT(compared, 1000);
}

// The reduced members: same board, kings, checks and capture log as the full one.
TEST(BoardViewMakeMove, ReducedMembersKeepTheRulesFields) {
  auto root = Root(kLineRoots[0], 5);
  TMove moves[LegalMoveCapacity];
  const int n = GenerateLegalMovesByGenerators(&root->board, moves);
  for (int i = 0; i < n; ++i) {
    TChessboard full = root->board, last = root->board, variant = root->board;
    full.m_pParent = last.m_pParent = variant.m_pParent = &root->board;
    TMove a = moves[i], b = moves[i], c = moves[i];
    ASSERT_EQ(MakeWhiteMovePlain(full, a), 1);
    ASSERT_EQ(MakeLastWhiteMovePlain(last, b), 1);
    ASSERT_EQ(MakeVariantWhiteMove(variant, c), 1);
    for (const TChessboard* r : {&last, &variant}) {
      EXPECT_EQ(std::memcmp(r->m_aBoard, full.m_aBoard, 64), 0);
      EXPECT_EQ(std::memcmp(r->m_aCounts, full.m_aCounts, sizeof full.m_aCounts), 0);
      EXPECT_EQ(r->m_nBlackCheck, full.m_nBlackCheck);
      EXPECT_EQ(r->m_nWhiteCheck, NoSquare);
      EXPECT_EQ(r->m_shPliesLeft, full.m_shPliesLeft);
    }
  }
}

// Where the engine prunes, the board view only judges legality: a capture leaving the
// black king bare against a lone bishop is a legal move.
TEST(BoardViewMakeMove, NeverPrunesALegalMove) {
  auto root = Root("7k/8/8/8/8/8/1b6/B3K3 w - -", 5);
  TChessboard engine = root->board, view = root->board;
  engine.m_pParent = view.m_pParent = &root->board;
  TMove a = Move("a1b2"), b = Move("a1b2");
  EXPECT_FALSE(MakeWhiteMove(&engine, &a));
  EXPECT_EQ(MakeWhiteMovePlain(view, b), 1);
  EXPECT_TRUE(view.m_shFlags & PF_BlackBareKing);
}

struct ShortCase {
  const char* fen;
  std::vector<const char*> line;  // coordinate moves from the root
  const char* expected;
};

TEST(BoardViewNotation, ShortNotationOfTheLastMove) {
  const ShortCase cases[] = {
      {"4k3/8/8/3p4/4P3/8/8/4K3 w - -", {"e4d5"}, "ed5"},
      {"4k3/8/8/3p4/2P1P3/8/8/4K3 w - -", {"e4d5"}, "e:d5"},
      {"4k3/8/8/8/8/8/8/1N2KN2 w - -", {"b1d2"}, "Nbd2"},
      {"4k3/8/8/8/8/8/8/1N2K1N1 w - -", {"g1f3"}, "Nf3"},
      {"4k3/8/8/8/8/5N2/8/4K1N1 w - -", {"g1h3"}, "Nh3"},
      {"4k3/8/8/8/8/8/3N4/4K1N1 w - -", {"g1f3"}, "Ngf3"},
      {"4k3/8/8/6N1/8/8/8/4K1N1 w - -", {"g1f3"}, "N1f3"},
      {"4k3/8/8/6N1/8/8/3N4/4K1N1 w - -", {"d2f3"}, "Nd2-f3"},
      {"4k3/8/8/6N1/8/8/3N4/4K1N1 w - -", {"g5e4"}, "Nge4"},
      {"4k3/8/8/8/3N1N2/8/3N4/4K3 w - -", {"f4e6"}, "Nfe6"},
      {"4k3/8/8/8/8/8/8/4K2R w K -", {"e1g1"}, "0-0"},
      {"r3k3/8/8/8/8/8/8/4K3 b q -", {"e8c8"}, "0-0-0"},
      {"3rk3/4P3/8/8/8/8/8/4K3 w - -", {"e7d8q"}, "ed8Q"},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6", {"e5d6"}, "ed6"},
      {"4k3/8/8/8/8/8/8/R3K2R w - -", {"a1d1"}, "Rd1"},
      {"4k3/8/8/3n4/8/8/8/3QK3 w - -", {"d1d5"}, "Q:d5"},
      // A knight pinned against its king is no candidate.
      {"4k3/8/8/8/8/8/8/rN1K1N2 w - -", {"f1d2"}, "Nd2"},
  };
  for (const ShortCase& c : cases) {
    auto root = Root(c.fen, 5);
    TChessboard* p = &root->board;
    for (const char* m : c.line) p = MakeChildByGenerators(p, Move(m));
    EXPECT_EQ(LastMoveToShortNotationText(p), c.expected) << c.fen;
  }
  auto root = Root(cases[0].fen, 5);
  EXPECT_EQ(LastMoveToShortNotationText(&root->board), "");
}

TEST(BoardViewNotation, CoordinateNotation) {
  auto root = Root("r3k3/6P1/8/3pP3/8/8/8/4K1NR w K d6", 5);
  const PieceCode* b = root->board.m_aBoard;
  const std::pair<const char*, const char*> cases[] = {
      {"g1f3", "Ng1-f3"}, {"e5d6", "e5:d6"}, {"g7g8q", "g7-g8Q"}, {"g7h8r", "g7:h8R"}, {"e1g1", "0-0"}, {"h1h7", "Rh1-h7"},
  };
  for (const auto& [move, text] : cases) EXPECT_EQ(PrintMoveText(Move(move), b), text) << move;
  EXPECT_EQ(PrintMoveText(Move("g1f3"), nullptr), "g1-f3");
  EXPECT_EQ(PrintMoveText(Move("e7e8q"), nullptr), "e7-e8Q");
}

struct TextMoveCase {
  const char* fen;
  const char* text;
  const char* coordinates;  // null: refused
};

TEST(BoardViewNotation, MovesPlayedFromText) {
  const TextMoveCase cases[] = {
      {"4k3/8/8/8/8/8/4P3/4K2R w K -", "O-O", "e1g1"},
      {"4k3/8/8/8/8/8/4P3/4K2R w K -", "0-0", "e1g1"},
      {"4k3/8/8/8/8/8/4P3/4K2R w K -", "0-0 ", nullptr},
      {"4k3/8/8/8/8/8/4P3/4K2R w K -", "0-0-0", nullptr},
      {"4k3/8/8/8/8/8/4P3/4K2R w K -", "e4", "e2e4"},
      {"4k3/8/8/8/8/8/4P3/4K2R w K -", "e2-e4", "e2e4"},
      {"4k3/8/8/8/8/8/4P3/4K2R w K -", "e2-e5", nullptr},
      {"4k3/8/8/8/8/8/4P3/4K2R w K -", "Rh1-h8+", "h1h8"},
      {"4k3/8/8/8/8/8/4P3/4K2R w K -", "Rh1-h8Q", nullptr},
      {"4k3/8/8/8/8/8/4P3/4K2R w K -", "Rh7", "h1h7"},
      {"4k3/8/8/8/8/8/4P3/4K2R w K -", "Th7", "h1h7"},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6", "exd6", "e5d6"},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6", "ed6", "e5d6"},
      {"3rk3/4P3/8/8/8/8/8/4K3 w - -", "exd8=Q+", "e7d8q"},
      {"3rk3/4P3/8/8/8/8/8/4K3 w - -", "e7:d8R", "e7d8r"},
      // Legal, but a lone knight cannot mate: the engine's verdict refuses it.
      {"3rk3/4P3/8/8/8/8/8/4K3 w - -", "e7:d8N", nullptr},
      {"3rk3/4P3/8/8/8/8/8/4K3 w - -", "e7:d8", nullptr},
      {"4k3/8/8/8/8/8/8/1N2KN2 w - -", "Nbd2", "b1d2"},
      {"4k3/8/8/8/8/8/8/1N2KN2 w - -", "Nd2", nullptr},
      {"4k3/8/8/8/8/8/8/1N2KN2 w - -", "Nb1xd2", "b1d2"},
      {"4k3/8/8/8/8/8/8/rN1K4 w - -", "Nd2", nullptr},
      {"4k3/8/8/8/8/8/8/R3K3 b - -", "Kd7", "e8d7"},
  };
  for (const TextMoveCase& c : cases) {
    auto root = Root(c.fen, 5);
    root->board.m_shPliesLeft = root->board.m_shPliesAtRoot = std::string(c.fen).find(" b ") == std::string::npos ? 5 : 4;
    TChessboard* child = MakeMoveFromText(&root->board, c.text);
    if (!c.coordinates) {
      EXPECT_EQ(child, nullptr) << c.fen << " " << c.text;
      continue;
    }
    ASSERT_NE(child, nullptr) << c.fen << " " << c.text;
    EXPECT_EQ(MoveToCoordinates(child->m_LastMove), c.coordinates) << c.text;
  }
}

TEST(BoardViewNotation, ShortToFullText) {
  auto root = Root("4k3/8/8/3p4/2P1P3/8/8/1N2KN2 w - -", 5);
  const std::pair<const char*, const char*> cases[] = {
      {"Nbd2", "Nb1-d2"}, {"cxd5", "c4-d5"}, {"exd5", "e4-d5"}, {"Nc3", "Nb1-c3"},
      {"e5", "e4-e5"},    {"e4-e5", ""},     {"Nd2", ""},        {"Qd1", ""},
  };
  for (const auto& [text, full] : cases) EXPECT_EQ(ShortToFullMoveText(&root->board, text), full) << text;
}

TEST(BoardViewNotation, ParseMoveOnBoardErrors) {
  auto root = Root("4k3/8/8/8/8/8/4P3/4K1NR w K -", 5);
  const std::pair<const char*, const char*> cases[] = {
      {"", "Empty string"},
      {"e4", "Short notation not supported."},
      {":e2e4", "Improper move description"},
      {"Nxf3", "Short notation not supported."},
      {"e2-e5", "Illegal move"},
      {"Ng1-e2", "Improper move description"},
      {"Bg1-f3", "Improper move description"},
      {"e2-e4Q", "Illegal move"},
  };
  for (const auto& [text, error] : cases) {
    try {
      ParseMoveOnBoard(&root->board, text);
      ADD_FAILURE() << text << " accepted";
    } catch (const ChessException& e) {
      EXPECT_STREQ(e.what(), error) << text;
    }
  }
  EXPECT_THROW(ParseMoveOnBoard(&root->board, "0-0"), ChessException);  // the knight stands between
  auto free = Root("4k3/8/8/8/8/8/4P3/4K2R w K -", 5);
  EXPECT_EQ(MoveToCoordinates(ParseMoveOnBoard(&free->board, "0-0")), "e1g1");
  EXPECT_EQ(MoveToCoordinates(ParseMoveOnBoard(&root->board, "Ng1-f3")), "g1f3");
  EXPECT_EQ(MoveToCoordinates(ParseMoveOnBoard(&root->board, " e2-e4 ")), "e2e4");
}

TEST(BoardViewNotation, CastlingRefusedAfterTheRookCameBack) {
  auto root = Root("4k3/8/8/8/8/8/8/4K2R w K -", 9);
  TChessboard* p = perftboards::PlayLine(root.get(), {"h1h2", "e8d8", "h2h1", "d8e8"});
  EXPECT_EQ(MakeMoveFromText(p, "0-0"), nullptr);
  EXPECT_THROW(ParseMoveOnBoard(p, "0-0"), ChessException);
}

TEST(BoardViewNotation, VariantMoveFits) {
  auto root = Root("k3r3/8/8/8/8/8/4B3/4K1NR w - -", 5);
  EXPECT_TRUE(CheckVariantMove(&root->board, 6, 21, "Ng1-f3"));
  EXPECT_TRUE(CheckVariantMove(&root->board, 7, 63, "Rh1-h8"));
  EXPECT_FALSE(CheckVariantMove(&root->board, 12, 19, "Be2-d3"));  // pinned on the e-file
  EXPECT_FALSE(CheckVariantMove(&root->board, 7, 5, "Rh1-f1"));    // the knight stands between
  EXPECT_FALSE(CheckVariantMove(&root->board, 6, 21, "Bg1-f3"));  // a knight is no bishop
  EXPECT_FALSE(CheckVariantMove(&root->board, 64, 21, "Ng1-f3"));
}

struct MateCase {
  const char* fen;
  uint8_t kind;  // IsMate with classification
};

TEST(BoardViewMate, KindsPlainModelIdeal) {
  const MateCase cases[] = {
      {"7k/6Q1/5K2/8/8/8/8/8 b - -", 3},        // queen and king, every square guarded once
      {"7k/6Q1/5K2/8/8/8/P7/8 b - -", 2},       // the same with an idle pawn
      {"7k/6Q1/5K2/8/8/8/8/R7 b - -", 1},       // an idle rook
      {"7k/6Q1/7K/8/8/8/8/8 b - -", 1},         // h7 guarded twice
      {"R6k/8/6K1/8/8/8/8/8 b - -", 3},         // rook mate on the edge
      {"7k/8/6K1/8/8/8/8/R7 b - -", 0},         // no check
      {"6rk/5Npp/8/8/8/8/8/6K1 b - -", 2},      // smothered mate: idle king only
  };
  for (const MateCase& c : cases) {
    auto root = Root(c.fen, 4);
    root->board.m_shPliesLeft = root->board.m_shPliesAtRoot = 4;
    EXPECT_EQ(IsMateOnBoard(&root->board, true), c.kind) << c.fen;
    EXPECT_EQ(IsMateOnBoard(&root->board, false), c.kind ? 1 : 0) << c.fen;
  }
}

TEST(BoardViewMate, MateKindAfterAWhiteMoveAndCheckKinds) {
  auto root = Root("7k/8/5K2/8/8/8/8/6Q1 w - -", 1);
  EXPECT_EQ(MateKindAfterMove(&root->board, Move("g1g7")), 3);
  EXPECT_EQ(MateKindAfterMove(&root->board, Move("g1g2")), 0);
  auto twice = Root("4k3/8/8/8/8/8/8/R3K3 w - -", 3);
  TChessboard* checked = perftboards::PlayLine(twice.get(), {"a1a8"});
  EXPECT_EQ(GetCheckKind(checked), 1);
  EXPECT_EQ(GetCheckKind(&twice->board), 0);
  TChessboard doubleCheck = *checked;
  doubleCheck.m_nBlackCheck = 64;
  EXPECT_EQ(GetCheckKind(&doubleCheck), 2);
}

TEST(BoardViewMate, WhiteMatedAndBlackStalemated) {
  auto mated = Root("8/8/8/8/8/5k2/6q1/6K1 w - -", 3);
  EXPECT_EQ(IsMateOnBoard(&mated->board, false), 1);
  auto stalemate = Root("7k/5Q2/6K1/8/8/8/8/8 b - -", 4);
  stalemate->board.m_shPliesLeft = stalemate->board.m_shPliesAtRoot = 4;
  EXPECT_TRUE(IsBlackStalemateOnBoard(&stalemate->board));
}

TEST(BoardViewMate, NoMateTextListsTheDefences) {
  g_nLanguageId = 1;  // English
  auto root = Root("4k3/8/8/8/8/8/8/R3K3 w - -", 1);
  TChessboard* p = perftboards::PlayLine(root.get(), {"a1a8"});
  ASSERT_EQ(p->m_shPliesLeft, 0);
  EXPECT_EQ(LastMoveNoMateText(p), "Last move, no mate. Defences: Ke8-e7, Ke8-d7, Ke8-f7");
  auto one = Root("4k3/3p1p2/8/8/8/8/8/R3K1R1 w - -", 1);
  TChessboard* q = perftboards::PlayLine(one.get(), {"a1a8"});
  EXPECT_EQ(LastMoveNoMateText(q), "Last move, no mate. Defence: Ke8-e7");
}

TEST(BoardViewMate, InstalledAsTheProblemLayersServices) {
  InstallBoardViewMoveServices();
  auto root = Root("4k3/8/8/8/8/8/4P3/4K3 w - -", 5);
  TChessboard* child = MakeMove(&root->board, "e4");
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(LastMoveToShortNotation(child), "e4");
  // Game moves from a file are checked against the generators: a move through a piece,
  // from an empty square or of the wrong colour is refused.
  auto game = Root("4k3/8/8/8/8/8/4P3/R3K3 w - -", 5);
  const std::pair<const char*, bool> moves[] = {{"a1a8", true}, {"e1e3", false}, {"b2b4", false}, {"e8e7", false},
                                                {"a1h1", false}, {"e2e4", true}};
  for (const auto& [text, ok] : moves) {
    TChessboard* copy = CopyToChildSlot(&game->board);
    EXPECT_EQ(PlayMoveOnCopy(copy, Move(text), true), ok) << text;
  }
}

}  // namespace
