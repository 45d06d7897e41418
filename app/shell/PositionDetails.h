// The "Position details" list of the right panel: every move of the shown board with
// its value from the tablebase cache (or the precalculated data), laid out in two
// columns of 21 rows; and the tabs that switch between it and the moves made.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "board/Chessboard.h"

struct TablebaseAnswer;

namespace tavrel::app {

struct TTablebaseMoveEntry {
  TMove move{0, 0, 0, 0};
  std::string text;
  uint8_t dtz = 255;
};
// Ordered by from square, to square and promotion kind; no two equal in these.
struct TTablebaseEntryLess {
  bool operator()(const TTablebaseMoveEntry& a, const TTablebaseMoveEntry& b) const;
};
using TTablebaseMoveSet = std::set<TTablebaseMoveEntry, TTablebaseEntryLess>;
// Sort key (ascending) -> moves.
using TTablebaseMoveMap = std::map<uint16_t, TTablebaseMoveSet>;

// "e2-e4", "Ng1-f3", "e7:d8Q", "0-0", "-" for a pass; empty for a square above 63.
std::string TablebaseMoveText(const TChessboard* board, uint8_t from, uint8_t to, uint8_t promotion);
// The legal en-passant captures after the board's last move (a double step), the
// capture from the left first.
std::vector<TMove> LegalEnPassantCaptures(const TChessboard* board);
// False for no answer; else every move of the answer under its key, then the legal
// en-passant captures under 0x8000.
bool BuildTablebaseMoveMap(const TablebaseAnswer& answer, TTablebaseMoveMap& map, const TChessboard* board);
void AddEnPassantCapturesToMoveMap(const TChessboard* board, TTablebaseMoveMap& map);

struct TDetailsCell {
  std::string text;
  uint8_t red = 0, green = 0, blue = 0;
  int left = 0, top = 0, right = 0, bottom = 0;  // edges inclusive
  TMove move{0, 0, 0, 0};
};
struct TPositionDetails {
  std::vector<TDetailsCell> cells;
  std::string emptyText;  // shown instead of an empty list
};
// The cells of the list: from a tablebase map (keys turned into panel keys) or from
// register values (registerFlag: the register builder's answer). Walked in ascending
// key order with White to move, descending with Black to move.
TPositionDetails LayOutPositionDetails(const TTablebaseMoveMap& map, bool fromTablebase, bool registerFlag,
                                       const TChessboard* board);
// The move of the cell under a point; false when none.
bool DetailsMoveAt(const TPositionDetails& details, int x, int y, TMove* move);

// The two tabs above the right panel: 0 "Moves made so far", 1 "Position details"; -1 none.
int PanelTabAt(int x, int y);
const char* PanelTabText(int tab);

}  // namespace tavrel::app
