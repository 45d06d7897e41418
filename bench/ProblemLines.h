// Problems for the headless solve driver, its benchmark and the solving tests: lines of
// "<FEN> #<n>" (4 to 6 FEN fields, then the stipulation) and problem files (.cp), each
// turned into a problem record whose start position is ready for the pass driver.
#pragma once
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "board/ChessException.h"
#include "problems/SetUp.h"
#include "problems/CpParser.h"
#include "problems/Fen.h"
#include "problems/Problem.h"
#include "problems/ProblemFile.h"

namespace problemlines {

struct TProblemLine {
  int m_nLine = 0;      // 1-based line number in its file
  std::string m_sFen;   // the FEN fields
  int m_nMoves = 0;     // n of #n
};

// Splits a line into FEN and stipulation. False for a blank line or a comment (first
// non-blank character ';'). Throws ChessException for any other line that is not
// "<FEN> #<n>" with 4 to 6 FEN fields and 1 <= n <= MaxStipulationMoves.
inline bool ParseProblemLine(const std::string& text, int lineNumber, TProblemLine* out) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  if (words.empty() || words[0][0] == ';') return false;
  const std::string& last = words.back();
  if (words.size() < 5 || words.size() > 7 || last.size() < 2 || last[0] != '#')
    throw ChessException("Expected '<FEN> #<n>' with 4 to 6 FEN fields");
  int moves = 0;
  for (size_t i = 1; i < last.size(); ++i) {
    if (last[i] < '0' || last[i] > '9' || moves > MaxStipulationMoves)
      throw ChessException("Invalid stipulation: " + last);
    moves = moves * 10 + (last[i] - '0');
  }
  if (moves < 1 || moves > MaxStipulationMoves) throw ChessException("Invalid stipulation: " + last);
  out->m_nLine = lineNumber;
  out->m_nMoves = moves;
  out->m_sFen.clear();
  for (size_t i = 0; i + 1 < words.size(); ++i) out->m_sFen += (i ? " " : "") + words[i];
  return true;
}

// Gives the problem the position of fen (White to move) as the root of a mate in moves:
// denied castlings become squares moved before the root, an en-passant square the root's
// just-double-stepped pawn. Throws ChessException for a bad or illegal position.
inline void SetUpProblemFromFen(TChessProblem& problem, const std::string& fen, int moves) {
  TFenPosition check;
  check.Read(fen);  // every rule of the FEN reader, with its messages
  const TFenFields& fields = check.Fields();
  if (fields.m_cSide == 'b') throw ChessException("Only positions with White to move can be solved");
  problem.m_nKind = ProblemDirectMate;
  problem.SetStipulationMoves(moves);
  problem.MaterialisePosition();
  TChessboard* start = problem.GetStartPosition();
  std::string error;
  if (!ParseFen(start, fields.m_sBoard, nullptr, nullptr, false, &error)) throw ChessException(error);
  problem.m_nMovedSquares = 0;
  std::memset(problem.m_aMovedSquares, 255, sizeof problem.m_aMovedSquares);
  const uint8_t corners[4] = {7, 0, 63, 56};  // K Q k q
  for (int i = 0; i < 4; ++i)
    if (fields.m_bHasCastlingField && !fields.m_aCastling[i])
      problem.m_aMovedSquares[problem.m_nMovedSquares++] = corners[i];
  problem.m_nRootEnPassantSquare =
      fields.m_nEnPassantSquare == NoSquare ? NoSquare : static_cast<uint8_t>(fields.m_nEnPassantSquare - 8);
  start->m_pParent = nullptr;
  start->m_LastMove = TMove{0, 0, 0, 0};
  std::memset(start->m_aTracked, 255, sizeof start->m_aTracked);
  SetUpStartPosition(start, problem.m_shPlies, true);
}

// A problem of a FEN line.
inline std::unique_ptr<TChessProblem> ProblemFromLine(const TProblemLine& line) {
  auto problem = std::make_unique<TChessProblem>();
  problem->m_nId = line.m_nLine;
  SetUpProblemFromFen(*problem, line.m_sFen, line.m_nMoves);
  return problem;
}

// Prepares a problem read from a .cp file: its own position object, its stipulation as the
// root's plies. Throws ChessException for a problem that is not a direct mate or whose
// position cannot be a root.
inline void PrepareFileProblem(TChessProblem& problem) {
  if (problem.m_nKind != ProblemDirectMate || problem.m_shPlies < 1 || problem.m_shPlies % 2 == 0)
    throw ChessException("Only direct mates (#n) can be solved");
  problem.MaterialisePosition();
  TChessboard* start = problem.GetStartPosition();
  start->m_pParent = nullptr;
  SetUpStartPosition(start, problem.m_shPlies, true);
}

}  // namespace problemlines
