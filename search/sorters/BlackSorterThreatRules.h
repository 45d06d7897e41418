// The check, threat and promotion rules of a reply's score: a black unit hemming in a white
// king on the edge, and the black pawn about to promote (the runner). Scores only order the
// replies; nothing here decides a node.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// What the rules read of the node and of the reply.
struct TThreatRuleContext {
  TChessboard* parent = nullptr;  // Black to move
  TChessboard* child = nullptr;   // after the reply, White to move
  TMove reply{};
  bool fullScoring = false;       // neither reduced nor light scoring
  bool expensiveTests = true;     // off in the reduced members
  uint8_t runner = NoSquare;      // black pawn that promotes now or next move
  uint8_t parentFlights = 0;      // black king flights of the parent
  bool blackStrong = false;
};

struct TThreatRuleDelta {
  int16_t major = 0;
  int16_t minor = 0;
  bool discoveredCheck = false;  // no safe discovered check after a reply with a runner present
};

TThreatRuleDelta ScoreThreatRules(const TThreatRuleContext& c);

// Pieces of the rules, exposed for their tests.
int16_t ScoreUnitNextToEdgeWhiteKing(const TThreatRuleContext& c);
TThreatRuleDelta ScoreRunnerRules(const TThreatRuleContext& c);
// The black pawn on s has a legal push or a legal capture of a white unit diagonally forward.
bool HasBlackPawnPromotingMove(TChessboard* position, uint8_t s);
