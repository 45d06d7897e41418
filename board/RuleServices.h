// Small rule primitives shared by the generators, the legality filters and the
// position tests: pins of black figures, sliders on a ray, simple move tests.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// The black figure on (file, rank) is pinned against its king and cannot move along the pin line.
bool IsBlackFigureFrozenByPin(const TChessboard* position, int file, int rank);
// The first piece met from (file + dx, rank + dy) onward is a black rook or queen
// (line) / black bishop or queen (diagonal); false when the edge comes first.
bool IsBlackLineSliderInDirection(const TChessboard* position, int file, int rank, int dx, int dy);
bool IsBlackDiagonalSliderInDirection(const TChessboard* position, int file, int rank, int dx, int dy);
// The first piece met is a white slider moving along that direction.
bool IsWhiteSliderInDirection(const TChessboard* position, int file, int rank, int dx, int dy);

// The black move checks the white king directly (discovered checks not counted).
bool DoesBlackMoveGiveCheck(const TChessboard* position, const TMove& move);
// The black pawn on square has a move that its pin allows (check not considered).
bool CanBlackPawnMove(const TChessboard* position, uint8_t square);
// The black piece on (file, rank) has a one-square diagonal step its pin allows.
bool CanBlackPieceMoveDiagonally(const TChessboard* position, int file, int rank);
// Black pieces that could move onto the empty square without capturing (pins
// not considered) as (file, rank) pairs; room for 17 pairs.
uint8_t ListBlackMoversToSquare(const TChessboard* position, int file, int rank, uint8_t* pairs);
// The black pawn is guarded by a pawn above or a bishop below, and no free white
// pawn, bishop or knight attacks it.
bool IsBlackPawnFirmlyGuarded(const TChessboard* position, int file, int rank);
