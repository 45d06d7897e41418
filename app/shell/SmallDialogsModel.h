// The small dialogs without a window: the size of a saved register, the problem's own
// sort indications as one line, and a move typed in full notation.
#pragma once
#include <string>

#include "board/Chessboard.h"

struct TChessProblem;

namespace tavrel::app {

// The save-register dialog's size field read like atoi; true (mb set) for a number above 0,
// else false with the message "Invalid value".
bool ReadSaveRegisterSize(const std::string& text, int* mb, std::string* message);

// The sort indications of problem replaced by the text; false with the parser's message
// (the old indications kept).
bool ApplySortIndicationsText(TChessProblem& problem, const std::string& text, std::string* message);

// A White move in full notation ("Ng1-f3", "0-0"); false with the message, move untouched.
bool ReadEnteredMove(const std::string& text, TMove* move, std::string* message);

}  // namespace tavrel::app
