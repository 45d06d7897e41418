// Squares by name in tests: Sq("e4").
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

constexpr uint8_t Sq(const char* s) { return SquareOf(s[0] - 'a', s[1] - '1'); }
