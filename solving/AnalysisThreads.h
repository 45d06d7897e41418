// Analyses of a position reached on the board by played moves: Black's best defence (Black
// to move) and the forced mate depth by depth (White to move), each also as an engine thread.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "board/Chessboard.h"
#include "board/Move.h"

struct TChessProblem;

// ---- Black's defence ----
struct TBlackDefenceResult {
  std::string m_strText;      // the status text: headline, moves, equivalent moves
  std::vector<TMove> m_Moves;  // the defence shown first, then the equivalent ones
  bool m_bMate = false;        // White mates whatever Black plays
  bool m_bStopped = false;
};
// Black to move (even, non-zero plies left). singleDefence: one defence is wanted; else all.
// Decided by exact searches over the rules (no heuristics).
TBlackDefenceResult FindBlackDefences(TChessProblem* problem, TChessboard* position, bool singleDefence);
// The defences reported by the last run.
std::vector<TMove> BestDefences();

// ---- The aux-mate depth loop ----
// Depths other than 1, 3, 5 and 7.
int CountLongDepths(const std::set<uint16_t>& depths);
// The move text without its check or mate suffix ("Qh5+" -> "Qh5", "Rh8x model mate" -> "Rh8").
std::string StripMoveSuffix(const std::string& text);
using TDepthTextMap = std::map<uint16_t, std::vector<std::string>>;
void RemoveMoveTextFromDepth(TDepthTextMap& map, const std::string& text, uint16_t depth);
// Groups by depth: ", " inside a group, " | " between groups, in label mode 0 preceded by
// " (#n) " naming the previous group's moves.
std::string FormatDepthGroupsText(const TDepthTextMap& map, int labelMode);
struct TMoveOrder {
  bool operator()(const TMove& a, const TMove& b) const {
    if (a.from != b.from) return a.from < b.from;
    if (a.to != b.to) return a.to < b.to;
    return a.Promotion() < b.Promotion();
  }
};
using TMoveDepthMap = std::map<TMove, uint16_t, TMoveOrder>;
void RebuildFirstMovesByDepth(TMoveVector& firstMoves, const TMoveDepthMap& depths);
// 0 illegal or no check, 1 check with an escape, 3 mate (2 when the mate test disagrees).
uint8_t MoveCheckKind(TChessboard* position, const TMove& move);

// Looks for mating first moves depth by depth (shortest first) with the pass driver; stops
// at the first depth with a mate unless all solutions are wanted, or at a stop request.
void SolveAuxMateDepths(TChessProblem* problem, TChessboard* position, const std::set<uint16_t>& depths,
                        bool allSolutions, uint8_t* found, TMoveVector* firstMoves, std::string* text);

// The whole aux-mate analysis of a position with White to move: depths 1, 3, ... up to its
// plies left. The status text or, without a mate, the message text.
struct TAuxMateResult {
  std::vector<TMove> m_Moves;
  std::string m_strText;
  bool m_bFound = false;
};
TAuxMateResult RunAuxMateAnalysis(TChessProblem* problem, TChessboard* position, bool allSolutions);
