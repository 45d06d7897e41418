// What the scoring stages of a black reply read and what they return: the node facts and the
// reply, and the change of the reply's two score accumulators.
#pragma once
#include <algorithm>
#include <cstdint>

#include "board/Chessboard.h"

struct TReplyScoringContext {
  TChessboard* parent = nullptr;  // Black to move
  TChessboard* child = nullptr;   // after the reply, White to move
  TMove reply{};
  bool reducedScoring = false;
  bool lightScoring = false;
  bool expensiveTests = true;     // off in the reduced members
  uint8_t parentFlights = 0;      // black king flights of the parent
  uint8_t replyFlights = 0;       // black king flights of the child
  bool blackStrong = false;
  uint8_t runner = NoSquare;      // black pawn that promotes now or next move
};

struct TScoreDelta {
  int16_t major = 0;
  int16_t minor = 0;
  bool discoveredCheck = false;  // no safe discovered check after a reply with a runner present

  TScoreDelta& operator+=(const TScoreDelta& o) {
    major = static_cast<int16_t>(major + o.major);
    minor = static_cast<int16_t>(minor + o.minor);
    discoveredCheck |= o.discoveredCheck;
    return *this;
  }
};

// Material of one side from the counters: pawn 1, bishop and knight 3, rook 5, queen 9.
int SideMaterial(const TChessboard* position, bool white);
// 0 on the edge up to 3 in the centre, for a file or rank index and for a square.
inline int EdgeDistance(int x) { return std::min(x, 7 - x); }
inline int SquareRing(uint8_t s) { return std::min(EdgeDistance(FileOf(s)), EdgeDistance(RankOf(s))); }
