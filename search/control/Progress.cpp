#include "search/control/Progress.h"

#include <cstdio>
#include <exception>
#include <algorithm>
#include <new>
#include <string>

#include "board/Move.h"
#include "problems/Problem.h"
#include "registers/AggregatedRegister.h"
#include "problems/SearchGlobals.h"

namespace {

// The most moves a progress line shows.
int MoveLimit(uint16_t rootPlies) {
  const int c = rootPlies <= 40 ? 1 : rootPlies <= 80 ? 2 : rootPlies <= 140 ? 6 : 12;
  return 24 * c;
}

struct TLineMove {
  TMove move;
  PieceCode piece;
  uint16_t pliesBefore;
  bool capture;
};

}  // namespace

void FormatProgressLine(const TChessboard* position, char* buffer, size_t size) {
  if (!buffer || size == 0) return;
  buffer[0] = 0;
  if (!position) return;
  try {
    // The line, from the position's parent up to the root.
    TLineMove line[BoardStackSize];
    int n = 0;
    const int limit = std::min<int>(position->m_shPliesAtRoot, BoardStackSize);
    for (const TChessboard* node = position->m_pParent; node && node->m_pParent && n < limit && !node->IsRoot();
         node = node->m_pParent) {
      const TChessboard* parent = node->m_pParent;
      const TMove& m = node->m_LastMove;
      const bool onBoard = m.from < 64 && m.to < 64;
      const bool capture = onBoard && m.from != m.to &&
                           (parent->m_aBoard[m.to] != Empty ||
                            (KindOf(node->m_aBoard[m.to]) == KindPawn && m.from % 8 != m.to % 8));
      line[n++] = {m, onBoard ? node->m_aBoard[m.to] : Empty, static_cast<uint16_t>(node->m_shPliesLeft + 1), capture};
    }
    std::string moves;
    const int shown = std::min(n, MoveLimit(position->m_shPliesAtRoot));
    for (int i = n - 1, written = 0; i >= 0 && written < shown; --i) {
      const TLineMove& lm = line[i];
      if (lm.move.from >= 64 || lm.move.to >= 64) continue;
      char text[32] = {};
      FormatMove(lm.move, text, lm.piece, lm.capture);
      if (written % 2 == 0) moves += std::to_string(lm.pliesBefore) + ". ";
      moves += text;
      moves += ", ";
      ++written;
    }
    char extra[96] = {};
    size_t used = 0;
    if (position->m_nHeur) used += std::snprintf(extra, sizeof extra, "SH:%xh", position->m_nHeur);
    const TChessProblem* problem = position->m_pProblem;
    double percent = 0;
    unsigned long long nodes = 0;
    if (problem) {
      auto& reg = const_cast<TChessProblem*>(problem)->m_TempRegister;
      const uint32_t entries = reg.GetElementsCount();
      if (entries)
        std::snprintf(extra + used, sizeof extra - used, ",TR:%u(%u)", entries, entries - std::min(entries, reg.GetDoubtfulElementsCount()));
      percent = problem->m_fProgressPercent.load(std::memory_order_relaxed);
      nodes = problem->m_nNodes.load(std::memory_order_relaxed);
    }
    std::snprintf(buffer, size, "Pass %d%s, %s%0.1f%% %lld             \r", position->m_nPass, extra, moves.c_str(),
                  percent, static_cast<long long>(nodes));
  } catch (const std::bad_alloc&) {
    g_nAllocationFailures.fetch_add(1);
  } catch (...) {
  }
}

void PrintProgressLine(TChessboard* position, void*) {
  if (!position) return;
  char buffer[ProgressLineSize];
  FormatProgressLine(position, buffer, sizeof buffer);
  std::fputs(buffer, stdout);
  std::fflush(stdout);
}

std::string SolvingModeText(uint8_t mode, size_t threads, size_t levels) {
  char part[48];
  if (levels <= 1)
    std::snprintf(part, sizeof part, "%2zuthrd(s)", threads);
  else
    std::snprintf(part, sizeof part, "%2zu^%zuthrd(s)", threads, levels);
  const char* prefix = (mode == 1 || mode == 5) ? "SnglSolution," : (mode == 2 || mode == 6) ? "AllSolutions," : "";
  return std::string(prefix) + part;
}
