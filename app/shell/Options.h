// The program's settings: every key of section [chess] of options.ini with its
// default, the checks applied when it is read, and the keys written back.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/shell/IniFile.h"
#include "app/shell/Links.h"

namespace tavrel::app {

inline constexpr const char* OptionsSection = "chess";

struct TOptions {
  int32_t LanguageId = 1;
  uint8_t QuickMode = 1;
  uint8_t WarningOnLichessDataRepetition = 0;
  uint16_t SchedulerLevels = 6;  // the value in the file + 1
  uint8_t CheckTempRegCoherency = 0;
  uint8_t CustomScheduler = 1;
  uint8_t SchedulerThreadPool = 1;
  uint16_t ObserverLevels = 0;
  int16_t LichessLevels = 1;
  uint8_t WarnAboutSecondInstanceOfProgram = 2;
  uint8_t PromptHeuristics = 0;
  uint8_t MaxMemRatioForTempReg = 20;
  uint8_t ClearRegisterOnStartSolving = 0;
  uint8_t MaxMemRatioForPrecalculatedData = 20;
  uint8_t LetAnalyzeTheSameMoveInTwoThreads = 1;
  uint8_t CommentCompatibilityMode = 0;
  uint8_t ShowMainVariant = 1;
  uint8_t UseMainVariantAsSortIndications = 0;
  uint8_t LogMoves = 0;
  uint8_t RegisterInfoLog = 0;
  uint8_t TryRelaxSpecialHeuristicsLog = 0;
  uint8_t MinimizeToTray = 2;
  uint8_t AskForGlobalRegisterRecompression = 0;
  uint8_t UseDataPackedForRandomAccess = 2;
  uint8_t UseGlobalRules = 1;
  uint8_t GlobalRegisterForceDiskAccess = 1;
  std::string PrecalcPath;
  uint8_t AskIfSaveAfterDecompressAllToMem = 0;
  uint8_t MultithreadingLevels = 1;
  uint8_t LogToFileTmpRegLoad = 0;
  uint8_t CustomizedVersion = 0;
  uint8_t EnableManualEngineControl = 0;
  uint8_t ScalingWarningDismissed = 0;
  uint8_t UsePredefinedIndications = 0;
  uint32_t AutoSaveMinutes = 240;
  uint32_t AutoSaveMB = 256;
  uint8_t ExtendedTempRegDetails = 0;
  uint8_t AddTestCrashHandlerMenuItem = 0;
  uint8_t UseSystemCrashHandler = 0;
  uint8_t CustomLogging = 0;
  uint32_t MaxStipulationForBulkInsert = 6;
  uint8_t PrepareSolutionDescription = 2;
  uint16_t SolutionDetailsMoves = 10;

  // Host of the site-message file; empty (the default) skips the fetch.
  std::string SiteMessagesHost;

  // Derived from physical memory when read.
  uint32_t TempRegMemoryLimitMB = 0;
  uint32_t PooledTaskLimit = 0;
  uint64_t PrecalcMemoryQuota = 0;
};

// The keys read by ReadOptions, in reading order (43 of them).
const std::vector<std::string>& OptionKeys();

// A box that reading the settings asks to show before the window exists.
struct TOptionsNotice {
  std::string caption;
  std::string text;
};

// Reads every key with its default and range rule; notices collects the boxes
// to show (in order). physicalMemory is the total in bytes.
TOptions ReadOptions(const TIniDocument& ini, uint64_t physicalMemory, std::vector<TOptionsNotice>* notices);

// Sets the 28 keys that the options dialog saves, in their written form.
void WriteOptions(const TOptions& options, TIniDocument& ini);
// Writes them to the file in one replacement; false when it failed.
bool WriteOptionsFile(const TOptions& options, const std::filesystem::path& file);

// Hosts of the outside sites (keys HostPDB, HostYACPDB, HostMeson, HostAlbrecht,
// HostGameknot, HostChessStar, HostSite); a host that is not a plain host name is ignored.
TLinkHosts ReadLinkHosts(const TIniDocument& ini);

// Copies the settings that the engine layers read into their variables.
void ApplyOptionsToEngine(const TOptions& options);

// The start directory fixed at its first use (the current directory then) and
// its options.ini.
const std::filesystem::path& StartDirectory();
std::filesystem::path StartDirOptionsIniPath();
// Makes StartDirectory answer dir from now on (tests and the window's start).
void SetStartDirectory(const std::filesystem::path& dir);

// Thread rule of the start: at least 8 physical cores, or 6 with 12 logical
// processors, give max(4, floor(sqrt(cores))) threads and 2 levels.
struct TThreadRule {
  unsigned threads;
  uint8_t levels;
};
TThreadRule ApplyThreadRule(unsigned physicalCores, unsigned logicalProcessors, uint8_t levelsRead);

// Captions in the UI language.
std::string CaptionInformation(int language);
std::string CaptionWarning(int language);
std::string CaptionQuestion(int language);
std::string CaptionError(int language);

}  // namespace tavrel::app
