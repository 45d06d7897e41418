#include "problems/TmpRegFiles.h"

#include "board/ChessException.h"
#include "board/ChessboardId.h"
#include "platform/UiHook.h"
#include "problems/Problem.h"
#include "registers/AggregatedRegister.h"
#include "registers/RegisterSettings.h"
#include "registers/TmpRegFile.h"

namespace {

std::string InformationCaption() { return SelectLanguageText("Informacja", "Information", "\xD0\x86\xD0\xBD\xD1\x84\xD0\xBE\xD1\x80\xD0\xBC\xD0\xB0\xD1\x86\xD1\x96\xD1\x8F"); }
std::string WarningCaption() { return SelectLanguageText("Ostrze\xC5\xBC" "enie", "Warning", "\xD0\xA3\xD0\xB2\xD0\xB0\xD0\xB3\xD0\xB0"); }

}  // namespace

std::string GetDefaultTmpRegFileName(TChessProblem* problem) {
  TChessboardId id;
  id.Encode(problem->m_aStoredBoard);
  const std::string text = ToAlphanum6(id);
  return "SavedTmpRegisterData/" + text + "." + LetterCaseBits(text) + ".tmpReg";
}

uint8_t SaveTemporaryRegister(void* ownerWindow, TChessProblem* problem, const std::string& path, bool compress,
                              bool autoSave) {
  (void)ownerWindow;
  if (!problem) return 0;
  const uint64_t sizeMB = autoSave ? g_nAutoSaveMB : g_nTmpRegSaveMB;
  const TTmpRegSaveResult r =
      SaveRegisterToTmpRegFile(problem->m_TempRegister, problem->m_shPlies, path, compress, sizeMB, autoSave);
  if (r.m_nResult == 0) {
    if (!autoSave) {
      const bool opening = r.m_sError == "open";
      platform::Ui().ShowMessage(
          (opening ? SelectLanguageText("B\xC5\x82\xC4\x85" "d otwarcia pliku ", "Error opening file ",
                                        "\xD0\x9F\xD0\xBE\xD0\xBC\xD0\xB8\xD0\xBB\xD0\xBA\xD0\xB0 \xD0\xB2\xD1\x96\xD0\xB4\xD0\xBA\xD1\x80\xD0\xB8\xD1\x82\xD1\x82\xD1\x8F \xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB\xD1\x83 ")
                   : SelectLanguageText("B\xC5\x82\xC4\x85" "d zapisu do pliku ", "Error writing to file ",
                                        "\xD0\x9F\xD0\xBE\xD0\xBC\xD0\xB8\xD0\xBB\xD0\xBA\xD0\xB0 \xD0\xB7\xD0\xB0\xD0\xBF\xD0\xB8\xD1\x81\xD1\x83 \xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB\xD1\x83 ")) +
              path,
          InformationCaption(), platform::MessageKind::Error);
    }
    return 0;
  }
  if (!autoSave) {
    if (r.m_bCompressionSkipped)
      platform::Ui().ShowMessage("Compression will be skipped - not enough memory to allocate buffer.",
                                 WarningCaption(), platform::MessageKind::Info);
    std::string text = SelectLanguageText("Plik utworzony: ", "File created: ",
                                          "\xD0\xA1\xD1\x82\xD0\xB2\xD0\xBE\xD1\x80\xD0\xB5\xD0\xBD\xD0\xB8\xD0\xB9 \xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB: ") +
                       path;
    if (r.m_shStopLevel) {
      text += SelectLanguageText("\n\nW zadanym rozmiarze pliku zmie\xC5\x9B" "ci\xC5\x82y si\xC4\x99 pozycje od #",
                                 "\n\nPositions that fitted in the required size start from #",
                                 "\n\n\xD0\x97\xD0\xB0\xD0\xB7\xD0\xBD\xD0\xB0\xD1\x87\xD0\xB5\xD0\xBD\xD0\xB8\xD0\xB9 \xD1\x80\xD0\xBE\xD0\xB7\xD0\xBC\xD1\x96\xD1\x80 \xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB\xD1\x83 \xD0\xB2\xD1\x96\xD0\xB4\xD0\xBF\xD0\xBE\xD0\xB2\xD1\x96\xD0\xB4\xD0\xB0\xD1\x94 \xD1\x88\xD0\xB0\xD1\x85\xD0\xBE\xD0\xB2\xD0\xB8\xD0\xBC \xD0\xBF\xD0\xBE\xD0\xB7\xD0\xB8\xD1\x86\xD1\x96\xD1\x8F\xD0\xBC \xD0\xB2\xD1\x96\xD0\xB4 #") +
              std::to_string((problem->m_shPlies + 1) / 2) +
              SelectLanguageText(" do #", " to #", " \xD0\xB4\xD0\xBE #") + std::to_string(r.m_shStopLevel / 2 + 1) + ".";
    }
    platform::Ui().ShowMessage(text, InformationCaption(), platform::MessageKind::Info);
  }
  return r.m_nResult;
}

