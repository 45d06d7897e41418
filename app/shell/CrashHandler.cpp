#include "app/shell/CrashHandler.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <fstream>

#include "problems/SearchGlobals.h"

namespace fs = std::filesystem;

namespace tavrel::app {
namespace {

std::atomic<uint64_t> g_nRunningCount{0};
std::atomic<uint64_t> g_nStoppingCount{0};
std::atomic<bool> g_bUncaughtException{false};
std::atomic<bool> g_bHandling{false};

// Problem texts for the log, swapped whole under a spin flag.
struct TProblemInfo {
  char startFen[100] = "";
  int startPlies = 0;
  char currentFen[100] = "";
  int currentPlies = 0;
};
TProblemInfo g_info;
std::atomic_flag g_infoLock = ATOMIC_FLAG_INIT;

void WriteText(int fd, const char* text) {
  size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t n = ::write(fd, text, left);
    if (n <= 0) return;
    text += n;
    left -= static_cast<size_t>(n);
  }
}

template <class... A>
void WriteFormat(int fd, const char* format, A... args) {
  char line[2048];
  std::snprintf(line, sizeof line, format, args...);
  WriteText(fd, line);
}

const char* BaseName(const char* path) {
  if (!path) return "?";
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

void WriteCallStack(int fd) {
  WriteText(fd, "\n-----------------------------------\n");
  WriteText(fd, "          Call Stack Trace           \n");
  WriteText(fd, "-----------------------------------\n");
  void* frames[64];
  const int count = ::backtrace(frames, 64);
  for (int i = 0; i < count; ++i) {
    Dl_info info{};
    const auto address = reinterpret_cast<unsigned long long>(frames[i]);
    if (::dladdr(frames[i], &info) && info.dli_sname && info.dli_saddr && info.dli_saddr <= frames[i])
      WriteFormat(fd, "%s(%s+0x%llX) [0x%llX]\n", BaseName(info.dli_fname), info.dli_sname,
                  address - reinterpret_cast<unsigned long long>(info.dli_saddr), address);
    else
      WriteFormat(fd, "%s [0x%llX]\n", BaseName(info.dli_fname), address);
  }
}

void HandleCrash(int signal, siginfo_t* si, void* context) {
  if (g_bHandling.exchange(true)) _exit(1);  // a second fault while handling
  const uint32_t code = g_bUncaughtException ? 0xE06D7363u : ExceptionCodeOfSignal(signal, si ? si->si_code : 0);
  char name[80];
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(name, sizeof name, "crash_log_%Y-%m-%d_%H-%M-%S.log", &local);
  const int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd >= 0) {
    char exe[129] = "";
    const ssize_t n = ::readlink("/proc/self/exe", exe, 128);
    exe[n > 0 ? n : 0] = 0;
    WriteFormat(fd, "Process File Name: %s\n", exe);
    WriteFormat(fd, "Exception Code: 0x%08X (%s)\n", code, ExceptionCodeName(code));
    const ucontext_t* uc = static_cast<const ucontext_t*>(context);
    unsigned long long rip = 0;
#if defined(__x86_64__)
    if (uc) rip = static_cast<unsigned long long>(uc->uc_mcontext.gregs[REG_RIP]);
#endif
    Dl_info module{};
    const bool found = rip && ::dladdr(reinterpret_cast<void*>(rip), &module);
    WriteFormat(fd, "Exception Address: 0x%08llX (%s+0x%llX)\n", rip, found ? BaseName(module.dli_fname) : "?",
                found ? rip - reinterpret_cast<unsigned long long>(module.dli_fbase) : 0ULL);
    WriteText(fd, "\n-----------------------------------\n");
    WriteText(fd, "           Register Dump           \n");
    WriteText(fd, "-----------------------------------\n");
#if defined(__x86_64__)
    if (uc) {
      const greg_t* r = uc->uc_mcontext.gregs;
      auto u = [&](int i) { return static_cast<unsigned long long>(r[i]); };
      WriteText(fd, "General Purpose & Control Registers:\n");
      WriteFormat(fd, "RAX: 0x%08llX, RBX: 0x%08llX, RCX: 0x%08llX\n", u(REG_RAX), u(REG_RBX), u(REG_RCX));
      WriteFormat(fd, "RDX: 0x%08llX, RBP: 0x%08llX, RDI: 0x%08llX\n", u(REG_RDX), u(REG_RBP), u(REG_RDI));
      WriteFormat(fd, "RIP: 0x%08llX, RSI: 0x%08llX, RSP: 0x%08llX\n", u(REG_RIP), u(REG_RSI), u(REG_RSP));
      const unsigned long long seg = u(REG_CSGSFS);
      WriteText(fd, "\nSegment Registers:\n");
      WriteFormat(fd, "CS: 0x%08X, DS: 0x%08X, ES: 0x%08X\n", unsigned(seg & 0xFFFF), 0u, 0u);
      WriteFormat(fd, "FS: 0x%08X, GS: 0x%08X, SS: 0x%08X\n", unsigned((seg >> 32) & 0xFFFF),
                  unsigned((seg >> 16) & 0xFFFF), 0u);
    }
#endif
    WriteCallStack(fd);
    WriteText(fd, "\n-----------------------------------\n");
    WriteText(fd, "           Extended Info           \n");
    WriteText(fd, "-----------------------------------\n");
    static char dump[43008];  // no allocation inside the handler
    DumpGlobalState(dump, sizeof dump);
    WriteText(fd, dump);
    if (!g_infoLock.test_and_set()) {
      if (g_info.startFen[0]) WriteFormat(fd, "currentProblem=%s,%d\n", g_info.startFen, g_info.startPlies);
      if (g_info.currentFen[0]) WriteFormat(fd, "currentChessboard=%s,%d\n", g_info.currentFen, g_info.currentPlies);
      g_infoLock.clear();
    }
    ::close(fd);
    WriteFormat(STDERR_FILENO, "Unhandled exception caught: %u %s\n\nDetails written to %s\n\nProgram will now be terminated.\n",
                code, ExceptionCodeName(code), name);
  }
  _exit(1);
}

void OnTerminate() {
  g_bUncaughtException = true;
  std::abort();
}

}  // namespace

