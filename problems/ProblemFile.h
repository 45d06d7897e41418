// Problem files (.cp): a whole collection as text. The writer saves every
// problem of a collection, the loader reads a file into one.
#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "problems/Variant.h"

struct TChessProblem;
class TProblemCollection;

// Setting CommentCompatibilityMode: a collection lives in two files, the name
// with "x" appended (the full text) and the plain name (variant comments left out).
extern bool g_bCommentCompatibilityMode;

// Longest line the reader accepts and the writer writes (bytes, line feed not counted).
constexpr size_t MaxProblemFileLineBytes = size_t(1) << 20;
// Most problems one file may hold (each takes a few kilobytes of memory).
constexpr size_t MaxProblemsPerFile = 100000;
// Largest problem file the reader accepts.
constexpr size_t MaxProblemFileBytes = size_t(256) << 20;

// Problems read from a text, by number, before they join a collection.
using TProblemMap = std::map<int32_t, std::unique_ptr<TChessProblem>>;

// The text of one problem as the writer writes it (beginning with its empty line).
std::string WriteProblemText(TChessProblem& problem, bool withComments);
// The text of a whole file: "UTF-8", an empty line, then every problem in
// number order except the hidden one. Throws ChessException for a problem with
// a line too long to be read back.
std::string WriteCollectionText(const TProblemCollection& collection, bool withComments);

// Saves the collection (g_ProblemCollection by default) to path: the old file
// is kept as a backup copy, the new text is written to a temporary file in the
// same folder and renamed over it, so a failed save leaves the old file whole.
// Throws ChessException "Error opening file: " + path when it cannot be written.
void WriteProblemFile(const std::string& path, TProblemCollection& collection);
void WriteProblemFile(const std::string& path);

// Creates a file with one problem #2 with the two kings. Mode 0 leaves an
// existing file alone (false), mode 1 asks first, any other mode overwrites.
bool CreateNewProblemFile(const std::string& path, void* ownerWindow, int mode);

// Reads a whole file text into problems. Nothing is added unless the whole
// text reads (a problem number given twice, or beyond 2147483647, is an error);
// errors are ChessException with the message, then
// "\nwhen loading file " + path and the line of the error.
void ReadProblemFileText(const std::string& text, const std::string& path, TProblemMap& problems);

// Reads a file into the collection. Either every problem of the file is added
// (replacing problems of the same number, with a warning) or none is.
void LoadProblemFile(const std::string& path, TProblemCollection& collection, bool createWhenMissing, bool watchFile);

// "//#TAGS" and the tag lines, or an empty text without tags.
std::string WriteTagsSection(const TChessProblem& problem);
// "//!VARIANTS", a line per variant, "//!ENDVARIANTS", or an empty text.
std::string WriteVariantsSection(const TVariantMap& variants, bool normaliseMainVariantName, bool withComments = true);

// The register file pinned to a problem of the file problemFile, for opening
// on the user's request: the pinned path taken relative to the problem file's
// folder. Nothing for a path that is absolute, has a drive or a ".."
// component, or is empty; such a file is opened only when the user chooses it.
std::optional<std::filesystem::path> ResolvePinnedRegisterPath(const std::string& problemFile,
                                                               const std::string& pinnedPath);
