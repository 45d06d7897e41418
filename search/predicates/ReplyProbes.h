// Probes of the black-reply sorter: Black's checks or safe moves, a white move that leaves
// Black without a mate, the capture of White's only heavy or only piece, the capture of a
// valuable figure and a safe white check that leaves the black king no flight near a square.
// The list operations on replies are the sorter's own (search/sorters/BlackReplySorterFrame.h).
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// A black man (pawn-attacked men on the 7th and 8th ranks passed over) has a safe check.
bool HasBlackFigureCheckOrSafeMove(TChessboard* position);
// Lowers the scores of the replies of the leading figure (the first entry's) that land next to a
// white king near an edge (by 18, 9 or 5 for its distance from that edge; else by 4 next to it on
// its file or rank) and sorts the list when a score changed.
void FavourRepliesNextToWhiteKing(const TChessboard* position, TMove* replies, int count);
// White to move: a legal white move after which no legal black reply is refused by the search
// (White could then no longer force mate) and none leaves the white king in a check it cannot
// escape.
bool HasWhiteMoveAvoidingMateByBlack(TChessboard* position);
// White to move: a legal white move after which Black cannot force mate within two moves
// (Black's move, any white answer, Black mates). False proves that every white move lets Black
// mate first. Searched exactly over the legal moves, without heuristics or registers.
bool HasWhiteMoveWithoutBlackMateThreat(TChessboard* position);
// Black can take White's only queen or rook, or White's only figure.
bool CanBlackCaptureLoneWhitePiece(TChessboard* position);
// White without rook and queen: the last move took a rook or queen (White keeping a minor
// piece) or any figure (White without one).
bool WasValuableFigureCaptured(const TChessboard* position);
// A legal white check, not by the man on b, whose checking man Black cannot take and after
// which the black king has no flight next to a.
bool HasWhiteSafeCheckWithoutFlightNear(TChessboard* position, uint8_t a, uint8_t b);
