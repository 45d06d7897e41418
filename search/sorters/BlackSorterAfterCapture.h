// The rules of a reply's score after the capture charge: the material check of a figure
// capture, a capture that leaves the black king on the edge, a capture by the black king, and
// a quiet black man placed next to its king. Scores only order the replies.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

struct TAfterCaptureContext {
  TChessboard* parent = nullptr;  // Black to move
  TChessboard* child = nullptr;   // after the reply, White to move
  TMove reply{};
  bool lightScoring = false;
  bool expensiveTests = true;  // off in the reduced members
  uint8_t parentFlights = 0;
  uint8_t replyFlights = 0;
};

struct TAfterCaptureDelta {
  int16_t major = 0;
  int16_t minor = 0;
};

// The material check of a capture of a white figure.
TAfterCaptureDelta ScoreFigureCaptureMaterial(const TAfterCaptureContext& c);
// Edge-king captures, king captures and quiet men next to the king.
TAfterCaptureDelta ScoreCapturesNearBlackKing(const TAfterCaptureContext& c);