const char* ExceptionCodeName(uint32_t code) {
  switch (code) {
    case 0x80000001: return "Guard Page";
    case 0x80000002: return "Datatype Misalignment";
    case 0x80000003: return "Breakpoint";
    case 0x80000004: return "Single Step";
    case 0xC0000005: return "Access Violation";
    case 0xC0000006: return "In Page Error";
    case 0xC0000008: return "Invalid Handle";
    case 0xC000001D: return "Illegal Instruction";
    case 0xC0000025: return "Non-continuable Exceptiopn";
    case 0xC0000026: return "Invalid Disposition";
    case 0xC000008C: return "Array Bounds Exceeded";
    case 0xC000008D: return "Float Denormal Operand";
    case 0xC000008E: return "Float Divide By Zero";
    case 0xC000008F: return "Float Inexact Result";
    case 0xC0000090: return "Float Invalid Operation";
    case 0xC0000091: return "Float Overflow";
    case 0xC0000092: return "Float Stack Check";
    case 0xC0000093: return "Float Underflow";
    case 0xC0000094: return "Integer Divide By Zero";
    case 0xC0000095: return "Integer Overflow";
    case 0xC0000096: return "Private Instruction";
    case 0xC00000FD: return "Stack Overflow";
    case 0xE06D7363: return "C++ Exception (using throw)";
    default: return "Unknown Exception";
  }
}

uint32_t ExceptionCodeOfSignal(int signal, int signalCode) {
  switch (signal) {
    case SIGSEGV: return 0xC0000005;
    case SIGBUS: return 0x80000002;
    case SIGILL: return signalCode == ILL_PRVOPC ? 0xC0000096 : 0xC000001D;
    case SIGFPE:
      switch (signalCode) {
        case FPE_INTDIV: return 0xC0000094;
        case FPE_INTOVF: return 0xC0000095;
        case FPE_FLTDIV: return 0xC000008E;
        case FPE_FLTOVF: return 0xC0000091;
        case FPE_FLTUND: return 0xC0000093;
        case FPE_FLTRES: return 0xC000008F;
        case FPE_FLTINV: return 0xC0000090;
        case FPE_FLTSUB: return 0xC000008C;
        default: return 0xC0000090;
      }
    default: return 0;  // SIGABRT and others: unknown
  }
}

std::string DumpGlobalState() {
  std::string text(43008, '\0');
  text.resize(DumpGlobalState(text.data(), text.size()));
  return text;
}

