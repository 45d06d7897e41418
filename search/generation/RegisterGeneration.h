// Generation of the global register's data: for a position type, level by level, the
// moves to mate of every White-to-move position (one byte per index: bits 0-6 White's
// moves to mate, 127 undecided; bit 7 the Black-to-move placement is lost), the data file
// saved after every level together with its ".iter" file, resumable; and the verification
// that recomputes every value from the values of its successor positions.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "registers/GlobalRegister.h"

// Results of the generation and verification operations.
enum : uint8_t { GenerationFailed = 0, GenerationDone = 1, GenerationCancelled = 255 };

// Largest mate length (moves) the byte layout stores: 127 is the undecided mark.
constexpr uint16_t MaxByteLayoutMoves = 126;

struct TGenerationProgress {
  uint16_t moveNumber = 0;  // the mate length being searched for
  double percent = 0;
  bool blackToMove = false;
  int16_t atLeast = 0;  // the longest mate of the successor types, moves
};

// Largest mate length (moves) of the 2-bit layout: its levels end at 32767.
constexpr uint16_t MaxTwoBitLayoutMoves = 16384;
// Mate lengths above this need two-byte elements in the 2-bit layout's values file (a
// one-byte 255 reads as no value).
constexpr uint16_t MaxOneByteValueMoves = 254;

struct TGenerationOptions {
  unsigned threads = 1;
  // Mate lengths above this fail the run; 0: the layout's own limit (MaxByteLayoutMoves,
  // MaxTwoBitLayoutMoves). Tests lower it.
  uint16_t maxMoves = 0;
  // Types of six or more pieces keep 2 bits per index in memory and their mate lengths in a
  // values file on disk; this forces that layout on a smaller type too (the file it ends
  // with is the same plain data file).
  bool twoBitLayout = false;
  // Generate missing successor types (captures and promotions) first.
  bool successors = true;
  // Called at most once a second per level from any generator thread.
  std::function<void(const TGenerationProgress&)> progress;
  // Set from outside to stop the run (result GenerationCancelled). The files on disk then
  // hold the last finished level with its ".iter" file, ready to resume.
  const std::atomic<bool>* stop = nullptr;
  // While set, the generator threads wait (a stop still ends the wait).
  const std::atomic<bool>* pause = nullptr;
  // The 2-bit layout widens its values file to two-byte elements before the first level
  // whose mates are longer than this (tests lower it).
  uint16_t oneByteValuesUpTo = MaxOneByteValueMoves;
  // Types of at least this many pieces (kings included) also get the packed random-access
  // file of their data (tests lower it).
  int packedFromPieces = 5;
  // Tests: true makes the allocation of the 2-bit array fail (attempt 0, then 1 after the
  // loaded registers were unloaded).
  std::function<bool(int attempt)> failAllocation;
};

// Waits while options.pause is set; false when a stop was requested.
bool WaitWhilePaused(const TGenerationOptions& options);

// The status text of a progress report.
std::string GenerationProgressText(const TGenerationProgress& p);

// The key of a plain type name ("Q", "KRk" style names are given without kings: "R").
uint64_t PositionTypeKeyOfName(const std::string& typeName);

// Whether a type is generated in the 2-bit layout: six or more pieces, or PPp.
bool UsesTwoBitLayout(const std::string& typeName);

// Generates the data of a position type (pawnless types and types whose pawns are all of
// one colour) into the register's data file under the precalc folder
// (g_sPrecalcStartDirectory). Prompts (resume Yes/No/Cancel) go through the UI hook.
// Errors are in *error (and shown through the hook). The file is never left half written:
// every save replaces the data file and its ".iter" file whole.
uint8_t GeneratePositionType(const std::string& typeName, const TGenerationOptions& options, std::string* error);

// The successor types (one capture or one promotion away) that need data of their own.
std::vector<std::string> SuccessorTypesNeedingData(const std::string& typeName);
// Every type a generation of typeName needs first, in the order they are generated.
std::vector<std::string> SuccessorTypesNeedingDataRecursively(const std::string& typeName);

// The errors collected by the generator threads of the last run.
std::vector<std::string> GenerationErrors();

struct TVerificationResult {
  uint64_t checked = 0;  // indexes recomputed
  uint64_t faults = 0;   // values that differ from their recomputation
  uint64_t fixable = 0;  // faults a repair may correct: a stored 0, or a shorter recomputed mate
  uint64_t fixed = 0;    // values corrected by the second pass
  uint64_t badFailureLines = 0;  // lines of the failures file that named no index of the type
  uint16_t longestStored = 0;    // a partially generated file: its longest mate, moves
};

