#include "app/window/TmpRegWindow.h"

#include <wx/numdlg.h>

#include "app/window/BoardViewWindow.h"
#include "app/window/ClipboardWindow.h"
#include "app/window/Dialogs.h"
#include "app/window/MainFrame.h"
#include "board/ChessException.h"
#include "problems/Problem.h"
#include "registers/RegisterStatusText.h"
#include "registers/TmpRegFile.h"
#include "solving/TmpRegCommands.h"

namespace tavrel::app {

namespace {

std::string Information() { return SelectLanguageText("Informacja", "Information", "Інформація"); }

// The size limit and the compression of a save; cancelled when either question is.
TTmpRegSaveChoice AskSaveChoice(TMainFrame* frame) {
  TTmpRegSaveChoice c;
  const long mb = wxGetNumberFromUser(wxString::FromUTF8(SelectLanguageText("Maksymalny rozmiar pliku (MB)",
                                                                            "Maximum size of the file (MB)",
                                                                            "Максимальний розмір файлу (МБ)")),
                                      "MB", "tmpReg", static_cast<long>(g_nTmpRegSaveMB), 1, 1 << 20, frame);
  if (mb <= 0) return c;
  const TBoxAnswer a = Dialogs().Box(frame, SelectLanguageText("Kompresować plik?", "Compress the file?", "Стиснути файл?"),
                                     "tmpReg", TBoxKind::Question, TBoxButtons::YesNoCancel);
  if (a == TBoxAnswer::Cancel) return c;
  c.ok = true;
  c.sizeMB = static_cast<uint32_t>(mb);
  c.compress = a == TBoxAnswer::Yes;
  return c;
}

TTmpRegCommandUi CommandUi(TMainFrame* frame) {
  TTmpRegCommandUi ui;
  ui.saveDialog = [frame] { return AskSaveChoice(frame); };
  ui.chooseFile = [frame](bool save) {
    return save ? Dialogs().AskSaveFileName(frame, "tmpReg") : Dialogs().AskOpenFileName(frame, "tmpReg");
  };
  ui.pinChanged = [frame] {
    frame->UpdateMenusAndTooltips();
    frame->InvalidateBoard();
  };
  return ui;
}

}  // namespace

bool RunTmpRegCommand(TMainFrame* frame, int id) {
  TChessProblem* problem = frame->CurrentProblem();
  const int number = frame->CurrentProblemNumber();
  switch (id) {
    case 191:
      if (problem)
        Dialogs().Box(frame, ShowTmpRegStatus(problem->m_TempRegister.GetStatistics()), Information(),
                      TBoxKind::Information, TBoxButtons::Ok);
      return true;
    case 178:
    case 193:
    case 238:
      SaveTmpReg(problem, number, id != 178, id == 238, CommandUi(frame));
      return true;
    case 179:
    case 194:
      LoadTmpReg(problem, number, id == 194, CommandUi(frame));
      frame->InvalidateBoard();
      return true;
    case 177:
      ClearTmpReg(problem, number);
      return true;
    case 242:
      UnpinTmpReg(problem, CommandUi(frame));
      return true;
    case 183:
      if (TChessboard* shown = WindowBoardView().Shown() ? WindowBoardView().Shown()
                               : problem                  ? problem->GetStartPosition()
                                                          : nullptr) {
        const std::string text = ShowPositionId(shown, true);
        WriteClipboardText(text);
        Dialogs().Box(frame, text, Information(), TBoxKind::Information, TBoxButtons::Ok);
      }
      return true;
    default:
      return false;
  }
}

}  // namespace tavrel::app
