#include "problems/AutoSave.h"

#include <filesystem>
#include <system_error>
#include <unistd.h>

#include "platform/AtomicFile.h"
#include "platform/Files.h"
#include "platform/PrivateProfile.h"
#include "problems/Fen.h"
#include "problems/Problem.h"
#include "registers/RegisterSettings.h"
#include "registers/TmpRegFile.h"

std::string GetProcessImagePath(int processId) {
  std::error_code ec;
  const auto path = std::filesystem::read_symlink("/proc/" + std::to_string(processId) + "/exe", ec);
  return ec ? std::string() : path.string();
}

void WriteAutoSave(TChessProblem& p, const std::string& settingsPath, const std::string& problemPath) {
  const TChessboard* current = p.GetCurrentPosition();
  const std::string fen = GetFen(current, true);
  const int moves = current->m_shPliesAtRoot / 2 + 1;
  const bool hybrid = p.m_nHybridBruteForcePhase != 0;
  const bool bruteForce = hybrid || p.m_bBruteForceOn;
  const bool allSolutions =
      p.m_bBruteForceOn || p.m_nHybridBruteForcePhase == 2 || (p.m_nSolveMode & SolveAll) != 0;

  const auto put = [&](const char* key, const std::string& value) {
    platform::WritePrivateProfileString("AutoSave", key, value, settingsPath);  // results ignored
  };
  put("FEN", fen);
  put("Stipulation", std::to_string(moves));
  put("Description", p.m_wsDescription);
  put("HybridBruteForce", std::to_string(p.m_nHybridBruteForcePhase));
  put("BruteForce", bruteForce ? "1" : "0");
  put("AllSolutions", allSolutions ? "1" : "0");
  put("MaxMemRatioForPrecalculatedData", std::to_string(static_cast<int>(g_nMaxMemRatioForPrecalculatedData)));
  put("MaxMemRatioPerProblem", std::to_string(g_nMaxMemRatioPerProblem));
  put("ProcessId", std::to_string(::getpid()));
  put("ProcessFileName", GetProcessImagePath(::getpid()));
  if (!bruteForce) {
    put("HeuristicsOnStartString", p.m_sHeuristicsOnStart.empty() ? "none" : p.m_sHeuristicsOnStart);
    put("HeuristicsOnStart", std::to_string(p.m_nHeuristicsOnStart));
    put("HeuristicsOnStartSelectedByUser", std::to_string(p.m_nHeuristicsSelectedByUser));
  }
  if (problemPath.empty()) return;
  const char* mode = hybrid ? "HybridBruteForce" : p.m_bBruteForceOn ? "BruteForce" : allSolutions ? "AllSolutions" : "";
  const std::string text = "1 #" + std::to_string(moves) + " " + mode + "\n{  FEN: " + fen + "\n}\n";
  platform::WriteFileAtomically(problemPath, text);  // a file that cannot be written is skipped
}

bool TChessProblem::IsRunBeingStopped() {
  TSolveControlState& control = m_SolveControlState;
  control.LockControlState();
  const bool stopping = control.State() == ControlStopRequested && control.Target() == -1;
  control.UnlockControlState();
  return stopping;
}

void TChessProblem::AutoSaveRegisterIfDue(uint64_t now) {
  if (g_nAutoSaveMinutes == 0 || g_nAutoSaveMB == 0) return;
  if (!std::atomic_ref<uint8_t>(m_bSolvingInProgress).load(std::memory_order_relaxed)) return;
  if (now - m_nCreatedTicks <= uint64_t{g_nAutoSaveMinutes} * 60000) return;
  const std::string pending = GetAutoSavePendingPath();
  const uint8_t saved = SaveTemporaryRegister(nullptr, this, pending, true, true);
  if (saved) {
    MoveAutoSaveToBackup(false);
    platform::RenameWithRetries(pending, GetAutoSaveTmpRegPath(), 9);
  }
  m_nCreatedTicks = now;
  // The problem's state is written only beside a register file that was written.
  if (saved) WriteAutoSave(*this, GetAutoSaveTmpRegPath() + ".ini", GetAutoSaveCpPath());
}
