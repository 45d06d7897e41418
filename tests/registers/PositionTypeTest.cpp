#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/ChessException.h"
#include "platform/SpinLock.h"
#include "board/PromotionTypeCode.h"
#include "registers/GlobalRegister.h"
#include "registers/PositionType.h"

namespace {

// A position from "square piece" pairs such as "e1K e8k d1Q"; counters from the board.
TChessboard Position(const std::string& pieces) {
  TChessboard p{};
  for (size_t i = 0; i + 2 < pieces.size() + 1; i += 4) {
    const int square = (pieces[i] - 'a') + 8 * (pieces[i + 1] - '1');
    const char letter = pieces[i + 2];
    static const char* letters = "KQRBNP";
    static const PieceCode kinds[] = {KindKing, KindQueen, KindRook, KindBishop, KindKnight, KindPawn};
    const char upper = static_cast<char>(letter & ~0x20);
    const PieceCode kind = kinds[std::strchr(letters, upper) - letters];
    p.m_aBoard[square] = static_cast<PieceCode>(kind | (letter == upper ? WhiteBit : BlackBit));
  }
  for (int s = 0; s < 64; ++s) {
    const int counter = CounterIndexOf(p.m_aBoard[s]);
    if (counter >= 0) ++p.m_aCounts[counter];
  }
  return p;
}

TEST(PositionType, PlainKeysAndNames) {
  const struct {
    const char* pieces;
    uint64_t key;
    const char* name;
  } cases[] = {
      {"e1K e8k", 0, ""},
      {"e1K e8k d1Q h8r a1R", 0x24E, "QRr"},
      {"e1K e8k d1Q", 0x2, "Q"},
      {"e1K e8k c4P", 0xA, "P"},
      {"e1K e8k c4P c5p g1N g2B", 0x345Aull << 1, "BNPp"},
      {"e1K e8k b5n c6b d7r e6q", 0x6789ull << 1, "qrbn"},
  };
  for (const auto& c : cases) {
    TChessboard p = Position(c.pieces);
    EXPECT_EQ(GetPositionTypeKey(&p), c.key) << c.pieces;
    EXPECT_EQ(GetPositionTypeName(&p), c.name) << c.pieces;
    if (c.key) {
      EXPECT_EQ(KeyToPositionTypeName(c.key), c.name) << c.pieces;
    }
  }
  EXPECT_EQ(KeyToPositionTypeName(0), "");
  EXPECT_EQ(KeyToPositionTypeName(1), "");
}

TEST(PositionType, SixUnitsHaveNoRegister) {
  TChessboard p = Position("e1K e8k a1R b1R c1B d1Q f1N g1N");
  EXPECT_EQ(GetPositionTypeKey(&p), 0u);
  TSquareList fixed, keyPawns;
  fixed.m_nCount = keyPawns.m_nCount = 9;
  EXPECT_EQ(GetRegisterKey(&p, &fixed, &keyPawns), 0u);
  EXPECT_EQ(fixed.m_nCount, 0);
  TChessboard five = Position("e1K e8k a1R b1R c1B d1Q");
  EXPECT_EQ(GetRegisterKeyAnyPly(&five, &fixed, &keyPawns), GetPositionTypeKey(&five));
}

TEST(PositionType, PromotionPawnsNameAndKey) {
  const struct {
    const char* pieces;
    uint64_t key;
    const char* name;
  } cases[] = {
      {"e1K e8k a8P", 0x16, "X"},
      {"e1K e8k d1Q h8r b8P", 0x36E, "QXr"},
      {"e1K e8k c1p g1N", 0x98, "Nx"},
      {"e1K e8k a8P b2P", (0x5Bull << 1), "XP"},
  };
  for (const auto& c : cases) {
    TChessboard p = Position(c.pieces);
    EXPECT_EQ(GetPositionTypeName(&p), c.name) << c.pieces;
    EXPECT_EQ(GetPositionTypeKey(&p), c.key) << c.pieces;
  }
  // The promotion pawn is left out of the recounted pawn counter.
  TChessboard p = Position("e1K e8k b8P b2P");
  EXPECT_EQ(p.m_aCounts[CntWhitePawns], 2);
  PromotionPositionTypeCode(&p);
  EXPECT_EQ(p.m_aCounts[CntWhitePawns], 1);
  // A second pawn on the eighth rank gets no letter.
  TChessboard two = Position("e1K e8k a8P c8P");
  EXPECT_EQ(GetPositionTypeName(&two), "X");
}

TEST(PositionType, ImpossiblePromotionTypesAreRefused) {
  const struct {
    const char* pieces;
    const char* message;
  } cases[] = {
      {"e1K e8k a8P b8P", "Improper number of pawns on promotion square"},
      {"e1K e8k a8P b1p", "Improper number of pawns on promotion square"},
      {"e1K e8k c4P", "Improper number of pawns on promotion square"},
      {"e1K e8k a8P a1P", "White pawn cannot be located on first line"},
      {"e1K e8k b1p h8p", "Black pawn cannot be located on 8th line"},
      {"e1K a8P", "Improper number of kings"},
  };
  for (const auto& c : cases) {
    TChessboard p = Position(c.pieces);
    try {
      PromotionPositionTypeCode(&p);
      ADD_FAILURE() << "no exception for " << c.pieces;
    } catch (const ChessException& e) {
      EXPECT_EQ(e.m_strMessage, c.message) << c.pieces;
    }
  }
}

TEST(GlobalRegisterManager, RegistersInUseSurviveAnIdleUnload) {
  TGlobalRegisterManager manager;
  auto* used = new TGlobalRegister(0x24E);
  auto* idle = new TGlobalRegister(0x2);
  EXPECT_EQ(used->m_sTypeName, "QRr");
  manager.m_mapRegisters = {{0x24E, used}, {0x2, idle}, {0x4, nullptr}};
  manager.m_mapUse[used] = {};
  manager.m_mapUse[idle] = {};
  EXPECT_TRUE(manager.AddRegisterUse(used));
  manager.UnloadRegisters(true, 0);
  EXPECT_EQ(manager.m_mapRegisters.count(0x24E), 1u);
  EXPECT_EQ(manager.m_mapRegisters.count(0x2), 0u);
  EXPECT_EQ(manager.m_mapRegisters.count(0x4), 1u);  // the missing mark stays

  TChessboard board{};
  board.m_aBoard[4] = WK;
  board.m_aBoard[60] = BK;
  board.m_aBoard[3] = WQ;
  board.m_aBoard[7] = WR;
  board.m_aBoard[63] = BR;
  board.m_aCounts[CntWhiteQueens] = board.m_aCounts[CntWhiteRooks] = board.m_aCounts[CntBlackRooks] = 1;
  manager.ReleaseRegisterUse(&board, false);
  EXPECT_EQ(manager.m_mapUse[used].m_nUsers, 0);
  manager.UnloadRegisters(true, 0);
  EXPECT_EQ(manager.m_mapRegisters.count(0x24E), 0u);

  manager.ForgetMissingRegisters();
  EXPECT_TRUE(manager.m_mapRegisters.empty());
  EXPECT_TRUE(manager.m_mapUse.empty());
}

TEST(GlobalRegisterManager, TimedOutUnloadSparesThePendingLoad) {
  TGlobalRegisterManager manager;
  manager.m_mapRegisters = {{0x2, new TGlobalRegister(0x2)}, {0x4, new TGlobalRegister(0x4)}};
  {
    TCriticalSectionGuard guard(&GlobalRegisterPendingLock(), true);
    PendingGlobalRegisterLoads()[0x4] = 1000;
  }
  manager.UnloadRegisters(false, 20);
  EXPECT_EQ(manager.m_mapRegisters.size(), 1u);
  EXPECT_EQ(manager.m_mapRegisters.count(0x4), 1u);
  EXPECT_EQ(GetGlobalRegisterMemoryUsage(), 1000u);
  {
    TCriticalSectionGuard guard(&GlobalRegisterPendingLock(), true);
    RemovePendingLoad(0x4);
  }
  manager.UnloadRegisters(false, 0);
  EXPECT_TRUE(manager.m_mapRegisters.empty());
}

TEST(GlobalRegisterManager, GenerationModeSkipsUseCounts) {
  TGlobalRegisterManager manager;
  TGlobalRegister reg(0x2);
  manager.SetTypeInGeneration("Q", true);
  EXPECT_TRUE(manager.IsGenerationMode());
  EXPECT_TRUE(manager.AddRegisterUse(&reg));
  manager.SetTypeInGeneration("Q", false);
  EXPECT_FALSE(manager.IsGenerationMode());
  EXPECT_TRUE(manager.m_mapGenerating.empty());
  EXPECT_FALSE(manager.AddRegisterUse(&reg));
}

}  // namespace
