// Small board services of the window side and the solve driver: mirroring a board left to
// right, a sanity test of derived fields, pawns on their promotion rank, the en-passant moves
// of the tablebase move list and the mate classification tests.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "board/Chessboard.h"
#include "board/SquareSets.h"

// Exchanges files a-h, b-g, c-f and d-e and derives the position's fields anew (throws
// ChessException for an invalid board). False when the board showed a castling set-up (a king
// on e1 or d1 with a rook on a1 or h1, or the same for Black on the 8th rank): castling
// possibilities change in the mirrored position. Mirroring twice gives the board back. A
// problem's board also moves the problem's solved-problem records to the new board and mirrors
// its sort indications and their variants.
bool MirrorFiles(TChessboard* position);

// Counters of queens, rooks, bishops and knights at most 64, king coordinates below 8, check
// squares at most 64 or none, tracked-squares flag 0 or 1.
bool HasSaneDerivedFields(const TChessboard* position);

// A black pawn on rank 1 or a white pawn on rank 8: its square, 255 none, 64 more than one.
uint8_t FindPawnOnPromotionRank(const PieceCode board[64]);

// The tablebase move list of the window: evaluation key -> moves with their text and a dtz byte.
struct TTablebaseMoveEntry {
  TMove m_Move;
  std::string m_sText;
  uint8_t m_nDtz;  // 255 none
};
using TTablebaseMoveMap = std::map<uint16_t, std::vector<TTablebaseMoveEntry>>;
// Key of moves without an evaluation.
constexpr uint16_t UnevaluatedMoveKey = 0x8000;
// Adds the legal en-passant captures of the position (after a pawn double step) under
// UnevaluatedMoveKey, with texts such as "d4:e3".
void AddEnPassantCapturesToMoveMap(const TChessboard* position, TTablebaseMoveMap* map);

// The black piece that the white line piece on square pins against the black king; 0 when
// none (a piece pinned on a1 reads as none).
uint8_t FindPinnedBlackPiece(const TChessboard* position, uint8_t square);
// Whether the black piece on square can step between a single checking line piece and the
// black king.
bool CanBlackPieceBlockCheck(TChessboard* position, uint8_t square);
// The same with the piece on lifted taken off the board for the test.
bool CanBlackPieceBlockCheckWithout(TChessboard* position, uint8_t square, uint8_t lifted);
// The black pawns with a move after which White no longer mates quickly.
TSquareSet* ListFreeBlackPawns(TChessboard* position, TSquareSet* set);
