// The rule of SH_3MOVESTOMATE: a reply after which White's moves left visibly cannot bring
// the king, drive the black king to the edge or promote a pawn in time is doubtful.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// Position after Black's reply, White to move. True: the reply is doubtful (the rule gives no
// other verdict). Asked only with SH_3MOVESTOMATE on.
bool IsThreeMovesToMateReplyDoubtful(TChessboard* position);

// The two stages alone (the gate of each included).
bool IsFivePlyStageDoubtful(TChessboard* position);
bool IsShortLineStageDoubtful(TChessboard* position);

// White has a rook, queen or bishop and a move that may open a line on the black king: a king
// step two squares from the black king when the kings stand three apart, or a piece other than a
// queen standing within one file or rank of the black king (with a further rook or queen) or
// next to one of its diagonals (with a further bishop or queen). Read only.
bool HasWhiteLineOpeningMove(TChessboard* position);
// A black pawn stands on file above rank (up to the 7th rank).
bool IsBlackPawnAboveOnFile(const TChessboard* position, int file, int rank);
// With the black king on the 7th or 8th rank, a white pawn takes a black unit beside or in front
// of it, or pushes beside it to the 8th rank, and Black cannot take the pawn or its new queen.
bool HasSafePawnStrikeNextToBlackKing(TChessboard* position);
// The white pawn on (file, rank) can move (capture a black figure, push, double step) onto a
// square within two files of the black king and at most two ranks below it, and Black cannot
// take it there; in check only its capture of a checker near the king counts.
bool HasSafeWhitePawnMoveNearBlackKing(TChessboard* position, int file, int rank);
bool AnyWhitePawnHasSafeMoveNearBlackKing(TChessboard* position);
// White bishops and knights near the black king: a knight at most four lines away (the two
// distances adding up to seven at most), a bishop on the king's file or rank three squares
// away (four with a diagonal step toward the king free), any other bishop within three lines
// or with a free diagonal path into the two-square box around the king.
uint8_t CountWhiteMinorsNearBlackKing(const TChessboard* position);
// A white queen can make a supported contact with the black king.
bool HasWhiteQueenContact(TChessboard* position);
