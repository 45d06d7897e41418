// Legality filters, en-passant legality and the line-geometry helpers they share.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "board/LineGeometry.h"


// First occupied square from (file, rank) stepping (df, dr), the start square
// excluded; squares ignoreA and ignoreB count as empty. 255 when the edge comes first.
uint8_t FirstPieceOnRay(const TChessboard* position, int file, int rank, int df, int dr, int ignoreA = -1,
                        int ignoreB = -1);

// Keep the legal moves at the front of the list, in order; return the new count.
uint8_t FilterLegalBlackMoves(TChessboard* position, TMove* list, uint8_t count);
uint8_t FilterLegalWhiteMoves(TChessboard* position, TMove* list, uint8_t count);

// En passant captures given as the capturing pawn's move: 1 when illegal.
uint8_t IsBlackEnPassantIllegal(const TChessboard* position, const TMove& move);
uint8_t IsWhiteEnPassantIllegal(const TChessboard* position, const TMove& move);
// 1 when the capture of the pawn on takenSquare by the pawn on capturerSquare is legal.
uint8_t IsBlackEnPassantLegal(const TChessboard* position, uint8_t takenSquare, uint8_t capturerSquare);
uint8_t IsWhiteEnPassantLegal(const TChessboard* position, uint8_t takenSquare, uint8_t capturerSquare);
// Removing both pawns of the capture exposes the mover's king (no pin test).
bool DoesBlackEnPassantOpenLine(const TChessboard* position, const TMove& move);
bool DoesWhiteEnPassantOpenLine(const TChessboard* position, const TMove& move);
// A white en-passant capture uncovers a check of the black king by a white slider.
bool DoesMoveUncoverBlackKing(const TChessboard* position, const TMove& move);

// Moves of the black piece on (file, rank) other than along (dx, dy) and (-dx, -dy).
bool CanBlackPieceMoveOffLine(TChessboard* position, int file, int rank, int dx, int dy);
uint8_t ListBlackPieceMovesOffLine(TChessboard* position, int file, int rank, int dx, int dy, TMove* out);

// Legal black moves of the list, scored (captured value, checks) and sorted ascending.
uint8_t SortBlackRepliesByCapture(TChessboard* position, TMove* list, uint8_t count);
