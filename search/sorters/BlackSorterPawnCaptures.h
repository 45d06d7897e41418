// The rules of a reply's score for a black capture of a white pawn: how dangerous the pawn
// was (promotion, support of a pawn next to the black king, the hope of a pawn ending) and
// whether White takes the captor back. Scores only order the replies.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

struct TPawnCaptureContext {
  TChessboard* parent = nullptr;  // Black to move
  TChessboard* child = nullptr;   // after the reply, White to move
  TMove reply{};
  bool reducedScoring = false;
  bool expensiveTests = true;  // off in the reduced members
  uint8_t parentFlights = 0;
  uint8_t replyFlights = 0;
};

struct TPawnCaptureDelta {
  int16_t major = 0;
  int16_t minor = 0;
};

TPawnCaptureDelta ScoreWhitePawnCapture(const TPawnCaptureContext& c);
