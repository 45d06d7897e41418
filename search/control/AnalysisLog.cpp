#include "search/control/AnalysisLog.h"

#include <cstdio>
#include <mutex>
#include <string>

#include "board/ChessboardId.h"
#include "board/Move.h"
#include "platform/CriticalSection.h"
#include "problems/Fen.h"
#include "problems/Problem.h"
#include "problems/Heuristics.h"
#include "problems/WorkArea.h"

namespace {

platform::CriticalSection& AnalysisLogSection() {
  static platform::CriticalSection section(64000);
  return section;
}

std::mutex& PoorSortedMovesMutex() {
  static std::mutex mutex;
  return mutex;
}

bool LoggingSuppressed(const TChessboard* p) {
  const TSolverWorkArea* wa = p ? p->m_pWorkArea : nullptr;
  return !wa || !wa->m_bLogOn || wa->m_nQuickerMateNesting || wa->m_nDispatcherNesting;
}

void Indent(FILE* file, int tabs) {
  for (int i = 0; i < tabs; ++i) std::fputc('\t', file);
}

// "3." for a White move at ply b, "3 ... " for a Black one; results drop the blank.
std::string MoveNumber(int b, bool result) {
  const int number = b / 2 + 1;
  if (b % 2 == 0) return std::to_string(number) + ".";
  return std::to_string(number) + (result ? " ..." : " ... ");
}

// The move text of a move from parent (null: the piece on the target square of position).
std::string MoveText(const TMove& m, const TChessboard* parent, const TChessboard* position) {
  if (m.from >= 64 || m.to >= 64) return std::string();
  PieceCode piece;
  bool capture = false;
  if (parent) {
    piece = parent->m_aBoard[m.from];
    capture = m.from != m.to && (parent->m_aBoard[m.to] != Empty ||
                                 (KindOf(piece) == KindPawn && m.from % 8 != m.to % 8));
  } else {
    piece = position->m_aBoard[m.to];
  }
  char text[32] = {};
  FormatMove(m, text, piece, capture);
  return text;
}

}  // namespace

void OpenMovesLog(TSolverWorkArea* wa) {
  if (!wa) return;
  if (wa->m_pLogFile && wa->m_nLogFileWorker == wa->m_shWorkerNumber) return;
  const bool inherited = wa->m_pLogFile != nullptr;
  const TChessboard* start = wa->m_pStartPosition;
  const int32_t problem = start && start->m_pProblem ? start->m_pProblem->m_nId : 0;
  const std::string path = "MovesLogger_problem" + std::to_string(start ? problem : 0) + "_thread" +
                           std::to_string(wa->m_shWorkerNumber) + ".log";
  wa->m_nLogFileWorker = wa->m_shWorkerNumber;
  FILE* file = std::fopen(path.c_str(), "a");
  // A handle inherited from the parent work area is left to its owner.
  wa->SetOwnLogFile(file, wa->m_shWorkerNumber);
  if (!file) return;
  std::fputs("----------------------------------------------------\n", file);
  if (inherited) std::fputs("NextMultithreadingLevel analysis...\n", file);
  std::fflush(file);
}