size_t DumpGlobalState(char* buffer, size_t size) {
  const int n = std::snprintf(
      buffer, size,
      "g_bIsCurrentProblemRunningOrFinalizing=%d\ng_bRegressionTestsPending=%d\ng_bRegressionsTestsProcPending=%d\n"
      "AnimateSolutionMove_pending=%llu\ng_bEngineThreadProcRunning=%d\nEngineThreadProc_AuxMate_pending=%llu\n"
      "EngineThreadProc_BlackMoves_pending=%llu\ng_bBruteForce=%d\ng_bDrawingCurrentChessboard=%d\n"
      "g_bPreparingChessboard=%d\ng_bWMPaintComplete=%d\ng_bWMPaintPending=%d\ng_bFirstWMPaintComplete=%d\n"
      "g_bCleaningTempReg=%d\ng_bShowWholeSolution=%d\ng_bVariantAnimationPending=%d\ng_bStopAnimateVariant=%d\n"
      "g_bStopPending=%d\ng_bRunning=%d\nsetRunningProblemsIds.size()=%llu\nsetProblemsBeingStoppedIds.size()=%llu\n",
      int(g_bIsCurrentProblemRunningOrFinalizing.load()), int(g_bRegressionTestsPending.load()),
      int(g_bRegressionsTestsProcPending.load()), 0ULL, int(g_bEngineThreadProcRunning.load()), 0ULL, 0ULL,
      int(g_bBruteForce.load()), int(g_bDrawingCurrentChessboard.load()), int(g_bPreparingChessboard.load()),
      int(g_bWMPaintComplete.load()), int(g_bWMPaintPending.load()), int(g_bFirstWMPaintComplete.load()),
      int(g_bCleaningTempReg.load()), int(g_bShowWholeSolution.load()), int(g_bVariantAnimationPending.load()),
      int(g_bStopAnimateVariant.load()), int(g_bStopPending.load()), int(g_bRunning.load()),
      static_cast<unsigned long long>(g_nRunningCount.load()), static_cast<unsigned long long>(g_nStoppingCount.load()));
  return n < 0 ? 0 : std::min(static_cast<size_t>(n), size - 1);
}

void SetCrashRunningCounts(uint64_t running, uint64_t stopping) {
  g_nRunningCount = running;
  g_nStoppingCount = stopping;
}

void SetCrashProblemInfo(const std::string& startFen, int startPlies, const std::string& currentFen, int currentPlies) {
  while (g_infoLock.test_and_set()) {
  }
  std::snprintf(g_info.startFen, sizeof g_info.startFen, "%s", startFen.c_str());
  g_info.startPlies = startPlies;
  std::snprintf(g_info.currentFen, sizeof g_info.currentFen, "%s", currentFen.c_str());
  g_info.currentPlies = currentPlies;
  g_infoLock.clear();
}

void InstallCrashHandler(bool useSystemHandler) {
  if (useSystemHandler) return;
  static std::vector<char> altStack(1 << 16);
  stack_t ss{};
  ss.ss_sp = altStack.data();
  ss.ss_size = altStack.size();
  ::sigaltstack(&ss, nullptr);
  struct sigaction sa {};
  sa.sa_sigaction = HandleCrash;
  sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&sa.sa_mask);
  for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) ::sigaction(s, &sa, nullptr);
  std::set_terminate(OnTerminate);
}

std::vector<fs::path> PendingCrashLogs(const fs::path& folder) {
  std::vector<fs::path> logs;
  std::error_code ec;
  std::string seen;
  {
    std::ifstream in(folder / "crash_logs_seen.txt");
    std::string line;
    while (std::getline(in, line)) seen += line + "\n";
  }
  for (const auto& e : fs::directory_iterator(folder, ec)) {
    const std::string name = e.path().filename().string();
    if (name.rfind("crash_log_", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".log" &&
        seen.find(name + "\n") == std::string::npos)
      logs.push_back(e.path());
  }
  std::sort(logs.begin(), logs.end());
  return logs;
}

void MarkCrashLogsSeen(const fs::path& folder) {
  std::ofstream out(folder / "crash_logs_seen.txt", std::ios::app);
  for (const fs::path& log : PendingCrashLogs(folder)) out << log.filename().string() << "\n";
}

std::string CrashNoticeText(const fs::path& log, const std::string& reportHost) {
  std::string text = "The program ended with an unhandled exception during its last run.\n\nDetails were written to " +
                     log.filename().string() + ".";
  if (!reportHost.empty()) text += "\n\nSelect 'Yes' to send crash report to " + reportHost;
  return text;
}

}  // namespace tavrel::app
