// Heuristic tests and candidate builders of the white-to-move nodes.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "board/Move.h"

struct TChessProblem;
struct TCountedMoveSet;
struct TSquareSet;

// SH_SEASNAKE candidates of a white node; *stop asks the node to return 1.
uint8_t TestNodeHeuristics(TChessboard* position, TMove* out, bool* stop);
// SH_ZUGZWANGTRIANGLES queen moves; 0 when none.
uint8_t BuildZugzwangTriangleQueenMoves(TChessboard* position, TMove* out);
// The SH_ZUGZWANG candidate list; 0 when empty.
uint8_t BuildZugzwangCandidates(TChessboard* position, TMove* out);
// Moves the SH_ZUGZWANGTRIANGLES queen moves to the front.
void PutZugzwangTriangleMovesFirst(TChessboard* position, uint8_t count, TMove* moves);
// Puts the remembered first moves in front of the list; the new count.
uint8_t PrependRememberedWhiteMoves(TChessboard* position, TMove* moves, uint8_t count);
// The white king's step forks black targets that Black cannot defend.
bool DoesWhiteKingMoveForkBlackTargets(TChessboard* position, const TMove& kingMove);
// The black figures of the centre (squares to out, room for 64); the count.
uint8_t ListCentralBlackFigures(TChessboard* position, uint8_t* out);
// The white moves after which every legal black reply is refuted by a forced return (out: room
// for 256 moves); the count, at most 255.
uint8_t ListWhiteMovesForcingBlackReturn(TChessboard* position, TMove* out);
uint8_t BuildKeyFigureCandidates(TChessboard* position, TMove* out);
// A passed white pawn near the file of the square.
bool HasPassedPawnNearFile(const TChessboard* position, uint8_t square);
// The white knights stand in the guard pattern of one-colour play.
bool IsKnightGuardPattern(const TChessboard* position);
// The board matches the stored zugzwang-triangle pattern (apart from its listed squares).
bool MatchesStoredPattern(const TChessboard* position, const void* pattern);
// The child of a black reply keeps SH_ZUGZWANGTRIANGLES.
bool DoesChildKeepZugzwangTriangle(const TChessboard* child);
// The separated-bishop tests of one-colour play for the black bishop on square.
bool IsBlackBishopSeparable(const TChessboard* position, uint8_t square);
bool AreBlackPawnsOffColour(const TChessboard* position, int colour);
// Legal first moves that give check or pass the promising-move tests (thread proposal).
uint8_t CountPromisingFirstMoves(TChessboard* position, uint8_t count, const TMove* moves);
// SH_SEASNAKE: the move belongs to the problem's move set (an empty set holds every move).
bool IsMoveInProblemMoveSet(const TChessboard* position, const TMove& move);
// Tests of the separated-black-bishop lift on the White knights.
bool AreWhiteKnightsClearOfBlack(const TChessboard* position);
bool AreWhiteKnightsNearKing(const TChessboard* position);
// White pawns that can advance (thread proposal).
uint8_t CountMobileWhitePawns(const TChessboard* position);

// Hold tests of SH_DONTLETFIGUREUNBLOCK for a watched black queen, rook or bishop on (file,
// rank): true while the figure counts as held in place. `reached` collects the squares the
// figure was found able to reach; `scratch` the white men met on the way.
bool IsUnblockGuardQueenHeld(TChessboard* position, int file, int rank, TSquareSet* reached, TSquareSet* scratch);
bool IsUnblockGuardRookHeld(TChessboard* position, int file, int rank, TSquareSet* reached, TSquareSet* scratch);
bool IsUnblockGuardBishopHeld(TChessboard* position, int file, int rank, TSquareSet* reached, TSquareSet* scratch);
