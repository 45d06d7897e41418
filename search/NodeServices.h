// Small services of the search nodes: the Boolean mate-in-one wrapper, tests on the black
// figures that decide whether a search may be cut short or redone, and the recognition of a
// line that only took one black pawn. The unwind record lives in search/Unwind.h.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "board/SquareSets.h"
#include "search/Unwind.h"

// White to move: White mates at once.
bool HasMateInOne(TChessboard* position);
// The first position of the line: the one reached by following the parents to the end.
const TChessboard* FindRootPosition(const TChessboard* position);

// Appends to list (whose count the caller set to 0) the black queens, rooks, bishops and
// knights, in that order of kinds, each kind from a1 to h8, that stand off the board's
// outer ring.
void ListBlackFiguresOffEdge(const TChessboard* position, TSquareList* list);
// Black figures off the outer ring that are not SH_DONTLETFIGUREUNBLOCK guards (the first
// guard-count entries of the position's m_aUnblockGuards).
uint8_t CountUnguardedBlackFigures(const TChessboard* position);
// The last (white) move captured a black figure, and Black has no figure left or all of its
// figures are walled in by their own men.
bool HasBlackNoMovableFigureAfterCapture(TChessboard* position);
// Some black figure has a square next to it along its lines (a knight: a jump) that holds
// no black unit. Pins and checks play no part.
bool CanSomeBlackFigureMove(TChessboard* position);
// White to move: White's only capture on the line took a black pawn that stood next to the
// black king or on the first two ranks, Black captured nothing, and apart from that pawn the
// board equals the root or the position after one of Black's first three replies.
bool RepeatsEarlyLinePosition(const TChessboard* position);

// The line capture counters kept in the byte of m_nOneColourPlay.
inline uint8_t WhiteCaptureCount(const TChessboard* p) { return (p->m_nOneColourPlay >> 4) & 3; }
inline uint8_t BlackCaptureCount(const TChessboard* p) { return (p->m_nOneColourPlay >> 2) & 3; }
