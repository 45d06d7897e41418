#include "platform/Platform.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <set>
#include <string>
#include <cstdio>
#include <cstring>
#include <thread>
#include <utility>
#include <unistd.h>

namespace platform {

uint64_t TickCountMs() {
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

uint32_t CurrentThreadId() {
  static std::atomic<uint32_t> next{1};
  thread_local uint32_t id = next.fetch_add(1, std::memory_order_relaxed);
  return id;
}

void YieldThread() { std::this_thread::yield(); }

void SleepMs(unsigned ms) {
  if (ms == 0)
    std::this_thread::yield();
  else
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

uint64_t PhysicalMemoryBytes() {
  long pages = sysconf(_SC_PHYS_PAGES);
  long size = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || size <= 0) return 0;
  return static_cast<uint64_t>(pages) * static_cast<uint64_t>(size);
}

uint64_t AvailableMemoryBytes() {
  FILE* f = std::fopen("/proc/meminfo", "r");
  if (!f) return 0;
  char line[256];
  uint64_t result = 0;
  while (std::fgets(line, sizeof line, f)) {
    unsigned long long kb = 0;
    if (std::strncmp(line, "MemAvailable:", 13) == 0 && std::sscanf(line + 13, "%llu", &kb) == 1) {
      result = static_cast<uint64_t>(kb) * 1024;
      break;
    }
  }
  std::fclose(f);
  return result;
}

uint64_t ProcessResidentBytes() {
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  unsigned long long total = 0, resident = 0;
  const int read = std::fscanf(f, "%llu %llu", &total, &resident);
  std::fclose(f);
  const long page = sysconf(_SC_PAGE_SIZE);
  if (read != 2 || page <= 0) return 0;
  return static_cast<uint64_t>(resident) * static_cast<uint64_t>(page);
}

unsigned LogicalProcessorCount() {
  unsigned n = std::thread::hardware_concurrency();
  return n ? n : 1;
}

namespace {

std::atomic<unsigned> g_nCoreCountOverride{0};

unsigned ReadPhysicalCoreCount() {
  std::set<std::pair<std::string, std::string>> cores;
  const unsigned logical = LogicalProcessorCount();
  for (unsigned cpu = 0; cpu < 4096; ++cpu) {
    const std::string base = "/sys/devices/system/cpu/cpu" + std::to_string(cpu) + "/topology/";
    std::ifstream package(base + "physical_package_id"), core(base + "core_id");
    if (!package || !core) {
      if (cpu >= logical) break;
      continue;
    }
    std::string p, c;
    std::getline(package, p);
    std::getline(core, c);
    cores.emplace(p, c);
  }
  return cores.empty() ? logical : static_cast<unsigned>(cores.size());
}

}  // namespace

unsigned PhysicalCoreCount() {
  const unsigned forced = g_nCoreCountOverride.load(std::memory_order_relaxed);
  if (forced) return forced;
  static const unsigned count = ReadPhysicalCoreCount();
  return count;
}

void OverridePhysicalCoreCount(unsigned count) { g_nCoreCountOverride.store(count, std::memory_order_relaxed); }

}  // namespace platform
