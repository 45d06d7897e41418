#include "app/shell/Options.h"

#include <cctype>
#include <cmath>
#include <mutex>

#include "board/ChessException.h"
#include "online/Tablebase.h"
#include "problems/AutoSave.h"
#include "problems/Problem.h"
#include "problems/ProblemFile.h"
#include "registers/RegisterSettings.h"
#include "search/heuristics/PassHeuristics.h"

namespace tavrel::app {
namespace {

const char* Pick(int language, const char* polish, const char* english, const char* ukrainian) {
  return language == 0 ? polish : language == 2 ? ukrainian : english;
}

uint8_t Bool(int64_t v) { return v != 0 ? 1 : 0; }

}  // namespace

std::string CaptionInformation(int language) { return Pick(language, "Informacja", "Information", "Інформація"); }
std::string CaptionWarning(int language) { return Pick(language, "Ostrzeżenie", "Warning", "Увага"); }
std::string CaptionQuestion(int language) { return Pick(language, "Pytanie", "Question", "Питання"); }
std::string CaptionError(int language) { return Pick(language, "Błąd", "Error", "Помилка"); }

const std::vector<std::string>& OptionKeys() {
  static const std::vector<std::string> keys = {
      "LanguageId", "QuickMode", "WarningOnLichessDataRepetition", "SchedulerLevels", "CheckTempRegCoherency",
      "CustomScheduler", "SchedulerThreadPool", "ObserverLevels", "LichessLevels",
      "WarnAboutSecondInstanceOfProgram", "PromptHeuristics", "MaxMemRatioForTempReg", "ClearRegisterOnStartSolving",
      "MaxMemRatioForPrecalculatedData", "LetAnalyzeTheSameMoveInTwoThreads", "CommentCompatibilityMode",
      "ShowMainVariant", "UseMainVariantAsSortIndications", "LogMoves", "RegisterInfoLog",
      "TryRelaxSpecialHeuristicsLog", "MinimizeToTray", "AskForGlobalRegisterRecompression",
      "UseDataPackedForRandomAccess", "UseGlobalRules", "GlobalRegisterForceDiskAccess", "PrecalcPath",
      "AskIfSaveAfterDecompressAllToMem", "MultithreadingLevels", "LogToFileTmpRegLoad", "CustomizedVersion",
      "EnableManualEngineControl", "ScalingWarningDismissed", "UsePredefinedIndications", "AutoSaveMinutes",
      "AutoSaveMB", "ExtendedTempRegDetails", "AddTestCrashHandlerMenuItem", "UseSystemCrashHandler",
      "CustomLogging", "MaxStipulationForBulkInsert", "PrepareSolutionDescription", "SolutionDetailsMoves"};
  return keys;
}

TOptions ReadOptions(const TIniDocument& ini, uint64_t physicalMemory, std::vector<TOptionsNotice>* notices) {
  TOptions o;
  auto get = [&](const char* key, int64_t def) { return ini.GetInt(OptionsSection, key, def); };
  auto note = [&](std::string caption, std::string text) {
    if (notices) notices->push_back({std::move(caption), std::move(text)});
  };
  const uint64_t memoryMB = physicalMemory / 1048576;

  o.LanguageId = static_cast<int32_t>(get("LanguageId", 1));
  o.QuickMode = Bool(get("QuickMode", 1));
  o.WarningOnLichessDataRepetition = Bool(get("WarningOnLichessDataRepetition", 0));
  o.SchedulerLevels = static_cast<uint16_t>(get("SchedulerLevels", 5) + 1);
  o.CheckTempRegCoherency = Bool(get("CheckTempRegCoherency", 0));
  o.CustomScheduler = Bool(get("CustomScheduler", 1));
  o.SchedulerThreadPool = Bool(get("SchedulerThreadPool", 1));
  o.ObserverLevels = static_cast<uint16_t>(get("ObserverLevels", 0));
  o.LichessLevels = static_cast<int16_t>(get("LichessLevels", 1));
  o.WarnAboutSecondInstanceOfProgram = static_cast<uint8_t>(get("WarnAboutSecondInstanceOfProgram", 2));
  o.PromptHeuristics = Bool(get("PromptHeuristics", 0));
  o.MaxMemRatioForTempReg = static_cast<uint8_t>(get("MaxMemRatioForTempReg", 20));
  o.TempRegMemoryLimitMB = static_cast<uint32_t>(memoryMB * o.MaxMemRatioForTempReg / 100);
  o.PooledTaskLimit = static_cast<uint32_t>(memoryMB * 20 / 100);
  o.ClearRegisterOnStartSolving = Bool(get("ClearRegisterOnStartSolving", 0));
  o.MaxMemRatioForPrecalculatedData = static_cast<uint8_t>(get("MaxMemRatioForPrecalculatedData", 20));
  o.PrecalcMemoryQuota = o.MaxMemRatioForPrecalculatedData * physicalMemory / 100;
  o.LetAnalyzeTheSameMoveInTwoThreads = Bool(get("LetAnalyzeTheSameMoveInTwoThreads", 1));
  o.CommentCompatibilityMode = Bool(get("CommentCompatibilityMode", 0));
  o.ShowMainVariant = Bool(get("ShowMainVariant", 1));
  const int64_t sortIndications = get("UseMainVariantAsSortIndications", 0);
  o.UseMainVariantAsSortIndications = sortIndications <= 1 && sortIndications >= 0 ? uint8_t(sortIndications) : 2;
  o.LogMoves = Bool(get("LogMoves", 0));
  o.RegisterInfoLog = Bool(get("RegisterInfoLog", 0));
  o.TryRelaxSpecialHeuristicsLog = Bool(get("TryRelaxSpecialHeuristicsLog", 0));
  o.MinimizeToTray = static_cast<uint8_t>(get("MinimizeToTray", 2));
  o.AskForGlobalRegisterRecompression = static_cast<uint8_t>(get("AskForGlobalRegisterRecompression", 0));
  o.UseDataPackedForRandomAccess = static_cast<uint8_t>(get("UseDataPackedForRandomAccess", 2));
  o.UseGlobalRules = Bool(get("UseGlobalRules", 1));
  o.GlobalRegisterForceDiskAccess = Bool(get("GlobalRegisterForceDiskAccess", 1));
  o.PrecalcPath.clear();
  std::string precalc = ini.GetString(OptionsSection, "PrecalcPath", "");
  if (precalc.size() > 255) precalc.resize(255);
  if (!precalc.empty()) o.PrecalcPath = precalc;
  if (o.AskForGlobalRegisterRecompression > o.UseDataPackedForRandomAccess) {
    note(CaptionWarning(o.LanguageId),
         Pick(o.LanguageId,
              "Wartość parametru AskForGlobalRegisterRecompression nie powinna być większa niż "
              "UseDataPackedForRandomAccess.",
              "Value of parameter AskForGlobalRegisterRecompression should not be greater than "
              "UseDataPackedForRandomAccess.",
              "Value of parameter AskForGlobalRegisterRecompression should not be greater than "
              "UseDataPackedForRandomAccess."));
    o.AskForGlobalRegisterRecompression = o.UseDataPackedForRandomAccess;
  }
  o.AskIfSaveAfterDecompressAllToMem = Bool(get("AskIfSaveAfterDecompressAllToMem", 0));
  if (o.LogMoves) {
    const char* english =
        "Program has been opened with the option to write log of full analysis - this option is not recommended (it "
        "makes solving last much longer and produces large log files)";
    note(CaptionWarning(o.LanguageId),
         Pick(o.LanguageId,
              "Program został uruchomiony z opcją zapisu dziennika pełnej analizy - ta opcja nie jest zalecana "
              "(rozwiązywanie trwa wtedy znacznie dłużej i powstają duże pliki dziennika)",
              english, english));
  }
  // A stored level count above 1 is kept, up to the 64 that the options dialog allows.
  const int64_t levels = get("MultithreadingLevels", 1);
  o.MultithreadingLevels = levels <= 0 ? 0 : levels > 64 ? 64 : static_cast<uint8_t>(levels);
  o.LogToFileTmpRegLoad = Bool(get("LogToFileTmpRegLoad", 0));
  o.CustomizedVersion = Bool(get("CustomizedVersion", 0));
  o.EnableManualEngineControl = Bool(get("EnableManualEngineControl", 0));
  o.ScalingWarningDismissed = Bool(get("ScalingWarningDismissed", 0));
  o.UsePredefinedIndications = static_cast<uint8_t>(get("UsePredefinedIndications", 0));
  o.AutoSaveMinutes = static_cast<uint32_t>(get("AutoSaveMinutes", 240));
  o.AutoSaveMB = static_cast<uint32_t>(get("AutoSaveMB", 256));
  o.ExtendedTempRegDetails = Bool(get("ExtendedTempRegDetails", 0));
  o.AddTestCrashHandlerMenuItem = Bool(get("AddTestCrashHandlerMenuItem", 0));
  o.UseSystemCrashHandler = Bool(get("UseSystemCrashHandler", 0));
  o.CustomLogging = static_cast<uint8_t>(get("CustomLogging", 0));
  if (o.CustomLogging != 0) {
    o.LogMoves = 1;
    note(CaptionInformation(o.LanguageId), "CustomLogging is ON (ini setting)");
  }
  o.MaxStipulationForBulkInsert = static_cast<uint32_t>(get("MaxStipulationForBulkInsert", 6));
  o.PrepareSolutionDescription = static_cast<uint8_t>(get("PrepareSolutionDescription", 2));
  o.SolutionDetailsMoves = static_cast<uint16_t>(get("SolutionDetailsMoves", 10));
  o.SiteMessagesHost = ini.GetString(OptionsSection, "SiteMessagesHost", "");
  o.Hosts = ReadLinkHosts(ini);
  return o;
}

void WriteOptions(const TOptions& o, TIniDocument& ini) {
  auto flag = [&](const char* key, uint8_t v) { ini.Set(OptionsSection, key, v ? "1" : "0"); };
  auto number = [&](const char* key, int64_t v) { ini.Set(OptionsSection, key, std::to_string(v)); };
  auto upTo2 = [&](const char* key, uint8_t v) { ini.Set(OptionsSection, key, std::to_string(v > 1 ? 2 : v)); };
  flag("QuickMode", o.QuickMode);
  number("SchedulerLevels", int64_t(o.SchedulerLevels) - 1);
  flag("CustomScheduler", o.CustomScheduler);
  flag("SchedulerThreadPool", o.SchedulerThreadPool);
  number("ObserverLevels", int16_t(o.ObserverLevels));
  number("LichessLevels", o.LichessLevels);
  upTo2("WarnAboutSecondInstanceOfProgram", o.WarnAboutSecondInstanceOfProgram);
  flag("PromptHeuristics", o.PromptHeuristics);
  number("MaxMemRatioForTempReg", o.MaxMemRatioForTempReg);
  flag("ClearRegisterOnStartSolving", o.ClearRegisterOnStartSolving);
  flag("GlobalRegisterForceDiskAccess", o.GlobalRegisterForceDiskAccess);
  number("MaxMemRatioForPrecalculatedData", o.MaxMemRatioForPrecalculatedData);
  flag("CommentCompatibilityMode", o.CommentCompatibilityMode);
  flag("ShowMainVariant", o.ShowMainVariant);
  upTo2("UseMainVariantAsSortIndications", o.UseMainVariantAsSortIndications);
  flag("LogMoves", o.LogMoves);
  flag("LetAnalyzeTheSameMoveInTwoThreads", o.LetAnalyzeTheSameMoveInTwoThreads);
  flag("RegisterInfoLog", o.RegisterInfoLog);
  flag("TryRelaxSpecialHeuristicsLog", o.TryRelaxSpecialHeuristicsLog);
  number("MinimizeToTray", o.MinimizeToTray);
  number("MultithreadingLevels", o.MultithreadingLevels);
  flag("EnableManualEngineControl", o.EnableManualEngineControl);
  upTo2("UsePredefinedIndications", o.UsePredefinedIndications);
  flag("UseGlobalRules", o.UseGlobalRules);
  upTo2("PrepareSolutionDescription", o.PrepareSolutionDescription);
  number("SolutionDetailsMoves", o.SolutionDetailsMoves);
  number("AutoSaveMinutes", o.AutoSaveMinutes);
  number("AutoSaveMB", o.AutoSaveMB);
}

bool WriteOptionsFile(const TOptions& options, const std::filesystem::path& file) {
  return UpdateIniFile(file, [&](TIniDocument& doc) { WriteOptions(options, doc); });
}

TLinkHosts ReadLinkHosts(const TIniDocument& ini) {
  auto host = [&](const char* key) {
    std::string h = ini.GetString(OptionsSection, key, "");
    for (char c : h)
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != ':') return std::string();
    return h;
  };
  return {host("HostPDB"), host("HostYACPDB"), host("HostMeson"), host("HostAlbrecht"),
          host("HostGameknot"), host("HostChessStar"), host("HostSite")};
}

