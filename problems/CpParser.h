// The reader of one problem definition of a .cp file (header, special lines
// and body) and of the file's default clauses.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "board/Move.h"

struct TChessProblem;

// Default options of a file: number of moves -> words ("//!default #n word").
using TDefaultOptions = std::map<int32_t, std::set<std::string>>;

// Largest stipulation in moves: the plies must fit the board stack of a work area.
constexpr int MaxStipulationMoves = 299;
// Largest number of plies of a MOVES section (the slots below the start slot 255).
constexpr int MaxGamePlies = 254;

// Reads one problem at the cursor into problem (constructed on the shared
// scratch board) and leaves the cursor behind its closing brace. utf8 tells how
// texts are converted (UTF-8 or the ANSI code page). Throws ChessException
// "Error parsing problem <number>: <message>"; the cursor then stands near the
// place of the error.
const char* ParseProblem(TChessProblem& problem, const char*& cursor, bool utf8, TDefaultOptions& defaults);

// Reads one "//!default #n word" line; false (cursor unchanged) when the next
// lexem is no such line. Throws "Incorrect 'default' clause." or
// "Error in 'default' clause.".
bool ReadDefaultClause(const char*& cursor, TDefaultOptions& defaults);

// One move of a MOVES section; false (cursor unchanged) when the next lexem is no move.
bool ParseMoveToken(const char*& cursor, TMove& move, bool whiteToMove);

// The blank-separated White moves of a text in full notation (duplicates kept).
void ParseMoveListText(TMoveVector& moves, const std::string& text);

// The figures of one side after "W:" or "B:" ("KE1, QD2, E4, ..."), placed on board: three
// characters give a piece letter and its square, two a pawn. Throws "<Side> figure
// entry is invalid: ...", "<Side> figure position is invalid: ..." or "Square ..
// already occupied.". Returns the lexem after the last figure.
std::string ReadFigureList(const char*& cursor, PieceCode* board, bool white);

// The heuristic bit whose SH_ name equals word (letters in any case); all bits set for none.
uint32_t HeuristicBitFromName(const std::string& word);

// Text of the file converted to the program's UTF-8 (from the ANSI code page unless utf8).
std::string FileTextToUtf8(const std::string& text, bool utf8);
