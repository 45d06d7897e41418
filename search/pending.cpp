// Temporary bodies of services whose owners are not built yet. They never claim a
// proof: neutral answers only. Each goes when its owner provides the real one.

#include "search/ProblemAccess.h"

bool IsAuxiliaryMateRunning(const TChessProblem*) { return false; }
bool IsCountingNodes(const TChessProblem*) { return false; }
bool IsSafeMode(const TChessProblem*) { return false; }
uint8_t KeyLineFile(const TChessProblem*) { return 0; }
void KeyDiagonal(const TChessProblem*, uint8_t squares[2]) { squares[0] = squares[1] = 255; }
int MultithreadingLevelCount(const TChessProblem*) { return 0; }
uint32_t PreviousRootThreadCount(const TChessProblem*) { return 0; }
bool IsBruteForceRun(const TChessProblem*) { return false; }
bool CopyMadeMovesToClipboard(const TChessboard*) { return false; }
