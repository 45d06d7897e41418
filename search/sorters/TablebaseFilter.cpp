#include "search/sorters/TablebaseFilter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "board/Legality.h"
#include "board/Move.h"
#include "online/Tablebase.h"
#include "problems/Fen.h"
#include "problems/Problem.h"

namespace {

int Units(const TChessboard* p) {
  int units = 2;
  for (uint8_t c : p->m_aCounts) units += c;
  return units;
}

uint16_t KeyOf(bool whiteToMove, const TablebaseMove& m) {
  const int16_t dtm = m.m_shDtm;
  const bool none = dtm == -32768;
  if (none || dtm == 0) {
    if (m.m_nWdl == -2) return none ? TablebaseNoOutcome : 0;
    if (m.m_nWdl == 0) return 0;
    // The answer's values are those of the side to move after the move.
    const bool whiteWins = whiteToMove ? m.m_nWdl == -1 : m.m_nWdl == 1;
    return whiteWins ? TablebaseWinUnknown : TablebaseLoss;
  }
  if (!whiteToMove) return static_cast<uint16_t>(dtm);
  uint16_t key = static_cast<uint16_t>(-dtm);
  if (key >= 1 && key <= 0x7ffe && key % 2 == 0) ++key;
  return key;
}

bool Selected(uint16_t key, const TChessboard* p) {
  const bool positive = static_cast<int16_t>(key) > 0 || key == TablebaseNoOutcome;
  return positive && (key == TablebaseWinUnknown || key == TablebaseNoOutcome || key <= p->m_shPliesLeft);
}

// The selected entries, the payload of the largest key winning.
std::set<TTablebaseMapEntry> Selection(const TChessboard* p, const TTablebaseDistanceMap& map) {
  std::set<TTablebaseMapEntry> selected;
  for (const auto& [key, entries] : map) {
    if (!Selected(key, p)) continue;
    for (const TTablebaseMapEntry& e : entries) {
      selected.erase(e);
      selected.insert(e);
    }
  }
  return selected;
}

const TTablebaseMapEntry* FindEntry(const std::set<TTablebaseMapEntry>& set, const TMove& m) {
  const auto it = set.find(TTablebaseMapEntry{m, 0});
  return it == set.end() ? nullptr : &*it;
}

}  // namespace

uint8_t ProbeOnlineTablebase(TChessboard* p) {
  const int16_t own = p->m_pProblem ? p->m_pProblem->m_shLichessLevelsOption : -1;
  if (g_shLichessLevels < 0 && own <= 0) return 0;
  const int units = Units(p);
  if (units < 3 || units > 7) return 0;
  char fen[256];
  WriteFen(p, fen, false, 64);
  const char* at = fen;
  while (*at == ' ') ++at;
  int letters = 0;
  for (; *at && *at != ' ' && *at != '_'; ++at)
    if ((*at >= 'a' && *at <= 'z') || (*at >= 'A' && *at <= 'Z')) ++letters;
  if (letters < 3 || letters > 7) return 0;
  if (!AcquireTablebaseQuerySlot()) return 255;
  const TChessboard* start = p->m_pProblem ? p->m_pProblem->GetStartPosition() : p;
  QueryTablebaseCached(TablebaseClient(), fen, start ? *start : *p, &TablebaseAnswerSection(), &TablebaseAnswerMap(),
                       nullptr);
  return 0;
}

bool MapTablebaseAnswerByDistance(const TablebaseAnswer* answer, TTablebaseDistanceMap* map, TChessboard* p) {
  if (!answer || answer->m_shMoveCount < 0) return false;
  const bool white = p->WhiteToMove();
  for (const TablebaseMove& m : answer->m_Moves) {
    const TMove move = MakeMove(m.m_nFrom, m.m_nTo, m.m_nPromotion, 0);
    (*map)[KeyOf(white, m)].insert(TTablebaseMapEntry{move, m.m_nDtz});
  }
  if (p->m_pParent) AddEnPassantCapturesToMap(p, map);
  return true;
}

void AddEnPassantCapturesToMap(TChessboard* p, TTablebaseDistanceMap* map) {
  const TMove& last = p->m_LastMove;
  if (std::abs(static_cast<int>(last.to) - static_cast<int>(last.from)) != 16 || last.to >= 64) return;
  const int t = last.to;
  if (KindOf(p->m_aBoard[t]) != KindPawn) return;
  const bool white = p->WhiteToMove();
  for (int side : {-1, 1}) {
    const int f = FileOf(t) + side;
    if (f < 0 || f > 7) continue;
    const int s = SquareOf(f, RankOf(t));
    if (p->m_aBoard[s] != (white ? WP : BP)) continue;
    const TMove capture = MakeMove(static_cast<uint8_t>(s), static_cast<uint8_t>(white ? t + 8 : t - 8), 0, 0);
    const bool illegal = white ? IsWhiteEnPassantIllegal(p, capture) : IsBlackEnPassantIllegal(p, capture);
    if (!illegal) (*map)[TablebaseNoOutcome].insert(TTablebaseMapEntry{capture, 255});
  }
}

