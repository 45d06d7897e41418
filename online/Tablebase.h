// Services of the online tablebase client that the engine calls. The client itself is not
// built yet: the temporary bodies in online/pending.cpp query nothing and find nothing.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "board/Chessboard.h"
#include "platform/CriticalSection.h"

// The LichessLevels setting; negative switches online queries off unless a problem asks
// for them with a level of its own.
extern int16_t g_shLichessLevels;

// The process-wide tablebase client.
class CLiChess;
CLiChess* TablebaseClient();

// Answers kept in memory: FEN with blanks as underscores -> answer text.
using TTablebaseAnswerMap = std::map<std::string, std::string>;
TTablebaseAnswerMap& TablebaseAnswerMap();
platform::CriticalSection& TablebaseAnswerSection();

// Called by the query thread when it ends: the queried position and whether an answer exists.
using TTablebaseCallback = std::function<void(const TChessboard& position, bool found)>;

// Waits for the single online-query slot and claims it; false when it stays taken.
bool AcquireTablebaseQuerySlot();
// Gives the slot back.
void ReleaseTablebaseQuerySlot();

// The query thread's routine: answers from the in-memory map, else asks the online service
// and keeps a new answer in the map and in the cache file named after startPosition. Gives
// the query slot back when it ends.
void QueryTablebaseCached(CLiChess* client, const std::string& fen, const TChessboard& startPosition,
                          const TChessboard& position, platform::CriticalSection* section,
                          TTablebaseAnswerMap* answers, const TTablebaseCallback& callback);
