// Recognition of a chess diagram picture: the board found in the picture, cut into
// 8 x 8 squares, each square read as empty or a piece from the shapes inside it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "board/Chessboard.h"

namespace tavrel::app {

// Largest picture side accepted (sides are kept in signed 16 bits).
inline constexpr int MaxBoardImageSide = 32767;

struct TBoardImage {
  int16_t width = 0, height = 0;
  std::vector<uint8_t> grey;  // top-down, one byte per pixel
  uint8_t light = 210;
  uint8_t dark = 96;
  int16_t left = -1, top = -1, right = -1, bottom = -1;
  int16_t BoardWidth() const { return static_cast<int16_t>(right - left + 1); }
  int16_t BoardHeight() const { return static_cast<int16_t>(bottom - top + 1); }
  PieceCode squares[64] = {};
  uint8_t At(int x, int y) const { return grey[static_cast<size_t>(y) * width + x]; }
};

struct TSquareFeatures {
  int16_t rows = 0, height = 0, maxWidth = 0, averageWidth = 0, minWidth = 0, innerWidth = 0;
  uint8_t wideTop = 0;
  int16_t multiTransitionRows = 0;
  uint8_t narrowTopRows = 0, thinTopRows = 0, baseRows = 0, middleWidth = 0, offCentreRows = 0;
  uint32_t spanTotal = 0, lightPixels = 0, greyPixels = 0;
};

// Recognises a picture of width x height 32-bit pixels (B, G, R, unused; rows bottom-up)
// given as bytes. False for a picture whose sides are not 1..32767, a buffer shorter than
// the picture, or no board found.
bool RecogniseBoardImage(TBoardImage& image, int width, int height, const uint8_t* pixels, size_t bytes);
bool IsBoardColumn(const TBoardImage& image, int x);
bool IsBoardRow(const TBoardImage& image, int y);
TSquareFeatures MeasureSquareImage(const TBoardImage& image, int left, int top, int right, int bottom);
PieceCode ClassifySquareImage(const TBoardImage& image, int left, int top, int right, int bottom, int file, int rank);

}  // namespace tavrel::app
