// A position record with a problem and work area of its own, for one generator thread.
#pragma once
#include <cstring>
#include <string>

#include "board/Chessboard.h"
#include "board/Move.h"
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


// An index records no en-passant right: the generators value the capture apart.
inline bool IsDoubleStep(const TChessboard* p, const TMove& m) {
  return KindOf(p->m_aBoard[m.from]) == KindPawn && (m.to - m.from == 16 || m.from - m.to == 16);
}

// Whether a pawn of the colour of code stands beside square (same rank).
inline bool PawnBeside(const TChessboard* p, int square, PieceCode code) {
  return (FileOf(square) > 0 && p->m_aBoard[square - 1] == code) || (FileOf(square) < 7 && p->m_aBoard[square + 1] == code);
}

inline bool IsEnPassantCapture(const TChessboard* p, const TMove& m) {
  return KindOf(p->m_aBoard[m.from]) == KindPawn && FileOf(m.from) != FileOf(m.to) && p->m_aBoard[m.to] == Empty;
}

// White to move in g: whether Black's last move was a double step beside a white pawn.
inline bool FollowsBlackDoubleStepBesideWhitePawn(const TChessboard* g) {
  const TMove& last = g->m_LastMove;
  return g->m_pParent && KindOf(g->m_aBoard[last.to]) == KindPawn && last.from - last.to == 16 &&
         PawnBeside(g, last.to, WP);
}
