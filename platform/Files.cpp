#include "platform/Files.h"

#include <cerrno>
#include <cstdio>

#include "platform/Platform.h"

namespace platform {

int RenameWithRetries(const std::string& oldPath, const std::string& newPath, int retries) {
  for (int i = 0;; ++i) {
    if (std::rename(oldPath.c_str(), newPath.c_str()) == 0) return 0;
    const int error = errno ? errno : -1;
    if (i >= retries) return error;
    SleepMs(static_cast<unsigned>(i) * 100);
  }
}

}  // namespace platform