void LogMove(const TChessboard* p, const TMove& move, bool made) {
  if (LoggingSuppressed(p)) return;
  std::lock_guard<platform::CriticalSection> lock(AnalysisLogSection());
  TSolverWorkArea* wa = p->m_pWorkArea;
  const int b = p->m_shPliesAtRoot - p->m_shPliesLeft - (made ? 1 : 0);
  if (b < 0 || b > MaxLoggedDepth) return;
  if (!wa->m_pLogFile || wa->m_nLogFileWorker != wa->m_shWorkerNumber) OpenMovesLog(wa);
  FILE* file = wa->m_pLogFile;
  if (!file) return;
  Indent(file, b + 1);
  const std::string prefix = MoveNumber(b, false);
  if (!made) {
    std::fprintf(file, "%s%c%d-%c%d\n", prefix.c_str(), 'a' + move.from % 8, move.from / 8 + 1, 'a' + move.to % 8,
                 move.to / 8 + 1);
  } else {
    TChessboardId id;
    id.Encode(p->m_aBoard);
    const std::string text = MoveText(p->m_LastMove, p->m_pParent, p);
    const std::string idText = ToAlphanum6(id);
    if (b >= 1) {
      std::fprintf(file, "%s%s %s\n", prefix.c_str(), text.c_str(), idText.c_str());
    } else {
      std::string pass;
      if (p->m_nPass == 1) {
        char head[64];
        std::snprintf(head, sizeof head, "1%c Heur=%d HeurParams=%d ", 'a' + wa->m_nRelaxationStep,
                      static_cast<int>(p->m_nHeur), static_cast<int>(p->m_nHeurParams));
        pass = head + DescribeHeuristics(p, false);
      } else {
        pass = std::to_string(p->m_nPass);
      }
      std::fprintf(file, "%s%s %s Pass %s\n", prefix.c_str(), text.c_str(), idText.c_str(), pass.c_str());
    }
  }
  std::fflush(file);
}

void LogText(const TChessboard* p, const char* text) {
  if (LoggingSuppressed(p) || !text) return;
  std::lock_guard<platform::CriticalSection> lock(AnalysisLogSection());
  const int depth = p->m_shPliesAtRoot - p->m_shPliesLeft;
  FILE* file = p->m_pWorkArea->m_pLogFile;
  if (depth <= 0 || depth > MaxLoggedDepth + 1 || !file) return;
  Indent(file, depth);
  std::fprintf(file, "%s\n", text);
  std::fflush(file);
}

void LogResult(const TChessboard* p, uint8_t result) {
  if (LoggingSuppressed(p)) return;
  std::lock_guard<platform::CriticalSection> lock(AnalysisLogSection());
  const int d = p->m_shPliesAtRoot - p->m_shPliesLeft - 1;
  FILE* file = p->m_pWorkArea->m_pLogFile;
  if (d < 0 || d > MaxLoggedDepth || !file) return;
  Indent(file, d + 1);
  const std::string prefix = MoveNumber(d, true);
  switch (result) {
    case 0: std::fprintf(file, "%sno mate\n", prefix.c_str()); break;
    case 1: std::fprintf(file, "%smate\n", prefix.c_str()); break;
    case 252: std::fprintf(file, "%send of FindForcedMate depth\n", prefix.c_str()); break;
    case 253: std::fprintf(file, "%sposition repetition\n", prefix.c_str()); break;
    case 255: {
      const int32_t r = p->m_pWorkArea->m_nDoubtfulReason;
      const std::string line = prefix + "doubtful";
      if (r == 0 || r == -1) {
        std::fprintf(file, "%s (%u (temp.reg.))\n", line.c_str(), static_cast<uint32_t>(r));
      } else if (r >= -32 && r <= -2) {
        std::fprintf(file, "%s/impossible (%u)\n", line.c_str(), static_cast<uint32_t>(r));
      } else {
        std::string name = HeuristicName(static_cast<uint32_t>(r));
        const std::string words = HeuristicOptionWords(static_cast<uint32_t>(r), p);
        if (!words.empty()) name += "(" + words + ")";
        NormaliseHeuristicName(name);
        std::fprintf(file, "%s (%s)\n", line.c_str(), name.c_str());
      }
      break;
    }
    default: std::fprintf(file, "%sresult error\n", prefix.c_str()); break;
  }
  std::fflush(file);
}

void LogPoorSortedMove(const TChessboard* p, int index, const TMove* moves) {
  if (!p || !moves || index < 0) return;
  std::lock_guard<std::mutex> lock(PoorSortedMovesMutex());
  FILE* file = std::fopen("PoorSWM.log", "a");
  if (!file) return;
  const std::string fen = GetFen(p, true);
  const std::string text = MoveText(moves[index], p, p);
  std::fprintf(file, "\n%s #%d, move %s sorted as %dth", fen.c_str(), p->m_shPliesLeft / 2 + 1, text.c_str(), index);
  std::fclose(file);
}
