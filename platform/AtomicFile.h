// Replacing a file as a whole: the new content goes to a temporary file in the
// same folder, is flushed to disk and then renamed over the old file, so that a
// failed write leaves the old file whole.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// Writes content to path atomically. Returns false (with a reason in *error
// when given) when the file could not be written; the old file is untouched then.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view content, std::string* error = nullptr);

// Reads a whole file into out. Returns false when it cannot be opened or read;
// a file larger than maxBytes is refused as well.
bool ReadWholeFile(const std::filesystem::path& path, std::string& out, size_t maxBytes = size_t(1) << 30,
                   std::string* error = nullptr);

}  // namespace platform