// Recomputes every value of a generated type (one- or two-byte file) from its successors'
// values (first pass) and appends the indexes that differ to failuresFile, one line each:
// "index,board,stored,recomputed" (the FEN's board part; values 0, 2v - 1 for a mate in v,
// -1 unreadable; no file when every value agrees); with fix, a second pass reads that file
// (every index checked against the type's position count), recomputes the listed values
// until they agree (only the fixable faults, see IsFixableFault) and saves the corrected data
// file. A stop during the first pass returns GenerationCancelled and writes nothing.
uint8_t VerifyPositionType(const std::string& typeName, unsigned threads, bool fix, const std::string& failuresFile,
                           TVerificationResult* result, std::string* error, const std::atomic<bool>* stop = nullptr);
// Whether a fault may be repaired: the stored value is 0 (no mate found), or the recomputed
// mate is shorter than the stored one. A recomputed longer mate or "no mate" is only listed:
// it may come from wrong values of the successors rather than of the index itself.
inline bool IsFixableFault(int storedMoves, int recomputedMoves) {
  return storedMoves == 0 || (recomputedMoves > 0 && recomputedMoves < storedMoves);
}

struct TVerificationProgress {
  uint64_t processed = 0, count = 0, faults = 0, fixable = 0;
};

// How a verification repairs: never, always (the fixable faults), or after asking "Error
// encountered. Try fix?" through the UI hook once a fault with a stored 0 was found.
enum class TFixChoice : uint8_t { No, Yes, Ask };

struct TVerificationOptions {
  unsigned threads = 1;
  TFixChoice fix = TFixChoice::No;
  // Only the indexes listed in the failures file (a second pass); what still differs goes to
  // the file's "_pass2" twin.
  bool secondPass = false;
  // A partially generated file (see VerifyPartiallyGeneratedType): never repaired.
  bool partial = false;
  // No message boxes for errors (the caller reports them).
  bool quiet = false;
  const std::atomic<bool>* stop = nullptr;
  // While set, the verifying threads wait (a stop still ends the wait).
  const std::atomic<bool>* pause = nullptr;
  // Called every progressStep indexes from any verifying thread.
  std::function<void(const TVerificationProgress&)> progress;
  uint64_t progressStep = 500000;
};

// The verification with every choice of its options; the functions above are its short forms.
uint8_t VerifyPositionTypeWith(const std::string& typeName, const std::string& failuresFile,
                               const TVerificationOptions& options, TVerificationResult* result, std::string* error);

// Whether the type has a finished plain data file (in the byte or the two-byte form).
bool HasFinishedDataFile(const std::string& typeName);

// The name of the second-pass failures file beside failuresFile ("..._pass2.txt").
std::string SecondPassFailuresFile(const std::string& failuresFile);

// The first pass over a partially generated file of the byte layout (a run stopped or failed
// after some levels): every stored mate must agree, a 0 only when the recomputed mate is not
// shorter than the longest stored (levels not generated yet). Nothing is repaired.
uint8_t VerifyPartiallyGeneratedType(const std::string& typeName, unsigned threads, const std::string& failuresFile,
                                     TVerificationResult* result, std::string* error,
                                     const std::atomic<bool>* stop = nullptr);
// The second pass alone over the indexes of an existing failures file.
uint8_t RepairPositionType(const std::string& typeName, const std::string& failuresFile, TVerificationResult* result,
                           std::string* error);

// The enumeration of type names of one length: non-decreasing in the order Q R B N P q r b n p
// (P and p only withPawns), a white letter first, starting at all Q. Advances *name to the
// next name; false when the enumeration is exhausted.
bool NextPositionTypeName(std::string* name, bool withPawns);
// Types that need no data of their own (a lone minor piece, and the materials listed with
// it that a generation never reads).
bool IsPositionTypeWithoutData(const std::string& name);
// The types of pieces pieces (3 to 7, kings included), without pawns or with at least one
// pawn, that need data: missing, those with no data file in any form under the precalc
// folders; verifiable, those with a finished plain data file.
struct TPositionTypeSurvey {
  std::vector<std::string> missing, verifiable;
};
TPositionTypeSurvey SurveyPositionTypes(int pieces, bool withPawns);
