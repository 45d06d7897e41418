// A watch on one folder (not its sub-folders) that tells when a file in it was
// created, removed, renamed, resized or written. Polled without waiting.
#pragma once
#include <string>

namespace platform {

class TDirectoryWatch {
 public:
  TDirectoryWatch() = default;
  TDirectoryWatch(const TDirectoryWatch&) = delete;
  TDirectoryWatch& operator=(const TDirectoryWatch&) = delete;
  ~TDirectoryWatch() { Close(); }

  // Starts watching the folder (an earlier watch is closed); false when it cannot.
  bool Open(const std::string& directory);
  void Close();
  bool IsOpen() const { return m_nFd >= 0; }
  const std::string& Directory() const { return m_strDirectory; }
  // True when something happened in the folder since the last poll; the
  // pending notices are consumed (the watch stays armed).
  bool Poll();

 private:
  int m_nFd = -1;
  int m_nWatch = -1;
  std::string m_strDirectory;
};

}  // namespace platform
