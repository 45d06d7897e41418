#include "solving/TmpRegCommands.h"

#include <filesystem>

#include "board/ChessException.h"
#include "board/ChessboardId.h"
#include "platform/UiHook.h"
#include "problems/Fen.h"
#include "problems/Problem.h"
#include "problems/TmpRegFiles.h"
#include "registers/TmpRegFile.h"
#include "solving/RunningProblems.h"

namespace {

std::string InformationText() { return SelectLanguageText("Informacja", "Information", "Інформація"); }
std::string QuestionText() { return SelectLanguageText("Pytanie", "Question", "Питання"); }

void Inform(const std::string& text) { platform::Ui().ShowMessage(text, InformationText(), platform::MessageKind::Info); }

bool AskOk(const std::string& text) {
  return platform::Ui().Ask(text, QuestionText(), false, platform::Answer::No) == platform::Answer::Yes;
}

}  // namespace

bool SaveTmpReg(TChessProblem* problem, int32_t problemNumber, bool chooseFile, bool pin, const TTmpRegCommandUi& ui) {
  if (!problem) return false;
  if (IsProblemRunning(problemNumber, false) && problem->m_SolveControlState.State() != ControlPaused) {
    Inform(SelectLanguageText(
        "Rozwiązywanie problemu w toku. Zatrzymaj je lub spauzuj przez zapisaniem rejestru tymczasowego",
        "Analysis pending. Stop it or pause it before trying to save temporary data",
        "Вирішується проблема. Зупиніть або призупиніть їх перед збереженням тимчасового реєстру"));
    return false;
  }
  const TTmpRegSaveChoice choice = ui.saveDialog ? ui.saveDialog() : TTmpRegSaveChoice{};
  if (!choice.ok || choice.sizeMB == 0) return false;
  std::string path = GetDefaultTmpRegFileName(problem);
  if (chooseFile) path = ui.chooseFile ? ui.chooseFile(true) : std::string();
  if (path.empty()) return false;
  std::error_code ec;
  if (std::filesystem::exists(path, ec) && !std::filesystem::is_directory(path, ec) &&
      !AskOk(SelectLanguageText("Plik już istnieje. Czy chcesz go nadpisać?",
                                "The file already exists. Do you want to overwrite it?",
                                "Файл уже існує. Ви хочете перезаписати його?")))
    return false;
  const uint32_t savedLimit = g_nTmpRegSaveMB;
  g_nTmpRegSaveMB = choice.sizeMB;
  const uint8_t r = SaveTemporaryRegister(nullptr, problem, path, choice.compress, false);
  g_nTmpRegSaveMB = savedLimit;
  if (pin && r != 0) {
    problem->m_wsPinnedRegisterPath = path;
    problem->m_nPinnedRegisterNumber = static_cast<int32_t>(choice.sizeMB);
    if (ui.pinChanged) ui.pinChanged();
  }
  return r != 0;
}

bool LoadTmpReg(TChessProblem* problem, int32_t problemNumber, bool chooseFile, const TTmpRegCommandUi& ui) {
  if (!problem) return false;
  if (IsProblemRunning(problemNumber, false)) {
    Inform(SelectLanguageText("Rozwiązywanie problemu w toku.", "Analysis is pending.", "Виконується вирішення задачі."));
    return false;
  }
  std::string path = GetDefaultTmpRegFileName(problem);
  if (chooseFile) path = ui.chooseFile ? ui.chooseFile(false) : std::string();
  if (path.empty()) return false;
  platform::Ui().SetStatus(SelectLanguageText("Odczyt pliku...", "Loading file...", "Читання файлу..."));
  platform::Ui().Invalidate();
  LoadTmpRegFile(problem, path, false);
  return true;
}

void ClearTmpReg(TChessProblem* problem, int32_t problemNumber) {
  if (!problem) return;
  if (IsProblemRunning(problemNumber, false) &&
      !AskOk(SelectLanguageText(
          "Rozwiązywanie problemu w toku. Czy na pewno chcesz opróżnić rejestr tymczasowy?",
          "Analysis pending. Are you sure you want to delete temporary data from memory?",
          "Вирішується проблема. Ви впевнені, що хочете очистити тимчасовий реєстр?")))
    return;
  problem->m_TempRegister.Clear(0, false);
  problem->ClearSearchedPositions();
}

void UnpinTmpReg(TChessProblem* problem, const TTmpRegCommandUi& ui) {
  if (!problem || problem->m_wsPinnedRegisterPath.empty()) return;
  if (!AskOk("Are you sure you want to unpin file\n" + problem->m_wsPinnedRegisterPath + "\nfrom current problem?"))
    return;
  problem->m_wsPinnedRegisterPath.clear();
  problem->m_nPinnedRegisterNumber = 0;
  if (ui.pinChanged) ui.pinChanged();
}

std::string ShowPositionId(const TChessboard* board, bool currentPosition) {
  TChessboardId id;
  id.Encode(board->m_aBoard);
  const std::string text = ToAlphanum6(id);
  std::string out = " Id: " + text +
                    (g_nLanguageId == 0 ? "\n Id (jako unikalna nazwa pliku): " : "\n Id (as a unique file name): ") +
                    text + "." + LetterCaseBits(text);
  if (currentPosition) out += "\n FEN code: " + GetFen(board, false);
  return out;
}
