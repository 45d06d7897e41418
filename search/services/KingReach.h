// The king reach cache: per reduced board (the position without the white king and without one
// black piece that a heuristic treats as removable) the squares the white king can reach over
// the open squares and, for each, the length and first step of its route to a target square.
// Records are built on demand, extended when the king stands on a square not yet reached, and
// shared by all threads of a problem.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>

#include "board/Chessboard.h"
#include "platform/SpinLock.h"
#include "problems/Problem.h"

struct TSpecialHeuristicRecord;

// Square classes of a record: open unless a black pawn guards it, closed, open (1 marks the
// target and squares alike; the build turns some into 2).
constexpr int8_t KingReachGuarded = -1;
constexpr int8_t KingReachClosed = 0;

struct TKingReachRecord {
  int8_t m_aClasses[64];
  int8_t m_aRouteLength[64];  // per reached square; 0 or below: no route; -1 not computed
  uint8_t m_aFirstStep[64];   // next square of the route (the target for a length of 1); 255 none
  uint8_t m_aReached[64];
  uint8_t m_nReached = 0;
  uint8_t m_bShallow = 0;     // built with fewer than 9 plies left
  std::set<uint16_t> m_Memo;  // the route search's memory
  CSharedSpinLock m_Lock;     // guards the memo during route searches and the record while copied

  TKingReachRecord();
  TKingReachRecord(const TKingReachRecord&) = delete;
  TKingReachRecord& operator=(const TKingReachRecord&) = delete;
  void Assign(TKingReachRecord& source);
  bool IsReached(uint8_t square) const;
};

// What the special heuristic of the position's work area says about the followed piece.
struct TKingReachHeuristic {
  uint8_t m_nFirstSquare = NoSquare;
  uint8_t m_nSecondSquare = NoSquare;
  PieceCode m_nPieceCode = Empty;
  uint8_t m_nTarget = NoSquare;
  bool m_bActive = false;
  const TSpecialHeuristicRecord* m_pRecord = nullptr;  // for locating the piece elsewhere
};

// The route search: length of the white king's route from (file, rank) to the target over the
// record's classes (positive when there is one), the route's squares in route[0..length].
using TKingRouteMeasure = int8_t (*)(TChessboard* position, int file, int rank, int targetFile, int targetRank,
                                     TKingReachRecord* record, uint8_t* route);
// A plain measure: the shortest king walk over the squares the walk may enter, without limit.
int8_t ShortestKingRoute(TChessboard* position, int file, int rank, int targetFile, int targetRank,
                         TKingReachRecord* record, uint8_t* route);
// The measure the cache uses unless another is installed: the king route search over the
// record's classes (guarded squares follow the pawn rule), bounded by the moves left.
int8_t SearchKingRoute(TChessboard* position, int file, int rank, int targetFile, int targetRank,
                       TKingReachRecord* record, uint8_t* route);
// Installs the route search (null restores SearchKingRoute); returns the previous one.
TKingRouteMeasure SetKingRouteMeasure(TKingRouteMeasure measure);

// The 64 square classes for a position (the square-map builder of the active heuristic).
using TKingSquareMapBuilder = void (*)(TChessboard* position, int8_t classes[64]);

// Walks the white king's steps from (file, rank): visited receives every square entered.
void EnumerateKingReach(const TChessboard* position, uint8_t visited[65], int file, int rank,
                        const int8_t classes[64], uint8_t path[64], int8_t depth);
// Fills or extends a record from the white king's square toward target.
void BuildKingReach(TChessboard* position, TKingReachRecord* record, uint8_t target);

class TKingReachCache : public TKingReachCacheBase {
 public:
  using TKey = std::array<uint8_t, 64>;
  struct TKeyLess {
    bool operator()(const TKey& a, const TKey& b) const;
  };

  // The key board: the position less its white king and less one removable black piece; true
  // when a black piece was removed.
  static bool MakeKey(TKey* key, uint8_t sqA, uint8_t sqB, const TChessboard* position,
                      const TKingReachHeuristic& heuristic);

  // The record of the position's key, extended when the white king stands on a square it has
  // not reached yet; null when there is none. The record stays valid until Clear.
  TKingReachRecord* Find(TChessboard* position, uint8_t sqA, uint8_t sqB, const TKingReachHeuristic& heuristic);
  // Find, else (with an active heuristic) build the record from builder's classes and find it.
  TKingReachRecord* FindOrBuild(TChessboard* position, uint8_t sqA, uint8_t sqB,
                                const TKingReachHeuristic& heuristic, TKingSquareMapBuilder builder);
  // Builds and stores a record unless one built with 9 or more plies left exists for the key.
  void Store(TChessboard* position, const int8_t classes[64], uint8_t sqA, uint8_t sqB, uint8_t target,
             const std::set<uint16_t>& memo, const TKingReachHeuristic& heuristic);
  // Builds and stores a record, replacing any.
  void Replace(TChessboard* position, const int8_t classes[64], uint8_t sqA, uint8_t sqB, uint8_t target,
               const std::set<uint16_t>& memo, const TKingReachHeuristic& heuristic);

  void Clear() override;
  // A copy of every record (the locks are not copied).
  TKingReachCacheBase* Clone() override;
  size_t Size();

 private:
  void BuildAndStore(TChessboard* position, const int8_t classes[64], uint8_t target,
                     const std::set<uint16_t>& memo, const TKey& key);
  std::map<TKey, std::unique_ptr<TKingReachRecord>, TKeyLess> m_Records;
};


// The king reach cache of the problem, made on its first use; null without a problem.
TKingReachCache* KingReachCacheOf(TChessProblem* problem);
