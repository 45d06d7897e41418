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
  explicit TThreadBoard(const std::string& fen = "4k3/8/8/8/8/8/8/4K3 w - -", int plies = 7) {
    std::memset(static_cast<void*>(&board), 0, sizeof board);
    InitChessboard(&board, true);
    board.m_pProblem = &problem;
    bool white = true;
    std::string error;
    if (!ReadFenIntoTaskRoot(&board, &problem, fen, &white, &error) || !white)
      throw std::string("Cannot set up a generator board from " + fen + (error.empty() ? "" : ": " + error));
    std::memset(board.m_aTracked, 255, sizeof board.m_aTracked);
    SetUpStartPosition(&board, static_cast<uint16_t>(plies), true);
  }
  TThreadBoard(const TThreadBoard&) = delete;
  TThreadBoard& operator=(const TThreadBoard&) = delete;
  ~TThreadBoard() { ReleaseBoardStack(&board); }
};

