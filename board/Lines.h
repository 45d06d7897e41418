// Ray scans and line tests.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// Ray scans from (file, rank) along (fileStep, rankStep), the start square not examined:
// the first occupied square decides. Square finders return 255 when it does not qualify.
uint8_t FindWhiteLineMoverOnRay(const TChessboard* position, int file, int rank, int fileStep, int rankStep);
uint8_t FindBlackLineMoverOnRay(const TChessboard* position, int file, int rank, int fileStep, int rankStep);
uint8_t FindWhiteDiagonalMoverOnRay(const TChessboard* position, int file, int rank, int fileStep, int rankStep);
uint8_t FindBlackDiagonalMoverOnRay(const TChessboard* position, int file, int rank, int fileStep, int rankStep);
// A bishop or queen on a diagonal ray, a rook or queen on a straight one.
uint8_t FindWhiteSliderOnRay(const TChessboard* position, int file, int rank, int fileStep, int rankStep);
uint8_t FindBlackSliderOnRay(const TChessboard* position, int file, int rank, int fileStep, int rankStep);
bool IsWhiteLineMoverOnRay(const TChessboard* position, int file, int rank, int fileStep, int rankStep);
bool IsWhiteDiagonalMoverOnRay(const TChessboard* position, int file, int rank, int fileStep, int rankStep);

// A white rook or queen bears along the file (rank) on its square at the black king's rank (file).
bool DoesWhiteLineMoverHoldFile(const TChessboard* position, int file);
bool DoesWhiteLineMoverHoldRank(const TChessboard* position, int rank);
// The white slider on square is aimed at the black king through exactly one piece: a white
// one, or a black one that cannot move along that line.
bool DoesWhiteSliderXRayBlackKing(const TChessboard* position, int square);
// The white piece on the square attacks at least one square of the black king's zone.
bool DoesWhitePieceReachBlackKingZone(const TChessboard* position, int file, int rank);
// Every square next to both squares (two king steps apart) is attacked by White.
bool DoesWhiteCoverSquaresBetween(const TChessboard* position, int fileA, int rankA, int fileB, int rankB);
