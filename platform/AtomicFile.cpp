#include "platform/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

void SetError(std::string* error, const std::string& what, int code) {
  if (error) *error = what + ": " + std::strerror(code);
}

// Writes all bytes, retrying on short writes and interrupts.
bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view content, std::string* error) {
  static std::atomic<unsigned> counter{0};
  const std::filesystem::path target = path;
  std::filesystem::path temp = target;
  temp += ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter.fetch_add(1));

  // Keep the permissions of an existing file.
  mode_t mode = 0644;
  struct stat st;
  if (::stat(target.c_str(), &st) == 0) mode = st.st_mode & 07777;

  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) {
    SetError(error, "Cannot create " + temp.string(), errno);
    return false;
  }
  bool ok = WriteAll(fd, content.data(), content.size());
  int code = ok ? 0 : errno;
  if (ok && ::fsync(fd) != 0) {
    ok = false;
    code = errno;
  }
  if (::close(fd) != 0 && ok) {
    ok = false;
    code = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    SetError(error, "Cannot write " + temp.string(), code);
    return false;
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    code = errno;
    ::unlink(temp.c_str());
    SetError(error, "Cannot replace " + target.string(), code);
    return false;
  }
  // Make the rename itself durable.
  std::filesystem::path dir = target.parent_path();
  if (dir.empty()) dir = ".";
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

bool ReadWholeFile(const std::filesystem::path& path, std::string& out, size_t maxBytes, std::string* error) {
  out.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    SetError(error, "Cannot open " + path.string(), errno);
    return false;
  }
  struct stat st;
  const bool statOk = ::fstat(fd, &st) == 0;
  if (!statOk || S_ISDIR(st.st_mode)) {
    const int code = statOk ? EISDIR : errno;
    ::close(fd);
    SetError(error, "Cannot read " + path.string(), code);
    return false;
  }
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int code = errno;
      ::close(fd);
      SetError(error, "Cannot read " + path.string(), code);
      return false;
    }
    if (n == 0) break;
    if (out.size() + static_cast<size_t>(n) > maxBytes) {
      ::close(fd);
      if (error) *error = "File too large: " + path.string();
      out.clear();
      return false;
    }
    out.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

}  // namespace platform
