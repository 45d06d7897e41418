// Temporary bodies of board services whose real implementation is still to come.
// The real position validation replaces everything in this file (a leftover body
// fails the link with a duplicate symbol).
#include <cstring>

#include "board/ChessException.h"
#include "board/Validation.h"

// Derives king squares and piece counters and rejects wrong king counts and pawns on
// rank 1 or 8. It computes no check squares (always 255) and no tracked squares.
void ValidatePosition(TChessboard* board, bool resetFlags) {
  if (resetFlags) {
    board->m_nHeur = 0;
    board->m_shFlags = 0;
    board->m_nOneColourPlay &= ~0x03;
  }
  board->m_nWhiteKingFile = board->m_nWhiteKingRank = 255;
  board->m_nBlackKingFile = board->m_nBlackKingRank = 255;
  board->m_nWhiteCheck = board->m_nBlackCheck = 255;
  std::memset(board->m_aCounts, 0, sizeof board->m_aCounts);
  board->m_aTracked[TrkValid] = 0;
  int whiteKings = 0, blackKings = 0;
  bool pawnOnEdge = false;
  for (int sq = 0; sq < 64; ++sq) {
    const PieceCode c = board->m_aBoard[sq];
    if (c == Empty) continue;
    const bool black = IsBlackPiece(c);
    switch (KindOf(c)) {
      case KindKing:
        if (black) {
          ++blackKings;
          board->m_nBlackKingFile = static_cast<uint8_t>(FileOf(sq));
          board->m_nBlackKingRank = static_cast<uint8_t>(RankOf(sq));
        } else {
          ++whiteKings;
          board->m_nWhiteKingFile = static_cast<uint8_t>(FileOf(sq));
          board->m_nWhiteKingRank = static_cast<uint8_t>(RankOf(sq));
        }
        break;
      case KindQueen: ++board->m_aCounts[black ? CntBlackQueens : CntWhiteQueens]; break;
      case KindRook: ++board->m_aCounts[black ? CntBlackRooks : CntWhiteRooks]; break;
      case KindBishop: ++board->m_aCounts[black ? CntBlackBishops : CntWhiteBishops]; break;
      case KindKnight: ++board->m_aCounts[black ? CntBlackKnights : CntWhiteKnights]; break;
      case KindPawn:
        ++board->m_aCounts[black ? CntBlackPawns : CntWhitePawns];
        if (RankOf(sq) == 0 || RankOf(sq) == 7) pawnOnEdge = true;
        break;
      default: break;
    }
  }
  if (whiteKings != 1 || blackKings != 1) throw ChessException("Illegal number of kings.");
  if (pawnOnEdge) throw ChessException("Pawns cannot occupy 1st nor 8th line of the chessboard.");
}
