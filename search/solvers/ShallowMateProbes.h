// Shallow three-valued mate probes of a position reached by a black reply (White to move):
// 1 mate within the probe's depth, 0 no mate, 2 open (some white move was refuted only by
// quiet replies). They read the register first and store a no-mate for 3 plies.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

constexpr uint8_t ShallowNoMate = 0;
constexpr uint8_t ShallowMate = 1;
constexpr uint8_t ShallowOpen = 2;

// Every white move against every reply, mate in one after each reply: 3 plies.
uint8_t FindMateWithin3PliesCached(TChessboard* position);
// Only checking white moves that leave Black a single legal reply; never stores.
uint8_t FindMateWithin3PliesCached2(TChessboard* position);
// As the first, with a deeper look of checks and threatening captures after a reply that
// escapes the mate in one: up to 5 plies.
uint8_t FindMateWithin5PliesCached(TChessboard* position);
