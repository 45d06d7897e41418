// One problem as a clipboard text in the problem-file grammar: written by the copy
// command, read back by the paste command.
#pragma once
#include <cstdint>
#include <string>

#include "board/Chessboard.h"

// "#n", the tags, variants and sort indications (start position only), the pinned
// register line, then "{  Description: ...\n  FEN: <board part>\n}". A position below the
// start gets an "After N[*] move(s): " marker in front of its description.
std::string ProblemToText(TChessboard* position, bool variants, bool variantComments, bool tags);
// The text of a position of the analysed line: its squares, the plies played from the start
// and the plies remaining; empty on failure.
std::string PositionAfterMovesToText(const PieceCode squares[64], int pliesPlayed, int pliesRemaining,
                                     const std::string& description);
// The description with the move marker of plies more played (an old marker is counted and
// replaced), cut to 512 characters.
std::string DescriptionWithMoveMarker(const std::string& description, int pliesAtRoot, int pliesLeft);
// Plies counted by a marker at the description's start region; 0 without one.
int MovesMarkerPlies(const std::string& description, size_t* markerEnd = nullptr);
// Reads a copied text into position (and its problem); returns the description. Throws
// ChessException after restoring the squares, ply counters, tags, variants, sort
// indications and pinned register.
std::string ParseProblemText(TChessboard* position, const std::string& text);
