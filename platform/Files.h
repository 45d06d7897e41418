// File helpers.
#pragma once
#include <string>

namespace platform {

// Renames oldPath to newPath; while it fails and fewer than retries retries were
// made, sleeps i * 100 ms before retry i + 1. Returns 0 on success, else the
// last error number.
int RenameWithRetries(const std::string& oldPath, const std::string& newPath, int retries);

}  // namespace platform
