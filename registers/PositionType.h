// Position types (the material besides the kings) and the keys of the global
// register's data.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "board/Chessboard.h"
#include "board/SquareSets.h"

// Letter of code c at position c - 1: 1 Q ... 10 p, 11 X (white pawn on rank 8),
// 12 x (black pawn on rank 1).
extern const char PositionTypeLetters[13];

// The material as letters, white first: Q R B N, then X before the P letters
// when a white pawn stands on rank 8 (one X, P per pawn on ranks 2-7), then the
// black letters by the same rule with x and rank 1.
std::string GetPositionTypeName(const TChessboard* position);

// Plain key: 0 with more than five units besides the kings; the promotion key
// when a pawn stands on its promotion rank; else the letter codes as hex digits,
// shifted left by one bit.
uint64_t GetPositionTypeKey(TChessboard* position);

// The name of a plain key (key 0 or 1: empty); at most seven letters.
std::string KeyToPositionTypeName(uint64_t key);

// The key by which the search looks a register up. Positions with more than five
// units get the custom key of their fixed squares (both lists filled) when the
// installed custom-key rule accepts them, else no register (0). Without a rule the
// square lists stay empty.
uint64_t GetRegisterKey(TChessboard* position, TSquareList* fixedSquares, TSquareList* keyPawnSquares);
// The same without the root and ply conditions of the rule.
uint64_t GetRegisterKeyAnyPly(TChessboard* position, TSquareList* fixedSquares, TSquareList* keyPawnSquares);

// The decision whether a position of more than five units is answered by a custom
// register: its blocking tests live in the search, which installs the rule.
struct TCustomRegisterKeyRule {
  // anyPly drops the root and ply conditions.
  bool (*qualifies)(TChessboard* position, bool anyPly);
};
// Installs the rule (null removes it: no custom keys).
void InstallCustomRegisterKeyRule(const TCustomRegisterKeyRule* rule);
const TCustomRegisterKeyRule* CustomRegisterKeyRule();
// Whether the position leaves Black a move that no custom register enumerates: a
// castling right, an en-passant capture, a pass of one-colour play. Such positions get
// no custom key.
bool HasBlackMoveOutsideCustomRegisters(const TChessboard* position);

// Fills the fixed squares (every white man but the queens, every black figure but the
// king, black pawns on ranks 1-2 and those whose file below them down to rank 2 is
// fixed already) and the key pawns (kept empty: no move onto a fixed square is
// allowed in a custom register).
void CollectFixedSquares(const TChessboard* position, TSquareList* fixedSquares, TSquareList* keyPawnSquares);

// Piece code of a name letter: K Q R B N P white, k q r b n p black; X, x and every
// other byte 0 (the promotion-type file maker may set X and x for its run).
extern uint8_t PieceLetterCodes[256];

// ---- Custom registers of blocked positions ----
// The name of the free units (K Q R B N P k q r b n, then the free black pawns with
// their top squares when annotations are on, as p(e5)), then +<letter><squares> per
// kind of fixed units.
std::string GetCustomRegisterName(const TChessboard* board, const TSquareList* fixedSquares, bool annotations);
// The custom key (bit 63 set), or 0 with more than seven free units. The squares and
// kinds of every fixed unit are folded into it, so setups that differ only in a fixed
// unit get different keys.
uint64_t GetCustomRegisterKey(const TChessboard* board, const TSquareList* fixedSquares,
                              const TSquareList* keyPawnSquares);
// Rank index of the highest square a free black pawn may have come from; the top
// square found joins tops (squares already given to other pawns).
int GetFreeBlackPawnTopRank(const TChessboard* board, uint8_t square, const TSquareList* fixedSquares,
                            std::vector<uint8_t>* tops);
