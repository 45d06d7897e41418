#include "app/window/TmpRegCommands.h"

#include <wx/app.h>

#include <filesystem>
#include <string>

#include "app/shell/Options.h"
#include "app/window/BoardViewWindow.h"
#include "app/window/ClipboardWindow.h"
#include "app/window/Dialogs.h"
#include "app/window/MainFrame.h"
#include "app/window/Program.h"
#include "app/window/dialogs/SmallDialogs.h"
#include "board/ChessException.h"
#include "board/ChessboardId.h"
#include "problems/Fen.h"
#include "registers/RegisterStatusText.h"
#include "problems/Problem.h"
#include "problems/SolveControlState.h"
#include "problems/TmpRegFiles.h"
#include "registers/TmpRegFile.h"

namespace tavrel::app {

namespace {

void Inform(TMainFrame* frame, const std::string& text) {
  Dialogs().Box(frame, text, CaptionInformation(g_nLanguageId), TBoxKind::Information, TBoxButtons::Ok);
}

bool Ask(TMainFrame* frame, const std::string& text) {
  return Dialogs().Box(frame, text, CaptionQuestion(g_nLanguageId), TBoxKind::Question, TBoxButtons::YesNo) ==
         TBoxAnswer::Yes;
}

bool Running(TMainFrame* frame) { return Program().running.Contains(frame->CurrentProblemNumber()); }

bool SaveTmpReg(TMainFrame* frame, TChessProblem* problem, bool chooseFile, bool pin) {
  if (Running(frame) && problem->m_SolveControlState.State() != ControlPaused) {
    Inform(frame, SelectLanguageText(
                      "Rozwiązywanie problemu w toku. Zatrzymaj je lub spauzuj przez zapisaniem rejestru tymczasowego",
                      "Analysis pending. Stop it or pause it before trying to save temporary data",
                      "Вирішується проблема. Зупиніть або призупиніть їх перед збереженням тимчасового реєстру"));
    return false;
  }
  int mb = 32;
  bool compress = true;
  if (!ShowSaveRegisterDialog(frame, &mb, &compress)) return false;
  std::string path = GetDefaultTmpRegFileName(problem);
  if (chooseFile) {
    path = Dialogs().AskSaveFileName(frame, "tmpReg");
    if (path.empty()) return false;
  }
  std::error_code ec;
  if (std::filesystem::exists(path, ec) && !std::filesystem::is_directory(path, ec) &&
      !Ask(frame, SelectLanguageText("Plik już istnieje. Czy chcesz go nadpisać?",
                                     "The file already exists. Do you want to overwrite it?",
                                     "Файл уже існує. Ви хочете перезаписати його?")))
    return false;
  g_nTmpRegSaveMB = static_cast<uint32_t>(mb);
  const uint8_t result = SaveTemporaryRegister(frame, problem, path, compress, false);
  if (pin && result != 0) {
    problem->m_wsPinnedRegisterPath = path;
    problem->m_nPinnedRegisterNumber = mb;
    frame->UpdateMenusAndTooltips();
    frame->InvalidateBoard();
  }
  return result != 0;
}

bool LoadTmpReg(TMainFrame* frame, TChessProblem* problem, bool chooseFile) {
  if (Running(frame)) {
    Inform(frame, SelectLanguageText("Rozwiązywanie problemu w toku.", "Analysis is pending.", "Виконується вирішення задачі."));
    return false;
  }
  std::string path = GetDefaultTmpRegFileName(problem);
  if (chooseFile) {
    path = Dialogs().AskOpenFileName(frame, "tmpReg");
    if (path.empty()) return false;
  }
  frame->SetStatusText(SelectLanguageText("Odczyt pliku...", "Loading file...", "Читання файлу..."));
  frame->InvalidateBoard();
  if (wxTheApp) wxTheApp->Yield(true);
  LoadTmpRegFile(problem, path, false);
  return true;
}

void ClearTmpReg(TMainFrame* frame, TChessProblem* problem) {
  if (Running(frame) &&
      !Ask(frame, SelectLanguageText("Rozwiązywanie problemu w toku. Czy na pewno chcesz opróżnić rejestr tymczasowy?",
                                     "Analysis pending. Are you sure you want to delete temporary data from memory?",
                                     "Вирішується проблема. Ви впевнені, що хочете очистити тимчасовий реєстр?")))
    return;
  problem->m_TempRegister.Clear(0, false);
  problem->ClearSearchedPositions();  // under the problem's lock: a run may be writing it
}

void UnpinTmpReg(TMainFrame* frame, TChessProblem* problem) {
  if (problem->m_wsPinnedRegisterPath.empty()) return;
  if (!Ask(frame, "Are you sure you want to unpin file\n" + problem->m_wsPinnedRegisterPath + "\nfrom current problem?"))
    return;
  problem->m_wsPinnedRegisterPath.clear();
  problem->m_nPinnedRegisterNumber = 0;
  frame->UpdateMenusAndTooltips();
  frame->InvalidateBoard();
}

// " Id: <id>\n Id (as a unique file name): <id>.<case bits>\n FEN code: <fen>".
std::string PositionIdText(const TChessboard* board) {
  TChessboardId id;
  id.Encode(board->m_aBoard);
  const std::string text = ToAlphanum6(id);
  return " Id: " + text +
         (g_nLanguageId == 0 ? "\n Id (jako unikalna nazwa pliku): " : "\n Id (as a unique file name): ") + text +
         "." + LetterCaseBits(text) + "\n FEN code: " + GetFen(board, false);
}

}  // namespace

bool RunTmpRegCommand(TMainFrame* frame, int id) {
  TChessProblem* problem = frame->CurrentProblem();
  switch (id) {
    case 178:
    case 193:
    case 238:
      if (problem) SaveTmpReg(frame, problem, id != 178, id == 238);
      return true;
    case 179:
    case 194:
      if (problem) LoadTmpReg(frame, problem, id == 194);
      return true;
    case 177:
      if (problem) ClearTmpReg(frame, problem);
      return true;
    case 242:
      if (problem) UnpinTmpReg(frame, problem);
      return true;
    case 191:
      if (problem) Inform(frame, ShowTmpRegStatus(problem->m_TempRegister.GetStatistics()));
      return true;
    case 183: {
      TChessboard* shown = WindowBoardView().Shown();
      if (!shown && problem) shown = problem->GetStartPosition();
      if (!shown) return true;
      const std::string text = PositionIdText(shown);
      WriteClipboardText(text);
      Inform(frame, text);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace tavrel::app
