// The white-move sorter's use of online tablebase answers: the probe, the map from distance
// keys to moves, and the filters that keep the moves winning within the remaining plies.
#pragma once
#include <cstdint>
#include <map>
#include <set>

#include "board/Chessboard.h"

struct TablebaseAnswer;

// One move under a distance key, with its payload (the answer's dtz, 255 for en passant).
struct TTablebaseMapEntry {
  TMove m_Move;
  uint8_t m_nPayload;
  bool operator<(const TTablebaseMapEntry& other) const {
    if (m_Move.from != other.m_Move.from) return m_Move.from < other.m_Move.from;
    if (m_Move.to != other.m_Move.to) return m_Move.to < other.m_Move.to;
    return m_Move.Promotion() < other.m_Move.Promotion();
  }
};
// Keys: 1..0x7ffe White mates in that many plies, 0x7fff wins at an unknown distance, 0x8000
// no outcome given, 0 draw, 0x8001 and above White loses.
using TTablebaseDistanceMap = std::map<uint16_t, std::set<TTablebaseMapEntry>>;

constexpr uint16_t TablebaseWinUnknown = 0x7fff;
constexpr uint16_t TablebaseNoOutcome = 0x8000;
constexpr uint16_t TablebaseLoss = 0x8001;

// Asks the tablebase cache (and through it the service) about the position when online
// queries are allowed and it has 3 to 7 units: 0, or 255 when the query slot was not obtained.
uint8_t ProbeOnlineTablebase(TChessboard* position);
// Fills the map from an answer; false for none or a failed one.
bool MapTablebaseAnswerByDistance(const TablebaseAnswer* answer, TTablebaseDistanceMap* map, TChessboard* position);
// The legal en-passant captures of the side to move, under key 0x8000 with payload 255.
void AddEnPassantCapturesToMap(TChessboard* position, TTablebaseDistanceMap* map);
// Keeps the moves the answer shows winning within the remaining plies (score byte = payload).
uint8_t ApplyTablebaseAnswerToMoves(TChessboard* position, TMove* moves, uint8_t count, const TTablebaseDistanceMap& map);
// The root form: filters, orders the moves with a known mate distance first and, with a
// counter, counts the entries with such a distance.
uint8_t ApplyTablebaseAnswerToRootMoves(TChessboard* position, TMove* moves, uint8_t count,
                                        const TTablebaseDistanceMap& map, int32_t* counter);
// The map holds a key other than draw, unknown win, no outcome and plain loss.
bool HasTablebaseDistance(const TTablebaseDistanceMap& map);
// Keeps the moves that mate within the remaining plies or win at an unknown distance (mates
// first when both kinds are present); without such moves drops the drawing ones and those
// mating too late. *counts = {new count, number of fitting mates}.
void FilterMovesByTablebaseMap(const TChessboard* position, int counts[2], TMove* moves, int count,
                               const TTablebaseDistanceMap& map);
