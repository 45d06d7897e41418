// Transforms of a problem's start position, look-ups of problems by their start squares,
// the similarity of a position and a FEN board pattern, pattern matches, board hashes and
// move-set comparison.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "board/Chessboard.h"
#include "problems/ProblemCollection.h"

struct TChessProblem;

// The problem's transforms (TChessProblem::SwapColours, ShiftPosition, RotatePosition90) are
// defined beside these helpers.
// The description after one more rotation.
std::string RotatedDescription(const std::string& description);

// The squares after the transforms (board = 64 codes, square = file + 8 * rank).
void SwapBoardColours(PieceCode board[64]);
void ShiftBoard(PieceCode board[64], int step);
void RotateBoard90(PieceCode board[64]);

// The first problem (ascending number) other than number whose start squares equal its
// own: "<number>. #<moves> <description>", or empty.
std::string FindDuplicatePositionText(TProblemCollection* collection, int32_t number);
// The first problem whose start squares equal board, or -1.
int32_t FindProblemIdByBoard(TProblemCollection* collection, const PieceCode board[64]);
// Board part of the start FEN -> problem (the highest number wins a shared board).
std::unordered_map<std::string, TChessProblem*> BuildBoardFenIndex(TProblemCollection* collection);

// Reads one rank of a FEN board part from index at into 8 codes; the index after the rank
// (past its '/'); -1 for a rank that is not 8 squares of English letters and digits.
int ReadFenRank(const std::string& fen, int at, PieceCode out[8]);
// The board part moved one file towards a / h, one rank towards 8 / 1; *lost counts the
// pieces pushed off. Up and down of a text without '/' give an empty string.
std::string ShiftFenLeft(const std::string& fen, uint8_t* lost);
std::string ShiftFenRight(const std::string& fen, uint8_t* lost);
std::string ShiftFenUp(const std::string& fen, uint8_t* lost);
std::string ShiftFenDown(const std::string& fen, uint8_t* lost);
// Differences between the position and the pattern (a piece on another square counts once);
// with transforms also the pattern mirrored (+1) and shifted by one or two files or one rank
// (+ the pieces lost), the smallest count. 255 for a pattern that is no board part.
uint8_t SimilarityDistance(const TChessboard* position, const std::string& pattern, bool transforms);
// Every square matches: a digit run accepts empty squares and black pawns, a letter its
// piece, X and x any code.
bool BoardMatchesFenPattern(const PieceCode board[64], const std::string& pattern);
uint8_t CountLetters(const char* text);
// Sum over the squares of board[i] * (i + 1)^2.
uint64_t BoardHash(const PieceCode board[64]);
// Same number of moves and every move of a found in b (from, to, promotion bits).
bool SameMoveSet(const std::vector<TMove>& a, const std::vector<TMove>& b);
std::string IntToDecimalString(int32_t value);
