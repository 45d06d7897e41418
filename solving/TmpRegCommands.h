// The window's commands on the current problem's temporary register: save (default file,
// chosen file, saved and pinned), load, empty, unpin, and the id text of a position. The
// dialogs they need come through TTmpRegCommandUi; messages and questions through the UI hook.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

struct TChessProblem;
struct TChessboard;

struct TTmpRegSaveChoice {
  bool ok = false;        // false: the dialog was cancelled
  uint32_t sizeMB = 0;    // size limit of the file (positive)
  bool compress = true;
};

struct TTmpRegCommandUi {
  std::function<TTmpRegSaveChoice()> saveDialog;
  // A file name for "tmpReg" files (save or open dialog); empty when cancelled.
  std::function<std::string(bool save)> chooseFile;
  // The pin changed: menus and the board are refreshed.
  std::function<void()> pinChanged;
};

// Each returns whether the file was written (read). problemNumber names the problem in the
// running-problems registry.
bool SaveTmpReg(TChessProblem* problem, int32_t problemNumber, bool chooseFile, bool pin, const TTmpRegCommandUi& ui);
bool LoadTmpReg(TChessProblem* problem, int32_t problemNumber, bool chooseFile, const TTmpRegCommandUi& ui);
void ClearTmpReg(TChessProblem* problem, int32_t problemNumber);
void UnpinTmpReg(TChessProblem* problem, const TTmpRegCommandUi& ui);

// " Id: <id>\n Id (as a unique file name): <id>.<case bits>", with "\n FEN code: <fen>" for
// the current position (not for a stored board of a position type).
std::string ShowPositionId(const TChessboard* board, bool currentPosition);
