// The king march of the king-route heuristic: may the white king stand on a square while it
// walks towards its target, with every black reply that counts still beaten?
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

struct TSpecialHeuristicRecord;
struct TSquareSet;

// The white king is put on (file, rank) (a man there is taken off) and Black moves. A reply
// counts unless it moves the key figure, moves a black king held by a white pawn pair, or is a
// pawn move that creates no check or pin against the white king. The answer is 1 when White
// still wins after every counted reply; the continuation tests add the winning king steps to
// deps (may be null). With White to move the test runs after a white pass on a child copy. With
// a nonzero mode the result is 0 and a win is written to outFlag (when present) instead. The
// position is unchanged afterwards.
uint8_t KingMarch(TChessboard* position, int file, int rank, TSpecialHeuristicRecord* record, TSquareSet* deps,
                  uint8_t mode, uint8_t* outFlag);
uint8_t KingMarchInner(TChessboard* position, int file, int rank, TSpecialHeuristicRecord* record, TSquareSet* deps,
                       uint8_t mode, uint8_t* outFlag);
// The shorter members: same arguments, the answer always returned, outFlag never written.
uint8_t KingMarchMode1(TChessboard* position, int file, int rank, TSpecialHeuristicRecord* record, TSquareSet* deps,
                       uint8_t mode, uint8_t* outFlag);
uint8_t KingMarchMode0(TChessboard* position, int file, int rank, TSpecialHeuristicRecord* record, TSquareSet* deps,
                       uint8_t mode, uint8_t* outFlag);

// May the white king be brought to (file, rank): the square is empty, holds the white king or
// a black pawn, or is the record's second figure square holding the key figure; with the king
// lifted Black must not attack it, and the member's king march must hold. A square attacked by
// black pawns only: with outFlag present, the king may first take those pawns (each of their
// squares tested in turn); outFlag then receives the answer for the square without them, and
// the result is 0. outFlag, when present, is cleared first. The position is unchanged.
uint8_t CanWhiteKingOccupySquareInner(TChessboard* position, int file, int rank, TSpecialHeuristicRecord* record,
                                      TSquareSet* deps, uint8_t* outFlag);
uint8_t CanWhiteKingOccupySquareMode2(TChessboard* position, int file, int rank, TSpecialHeuristicRecord* record,
                                      TSquareSet* deps, uint8_t* outFlag);
uint8_t CanWhiteKingOccupySquareMode1(TChessboard* position, int file, int rank, TSpecialHeuristicRecord* record,
                                      TSquareSet* deps, uint8_t* outFlag);
uint8_t CanWhiteKingOccupySquareMode0(TChessboard* position, int file, int rank, TSpecialHeuristicRecord* record,
                                      TSquareSet* deps, uint8_t* outFlag);

// The key figure's square: the record's first square (none when its top bit is set), else its
// second square, when the man there has the record's code; else the figure searched on the
// board; NoSquare when not found.
uint8_t FindKeyFigureSquare(const TChessboard* position, const TSpecialHeuristicRecord* record);
