// Tooltips of the main window: a Polish body in every language and, in English
// and Ukrainian, a title line with the translation.
#pragma once
#include <string>

namespace tavrel::app {

enum class TTool {
  Stipulation,
  MoveBack,
  Redo,
  Save,
  PositionSetting,
  Threads,
  Options,
  Palette,
  Description,
  Tags,
  ProgressSize,
  ProblemNumber,
  RegisterCounts,
  SolveButton,
  PreviousProblem,
  NextProblem,
  RemainingMoves,
  MainVariantMark,
  Count
};

// The Polish body of a tool (shown in every language).
const char* TooltipBody(TTool tool);
// The title line in a language: empty for Polish, else the translation.
const char* TooltipTitle(TTool tool, int language);
// What the tooltip shows: the title line (when any), then the body. Tools whose
// body is shown only while the program is idle get an empty text while busy.
std::string TooltipText(TTool tool, int language, bool busy);
// A title of 100 characters or more is too long for the title line.
bool TooltipTitleTooLong(const std::string& title);

}  // namespace tavrel::app
