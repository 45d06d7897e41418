#include "platform/DirectoryWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

bool TDirectoryWatch::Open(const std::string& directory) {
  Close();
  m_nFd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (m_nFd < 0) return false;
  m_nWatch = inotify_add_watch(m_nFd, directory.empty() ? "." : directory.c_str(),
                               IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY | IN_CLOSE_WRITE |
                                   IN_ATTRIB | IN_ONLYDIR);
  if (m_nWatch < 0) {
    Close();
    return false;
  }
  m_strDirectory = directory;
  return true;
}

void TDirectoryWatch::Close() {
  if (m_nFd >= 0) ::close(m_nFd);
  m_nFd = -1;
  m_nWatch = -1;
  m_strDirectory.clear();
}

bool TDirectoryWatch::Poll() {
  if (m_nFd < 0) return false;
  bool any = false;
  alignas(struct inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(m_nFd, buffer, sizeof buffer);
    if (n > 0) {
      any = true;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    break;  // EAGAIN: nothing more pending
  }
  return any;
}

}  // namespace platform
