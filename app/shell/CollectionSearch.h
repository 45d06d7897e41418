// The search over the open collection: criteria, results, the matching of
// descriptions (plain, case-folded or a regular expression with match limits),
// FEN and position-id texts, the similar-position sweep, and the stepping
// through the results (find next, previous and the first result).
#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "board/Chessboard.h"

class TProblemCollection;

namespace tavrel::app {

struct TMaterialRange {
  uint8_t min, max;
  bool operator==(const TMaterialRange&) const = default;
};
// Ranges in the order they are tested: pieces, figures, white pieces, black
// pieces, white figures, black figures, major figures, white major, black major,
// pawns, white pawns, black pawns.
inline constexpr int MaterialRangeCount = 12;
inline constexpr std::array<TMaterialRange, MaterialRangeCount> DefaultMaterialRanges{
    {{3, 64}, {2, 64}, {2, 63}, {1, 63}, {1, 63}, {1, 63}, {0, 62}, {0, 62}, {0, 62}, {0, 62}, {0, 62}, {0, 62}}};

struct TSearchCriteria {
  std::string text;  // UTF-8
  bool caseSensitive = false;
  bool regularExpression = false;
  int16_t stipulationMin = 1, stipulationMax = 300;
  std::array<TMaterialRange, MaterialRangeCount> material = DefaultMaterialRanges;
  bool blackKingOnEdge = false;
  bool unsolvedOnly = false;  // no solved mark in the problem's solved-problems data
  std::string fen;
  std::set<std::string> tags;
  bool similarOnly = false;
};

struct TSearchResults {
  std::set<int32_t> found;
  std::vector<std::string> lines;
  uint64_t index = 0;
  uint8_t similarState = 0;
  void Reset() {
    found.clear();
    similarState = 0;
  }
};

// What the search needs of one problem, copied on the GUI thread so that the
// search itself can run on another thread.
struct TSearchItem {
  int32_t number = 0;
  std::string description;
  std::array<PieceCode, 64> board{};
  uint16_t plies = 3;
  std::set<std::string> tags;
  bool solved = false;  // filled only when asked for
};
// With readSolvedMarks the solved-problems data of each position is read (the
// .cpdb file of the database folder) for the unsolved-only criterion.
std::vector<TSearchItem> CollectSearchItems(TProblemCollection& collection, bool readSolvedMarks = false);
// Whether the solved-problems data of a position holds either solved mark.
bool HasSolvedMark(const PieceCode* board);

// 0 for identical boards; see the source for the counting. With tryVariants the
// mirrored (plus 1) and shifted patterns (plus the pieces pushed off) count too.
unsigned SimilarityDistance(const PieceCode* board, const PieceCode* pattern, bool tryVariants);
// The board part of a FEN (eight ranks) as squares; false when it is none.
bool BoardFromFenPart(const std::string& part, PieceCode* squares);
// A board part written without slashes, returned with them; empty when it is none.
std::string CheckFenBoard(const std::string& text);

enum class TSearchStatus { Done, Stopped, Failed };
// Tests every item against the criteria. stop (when given) ends the search
// between items (what matched so far stays); progress (when given) gets the
// examined fraction and the matches so far. A pattern that does not compile,
// or that exceeds the match limits on a description, makes the search fail
// (error holds the reason) with no numbers in the results.
TSearchStatus SearchItems(const std::vector<TSearchItem>& items, const TSearchCriteria& criteria, TSearchResults& results,
                          int language, const std::atomic<bool>* stop = nullptr,
                          const std::function<void(double, size_t)>& progress = {}, std::string* error = nullptr);

// The step through the results (first, forward, backward) from the current
// problem: the target number (-1 none, with the no-result message in text) and
// the status text for the navigation.
enum class TFindDirection { First, Forward, Backward };
struct TFindStep {
  int32_t target = -1;
  std::string status;   // with a target
  std::string message;  // without a target
  bool announceSimilar = false;  // "Only similar positions found" is due (not quiet)
};
TFindStep FindNextProblem(TSearchResults& results, int32_t current, TFindDirection direction, bool quiet, int language);
const char* OnlySimilarFoundText(int language);
// The criteria of the similar-position search for a board part.
TSearchCriteria SimilarPositionCriteria(const std::string& boardFen);

}  // namespace tavrel::app