void ApplyOptionsToEngine(const TOptions& o) {
  g_nLanguageId = o.LanguageId;
  g_bQuickMode = o.QuickMode;
  g_bCustomScheduler = o.CustomScheduler;
  g_nMultithreadingLevels = o.MultithreadingLevels;
  g_nUseMainVariantAsSortIndications = o.UseMainVariantAsSortIndications;
  g_bCommentCompatibilityMode = o.CommentCompatibilityMode != 0;
  g_nMaxMemRatioForTempReg = o.MaxMemRatioForTempReg;
  g_nTempRegMemoryLimitMB = o.TempRegMemoryLimitMB;
  g_bCheckTempRegCoherency = o.CheckTempRegCoherency;
  g_bRegisterInfoLog = o.RegisterInfoLog;
  g_nAutoSaveMinutes = o.AutoSaveMinutes;
  g_nAutoSaveMB = o.AutoSaveMB;
  g_bClearRegisterOnStartSolving = o.ClearRegisterOnStartSolving;
  g_nMaxMemRatioForPrecalculatedData = o.MaxMemRatioForPrecalculatedData;
  g_shLichessLevels = o.LichessLevels;
  g_bWarningOnLichessDataRepetition = o.WarningOnLichessDataRepetition;
  g_bTryRelaxSpecialHeuristicsLog = o.TryRelaxSpecialHeuristicsLog != 0;
}

