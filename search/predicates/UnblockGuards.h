// Operations on the SH_DONTLETFIGUREUNBLOCK guard list outside its construction: the position
// keeps the guards' current squares (m_aUnblockGuards), the work area the count, the squares
// when added and the root squares. None recomputes m_nHeurParams; the callers do.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

constexpr uint8_t NoGuardAdded = 255;

// Lists the black figure on square as a guard, switching the heuristic on when it was off
// (below the root that records the first use: the ply, not from the root, pawns admitted when
// the figure is a pawn or a promoted pawn). Returns the new entry's index, or NoGuardAdded when
// the square is listed already, the list is full, the square holds no black figure, or it is a
// pawn-like figure while pawns are not admitted (the root always admits them). Undo with
// RemoveUnblockGuardSquare(position, index).
uint8_t AddUnblockGuardSquare(TChessboard* position, uint8_t square);

// Installs the work area's guard list on the position: SH_DONTLETFIGUREUNBLOCK on, the position's
// eight guard squares from the list (at most eight), then squares of the work area's candidate
// set while the list has room and the material allows (see the source), the bookkeeping of where
// the list was set (at the root the root squares are the squares themselves and a pawn among the
// guards admits pawns; below it every guard is traced back to its root square), the number of
// guarded knights and bishops, the heuristic off again for an empty list, and m_nHeurParams
// recomputed.
void ApplyUnblockGuardSquares(TChessboard* position);
// Switches the heuristic on with the given list (at most eight squares) and applies it; nothing
// in the pass without heuristics.
void SetUnblockGuardSquares(TChessboard* position, uint8_t count, const uint8_t* squares);
// The first index of the square in the position's guard squares; 255 when absent.
uint8_t FindGuardSquareIndex(const TChessboard* position, uint8_t square);

// Moves the work-area entries whose squares are in the relaxable set behind the count (a
// reversible removal: the count before the first one is kept in m_nUnblockGuardCountSaved) and
// empties the set. True when some entry was set aside and entries remain.
bool SetAsideRelaxableUnblockGuards(TChessboard* position);
// Undoes the set-aside: the count goes back to the saved one (no-op when nothing was saved).
void RestoreSetAsideUnblockGuards(TChessboard* position);

// Removes the entries whose squares are in the drop set from the three arrays; the heuristic
// goes off when none remains. True when something was removed.
bool DropListedUnblockGuards(TChessboard* position);

// Removes the entries whose current squares are either square of the pair (null: under
// SH_SEASNAKE the first two squares of the special-heuristic record, else nothing); the
// heuristic goes off when none remains. Nothing happens while the heuristic is off.
void RemoveUnblockGuardsOnSquares(TChessboard* position, const uint8_t* pair);
