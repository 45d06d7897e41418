// Temporary bodies of services that the solving control and the problem collection own.
// Their real implementations replace them (a leftover body fails the link with a
// duplicate symbol).
#include "platform/Platform.h"
#include "problems/Problem.h"
#include "board/ChessException.h"
#include "problems/BoardServices.h"

TChessboard* g_pDisplayedBoard = nullptr;

// Sets the thread count by the THREADS option, the argument, then the processor cores (at
// most 255) and the threaded mode bit. The position object is kept: it serves every count
// until the multithreaded root record exists.
void TChessProblem::SetThreadCount(uint32_t threads) {
  uint32_t count = m_nThreadsOption > 0 ? uint32_t(m_nThreadsOption) : threads;
  if (count == 0) count = platform::PhysicalCoreCount();
  if (count == 0) count = 1;
  if (count > 255) count = 255;
  m_nThreads = static_cast<uint8_t>(count);
  m_nPositionThreads = m_nThreads;
  if (count > 1) m_nSolveMode |= SolveThreadedBit;
}

// Board-view services used by the variant texts: no move is played, no mate or stalemate
// is seen, so callers fall back to the stored move texts.

TChessboard* MakeMove(TChessboard*, const std::string&) { return nullptr; }

uint8_t IsMate(const TChessboard*, bool) { return 0; }

std::string LastMoveToShortNotation(const TChessboard*) { return std::string(); }

bool IsBlackStalemate(const TChessboard*) { return false; }

std::string MateKindText(uint8_t kind) {
  if (kind == 3)
    return SelectLanguageText(" mat idealny", " ideal mate",
                              " \xD1\x96\xD0\xB4\xD0\xB5\xD0\xB0\xD0\xBB\xD1\x8C\xD0\xBD\xD0\xB8\xD0\xB9 \xD0\xBC\xD0\xB0\xD1\x82");
  if (kind >= 2)
    return SelectLanguageText(" mat wzorowy", " model mate",
                              " \xD0\xB7\xD1\x80\xD0\xB0\xD0\xB7\xD0\xBA\xD0\xBE\xD0\xB2\xD0\xB8\xD0\xB9 \xD0\xBC\xD0\xB0\xD1\x82");
  return std::string();
}
