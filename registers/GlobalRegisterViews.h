// What the window shows of the global register: the status of the registers in memory,
// the value and index of the displayed position, and positions chosen by index.
#pragma once
#include <cstdint>
#include <string>

#include "board/Chessboard.h"

// The memory of the registers, pending loads and, per register, its memory and users or
// the seconds since its last use; missing registers last.
std::string GlobalRegisterStatusText();

// The displayed position's value and index. A message (box) when none can be given, else
// the status-line text; *isMessage tells which.
std::string PositionIndexAndValueText(TChessboard* position, bool* isMessage);

// Replaces the displayed position by the next index of its type (in the direction and
// stride of step) that stands for a position. The message of a refusal, else empty.
std::string ShowNeighbourIndexPosition(TChessboard* position, int32_t step);

// Replaces the displayed position by the position of a decimal index. The message of a
// refusal, else empty.
std::string ShowPositionByIndex(TChessboard* position, const std::string& text);

// Steps through the positions of the displayed position's type that have its longest mate
// (forward, or backward), writing each onto the board. At the end of the list a forward
// step asks (through the UI hook) whether to start again. Returns the status-line text
// "#m (n/size)", a message (*isMessage set), or empty when the step ends without one.
std::string ShowNextMaxMatePosition(TChessboard* position, bool backward, bool* isMessage);
