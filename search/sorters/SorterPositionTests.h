// Position tests the white-move sorter asks while it chooses its loop and scores moves.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "board/SquareSets.h"

// Some black pawn has a push or a capture on the board (legality not tested).
bool HasBlackPawnPseudoMove(const TChessboard* position);
// A mobile black pawn on a low rank; 255 when none.
uint8_t FindMobileLowBlackPawn(TChessboard* position);
// Verdict of a lone-pawn race: negative when it does not apply.
int8_t EvaluateLonePawnRace(TChessboard* position);
// The queen-against-bishop pattern on the rook file.
uint8_t IsQueenVsBishopPawnPattern(TChessboard* position);
// A lone white rook on the first rank (and one pawn) against black pawns of which two stand
// low, none on neighbouring files, none able to take the rook, the black king away from it.
uint8_t AreBlackPawnsIsolatedAgainstRook(TChessboard* position);
// The black pawn beside square (left first); 255 none.
uint8_t FindBlackPawnBesideSquare(const TChessboard* position, uint8_t square);
// Occupied squares of a rank; 0 for a rank off the board.
uint8_t CountOccupiedSquaresOnRank(const TChessboard* position, uint8_t rank);
// Down the file from square: a white pawn no black pawn can stop, before any black pawn.
bool HasPassedWhitePawnBelowOnFile(const TChessboard* position, uint8_t square);
// White takes Black's lone figure legally into a won lone-pawn race.
bool CanWhiteCaptureLoneBlackFigure(TChessboard* position);
// White's men are locked by pawns and the black king has a single flight.
bool IsWhiteLockedByPawns(TChessboard* position);
// Were it Black's turn, a black rook or queen could give a check White cannot answer by a capture.
bool CanBlackGiveSafeCheck(TChessboard* position);
// The bishop on square is shut in by pawns.
bool IsBishopShutByPawns(TChessboard* position, uint8_t square);
// square lies in the box around the black king's square.
bool IsSquareNearKingBox(uint8_t square, uint8_t kingSquare);
// The white figure on square can approach the black king.
bool CanFigureApproachBlackKing(TChessboard* position, uint8_t square);
// A free white pawn near the black king's file.
bool HasFreeWhitePawnNearBlackKingFile(TChessboard* position);
// The largest number of black king flights after a black reply.
uint8_t MaxBlackKingFlightsAfterReply(TChessboard* child);

// The end-game ordering loop; returns the count to search.
uint8_t SortWhiteMovesEndGame(TChessboard* position, uint8_t count, TMove* moves);

// Tests of the capture adjustments of the general loop.
// The black piece on (file, rank) has a way out.
bool CouldBlackPieceEscape(TChessboard* position, int file, int rank);
// The black figure on square is shut in: 1 (bishop among pawns, rook among stuck defended
// men), 2 (a first-rank bishop behind its pawns with a second-rank pawn beyond), else 0.
uint8_t ClassifyEnclosedBlackFigure(TChessboard* position, uint8_t square);
// Black attacks a square of the file from rank first to rank last.
bool IsPathAttackedByBlack(TChessboard* position, int file, int first, int last);
// White has a legal capture (onto square unless 255) after which the capturing piece is not lost.
bool HasSafeWhiteCapture(TChessboard* position, uint8_t square);
// square is next to an unblock guard.
bool IsNextToUnblockGuard(TChessboard* position, uint8_t square);
// After a promotion (child): the promotion decides by its threat.
bool IsPromotionThreatening(TChessboard* child, uint8_t square);
// The black queen on square gives a check White cannot answer by a capture.
bool CanBlackQueenGiveSafeCheck(TChessboard* position, uint8_t square);
// The black rook on square leaves the line (df, dr) to the white king safely, the slider on
// sliderSquare checking behind it.
bool HasSafeBlackMoveOffLine(TChessboard* position, uint8_t square, int df, int dr, uint8_t sliderSquare);
// A white pawn from square's rank up can advance onto a square Black does not attack, or take
// an undefended black piece on the rank above square.
bool HasSafeWhitePawnAdvanceFromRank(TChessboard* position, uint8_t square);

// ---- King-zone and capture tests ----
// Some neighbour of the black king at edge distance >= 1 (>= 2) is not attacked by White.
bool HasUnattackedInnerKingNeighbour(const TChessboard* position);
bool HasUnattackedCentralKingNeighbour(const TChessboard* position);
// The edge square s is attacked by black knights (and at most the king) only, and the king
// cannot take there.
bool IsEdgeSquareGuardedOnlyByBlackKnight(const TChessboard* position, uint8_t square);
// Smallest (largest) king-distance key, 16 x distance + file and rank differences, from
// (file, rank) to the listed squares; 127 (255) for an empty list.
uint8_t MinKingDistanceKeyToList(int file, int rank, const TSquareList* list);
uint8_t MaxKingDistanceKeyToList(int file, int rank, const TSquareList* list);
// Black pieces, the king included, next to (file, rank).
uint8_t CountBlackPiecesAround(const TChessboard* position, int file, int rank);
// From the black king along (df, dr): more than one white slider of that line kind.
bool HasTwoWhiteSlidersOnKingRay(const TChessboard* position, int df, int dr);
// Black to move: White's last move captured within three squares of the black king and Black
// cannot take back.
bool IsLastCaptureSafe(TChessboard* position);
// The only unpinned black attacker of square is a pawn nobody defends: its square, else 0.
uint8_t FindLoneUndefendedBlackPawnAttacker(const TChessboard* position, uint8_t square);
// White can take a black piece standing on an unblock-guard square.
bool CanWhiteCaptureGuardPiece(TChessboard* position);

// ---- Piece finders ----
// The first black bishop, else knight, else rook, else queen (by the counters); 255 none.
uint8_t FindFirstBlackFigureByKind(const TChessboard* position);
// The first white piece other than king and pawn; 255 none.
uint8_t FindFirstWhiteFigure(const TChessboard* position);
// Black has one figure more than the guard squares, and every figure off them is a rook next
// to its king.
bool IsOnlyExtraBlackPieceRookNextToKing(const TChessboard* position);
// Guard squares holding a black pawn in the search root.
uint8_t CountGuardSquaresHoldingBlackPawns(const TChessboard* position);
