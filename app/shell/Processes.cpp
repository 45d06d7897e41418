#include "app/shell/Processes.h"

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <thread>

extern char** environ;

namespace tavrel::app {

bool SpawnDetached(const std::vector<std::string>& argv, const std::filesystem::path& cwd) {
  if (argv.empty() || argv[0].empty()) return false;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

bool OpenWithDesktop(const std::string& target) {
  if (target.empty() || target[0] == '-') return false;  // never an option of the opener
  return SpawnDetached({"xdg-open", target});
}

bool StartNewInstance(const std::string& exe, const std::string& problemFile, const std::filesystem::path& startDirectory) {
  return SpawnDetached({exe, problemFile}, startDirectory);
}

bool SetProcessNice(int nice) {
  const bool ok = ::setpriority(PRIO_PROCESS, 0, nice) == 0;
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
    const int tid = std::atoi(task.path().filename().c_str());
    if (tid > 0) ::setpriority(PRIO_PROCESS, static_cast<id_t>(tid), nice);
  }
  return ok;
}

int ProcessNice() {
  errno = 0;
  const int nice = ::getpriority(PRIO_PROCESS, 0);
  return errno != 0 ? 0 : nice;
}

int PriorityCommandOfNice(int nice) {
  if (nice <= -10) return 200;
  if (nice < 0) return 201;
  if (nice == 0) return 202;
  if (nice < 19) return 203;
  return 204;
}

int NiceOfPriorityCommand(int command) {
  static const int nice[] = {-10, -5, 0, 5, 19};
  return command >= 200 && command <= 204 ? nice[command - 200] : 0;
}

}  // namespace tavrel::app
