// The crash handler: a fatal signal in any thread writes a crash log into the
// current directory ("crash_log_%Y-%m-%d_%H-%M-%S.log": process, exception,
// registers, call stack and a dump of the state flags) and ends the program
// with exit code 1. Nothing is sent from the failing process: the next start
// finds the log and asks the user (see PendingCrashLogs).
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tavrel::app {

// The name of an exception code (codes of the fatal signals are mapped onto them).
const char* ExceptionCodeName(uint32_t code);
// The code that stands for a fatal signal and its si_code.
uint32_t ExceptionCodeOfSignal(int signal, int signalCode);

// The 21 lines of the state dump (into buffer: its length, cut to size - 1).
std::string DumpGlobalState();
size_t DumpGlobalState(char* buffer, size_t size);

// Counts of running problems and of problems being stopped, kept for the dump
// (read without a lock by the handler).
void SetCrashRunningCounts(uint64_t running, uint64_t stopping);

// The board part of the FEN and the remaining plies of the start and the
// current position of the problem being worked on, kept up to date by the
// window for the log; empty FEN when no problem is known.
void SetCrashProblemInfo(const std::string& startFen, int startPlies, const std::string& currentFen, int currentPlies);

// Installs the handler for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT (and a
// terminate handler for uncaught exceptions), on an alternate stack so that a
// stack overflow is caught too. Does nothing when useSystemHandler is set.
void InstallCrashHandler(bool useSystemHandler);

// Crash logs left in folder by earlier runs and not yet reported to the user;
// MarkCrashLogsSeen records them as reported.
std::vector<std::filesystem::path> PendingCrashLogs(const std::filesystem::path& folder);
void MarkCrashLogsSeen(const std::filesystem::path& folder);
// The question shown at the next start about a crash log.
std::string CrashNoticeText(const std::filesystem::path& log, const std::string& reportHost);

}  // namespace tavrel::app
