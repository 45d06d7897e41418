#include "app/shell/BoardImage.h"

#include <algorithm>
#include <cstdlib>

namespace tavrel::app {

namespace {

// The lines of pixels that the edge tests walk: runs of light (above L) and not light.
template <class Pixel>
bool CrossesEightSquares(int length, int reference, Pixel pixel, uint8_t light) {
  const int m = std::max(std::min(reference / 8, 12), reference / 16);
  int total = 0, lightRuns = 0, darkRuns = 0;
  int run = 0;
  bool runLight = false;
  auto close = [&] {
    if (run >= m) {
      ++total;
      (runLight ? lightRuns : darkRuns)++;
    }
  };
  for (int i = 0; i < length; ++i) {
    const bool isLight = pixel(i) > light;
    if (i == 0 || isLight != runLight) {
      if (i) close();
      runLight = isLight;
      run = 0;
    }
    ++run;
  }
  close();
  return total >= 8 && lightRuns >= 4 && darkRuns >= 4;
}

// Scans of one interior row (see MeasureSquareImage).
struct TRowScan {
  const TBoardImage& image;
  int xs, w;
  int lastRight = 0;  // E: raw index of the last pixel examined by the scan from the right

  bool Light(int y, int j) const { return image.At(xs + j, y) >= image.light; }
  bool Dark(int y, int j) const { return image.At(xs + j, y) < image.dark; }

