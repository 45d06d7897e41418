#include "solving/ResultTexts.h"

#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <map>
#include <mutex>

#include "board/ChessException.h"
#include "board/Evasions.h"
#include "board/Legality.h"
#include "board/MoveGen.h"
#include "board/PieceLetters.h"
#include "platform/UiHook.h"
#include "problems/BoardViewMoves.h"
#include "problems/Fen.h"
#include "problems/Problem.h"
#include "problems/WorkArea.h"
#include "search/heuristics/PassHeuristics.h"
#include "search/moves/MakeMove.h"
#include "solving/RunningProblems.h"

std::string SolutionMoveText(const TChessboard* board, const TMove& move) {
  if (move.from == move.to) return "-";
  if (move.from >= 64 || move.to >= 64) return std::string();
  std::string text;
  text += char('a' + FileOf(move.from));
  text += char('1' + RankOf(move.from));
  text += board && board->m_aBoard[move.to] ? ':' : '-';
  text += char('a' + FileOf(move.to));
  text += char('1' + RankOf(move.to));
  const uint8_t promotion = move.flags & 0x1F;
  if (promotion) return text + PieceKindToLetter(promotion);
  const PieceCode piece = board ? board->m_aBoard[move.from] : PieceCode(0);
  const PieceCode kind = KindOf(piece);
  if (kind == KindKing) {
    const int files = int(FileOf(move.to)) - int(FileOf(move.from));
    if (files >= 2 || files <= -2) return FileOf(move.to) == 6 ? "0-0" : "0-0-0";
  }
  if (piece && kind != KindPawn) text.insert(text.begin(), PieceKindToLetter(kind));
  return text;
}

namespace {

// The mark of White's move on a copy of the board: "x", "++", "+", "=" or none (also for an
// illegal move or a board without a board stack).
std::string MoveMark(const TChessboard* board, const TMove& move) {
  if (!board->m_pWorkArea || !board->m_pWorkArea->m_pBoardStack || board->m_shPliesLeft >= BoardStackSize)
    return std::string();
  TChessboard* child = CopyToChildSlot(board);
  // The rules alone: no heuristic restriction of the search may refuse the move.
  child->m_nHeur = 0;
  child->m_nHeurParams = 0;
  TMove m = move;
  if (!MakeWhiteMoveRulesOnly(child, &m)) return std::string();
  if (child->m_nBlackCheck != NoSquare) {
    if (!CanBlackEscapeCheck(child)) return "x";
    return child->m_nBlackCheck == DoubleCheck ? "++" : "+";
  }
  TMove list[PieceMoveCapacity + 1];
  for (uint8_t square = 0; square < 64; ++square) {
    if (!IsBlackPiece(child->m_aBoard[square])) continue;
    uint8_t n = GenerateBlackPieceMoves(child, square, list);
    if (n && FilterLegalBlackMoves(child, list, n)) return std::string();
  }
  if ((child->m_nOneColourPlay & 3) && child->BlackKingSquare() != NoSquare) {
    list[0] = MakeMove(child->BlackKingSquare(), child->BlackKingSquare());
    if (FilterLegalBlackMoves(child, list, 1)) return std::string();
  }
  return "=";
}

}  // namespace

std::string FormatFirstMovesText(const std::vector<TMove>& moves, const std::vector<uint8_t>* mateKinds,
                                 const TChessboard* board, bool appendNoSolution) {
  if (!board) board = g_pDisplayedBoard;
  std::string text;
  for (size_t i = 0; i < moves.size(); ++i) {
    if (i) text += ", ";
    if (!board) continue;
    text += SolutionMoveText(board, moves[i]);
    text += MoveMark(board, moves[i]);
    if (mateKinds && i < mateKinds->size() && (*mateKinds)[i]) text += MateKindText((*mateKinds)[i]);
  }
  if (appendNoSolution && moves.empty() && text.empty())
    text = SelectLanguageText("brak rozwi\xC4\x85za\xC5\x84", "no solution",
                              "\xD0\xBD\xD0\xB5\xD0\xBC\xD0\xB0\xD1\x94 \xD1\x80\xD1\x96\xD1\x88\xD0\xB5\xD0\xBD\xD0\xBD\xD1\x8F");
  return text;
}

