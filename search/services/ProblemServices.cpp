#include "search/services/ProblemServices.h"
#include "search/predicates/UnblockGuards.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/CriticalSection.h"
#include "platform/Platform.h"
#include "problems/Problem.h"
#include "search/HeurParams.h"
#include "problems/Heuristics.h"
#include "search/sorters/WhiteMoveSorter.h"
#include "problems/SearchGlobals.h"
#include "search/predicates/EnPrise.h"
#include "search/services/RegisterServices.h"
#include "problems/WorkArea.h"

namespace {

class TSpinByteGuard {
 public:
  explicit TSpinByteGuard(std::atomic<uint8_t>* spin) : m_pSpin(spin) {
    while (m_pSpin->exchange(1, std::memory_order_acquire) != 0) {
    }
  }
  ~TSpinByteGuard() { m_pSpin->store(0, std::memory_order_release); }
  TSpinByteGuard(const TSpinByteGuard&) = delete;
  TSpinByteGuard& operator=(const TSpinByteGuard&) = delete;

 private:
  std::atomic<uint8_t>* m_pSpin;
};

platform::CriticalSection& WorkerCountSection() {
  static platform::CriticalSection section{64000};
  return section;
}

bool IsSquareSeparator(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',' || c == 0xA0;
}

bool IsLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

uint8_t MirroredFile(uint8_t square) { return SquareOf(7 - FileOf(square), RankOf(square)); }

}  // namespace

uint16_t AllocateWorkerNumber(TWorkerNumberSet* set, unsigned logicalProcessors) {
  TSpinByteGuard guard(&set->m_bSpin);
  uint16_t candidate = static_cast<uint16_t>(logicalProcessors + logicalProcessors / 2);
  for (const uint16_t n : set->m_Numbers) {
    if (n == candidate)
      ++candidate;
    else if (n > candidate)
      break;
  }
  set->m_Numbers.insert(candidate);
  return candidate;
}

uint16_t AllocateWorkerNumber(TWorkerNumberSet* set) {
  return AllocateWorkerNumber(set, platform::LogicalProcessorCount());
}

void ReleaseWorkerNumber(TWorkerNumberSet* set, uint16_t number) {
  TSpinByteGuard guard(&set->m_bSpin);
  set->m_Numbers.erase(number);
}

bool MateMarkerApplies(uint8_t marker, uint8_t pass, bool relaxedOrPassWithoutHeuristics) {
  if (marker == 0) return false;
  if (marker == 1) return true;
  return pass == 2 || !relaxedOrPassWithoutHeuristics;
}

void CountFinishedWorker(TChessProblem* problem) {
  std::lock_guard lock(WorkerCountSection());
  // Atomic as well: the driver reads the count without the section.
  std::atomic_ref<uint8_t>(problem->m_nFinishedWorkers).fetch_add(1);
}

int CountBits64(uint64_t value) {
  static constexpr int nibble[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};
  int count = 0;
  for (int i = 0; i < 16; ++i, value >>= 4) count += nibble[value & 15];
  return count;
}

TSquareList* ParseSetOfSquares(TSquareList* out, const char* text) {
  out->m_nCount = 0;
  const std::string whole = text ? text : "";
  const auto fail = [&whole]() { throw std::string("Error in ParseSetOfSquares: ") + whole; };
  const unsigned char* p = reinterpret_cast<const unsigned char*>(whole.c_str());
  while (*p) {
    if (IsSquareSeparator(*p)) {
      if (!p[1]) fail();
      ++p;
      continue;
    }
    if (!IsLetter(*p)) fail();
    const char file = static_cast<char>(*p | 0x20);
    const unsigned char digit = p[1];
    if (digit < '0' || digit > '9') fail();
    if (file < 'a' || file > 'h' || digit < '1' || digit > '8') fail();
    const uint8_t square = SquareOf(file - 'a', digit - '1');
    if (!IsSquareInList(out, square)) AddSquareToList(out, square);
    p += 2;
  }
  return out;
}