  // Position found from the left, or -1; raw receives the index where the scan stopped.
  int FromLeft(int y, int* raw) const {
    bool initial = true;
    for (int j = 0; j < w; ++j) {
      *raw = j;
      if (Dark(y, j)) {
        if (j < w - 2 && !Light(y, j + 1) && Light(y, j + 2)) return j + 2;
        return j + 1;
      }
      if (Light(y, j)) {
        if (!initial) return j;
      } else {
        initial = false;
      }
    }
    *raw = w;
    return -1;
  }
  int FromRight(int y) {
    bool initial = true;
    for (int j = w - 1; j >= 0; --j) {
      lastRight = j;
      if (Dark(y, j)) {
        if (j > 1 && !Light(y, j - 1) && Light(y, j - 2)) return j - 2;
        return j - 1;
      }
      if (Light(y, j)) {
        if (!initial) return j;
      } else {
        initial = false;
      }
    }
    return -1;
  }
};

}  // namespace

bool IsBoardColumn(const TBoardImage& image, int x) {
  return CrossesEightSquares(image.height, image.height, [&](int y) { return image.At(x, y); }, image.light);
}

bool IsBoardRow(const TBoardImage& image, int y) {
  return CrossesEightSquares(image.width, image.width, [&](int x) { return image.At(x, y); }, image.light);
}

bool RecogniseBoardImage(TBoardImage& image, int width, int height, const uint8_t* pixels, size_t bytes) {
  // Sides are kept in 16 bits: a larger picture would wrap, so it is refused, as is a
  // buffer too short for the picture it claims to hold.
  if (width <= 0 || height <= 0 || width > MaxBoardImageSide || height > MaxBoardImageSide || !pixels) return false;
  const size_t need = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
  if (bytes < need) return false;
  image.width = static_cast<int16_t>(width);
  image.height = static_cast<int16_t>(height);
  image.grey.assign(static_cast<size_t>(width) * height, 0);
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = pixels + static_cast<size_t>(height - 1 - y) * width * 4;
    for (int x = 0; x < width; ++x)
      image.grey[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>((row[4 * x] + row[4 * x + 1] + row[4 * x + 2]) / 3);
  }
  // Light threshold from the brightness histogram of every fourth pixel.
  int bins[16] = {};
  int n = 0;
  for (size_t i = 0; i < image.grey.size(); i += 4, ++n) ++bins[image.grey[i] / 16];
  const int q = n / 4;
  if (bins[15] > q) {
    image.light = 240;
  } else {
    int brighter = 0;
    for (int i = 15; i >= 0; --i) {
      if (i < 15 && brighter > q && bins[i] > bins[i + 1] && bins[i] - bins[i + 1] > n / 100) {
        int value = (i + 1) * 16;
        if (value < 180 && bins[i] > q) value = (i + 2) * 16;
        image.light = static_cast<uint8_t>(std::min(value, 255));
        break;
      }
      brighter += bins[i];
    }
  }
  image.left = image.right = image.top = image.bottom = -1;
  for (int x = 0; x < width && image.left < 0; ++x)
    if (IsBoardColumn(image, x)) image.left = static_cast<int16_t>(x);
  for (int x = width - 1; x >= 0 && image.right < 0; --x)
    if (IsBoardColumn(image, x)) image.right = static_cast<int16_t>(x);
  for (int y = 0; y < height && image.top < 0; ++y)
    if (IsBoardRow(image, y)) image.top = static_cast<int16_t>(y);
  for (int y = height - 1; y >= 0 && image.bottom < 0; --y)
    if (IsBoardRow(image, y)) image.bottom = static_cast<int16_t>(y);
  if (image.left < 0 || image.right < 0 || image.top < 0 || image.bottom < 0 || image.right <= image.left ||
      image.bottom <= image.top)
    return false;
  const int bw = image.BoardWidth(), bh = image.BoardHeight();
  for (int f = 0; f < 8; ++f)
    for (int r = 0; r < 8; ++r) {
      const int lx = image.left + bw * f / 8, rx = image.left + bw * (f + 1) / 8 - 1;
      const int ty = image.top + bh * (7 - r) / 8, by = image.top + bh * (8 - r) / 8 - 1;
      image.squares[f + 8 * r] = ClassifySquareImage(image, lx, ty, rx, by, f, r);
    }
  return true;
}

TSquareFeatures MeasureSquareImage(const TBoardImage& image, int left, int top, int right, int bottom) {
  TSquareFeatures F;
  const int xs = left + 1, w = right - xs, ys = top + 1, h = bottom - ys;
  if (w <= 2 || h <= 2) return F;
  TRowScan scan{image, xs, w};
  int raw = 0;
  // 1. Object rows.
  int first = -1, last = -1;
  for (int i = 0; i < h; ++i)
    if (scan.FromLeft(ys + i, &raw) >= 0) {
      if (first < 0) first = i;
      last = i;
    }
  if (first < 0) return F;
  // 2. Base rows.
  int base = 0;
  for (int i = last; i >= first; --i) {
    const int a = scan.FromLeft(ys + i, &raw);
    if (a < 0) break;
    const int b = scan.FromRight(ys + i);
    if (b - a + 1 < (2 * w) / 3) break;
    ++base;
  }
  // 3. Middle width.
  int middle = 0;
  if (first < last) {
    const int c = (first + last) / 2;
    for (int i = std::max(0, c - h / 12); i <= std::min(h - 1, c + h / 12); ++i)
      if (scan.FromLeft(ys + i, &raw) >= 0) middle = std::max(middle, scan.lastRight - raw + 1);
  }
  // 4. Wide top.
  bool wideTop = false;
  if (first < last) {
    const int until = std::min(first + (image.BoardHeight() / 8 * 16) / 100, last);
    for (int i = first; i <= until && !wideTop; ++i)
      if (scan.FromLeft(ys + i, &raw) >= 0 && scan.lastRight - raw + 1 >= ((image.BoardWidth() / 8) * 3) / 4) wideTop = true;
  }
  // 5. Off-centre rows.
  int offCentre = 0;
  for (int i = first; i <= last; ++i) {
    const int a = scan.FromLeft(ys + i, &raw);
    if (a < 0) continue;
    const int b = scan.FromRight(ys + i);
    if (std::abs(a + b - w) >= 6)
      ++offCentre;
    else if (a <= b && raw < scan.lastRight)
      break;
  }
  // 6. Row statistics.
  int rows = 0, maxW = 0, minW = w + 1, sum = 0, thin = 0, narrow = 0, multi = 0;
  uint32_t span = 0, lightPx = 0, greyPx = 0;
  for (int i = first; i <= last; ++i) {
    const int y = ys + i;
    const int a = scan.FromLeft(y, &raw);
    if (a < 0) continue;
    const int b = scan.FromRight(y);
    int width = 1;
    if (a < b) width = scan.lastRight - raw + 1;
    if (rows == thin && w >= 35 && width <= 4) ++thin;
    if (rows == narrow && width <= w / 4) ++narrow;
    ++rows;
    maxW = std::max(maxW, width);
    minW = std::min(minW, width);
    sum += width;
    if (a < b && i >= first + 2 && i <= last - 2) {
      span += static_cast<uint32_t>(b - a + 1);
      int changes = 0;
      for (int x = a; x <= b; ++x) {
        const uint8_t g = image.At(xs + x, y);
        if (g >= image.light)
          ++lightPx;
        else if (g >= image.dark)
          ++greyPx;
        if (x > a && x < b) {
          const bool prevLight = image.At(xs + x - 1, y) >= image.light, prevDark = image.At(xs + x - 1, y) < image.dark;
          const bool isLight = g >= image.light, isDark = g < image.dark;
          if ((prevLight && isDark) || (prevDark && isLight)) ++changes;
        }
      }
      if (changes > 1) ++multi;
    }
  }
  F.rows = static_cast<int16_t>(rows);
  if (rows == 0) return F;
  F.height = static_cast<int16_t>(last - first + 1);
  F.maxWidth = static_cast<int16_t>(maxW);
  F.averageWidth = static_cast<int16_t>(sum / rows);
  F.minWidth = static_cast<int16_t>(minW);
  F.innerWidth = static_cast<int16_t>(w);
  F.wideTop = wideTop;
  F.multiTransitionRows = static_cast<int16_t>(multi);
  F.narrowTopRows = static_cast<uint8_t>(std::min(narrow, 255));
  F.thinTopRows = static_cast<uint8_t>(std::min(thin, 255));
  F.baseRows = static_cast<uint8_t>(std::min(base, 255));
  F.middleWidth = static_cast<uint8_t>(std::min(middle, 255));
  F.offCentreRows = static_cast<uint8_t>(std::min(offCentre, 255));
  F.spanTotal = span;
  F.lightPixels = lightPx;
  F.greyPixels = greyPx;
  return F;
}

PieceCode ClassifySquareImage(const TBoardImage& image, int left, int top, int right, int bottom, int file, int rank) {
  const TSquareFeatures F = MeasureSquareImage(image, left, top, right, bottom);
  if (F.rows <= 2) return Empty;
  const uint16_t dark = static_cast<uint16_t>(F.spanTotal - F.greyPixels - F.lightPixels);
  const PieceCode C = F.lightPixels >= dark ? WhiteBit : BlackBit;
  const uint32_t limit = F.height ? F.spanTotal / (2u * static_cast<uint32_t>(F.height)) : 0;
  const bool uniform = F.multiTransitionRows <= 2 &&
                       (C == WhiteBit ? F.greyPixels + dark <= limit : F.lightPixels + F.greyPixels <= limit);
  const int w = F.innerWidth;
  const bool wideMiddle = F.middleWidth > w / 2;
  const bool edgeRank = rank == 0 || rank == 7;
  if (F.offCentreRows >= 2 && wideMiddle) return static_cast<PieceCode>(C | KindKnight);
  if (F.narrowTopRows >= 3 && !uniform && F.baseRows >= 2) return static_cast<PieceCode>(C | KindBishop);
  if (!edgeRank && F.narrowTopRows >= 3 && uniform) return static_cast<PieceCode>(C | KindPawn);
  if (!uniform && wideMiddle && (F.thinTopRows >= 3 || (F.narrowTopRows >= 3 && F.middleWidth >= (3 * w) / 4)))
    return static_cast<PieceCode>(C | KindKing);
  if (wideMiddle && (F.wideTop || F.averageWidth >= (6 * w) / 10)) {
    if ((file + rank) % 2 == 1) return static_cast<PieceCode>(C | KindQueen);
    const bool white = 10 * F.lightPixels / 6 > dark || F.lightPixels + F.greyPixels > dark;
    return white ? WQ : BQ;
  }
  if (F.narrowTopRows < 3 && !wideMiddle) return static_cast<PieceCode>(C | KindRook);
  return static_cast<PieceCode>(C | (edgeRank ? KindBishop : KindPawn));
}

}  // namespace tavrel::app
