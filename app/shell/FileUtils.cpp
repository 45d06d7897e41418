#include "app/shell/FileUtils.h"

#include <cerrno>
#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <mutex>
#include <signal.h>
#include <stdio.h>
#include <unistd.h>

#include "app/shell/IniFile.h"
#include "platform/Platform.h"

namespace fs = std::filesystem;

namespace tavrel::app {

uint64_t GetPathFileSize(const fs::path& path) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  return ec ? 0 : static_cast<uint64_t>(size);
}

bool CreateEmptyFileIfAbsent(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

bool IsDirectoryCached(const fs::path& path) {
  static std::mutex mutex;
  static std::map<std::string, bool> cache;
  {
    std::lock_guard<std::mutex> lock(mutex);
    auto it = cache.find(path.string());
    if (it != cache.end()) return it->second;
  }
  std::error_code ec;
  const bool isDir = fs::is_directory(path, ec);
  std::lock_guard<std::mutex> lock(mutex);
  cache[path.string()] = isDir;
  return isDir;
}

int RenameNoReplace(const fs::path& from, const fs::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  int error = errno;
  if (error != EINVAL && error != ENOSYS) return error;
  // File systems without the flag: a hard link fails when the target exists.
  if (::link(from.c_str(), to.c_str()) != 0) return errno;
  if (::unlink(from.c_str()) != 0) {
    error = errno;
    ::unlink(to.c_str());
    return error;
  }
  return 0;
}

int RenameWithRetries(const fs::path& from, const fs::path& to, unsigned retries) {
  for (unsigned i = 0;; ++i) {
    if (RenameNoReplace(from, to) == 0) return 0;
    if (i >= retries) return -1;
    platform::SleepMs(i * 100);
  }
}

fs::path MakeBackupFile(const fs::path& path, bool deleteOldBackup) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return {};
  fs::path backup = path;
  backup += ".BAK";
  if (deleteOldBackup) fs::remove(backup, ec);
  for (unsigned n = 1; fs::exists(fs::symlink_status(backup, ec)); ++n) {
    backup = path;
    backup += ".BAK" + std::to_string(n);
  }
  return RenameNoReplace(path, backup) == 0 ? backup : fs::path();
}

fs::path WriteTempProblemFile(const fs::path& dir, const std::string& prefix, const std::string* text,
                              bool cpxExtension) {
  std::error_code ec;
  const fs::path folder = dir / "tmp";
  fs::create_directories(folder, ec);
  for (unsigned n = 1; n < 1000000; ++n) {
    const fs::path candidate = folder / (prefix + std::to_string(n) + (cpxExtension ? ".cpx" : ".cp"));
    if (fs::exists(candidate, ec)) continue;
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return {};
    }
    std::string content;
    if (text) {
      content = "UTF-8\r\n\r\n";
      for (char c : *text) {
        if (c == '\n') content += '\r';
        content += c;
      }
    }
    const bool ok = ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
    ::close(fd);
    return ok ? candidate : fs::path();
  }
  return {};
}

fs::path AutoSaveTmpRegPath(const fs::path& dir) { return dir / "SavedTmpRegisterData" / "AutoSave.tmpReg"; }
fs::path AutoSavePendingPath(const fs::path& dir) { return dir / "SavedTmpRegisterData" / "AutoSavePending.tmp"; }
fs::path AutoSaveCpPath(const fs::path& dir) { return dir / "SavedTmpRegisterData" / "AutoSave.cp"; }

void MoveAutoSaveToBackup(const fs::path& dir, bool onlyIfOwn, int processId) {
  const fs::path reg = AutoSaveTmpRegPath(dir);
  std::error_code ec;
  if (!fs::exists(reg, ec)) return;
  if (onlyIfOwn) {
    fs::path ini = reg;
    ini += ".ini";
    const int64_t owner = LoadIniFile(ini).GetInt("AutoSave", "ProcessId", 0);
    if (owner != processId) return;
  }
  fs::path backup = reg;
  backup += ".BAK";
  fs::remove(backup, ec);
  if (RenameWithRetries(reg, backup, 10) != 0) MakeBackupFile(reg, false);
}

std::string GetProcessImagePath(int processId) {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/" + std::to_string(processId) + "/exe", ec);
  return ec ? std::string() : exe.string();
}

bool IsProcessRunning(int processId) {
  if (processId <= 0) return false;
  return ::kill(processId, 0) == 0 || errno == EPERM;
}

TAutoSaveOffer DecideAutoSaveOffer(const fs::path& dir, int thisProcess) {
  const fs::path reg = AutoSaveTmpRegPath(dir);
  std::error_code ec;
  if (!fs::is_regular_file(reg, ec)) return TAutoSaveOffer::None;
  fs::path ini = reg;
  ini += ".ini";
  const TIniDocument doc = LoadIniFile(ini);
  std::string idText = doc.GetString("AutoSave", "ProcessId", "");
  if (idText.size() > 127) idText.resize(127);
  if (idText.empty()) return TAutoSaveOffer::None;
  std::string ownerImage = doc.GetString("AutoSave", "ProcessFileName", "");
  const int owner = static_cast<int>(doc.GetInt("AutoSave", "ProcessId", 0));
  if (owner != thisProcess && IsProcessRunning(owner) && GetProcessImagePath(owner) == ownerImage &&
      !ownerImage.empty())
    return TAutoSaveOffer::None;  // another running instance owns it
  if (!fs::is_regular_file(AutoSaveCpPath(dir), ec)) return TAutoSaveOffer::InformOnly;
  return TAutoSaveOffer::AskToResume;
}

std::string AutoSaveInformText(const fs::path& registerPath) {
  return "The last program analysis seems to have been closed forcibly.\n\nPartial solution data is available in "
         "file\n" +
         registerPath.string() +
         "\n(you can load it using menu 'Advanced->Read temporary register from file' and restart analysis)\n\nIf "
         "this data is not needed, you can delete this file manually to prevent displaying this information again.";
}

std::string AutoSaveAskText(const fs::path& registerPath) {
  return "The last program analysis seems to have been closed forcibly.\n\nPartial solution data is available in "
         "file\n" +
         registerPath.string() +
         "\n(you can load it using menu 'Advanced->Read temporary register from file' and restart analysis)\n\nDo "
         "you want to use it automatically and resume interrupted analysis?\n\nPress Cancel to avoid displaying this "
         "message again (the file extention will be changed to .BAK)";
}

std::string ProgramLogLine(const std::string& time, int pid, const std::string& what, const std::string& exePath) {
  return time + ", " + std::to_string(pid) + ": " + what + " (" + exePath + ")\n";
}

bool AppendProgramLog(const fs::path& logPath, const std::string& what, const std::string& exePath) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char time[128];
  std::strftime(time, sizeof time, "%Y-%m-%d %H:%M:%S", &local);
  std::ofstream out(logPath, std::ios::app | std::ios::binary);
  if (!out) return false;
  out << ProgramLogLine(time, static_cast<int>(::getpid()), what, exePath);
  return static_cast<bool>(out);
}

}  // namespace tavrel::app
