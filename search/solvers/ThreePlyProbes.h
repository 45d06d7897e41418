// Narrow mate probes of the position solver's rules: three-ply members over an extended list of
// white candidates, and a five-ply probe by forcing second moves. True proves a forced mate
// within the reach; false proves nothing and is never filed.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// White's moves (castling included), the king's steps to distance two from the black king when
// the kings are at most three apart, then the captures of black figures that guard the black
// king's surroundings not listed yet. At most MaxMoves; the count.
int BuildExtendedWhiteCandidates(const TChessboard* position, TMove* out);
// Appends the white king's moves to king distance two from the black king not among the first
// count moves; the new count (at most MaxMoves).
int AddWhiteKingMovesToDistanceTwo(const TChessboard* position, TMove* list, int count);
// Keeps the captures of a black figure that attacks a square next to the black king; the count.
int KeepCapturesOfBlackFigures(const TChessboard* position, TMove* list, int count);

// Reach 3: some candidate leaves Black a single legal reply that qualifies and is mated in one.
bool IsMateInTwoWithForcedReplyExtended(TChessboard* position);
// The same over White's plain move list.
bool IsMateInTwoWithForcedReply(TChessboard* position);
// Reach 3: some candidate after which every legal reply is mated in one.
bool IsMateInTwoExtended(TChessboard* position);
// Reach 5, White not in check: candidates, every reply, then checks or mate-threatening
// captures of the moved black unit.
bool IsMateInThreeByForcingMoves(TChessboard* position);

// The position (White to move, reached by a black reply) repeats one of its line: equal boards
// and black castling rights, every move between them reversible.
bool IsLineRepetition(const TChessboard* position);
// Black's castling rights on the line: 2 for the a8 side, 1 for the h8 side.
uint8_t GetBlackCastlingRights(const TChessboard* position);
