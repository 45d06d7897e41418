// File helpers of the window program: backups, renames that never replace,
// temporary problem files, the autosave paths and the program log.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

namespace tavrel::app {

// Size of the file in bytes (links followed); 0 on any failure.
uint64_t GetPathFileSize(const std::filesystem::path& path);
// True only when no file was there and an empty one was created.
bool CreateEmptyFileIfAbsent(const std::filesystem::path& path);
// Whether path is a directory; the first answer for a path is kept for the run.
bool IsDirectoryCached(const std::filesystem::path& path);

// Renames from to to unless to exists (never replaces). 0 on success, else an errno value.
int RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);
// Tries RenameNoReplace, then retries up to retries times, sleeping i * 100 ms
// before retry i + 1. 0 on success, -1 when the last try failed.
int RenameWithRetries(const std::filesystem::path& from, const std::filesystem::path& to, unsigned retries);

// Moves a plain file at path to path + ".BAK" (deleting an old ".BAK" first when
// asked), or to ".BAK1", ".BAK2", ... when that name is taken. Nothing happens
// for a missing path or a directory. Returns the backup path, empty when nothing moved.
std::filesystem::path MakeBackupFile(const std::filesystem::path& path, bool deleteOldBackup);

// Writes dir/tmp/<prefix><n>.cp (or .cpx) for the first free n, with the lines
// "UTF-8" and an empty line before text. The path written, empty on failure.
std::filesystem::path WriteTempProblemFile(const std::filesystem::path& dir, const std::string& prefix,
                                           const std::string* text, bool cpxExtension);

// The autosave files under dir/SavedTmpRegisterData.
std::filesystem::path AutoSaveTmpRegPath(const std::filesystem::path& dir);
std::filesystem::path AutoSavePendingPath(const std::filesystem::path& dir);
std::filesystem::path AutoSaveCpPath(const std::filesystem::path& dir);
// Moves the auto-saved register aside to its ".BAK" name (with onlyIfOwn only
// when its [AutoSave] ProcessId is processId). The old file is never lost: when
// the ".BAK" name cannot be freed, a numbered backup name is taken.
void MoveAutoSaveToBackup(const std::filesystem::path& dir, bool onlyIfOwn, int processId);

// Full path of a process's executable; empty when it cannot be read.
std::string GetProcessImagePath(int processId);
bool IsProcessRunning(int processId);

// What the start offers about an interrupted analysis.
enum class TAutoSaveOffer { None, InformOnly, AskToResume };
// Decides the offer from the autosave files in dir; thisProcess is our id and
// thisImage our executable path.
TAutoSaveOffer DecideAutoSaveOffer(const std::filesystem::path& dir, int thisProcess);
std::string AutoSaveInformText(const std::filesystem::path& registerPath);
std::string AutoSaveAskText(const std::filesystem::path& registerPath);

// Appends "<local time> <time>, <pid>: <what> (<exe>)\n" to the program log.
// False when the file cannot be opened (nothing written then).
bool AppendProgramLog(const std::filesystem::path& logPath, const std::string& what, const std::string& exePath);
std::string ProgramLogLine(const std::string& time, int pid, const std::string& what, const std::string& exePath);

}  // namespace tavrel::app
