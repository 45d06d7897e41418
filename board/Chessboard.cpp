#include "board/Chessboard.h"

#include <cstring>
#include <vector>


namespace {

uint8_t TrackFrom(const TChessboard* board, uint8_t square, int skipFirst) {
  if (!board->m_pParent) return square;
  // The line from the root's child (first) to the current position (last).
  std::vector<const TChessboard*> line;
  for (const TChessboard* p = board; p->m_pParent && line.size() <= BoardStackSize; p = p->m_pParent) line.push_back(p);
  for (size_t i = line.size() - skipFirst; i-- > 0;) {
    const TMove& m = line[i]->m_LastMove;
    if (m.from == square)
      square = m.to;
    else if (m.to == square)
      return NoSquare;
  }
  return square;
}

}  // namespace

uint8_t TrackPieceFromRoot(const TChessboard* board, uint8_t square) { return TrackFrom(board, square, 0); }

uint8_t TrackPieceFromSecondPly(const TChessboard* board, uint8_t square) {
  if (!board->m_pParent || !board->m_pParent->m_pParent) return square;
  return TrackFrom(board, square, 1);
}


uint16_t g_aQueenCheckIndex[4096];

const uint8_t* BuildQueenCheckSquareTable() {
  std::vector<uint8_t> buf;
  buf.reserve(65536);
  for (int from = 0; from < 64; ++from) {
    const int ff = FileOf(from), fr = RankOf(from);
    for (int target = 0; target < 64; ++target) {
      const int tf = FileOf(target), tr = RankOf(target);
      const int dfT = tf - ff, drT = tr - fr;
      uint16_t& entry = g_aQueenCheckIndex[target * 64 + from];
      if ((dfT >= -1 && dfT <= 1) && (drT >= -1 && drT <= 1)) {
        entry = 0xFFFF;
        continue;
      }
      const bool aligned = dfT == 0 || drT == 0 || dfT == drT || dfT == -drT;
      int sf = 0, sr = 0;  // step towards the target when aligned
      if (aligned) {
        sf = (dfT > 0) - (dfT < 0);
        sr = (drT > 0) - (drT < 0);
      }
      const size_t start = buf.size();
      buf.push_back(0);
      uint8_t count = 0;
      for (int df = -1; df <= 1; ++df) {
        for (int dr = -1; dr <= 1; ++dr) {
          if (!df && !dr) continue;
          if (aligned && ((df == sf && dr == sr) || (df == -sf && dr == -sr))) continue;
          bool first = true;
          for (int f = ff + df, r = fr + dr; IsOnBoard(f, r); f += df, r += dr) {
            const int ef = tf - f, er = tr - r;
            if (ef == 0 && er == 0) continue;
            if (ef == 0 || er == 0 || ef == er || ef == -er) {
              buf.push_back(static_cast<uint8_t>(SquareOf(f, r) + (first ? 64 : 0)));
              ++count;
              first = false;
            }
          }
        }
      }
      buf[start] = count;
      entry = static_cast<uint16_t>(start | (aligned ? 0x8000 : 0));
    }
  }
  auto* table = new uint8_t[buf.size()];
  std::memcpy(table, buf.data(), buf.size());
  return table;
}

const uint8_t* g_pQueenCheckSquares = BuildQueenCheckSquareTable();
