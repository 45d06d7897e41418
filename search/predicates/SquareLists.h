// Small square-list, move-list and board tests shared by the search nodes.
#pragma once
#include <cstdint>
#include <vector>

#include "board/Chessboard.h"
#include "board/SquareSets.h"

// The promotion kinds other than the kind of k (low five bits), as kinds in the set (cleared
// first); empty for any kind but bishop, rook, queen and knight.
void ListOtherPromotionKinds(PieceCode k, TSquareSet* kinds);

// One node of a move tree: a move and the nodes of the replies tried after it.
struct TMoveTreeNode {
  TMove m_Move;
  std::vector<TMoveTreeNode> m_Children;
};
using TMoveTreeList = std::vector<TMoveTreeNode>;
// Appends a node for the move and returns its (empty) child list.
TMoveTreeList* AppendMoveTreeNode(TMoveTreeList* list, const TMove& move);
// Removes the node with the move's from and to squares (flags not compared), with its children.
void RemoveMoveTreeNode(TMoveTreeList* list, const TMove& move);

// a and b share a file or rank and the men strictly between are rooks or queens, at most one
// of them of another colour than the man on a (an empty a counts as white).
bool AreOnlyLineMoversBetween(const TChessboard* position, int fileA, int rankA, int fileB, int rankB);
// With code put on the (empty) square q, every square strictly between a and b is empty.
bool IsWayClearWithPieceOnSquare(TChessboard* position, int fileA, int rankA, int fileB, int rankB, PieceCode code,
                                 uint8_t q);
// A black bishop (not a queen) stands diagonally next to the square.
bool IsBlackBishopDiagonallyAdjacent(const TChessboard* position, int file, int rank);
// A man on a square of the work area's unblock-guard list touches s: a line mover of the
// step's kind one king step away, or a knight a knight's jump away.
bool IsSquareTouchedByListedFigure(const TChessboard* position, uint8_t s);
// An entry of the list is next to s, or (not the last entry) two steps away with a common
// neighbour free of white men and not attacked by Black.
bool IsSquareNearSquareList(const TChessboard* position, const uint8_t* list, uint8_t count, uint8_t s);
// The edge the black king stands on: 0 the 1st rank side, 1 the a-file, 2 the 8th rank, 3 the
// h-file (on the outer two rings); 255 in a corner, on b2, g2, b7, g7 or further inside.
uint8_t GetBlackKingEdgeSide(const TChessboard* position);
// White pawns on the 7th rank.
uint8_t CountWhitePawnsOn7th(const TChessboard* position);