namespace {
std::mutex g_startDirMutex;
std::filesystem::path g_startDirectory;
}  // namespace

const std::filesystem::path& StartDirectory() {
  std::lock_guard<std::mutex> lock(g_startDirMutex);
  if (g_startDirectory.empty()) {
    std::error_code ec;
    g_startDirectory = std::filesystem::current_path(ec);
    if (ec) g_startDirectory = ".";
  }
  return g_startDirectory;
}

void SetStartDirectory(const std::filesystem::path& dir) {
  std::lock_guard<std::mutex> lock(g_startDirMutex);
  g_startDirectory = dir;
}

std::filesystem::path StartDirOptionsIniPath() { return StartDirectory() / "options.ini"; }

TThreadRule ApplyThreadRule(unsigned physicalCores, unsigned logicalProcessors, uint8_t levelsRead) {
  if (physicalCores >= 8 || (physicalCores >= 6 && logicalProcessors >= 12)) {
    unsigned root = static_cast<unsigned>(std::sqrt(static_cast<double>(physicalCores)));
    while ((root + 1) * (root + 1) <= physicalCores) ++root;
    while (root * root > physicalCores) --root;
    return {root < 4 ? 4u : root, 2};
  }
  return {physicalCores == 0 ? 1u : physicalCores, levelsRead};
}

}  // namespace tavrel::app