void ApplyHeuristicsKeywords(const TChessProblem* problem, TChessboard* position) {
  if (!problem || problem->m_HeuristicOptions.empty()) return;
  const bool mirrored = problem->m_bMirrored || problem->m_bMirrorRun;
  for (const auto& [bit, value] : problem->m_HeuristicOptions) {
    std::string upper = value;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper == "OFF") {
      position->m_nHeur &= ~bit;
      position->m_nHeurParams = ComputeHeurParams(position);
      continue;
    }
    position->m_nHeur |= bit;
    position->m_nHeurParams = ComputeHeurParams(position);
    uint32_t excluded = 0;
    if (bit == SH_KEEPKINGONTHEEDGE) excluded = SH_KEEPKINGWITHINEXTEDGE | SH_ASSERTBLACKKINGSURROUNDED;
    if (bit == SH_KEEPKINGWITHINEXTEDGE) excluded = SH_KEEPKINGONTHEEDGE | SH_ASSERTBLACKKINGSURROUNDED;
    if (bit == SH_ASSERTBLACKKINGSURROUNDED) excluded = SH_KEEPKINGONTHEEDGE | SH_KEEPKINGWITHINEXTEDGE;
    if (excluded) {
      position->m_nHeur &= ~excluded;
      position->m_nHeurParams = ComputeHeurParams(position);
    }
    if (bit == SH_DONTLETFIGUREUNBLOCK) {
      TSquareList squares;
      ParseSetOfSquares(&squares, value.c_str());
      if (mirrored)
        for (int i = 0; i < squares.m_nCount; ++i) squares.m_aSquares[i] = MirroredFile(squares.m_aSquares[i]);
      if (position->m_nPass < 2) {
        position->m_nHeur |= SH_DONTLETFIGUREUNBLOCK;
        // The guard list holds MaxUnblockGuards squares; further ones are not kept.
        const int kept = std::min<int>(squares.m_nCount, MaxUnblockGuards);
        if (TSolverWorkArea* area = position->m_pWorkArea) {
          area->m_nUnblockGuardCount = static_cast<uint8_t>(kept);
          std::memset(area->m_aUnblockGuardSquares, NoSquare, sizeof area->m_aUnblockGuardSquares);
          for (int i = 0; i < kept; ++i) area->m_aUnblockGuardSquares[i] = squares.m_aSquares[i];
          ApplyUnblockGuardSquares(position);
        } else {
          std::memset(position->m_aUnblockGuards, NoSquare, sizeof position->m_aUnblockGuards);
          for (int i = 0; i < kept; ++i) position->m_aUnblockGuards[i] = squares.m_aSquares[i];
        }
      }
    }
  }
  position->m_nHeurParams = ComputeHeurParams(position);
}

void CheckExpectedWhiteMoveOrder(TChessProblem* problem, const TMove* moves, int count, TChessboard* position) {
  std::vector<TMove>& expected = problem->m_ExpectedSortWhiteMoves.m_vecMoves;
  if (!expected.empty() && position) {
    TMove ordered[MaxMoves];
    const int n = std::clamp(count, 0, MaxMoves);
    std::copy(moves, moves + n, ordered);
    int32_t mate = 0;
    uint8_t depth = 0;
    bool retry = false;
    const uint8_t kept = SortWhiteMoves(position, static_cast<uint8_t>(n), ordered, &mate, &depth, true, &retry);
    CheckExpectedWhiteMoveOrder(problem, ordered, kept, nullptr);
    return;
  }
  if (!expected.empty()) {
    const bool mirrored = problem->m_bMirrored || problem->m_bMirrorRun;
    for (size_t i = 0; i < expected.size(); ++i) {
      TMove want = expected[i];
      if (mirrored && want.from < 64 && want.to < 64) {
        want.from = MirroredFile(want.from);
        want.to = MirroredFile(want.to);
      }
      const bool agrees = static_cast<int>(i) < count && want.from == moves[i].from && want.to == moves[i].to &&
                          want.Promotion() == moves[i].Promotion();
      if (agrees) continue;
      if (expected[i].from < 64) expected[i].from += 64;
      if (expected[i].to < 64) expected[i].to += 64;
      problem->m_SolveControlState.RequestStopAll();
      break;
    }
  }
  if (problem->m_nOptions & OPT_ExpectedSortWhiteMovesOnly) problem->m_SolveControlState.RequestStopAll();
}
