// What the solution printer asks without a new search: mate lengths from the quick sources (mate
// in one, the precalculated data, the temporary register), the longest proven mate over Black's
// replies, White's move with the shortest proven mate, the moves the registers prove, and small
// bounded mate searches. Lengths are plies for White to move (2k - 1 for a mate in k), 0 no mate.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// A white move and its mate length; no move has from = to and length 0xFFFF.
struct TShortestMate {
  TMove m_Move{0, 0, 0, 0};
  uint16_t m_shLength = 0xFFFF;
  bool HasMove() const { return m_Move.from != m_Move.to; }
};

// The temporary register may answer for the position: deep enough a problem, plies left (or a
// sub-search), and castling and en passant that follow from the board.
bool IsProbeReady(const TChessboard* position);
// The main table's verdict for the position within depth plies: a mate length, 0 no mate,
// -2 undecided. The position must be probe-ready.
int16_t TempRegisterVerdict(const TChessboard* position, uint16_t depth);

// White to move: 1 mate in one; a length from the precalculated data; a length or 0 from the
// temporary register (with *fromTempRegister set); -1 undecided.
int16_t GetQuickMateLength(TChessboard* position, uint8_t* fromTempRegister);

// Black to move: 0 a reply escapes (or stalemate), 0xFFFF undecided, else the longest proven mate
// over the replies (1 when Black is mated). depth 0: the position's plies - 1.
uint16_t EvaluateRepliesByRegisters(TChessboard* position, uint16_t depth);
uint16_t EvaluateRepliesByRegistersOrMateInOne(TChessboard* position, uint16_t depth);
uint16_t EvaluateRepliesByTempRegister(TChessboard* position, uint16_t depth);
uint16_t EvaluateRepliesTwoLevels(TChessboard* position, uint16_t depth);

// White to move: the move with the shortest proven mate.
TShortestMate FindShortestMateMove(TChessboard* position);
TShortestMate FindShortestMateMoveOrMateInOne(TChessboard* position);
TShortestMate FindShortestTempRegisterMate(TChessboard* position);

// White to move, when the temporary register knows that the position mates: every move whose
// mate the registers prove (into moves, room for MaxMoves; *count their number; the result's
// move the first of them, its length the shortest).
TShortestMate CollectRegisterMatingMoves(TChessboard* position, TMove* moves, uint8_t* count);
TShortestMate CollectRegisterMatingMovesTwoLevels(TChessboard* position, TMove* moves, uint8_t* count);

// The global-register probe switch of a position for the solution printer: inside a sub-search
// the precalculated data is asked directly, else the solving rule decides. A custom register
// (its type name holds '+') also switches SH_SINGLEQUEENMATE on. True when a register set it.
bool ApplyExtendedGlobalRegisterProbeRule(TChessboard* position);

// White's candidates reduced and ordered by a cached tablebase answer, when online queries are
// on and no register covers the position (at most 7 units): the new count. *shorterMate tells
// that the tablebase knows a mate shorter than the plies left for the first candidate.
uint8_t FilterByOnlineTablebase(TChessboard* position, TMove* moves, uint8_t count, bool* shorterMate);

// White to move: 1 when a mate within the cap (and the position's plies) is found, else 0.
uint8_t FindMateWithin5Plies(TChessboard* position);
uint8_t FindMateWithin7Plies(TChessboard* position);
uint8_t FindMateWithin9Plies(TChessboard* position);
uint8_t FindMateWithin11Plies(TChessboard* position);
uint8_t FindMateWithin13Plies(TChessboard* position);
