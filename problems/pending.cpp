// Temporary bodies of services that the solving control and the problem collection own.
// Their real implementations replace them (a leftover body fails the link with a
// duplicate symbol).
#include "platform/Platform.h"
#include "problems/AutoSave.h"
#include "problems/Problem.h"
#include "problems/PredefinedTables.h"
#include "problems/AutoSave.h"
#include "board/ChessException.h"
#include "board/Validation.h"

TChessboard* g_pDisplayedBoard = nullptr;

// Sets the thread count by the THREADS option, the argument, then the processor cores (at
// most 255) and the threaded mode bit. The position object is kept: it serves every count
// until the multithreaded root record exists.
void TChessProblem::SetThreadCount(uint32_t threads) {
  uint32_t count = m_nThreadsOption > 0 ? uint32_t(m_nThreadsOption) : threads;
  if (count == 0) count = platform::PhysicalCoreCount();
  if (count == 0) count = 1;
  if (count > 255) count = 255;
  m_nThreads = static_cast<uint8_t>(count);
  m_nPositionThreads = m_nThreads;
  if (count > 1) m_nSolveMode |= SolveThreadedBit;
}

std::string GetAutoSavePendingPath() { return "SavedTmpRegisterData/AutoSavePending.tmp"; }
std::string GetAutoSaveCpPath() { return "SavedTmpRegisterData/AutoSave.cp"; }
void MoveAutoSaveToBackup(bool) {}


// Settings of options.ini recorded by the autosave section; the settings reader owns them.
int g_nMaxMemRatioPerProblem = -1;


bool IsAuxiliaryMateRunning(const TChessProblem*) { return false; }
bool IsCountingNodes(const TChessProblem*) { return false; }
bool IsSafeMode(const TChessProblem*) { return false; }
uint32_t PreviousRootThreadCount(const TChessProblem*) { return 0; }
bool IsBruteForceRun(const TChessProblem*) { return false; }

const std::map<std::string, std::set<std::string>> PredefinedSortIndicationsTable;
const std::map<std::string, std::vector<std::pair<std::string, std::string>>> PredefinedPositionMovesTable;

// The problem's run record of found keys, quicker-mate setting and known node counts.
const TCountedMoveSet* FoundKeyMoveSet(const TChessProblem*) { return nullptr; }
int16_t QuickerMateDepthSetting(const TChessProblem*) { return -1; }
bool AddKnownPositionNodesOnce(TChessProblem*, uint16_t, const TChessboard*, uint32_t, uint32_t) { return false; }