std::string SolveTimeText(uint64_t elapsedMs) {
  const uint64_t seconds = elapsedMs / 1000, rest = elapsedMs % 1000;
  const int decimals = seconds == 0 ? 3 : seconds < 60 ? 2 : seconds < 600 ? 1 : 0;
  uint64_t fraction = rest;
  for (int i = decimals; i < 3; ++i) fraction /= 10;
  std::string text = " (" + std::to_string(seconds);
  if (fraction) {
    std::string digits = std::to_string(fraction);
    text += "." + std::string(size_t(decimals) - digits.size(), '0') + digits;
  }
  return text + " sec.)";
}

uint8_t LogModeOf(const TChessProblem* problem) {
  if (problem->m_bBruteForceOn && problem->m_nHybridBruteForcePhase) return LogModeHybrid;
  if (problem->m_bBruteForceOn) return LogModeBruteForce;
  return (problem->m_nSolveMode & SolveAll) ? LogModeAllSolutions : LogModeSingle;
}

namespace {
std::mutex g_ProgramLogPathLock;
std::string g_strProgramLogPath = "Tavrel.log";

// The format with its first "%s" replaced by the argument; "%%" becomes "%".
std::string Substitute(const std::string& format, const char* argument) {
  if (!argument) return format;
  std::string out;
  bool used = false;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size()) {
      if (format[i + 1] == 's' && !used) {
        out += argument;
        used = true;
        ++i;
        continue;
      }
      if (format[i + 1] == '%') {
        out += '%';
        ++i;
        continue;
      }
    }
    out += format[i];
  }
  return out;
}
}  // namespace

void SetProgramLogPath(const std::string& path) {
  std::lock_guard<std::mutex> lock(g_ProgramLogPathLock);
  g_strProgramLogPath = path;
}

std::string ProgramLogPath() {
  std::lock_guard<std::mutex> lock(g_ProgramLogPathLock);
  return g_strProgramLogPath;
}

void WriteProgramLogLine(const std::string& format, const char* argument) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  const std::string line = std::string(stamp) + ", " + std::to_string(getpid()) + ": " + Substitute(format, argument) + "\n";
  std::FILE* file = std::fopen(ProgramLogPath().c_str(), "a");
  if (!file) return;
  std::fputs(line.c_str(), file);
  std::fclose(file);
}

namespace {
// The time-dependent relaxation writes its line to the program log.
void WriteRelaxationLogLine(const std::string& line) { WriteProgramLogLine("%s", line.c_str()); }
[[maybe_unused]] const RelaxationLogSink g_pfnPreviousRelaxationSink = SetRelaxationLogSink(&WriteRelaxationLogLine);
}  // namespace

std::string EngineLogFormat(const TChessboard* position, const std::string& format, uint8_t mode) {
  char fen[FenBufferSize] = {};
  WriteFen(position, fen, true, 0);
  const int16_t moves = int16_t(position->m_shPliesLeft / 2 + 1);
  const char* suffix = mode == LogModeAllSolutions ? " (AllSolutions) "
                       : mode == LogModeBruteForce  ? " (BruteForce) "
                       : mode == LogModeHybrid      ? " (HybridBruteForce) "
                                                    : "";
  return std::string(fen) + " #" + std::to_string(moves) + suffix + ": " + format;
}

void LogEngineEvent(const TChessboard* position, const std::string& format, const std::string& text, uint8_t mode) {
  WriteProgramLogLine(EngineLogFormat(position, format, mode), text.c_str());
}

