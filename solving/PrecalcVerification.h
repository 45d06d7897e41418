// The verification commands of the window: one position type with its questions (repair or
// not, a second pass over an earlier failures file), and every type of three to seven pieces
// (the missing ones listed per piece count, the present ones verified in batch mode), with
// their program-log lines. Questions and messages go through the UI hook; the caller runs
// these on a thread of its own and may stop or pause them.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>

#include "search/generation/RegisterGeneration.h"

struct TPrecalcCheckOptions {
  unsigned threads = 1;
  // No questions, no repair, no message boxes (the all-types command).
  bool batch = false;
  // A partially generated file (a stopped generation): no repair, no second pass; its longest
  // stored mate is shown.
  bool partial = false;
  const std::atomic<bool>* stop = nullptr;
  const std::atomic<bool>* pause = nullptr;
};

// The failures file of a type: "PrecalcFailures<type>.txt" in the current directory.
std::string PrecalcFailuresFileName(const std::string& typeName);

// Verifies one type. Unless batch: asks about an extra precalc folder, whether to repair
// (Yes/No/Cancel: Cancel asks at the first fault with a stored 0) and, when the type's
// failures file is not empty, whether to run the second pass over it. The status line shows
// the progress and "Complete (n fault(s) found, n fixable, n fixed)" or "Cancelled".
// GenerationDone when the check ran (*result its counts), GenerationCancelled when stopped or
// declined, GenerationFailed on an error (*error).
uint8_t CheckPrecalcData(const std::string& typeName, const TPrecalcCheckOptions& options,
                         TVerificationResult* result, std::string* error);

// The all-types command: lists the missing types of each piece count (asking after each list
// whether to go on) and, with verify, checks every present type from fromType on (empty: from
// the first), logging the start and the outcome of each. Returns false when a check was
// stopped by the user.
bool VerifyPrecalculatedDataFiles(bool verify, const std::string& fromType, const TPrecalcCheckOptions& options);
