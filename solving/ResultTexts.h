// Texts with which the engine threads present their outcome: the list of White's first moves
// with check and mate marks, the solving time, the reports of a hidden problem and of a
// thread error, and the engine lines of the program log.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "board/Chessboard.h"

struct TChessProblem;

// Long form of a move on the board before it: "e2-e4", "Nb1-c3", "Qd1:d7", "e7-e8Q", "0-0",
// "-" for a pass, empty for a square off the board.
std::string SolutionMoveText(const TChessboard* board, const TMove& move);

// Key moves separated by ", ", each with its mark ("x" mate, "++" double check, "+" check,
// "=" stalemate) and, with mateKinds, the mate kind's text. board null: the displayed board;
// with neither, only the separators. appendNoSolution turns an empty list into "no solution".
std::string FormatFirstMovesText(const std::vector<TMove>& moves, const std::vector<uint8_t>* mateKinds,
                                 const TChessboard* board, bool appendNoSolution);

// " (5.50 sec.)": three decimals below one second, two below a minute, one below ten
// minutes, none above; a zero fraction is left out.
std::string SolveTimeText(uint64_t elapsedMs);

// Mode of an engine log line: 0 single solution, 1 all solutions, 2 brute force, 3 hybrid.
enum : uint8_t { LogModeSingle = 0, LogModeAllSolutions = 1, LogModeBruteForce = 2, LogModeHybrid = 3 };
// The log mode of a problem's run.
uint8_t LogModeOf(const TChessProblem* problem);

// The program log (Tavrel.log in the start directory unless set otherwise).
void SetProgramLogPath(const std::string& path);
std::string ProgramLogPath();
// "<time>, <pid>: " + format with its "%s" replaced by argument (null: the format as it is).
// Nothing is written when the log cannot be opened.
void WriteProgramLogLine(const std::string& format, const char* argument);
// The log text of a run: board part of the FEN, " #" n, the mode suffix, ": " and format.
std::string EngineLogFormat(const TChessboard* position, const std::string& format, uint8_t mode);
void LogEngineEvent(const TChessboard* position, const std::string& format, const std::string& text, uint8_t mode);

// The result of a thread whose problem is no longer shown, as a message box (and a log line).
// afterFirstMove: the position after the first key move (its parent is the position the
// moves are read on), or null for the problem's start position.
void ReportAuxResultForOtherProblem(TChessProblem* problem, const std::vector<TMove>& moves,
                                    const TChessboard* afterFirstMove);
// The warning box of a thread that ended with an error.
void ShowThreadError(TChessProblem* problem, const std::string& text);

// Moves played on the board beyond a problem's position, per problem number.
struct TPlayedMoveRecord {
  TMove m_Move;
  std::string m_strText;
};
void AppendPlayedMove(int32_t problemNumber, const TMove& move, const std::string& text);
std::vector<TPlayedMoveRecord> PlayedMoves(int32_t problemNumber);
// Removes the last record when it is this move; otherwise empties the list. -1: the current
// problem.
void RemoveLastPlayedMove(const TMove& move, int32_t problemNumber);
