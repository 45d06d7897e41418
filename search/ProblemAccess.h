// Values of the problem record that the search reads. The problem record gives the
// bodies; until it holds these fields, search/pending.cpp gives neutral ones.
// Every function accepts a null problem (neutral answer).
#pragma once
#include <cstdint>

struct TChessProblem;
struct TChessboard;
struct TSolveControlState;

// The problem's run-control record (null for a null problem).
TSolveControlState* SolveControlStateOf(TChessProblem* problem);

// An auxiliary mate search from a later position of a solution is running.
bool IsAuxiliaryMateRunning(const TChessProblem* problem);
// Node counting of the black-defence analysis is on.
bool IsCountingNodes(const TChessProblem* problem);
// Quick mode is off for this problem.
bool IsSafeMode(const TChessProblem* problem);
// File of the SH_KEYLINE line (0 = a).
uint8_t KeyLineFile(const TChessProblem* problem);
// The two squares bounding the SH_KEYDIAGONAL diagonal (255 unset).
void KeyDiagonal(const TChessProblem* problem, uint8_t squares[2]);
// Number of multithreading levels the problem's search may open.
int MultithreadingLevelCount(const TChessProblem* problem);
// Previous thread count of the multithreaded root record when the problem uses more
// than one thread; 0 otherwise.
uint32_t PreviousRootThreadCount(const TChessProblem* problem);
// A brute-force run is in progress (two threads per level).
bool IsBruteForceRun(const TChessProblem* problem);

// Puts the text of the moves from the problem's start to position on the clipboard
// (through the window); false when it could not.
bool CopyMadeMovesToClipboard(const TChessboard* position);