uint8_t ApplyTablebaseAnswerToMoves(TChessboard* p, TMove* moves, uint8_t count, const TTablebaseDistanceMap& map) {
  const std::set<TTablebaseMapEntry> selected = Selection(p, map);
  if (selected.empty() || count == 0) return count;
  uint8_t kept = 0;
  for (int i = 0; i < count; ++i) {
    const TTablebaseMapEntry* e = FindEntry(selected, moves[i]);
    if (!e) continue;
    moves[kept] = moves[i];
    moves[kept].score = e->m_nPayload;
    ++kept;
  }
  return kept;
}

uint8_t ApplyTablebaseAnswerToRootMoves(TChessboard* p, TMove* moves, uint8_t count, const TTablebaseDistanceMap& map,
                                        int32_t* counter) {
  if (counter) *counter = 0;
  const std::set<TTablebaseMapEntry> selected = Selection(p, map);
  std::map<TTablebaseMapEntry, uint16_t> distance;
  if (counter)
    for (const auto& [key, entries] : map) {
      if (key < 1 || key >= p->m_shPliesLeft) continue;
      for (const TTablebaseMapEntry& e : entries) {
        distance[e] = key;
        ++*counter;
      }
    }
  if (!selected.empty() && count > 0) {
    uint8_t kept = 0;
    for (int i = 0; i < count; ++i)
      if (FindEntry(selected, moves[i])) moves[kept++] = moves[i];
    count = kept;
  }
  if (distance.empty()) return count;
  auto distanceOf = [&](const TMove& m) -> int {
    const auto it = distance.find(TTablebaseMapEntry{m, 0});
    return it == distance.end() ? -1 : it->second;
  };
  int k = 0;
  for (int i = 0; i < count; ++i) k += distanceOf(moves[i]) >= 0;
  if (k == 0) return count;
  for (int i = 0; i < k; ++i) {
    if (distanceOf(moves[i]) >= 0) continue;
    for (int j = i + 1; j < count; ++j)
      if (distanceOf(moves[j]) >= 0) {
        std::swap(moves[i], moves[j]);
        break;
      }
  }
  for (int i = 0; i < k; ++i)
    for (int j = 0; j + 1 < k - i; ++j)
      if (distanceOf(moves[j]) > distanceOf(moves[j + 1])) std::swap(moves[j], moves[j + 1]);
  const int first = distanceOf(moves[0]);
  moves[0].score = first < 510 ? static_cast<uint8_t>(first / 2 + 1) : 255;
  return count;
}

bool HasTablebaseDistance(const TTablebaseDistanceMap& map) {
  for (const auto& [key, entries] : map)
    if (key != 0 && key != TablebaseWinUnknown && key != TablebaseNoOutcome && key != TablebaseLoss) return true;
  return false;
}

void FilterMovesByTablebaseMap(const TChessboard* p, int counts[2], TMove* moves, int count,
                               const TTablebaseDistanceMap& map) {
  std::set<TTablebaseMapEntry> mates, wins, draws;
  for (const auto& [key, entries] : map) {
    std::set<TTablebaseMapEntry>* into = nullptr;
    if (key >= 1 && key <= 0x7ffe && key <= p->m_shPliesLeft) into = &mates;
    else if (key == TablebaseWinUnknown) into = &wins;
    else if (key == 0 || (key >= 1 && key <= 0x7ffe)) into = &draws;
    if (into) into->insert(entries.begin(), entries.end());
  }
  int n = 0;
  if (!mates.empty() || !wins.empty()) {
    for (int i = 0; i < count; ++i)
      if (FindEntry(mates, moves[i]) || FindEntry(wins, moves[i])) moves[n++] = moves[i];
  } else if (!draws.empty()) {
    for (int i = 0; i < count; ++i)
      if (!FindEntry(draws, moves[i])) moves[n++] = moves[i];
  } else {
    n = count;
  }
  if (!mates.empty() && !wins.empty())
    std::partition(moves, moves + n, [&](const TMove& m) { return FindEntry(mates, m) != nullptr; });
  counts[0] = n;
  counts[1] = static_cast<int>(mates.size());
}