bool LoadTmpRegFile(TChessProblem* problem, const std::string& path, bool quiet) {
  const std::string readError = SelectLanguageText("B\xC5\x82\xC4\x85" "d odczytu pliku ", "Error reading file ",
                                                   "\xD0\x9F\xD0\xBE\xD0\xBC\xD0\xB8\xD0\xBB\xD0\xBA\xD0\xB0 \xD1\x87\xD0\xB8\xD1\x82\xD0\xB0\xD0\xBD\xD0\xBD\xD1\x8F \xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB\xD1\x83 ");
  if (!problem) return false;
  TChessboard* start = problem->GetStartPosition();
  const uint16_t rootPlies = start ? start->m_shPliesAtRoot : problem->m_shPlies;
  const uint32_t buckets = TemporaryRegisterBucketCount(rootPlies, g_nTempRegMemoryLimitMB, false);
  TTmpRegLoadStatistics statistics;
  bool clean = false;
  try {
    clean = problem->m_TempRegister.Load(path, buckets, statistics, g_bLogToFileTmpRegLoad != 0);
  } catch (const std::string& e) {
    platform::Ui().ShowMessage(readError + path + "\n\n" + e, InformationCaption(), platform::MessageKind::Error);
    return false;
  } catch (const std::bad_alloc&) {
    platform::Ui().ShowMessage(readError + path + "\n\nError allocating memory", InformationCaption(),
                               platform::MessageKind::Error);
    return false;
  }
  std::string text = clean ? SelectLanguageText("Plik wczytany: ", "File has been read: ",
                                                "\xD0\xA4\xD0\xB0\xD0\xB9\xD0\xBB \xD0\xBF\xD1\x80\xD0\xBE\xD1\x87\xD0\xB8\xD1\x82\xD0\xB0\xD0\xBD\xD0\xBE: ")
                           : SelectLanguageText("Plik wczytany z b\xC5\x82\xC4\x99" "dami: ", "File has been read with errors: ",
                                                "\xD0\xA4\xD0\xB0\xD0\xB9\xD0\xBB \xD0\xBF\xD1\x80\xD0\xBE\xD1\x87\xD0\xB8\xD1\x82\xD0\xB0\xD0\xBD\xD0\xBE \xD0\xB7 \xD0\xBF\xD0\xBE\xD0\xBC\xD0\xB8\xD0\xBB\xD0\xBA\xD0\xB0\xD0\xBC\xD0\xB8: ");
  text += path;
  if (!quiet) {
    platform::Ui().SetStatus(std::string());
    platform::Ui().Invalidate();
  }
  if (!clean)
    text += SelectLanguageText("\n\nUWAGA: wykryte zosta\xC5\x82y b\xC5\x82\xC4\x99" "dne pozycje - nieprawid\xC5\x82owe dane?",
                               "\n\nNOTE: invalid positions were detected - invalid data?",
                               "\n\n\xD0\x9F\xD0\xA0\xD0\x98\xD0\x9C\xD0\x86\xD0\xA2\xD0\x9A\xD0\x90. \xD0\x92\xD0\xB8\xD1\x8F\xD0\xB2\xD0\xBB\xD0\xB5\xD0\xBD\xD0\xBE \xD0\xBD\xD0\xB5\xD0\xBF\xD1\x80\xD0\xB0\xD0\xB2\xD0\xB8\xD0\xBB\xD1\x8C\xD0\xBD\xD1\x96 \xD0\xB5\xD0\xBB\xD0\xB5\xD0\xBC\xD0\xB5\xD0\xBD\xD1\x82\xD0\xB8 \xE2\x80\x93 \xD0\xBD\xD0\xB5\xD0\xBF\xD1\x80\xD0\xB0\xD0\xB2\xD0\xB8\xD0\xBB\xD1\x8C\xD0\xBD\xD1\x96 \xD0\xB4\xD0\xB0\xD0\xBD\xD1\x96?");
  text += "\n\n" + FormatLoadStatistics(statistics) + "\n\n";
  if (g_bClearRegisterOnStartSolving && problem->m_wsPinnedRegisterPath.empty())
    text += SelectLanguageText(
        "\n\nUwaga: w\xC5\x82\xC4\x85" "czona jest opcja czyszczenia rejestru na starcie rozwi\xC4\x85zywania g\xC5\x82\xC3\xB3wnego problemu (znajdowania pierwszego ruchu)",
        "\n\nNote: Option to clear temporary data on start of analysis (first move) is on",
        "\n\n\xD0\x9F\xD1\x80\xD0\xB8\xD0\xBC\xD1\x96\xD1\x82\xD0\xBA\xD0\xB0. \xD0\x9E\xD0\xBF\xD1\x86\xD1\x96\xD1\x8F \xD0\xBE\xD1\x87\xD0\xB8\xD1\x89\xD0\xB5\xD0\xBD\xD0\xBD\xD1\x8F \xD1\x80\xD0\xB5\xD1\x94\xD1\x81\xD1\x82\xD1\x80\xD1\x83 \xD0\xBF\xD1\x96\xD0\xB4 \xD1\x87\xD0\xB0\xD1\x81 \xD0\xB7\xD0\xB0\xD0\xBF\xD1\x83\xD1\x81\xD0\xBA\xD1\x83 \xD0\xB2\xD0\xB2\xD1\x96\xD0\xBC\xD0\xBA\xD0\xBD\xD0\xB5\xD0\xBD\xD0\xB0 \xD0\xB4\xD0\xBB\xD1\x8F \xD1\x83\xD1\x81\xD1\x83\xD0\xBD\xD0\xB5\xD0\xBD\xD0\xBD\xD1\x8F \xD0\xBE\xD1\x81\xD0\xBD\xD0\xBE\xD0\xB2\xD0\xBD\xD0\xBE\xD1\x97 \xD0\xBF\xD1\x80\xD0\xBE\xD0\xB1\xD0\xBB\xD0\xB5\xD0\xBC\xD0\xB8 (\xD0\xB7\xD0\xBD\xD0\xB0\xD0\xB9\xD1\x82\xD0\xB8 \xD0\xBF\xD0\xB5\xD1\x80\xD1\x88\xD0\xB8\xD0\xB9 \xD0\xBA\xD1\x80\xD0\xBE\xD0\xBA)");
  if (!quiet || !clean)
    platform::Ui().ShowMessage(text, InformationCaption(),
                               clean ? platform::MessageKind::Info : platform::MessageKind::Warning);
  return true;
}
