// Problems waiting for the online tablebase's answer about their start position. Each wait
// is owned by the queue and keyed by the board text of the position asked about; a problem
// takes its waits off the queue when its solve ends, so an answer that comes later finds
// nothing to touch. Only a query that was really started is counted.
#pragma once
#include <cstdint>
#include <string>

#include "board/Chessboard.h"

struct TChessProblem;

// Starts the query of the start position; true when a query was started (and is now waited for).
bool BeginStartPositionTablebaseQuery(TChessProblem* problem, const TChessboard* start);
// Waits up to timeoutMs for the problem's started queries; true when none is pending.
bool WaitForTablebaseQueries(TChessProblem* problem, uint64_t timeoutMs);
// Queries of the problem still waited for.
int PendingTablebaseQueries(const TChessProblem* problem);
// The answer of a query: the FEN with blanks as '_'. Ends the first wait for that board.
void OnStartPositionTablebaseAnswer(const std::string& fen);
// Takes every wait of the problem off the queue.
void ForgetTablebaseWaits(const TChessProblem* problem);
// Registers a wait without starting a query (the query starter and the tests use it).
void AddTablebaseWait(const TChessProblem* problem, const std::string& boardField);
