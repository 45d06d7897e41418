// A solve of a blocked position with its custom register generated beside it: the solve
// switches the custom-register keys on, finds and reads the register, and its keys are
// those of brute force.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <unistd.h>

#include "ScriptedUi.h"
#include "registers/GlobalRegister.h"
#include "registers/PositionType.h"
#include "search/generation/CustomRegisterGeneration.h"
#include "solving/BruteForce.h"
#include "solving/SolvingFixtures.h"

namespace fs = std::filesystem;
using namespace solvingfixtures;

namespace {

// Black bishops a8 and h8 shut in by their pawns, which stand on the white king b6 and
// the white pawn g6: the queen and the black king are the free units.
constexpr const char* Blocked = "b3k2b/1p4p1/1K4P1/8/8/8/8/3Q4 w - - 0 1";

std::vector<std::string> Sorted(const std::vector<TMove>& moves) {
  std::vector<std::string> out;
  for (const TMove& m : moves) out.push_back(MoveToCoordinates(m));
  std::sort(out.begin(), out.end());
  return out;
}

TEST(CustomRegisterSolve, ASolveReadsTheGeneratedRegisterAndFindsTheBruteForceKeys) {
  const fs::path dir = fs::temp_directory_path() / ("tavrel_custom_solve_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  g_sPrecalcStartDirectory = dir.string();
  ResetPrecalcDirectoryCache();
  testui::TScriptedUi ui;
  platform::UiHook* previousUi = platform::SetUiHook(&ui);
  TGlobalRegisterManager manager;
  SetGlobalRegisterManager(&manager);

  std::string error, name;
  TCustomGenerationResult generated;
  ASSERT_EQ(GenerateCustomRegisterOfFen(Blocked, TGenerationOptions{}, &error, &generated, &name), GenerationDone) << error;
  manager.UnloadRegisters(false, 0);
  InstallCustomRegisterKeyRule(nullptr);  // the solve must switch the rule on itself

  for (int moves : {6, 7}) {
    SCOPED_TRACE(moves);
    auto solved = FromLine(Blocked, moves);
    solved->m_nRequestedMode = SolveAll;
    solved->m_SolveControlState.ResetForRun();
    const std::vector<std::string> keys =
        Sorted(SolveProblemSession(solved.get(), nullptr, nullptr, false, nullptr, nullptr, 0, true, nullptr));

    // The register of the root's key was found, loaded and used (a search of all keys
    // loads registers from seven moves on).
    TSquareList fixed, keyPawns;
    const TChessboard* start = solved->GetStartPosition();
    TChessboard probe = *start;
    probe.m_shPliesLeft = probe.m_shPliesAtRoot = static_cast<int16_t>(2 * moves - 1);
    const uint64_t key = GetRegisterKey(&probe, &fixed, &keyPawns);
    ASSERT_NE(key, 0u);
    if (moves == 7) {
      const auto it = manager.m_mapRegisters.find(key);
      ASSERT_NE(it, manager.m_mapRegisters.end());
      ASSERT_NE(it->second, nullptr);
      EXPECT_EQ(it->second->m_sTypeName, name);
      EXPECT_NE(manager.m_mapUse[it->second].m_nLastRelease, 0u);
    }

    auto brute = FromLine(Blocked, moves);
    brute->m_nRequestedMode = SolveAll;
    brute->m_SolveControlState.ResetForRun();
    const std::vector<std::string> bruteKeys = Sorted(
        SolveByBruteForce(brute.get(), nullptr, nullptr, false, nullptr, nullptr, true, nullptr, nullptr, nullptr, 1));
    EXPECT_FALSE(bruteKeys.empty());
    EXPECT_EQ(keys, bruteKeys);
  }

  InstallCustomRegisterKeyRule(nullptr);
  manager.UnloadRegisters(false, 0);
  SetGlobalRegisterManager(nullptr);
  platform::SetUiHook(previousUi);
  g_sPrecalcStartDirectory.clear();
  ResetPrecalcDirectoryCache();
  fs::remove_all(dir);
}

}  // namespace
