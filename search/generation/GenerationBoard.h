// A position record with a problem and work area of its own, for one generator thread.
#pragma once
#include <cstring>
#include <string>

#include "board/Chessboard.h"
#include "problems/Fen.h"
#include "problems/Problem.h"
#include "problems/SetUp.h"
#include "problems/WorkArea.h"

struct TThreadBoard {
  TChessProblem problem;
  TChessboard board;
  TThreadBoard() {
    std::memset(static_cast<void*>(&board), 0, sizeof board);
    InitChessboard(&board, true);
    board.m_pProblem = &problem;
    bool white = true;
    std::string error;
    if (!ReadFenIntoTaskRoot(&board, &problem, "4k3/8/8/8/8/8/8/4K3 w - -", &white, &error))
      throw std::string("Cannot set up a generator board: " + error);
    std::memset(board.m_aTracked, 255, sizeof board.m_aTracked);
    SetUpStartPosition(&board, 7, true);
  }
  TThreadBoard(const TThreadBoard&) = delete;
  TThreadBoard& operator=(const TThreadBoard&) = delete;
  ~TThreadBoard() { ReleaseBoardStack(&board); }
};

