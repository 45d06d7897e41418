#include "app/shell/MenuState.h"

namespace tavrel::app {

std::map<int, bool> ComputeMenuStates(const TMenuStateInput& in) {
  const bool busy = in.currentProblemRunning || in.regressionTestRunning;
  const bool moved = !busy && !in.boardIsStart;
  const bool replayable = !busy && in.nextMovesAvailable;
  const bool whiteToMove = in.remainingPlies % 2 != 0;
  const bool belowRoot = in.remainingPlies < in.pliesAtRoot;
  const bool atEnd = in.remainingPlies == 0;
  const bool show = in.showWholeSolution != 0 && !(in.showWholeSolution == 1 && !whiteToMove && in.blackMatedOnShownBoard);
  const bool anim = in.variantAnimation != 0;
  const bool idle = !busy && !show && !anim;
  const bool hasMain = !busy && !anim && in.hasMainVariant;
  const bool stopping = in.showWholeSolution == 2 || in.variantAnimation == 2;

  std::map<int, bool> s;
  s[123] = in.modified;
  s[208] = idle && in.canUndo;
  s[209] = idle && in.canRedo;
  for (int id : {137, 210, 211, 212, 213, 171, 177, 179, 194, 184, 215, 181, 182, 188, 206, 172, 189, 199, 173, 174,
                 205, 175})
    s[id] = idle;
  for (int id : {135, 136, 150}) s[id] = idle && moved;
  s[151] = idle && replayable;
  s[214] = s[216] = in.hasCurrentProblem && in.hasVariants;
  for (int id : {140, 141, 677, 679}) s[id] = idle && whiteToMove;
  s[288] = s[234] = idle && whiteToMove && !belowRoot;
  s[152] = s[153] = idle && !whiteToMove && !atEnd;
  s[164] = idle && !atEnd;
  s[223] = busy && !belowRoot;
  s[142] = busy || show || anim;
  s[143] = (busy || show || anim) && !in.pausedAll && !stopping;
  s[169] = busy && !in.pausedAll && in.peekThread != -1 && !stopping;
  s[144] = (in.pausedAll || stopping) && (busy || show || anim);
  s[149] = busy;
  s[158] = s[157] = in.searchResultsAvailable;
  s[176] = idle && belowRoot;
  s[146] = !in.isFirstProblem;
  s[167] = in.viewHistoryIndex >= 1;
  s[168] = in.viewHistoryIndex + 1 != in.viewHistorySize;
  s[238] = (!busy || in.pausedAll) && !in.pinnedRegister && !show && !anim;
  s[242] = in.pinnedRegister;
  s[178] = s[193] = (!busy || in.pausedAll) && !show && !anim;
  s[270] = s[271] = !busy && belowRoot && !anim;
  s[274] = s[275] = hasMain;
  s[278] = anim;
  for (int id : {276, 277, 279, 280}) s[id] = !busy && in.hasVariants && !anim;
  // The problem type is not chosen by menu.
  s[196] = s[197] = false;
  return s;
}

}  // namespace tavrel::app
