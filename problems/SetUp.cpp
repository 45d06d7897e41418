#include "problems/SetUp.h"

#include "board/Attacks.h"
#include "board/ChessException.h"
#include "board/Validation.h"
#include "problems/Problem.h"
#include "board/MaterialCounts.h"

void SetUpStartPosition(TChessboard* board, uint16_t plies, bool resetFlags, const TChessboard* countFrom) {
  board->m_shPliesLeft = plies;
  board->m_shPliesAtRoot = plies;
  if (resetFlags)
    ValidatePosition(board, true);
  else
    ValidatePositionKeepingCaptureLog(board, false);

  if (plies & 1) {
    if (IsSquareAttackedByWhite(board, board->m_nBlackKingFile, board->m_nBlackKingRank))
      throw ChessException("Black king cannot be checked in the mate task starting postition.");
  } else if (IsSquareAttackedByBlack(board, board->m_nWhiteKingFile, board->m_nWhiteKingRank)) {
    throw ChessException("White king cannot be checked in the mate-defence task starting postition.");
  }

  TChessProblem* problem = board->m_pProblem;
  if (!problem) return;
  problem->m_nSearchCounters.m_nFirst.exchange(0);
  problem->m_nSearchCounters.m_nSecond.exchange(0);
  problem->m_nSearchCounters.m_nThird.exchange(0);

  uint8_t figures, pawns, whiteFigures, whitePawns;
  CountUnits(countFrom ? countFrom : board, &figures, &pawns, &whiteFigures, &whitePawns);
  uint8_t* m = problem->m_aStartMaterial;
  m[0] = figures;
  m[1] = pawns;
  m[2] = whiteFigures;
  m[3] = whitePawns;
  m[4] = static_cast<uint8_t>(figures - whiteFigures);
  m[5] = static_cast<uint8_t>(pawns - whitePawns);
  m[6] = static_cast<uint8_t>(pawns + figures);
  m[7] = static_cast<uint8_t>(whitePawns + whiteFigures);
  m[8] = static_cast<uint8_t>(m[5] + m[4]);
  m[9] = board->m_aCounts[CntBlackQueens];
}