void ReportAuxResultForOtherProblem(TChessProblem* problem, const std::vector<TMove>& moves,
                                    const TChessboard* afterFirstMove) {
  const std::string number = std::to_string(problem->m_nId);
  const std::string caption =
      SelectLanguageText("W\xC4\x85tek rozwi\xC4\x85zuj\xC4\x85""cy problem ", "Thread solving problem ",
                         "\xD0\x9F\xD0\xBE\xD1\x82\xD1\x96\xD0\xBA, \xD1\x8F\xD0\xBA\xD0\xB8\xD0\xB9 \xD0\xB2\xD0\xB8\xD1\x80\xD1\x96\xD1\x88\xD1\x83\xD1\x94 \xD0\xBF\xD1\x80\xD0\xBE\xD0\xB1\xD0\xBB\xD0\xB5\xD0\xBC\xD1\x83 ") +
      number +
      SelectLanguageText(" zako\xC5\x84""czy\xC5\x82 dzia\xC5\x82""anie sukcesem.", " has completed successfully.",
                         " \xD1\x83\xD1\x81\xD0\xBF\xD1\x96\xD1\x88\xD0\xBD\xD0\xBE \xD0\xB7\xD0\xB0\xD0\xB2\xD0\xB5\xD1\x80\xD1\x88\xD0\xB5\xD0\xBD\xD0\xBE.");
  std::string text;
  if (!moves.empty()) {
    const TChessboard* board = afterFirstMove && afterFirstMove->m_pParent ? afterFirstMove->m_pParent
                                                                           : problem->GetStartPosition();
    text = std::to_string(moves.size()) + " solution(s) found of the problem " + number + ". " +
           problem->m_wsDescription + ": ";
    for (size_t i = 0; i < moves.size(); ++i) text += (i ? ", " : "") + SolutionMoveText(board, moves[i]);
  } else {
    text = SelectLanguageText("Nie znaleziono rozwi\xC4\x85zania problemu ", "No solution found of the problem ",
                              "\xD0\x9D\xD0\xB5 \xD0\xB7\xD0\xBD\xD0\xB0\xD0\xB9\xD0\xB4\xD0\xB5\xD0\xBD\xD0\xBE \xD1\x80\xD1\x96\xD1\x88\xD0\xB5\xD0\xBD\xD0\xBD\xD1\x8F \xD0\xBF\xD1\x80\xD0\xBE\xD0\xB1\xD0\xBB\xD0\xB5\xD0\xBC\xD0\xB8 ") +
           number + ". " + problem->m_wsDescription;
  }
  const uint8_t mode = problem->m_bBruteForceOn ? (problem->m_nHybridBruteForcePhase ? LogModeHybrid : LogModeBruteForce)
                                                : LogModeAllSolutions;
  LogEngineEvent(problem->GetStartPosition(), "Engine has completed: %s\n", text, mode);
  platform::Ui().ShowMessage(text, caption, platform::MessageKind::Info);
}

void ShowThreadError(TChessProblem* problem, const std::string& text) {
  const std::string number = std::to_string(problem->m_nId);
  platform::Ui().ShowMessage("Thread solving problem " + number + ". \"" + problem->m_wsDescription +
                                 "\" completed with error:\n\n" + text,
                             "Thread solving problem " + number + " completed with error.",
                             platform::MessageKind::Warning);
}

namespace {
std::mutex g_PlayedMovesLock;
std::map<int32_t, std::vector<TPlayedMoveRecord>> g_mapPlayedMoves;

int32_t ResolveNumber(int32_t n) {
  if (n != -1) return n;
  TChessProblem* current = CurrentProblem();
  return current ? current->m_nId : -1;
}
}  // namespace

void AppendPlayedMove(int32_t problemNumber, const TMove& move, const std::string& text) {
  const int32_t n = ResolveNumber(problemNumber);
  std::lock_guard<std::mutex> lock(g_PlayedMovesLock);
  g_mapPlayedMoves[n].push_back({move, text});
}

std::vector<TPlayedMoveRecord> PlayedMoves(int32_t problemNumber) {
  const int32_t n = ResolveNumber(problemNumber);
  std::lock_guard<std::mutex> lock(g_PlayedMovesLock);
  auto it = g_mapPlayedMoves.find(n);
  return it == g_mapPlayedMoves.end() ? std::vector<TPlayedMoveRecord>() : it->second;
}

void RemoveLastPlayedMove(const TMove& move, int32_t problemNumber) {
  const int32_t n = ResolveNumber(problemNumber);
  std::lock_guard<std::mutex> lock(g_PlayedMovesLock);
  std::vector<TPlayedMoveRecord>& list = g_mapPlayedMoves[n];
  if (list.empty()) return;
  if (SameMove(list.back().m_Move, move))
    list.pop_back();
  else
    list.clear();
}
