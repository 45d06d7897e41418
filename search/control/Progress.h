// The progress line of a running solve and the short text naming a solving mode.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "board/Chessboard.h"

// Buffer size FormatProgressLine writes into at most.
constexpr size_t ProgressLineSize = 2048;

// The line of moves leading to position, the active heuristics, the register size, the pass,
// the percentage of first moves analysed and the nodes examined, ended by blanks and '\r'.
void FormatProgressLine(const TChessboard* position, char* buffer, size_t size = ProgressLineSize);
// Writes the progress line of position to the standard output; nothing without a position.
// Fits the engine progress callback of console runs.
void PrintProgressLine(TChessboard* position, void* unused = nullptr);
// "SnglSolution," or "AllSolutions," for the single- and all-solutions modes, then the thread
// layout: "%2dthrd(s)" with one level, "%2d^%dthrd(s)" with more.
std::string SolvingModeText(uint8_t mode, size_t threads, size_t levels);
