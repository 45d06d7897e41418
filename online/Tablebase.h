// The online endgame-tablebase client: the query and its answer, the single query slot, the
// process-wide answer cache and the per-problem cache files.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <atomic>
#include <vector>

#include "board/Chessboard.h"
#include "online/HttpClient.h"
#include "platform/CriticalSection.h"

// The LichessLevels setting; negative switches online queries off unless a problem asks
// for them with a level of its own.
extern std::atomic<int16_t> g_shLichessLevels;
// The WarningOnLichessDataRepetition setting: warn about a key met twice while loading.
extern bool g_bWarningOnLichessDataRepetition;

// One move of an answer and its value (8 bytes in a cache file).
struct TablebaseMove {
  uint8_t m_nFrom = 0;       // 0..63, file + 8 * rank
  uint8_t m_nTo = 0;
  uint8_t m_nPromotion = 0;  // 0 none, 4 bishop, 8 rook, 12 queen, 16 knight
  uint8_t m_nReserved = 0;
  int8_t m_nWdl = -2;
  int16_t m_shDtm = -32768;
  uint8_t m_nDtz = 255;
};

// The tablebase's answer for one position. wdl: 1 the side to move wins, 0 draw, -1 it
// loses, -2 undetermined; dtm -32768 and dtz 255 undetermined; a move count of -1 marks a
// failed answer or a placeholder (no moves).
struct TablebaseAnswer {
  int8_t m_nWdl = -2;
  int16_t m_shDtm = -32768;
  uint8_t m_nDtz = 255;
  int16_t m_shMoveCount = -1;
  std::vector<TablebaseMove> m_Moves;

  bool HasAnswer() const { return m_shMoveCount >= 0; }
};

// Most moves taken from one answer (the move-list capacity).
constexpr int TablebaseMaxMoves = 248;

// wdl of a category word: win and cursed-win 1, loss and blessed-loss -1, draw 0, else -2.
int8_t ParseTablebaseCategory(const std::string& word);
// dtz byte of a dtz value: its magnitude, 254 for 254 and above, 255 for -255 and below.
uint8_t ParseTablebaseDtz(int64_t value);
// Reads an answer text (JSON) into answer. Every field is checked: a text that is not a JSON
// object, lacks a value (wdl or category) or dtm, or holds a value of the wrong kind or range
// gives the failed answer; a missing or malformed move list gives move count -1 with the
// position's values kept.
void ParseTablebaseAnswer(const std::string& text, TablebaseAnswer* answer);

// The tablebase client: an HTTP client for the tablebase service.
class CLiChessHTTP : public HTTPConnect {
 public:
  using HTTPConnect::HTTPConnect;
};

class CLiChess : public CLiChessHTTP {
 public:
  using CLiChessHTTP::CLiChessHTTP;
  // Asks the service about the position key (its FEN with blanks as "_") and fills answer;
  // transfer (when given) receives what the transfer ended with. Never throws.
  TablebaseAnswer& QueryTablebase(TablebaseAnswer& answer, const std::string& key, THttpResult* transfer = nullptr);
};

// The default tablebase server (a setting).
constexpr const char* DefaultTablebaseServer = "https://tablebase.lichess.ovh";

// The process-wide tablebase client; it lives until the end of the program. It has no server
// (every query fails at once) until LoadTablebaseServerSetting or SetTablebaseServer gives one.
CLiChess* TablebaseClient();
// Points the process-wide client at another server ("host", "host:port", "http://..." only
// for servers without HTTPS); false and no server for a bad text.
bool SetTablebaseServer(const std::string& server);
// Reads the server from the key TablebaseServer of section chess in an options file (the
// default server when the key is missing or empty); the program's start-up calls it, after
// the options have set LichessLevels. False, with queries left without a server, for a
// value that is not a server; a message then names the value.
bool LoadTablebaseServerSetting(const std::filesystem::path& optionsFile);

// The single online-query slot: waits for it and claims it; false when it stays taken.
bool AcquireTablebaseQuerySlot();
// Gives the slot back.
void ReleaseTablebaseQuerySlot();

// Answers kept in memory: key (FEN with blanks as "_") -> answer.
using TTablebaseAnswerMap = std::map<std::string, TablebaseAnswer>;
TTablebaseAnswerMap& TablebaseAnswerMap();
platform::CriticalSection& TablebaseAnswerSection();

// The entry whose key agrees with key up to its last "_" (the move number is ignored), or
// the end. The caller holds the cache lock.
TTablebaseAnswerMap::const_iterator FindCachedAnswer(const std::string& key, const TTablebaseAnswerMap& answers);

// A copy of the cached answer of the position (or of a key), placeholders included; none when
// the position is not cached. Takes the cache lock.
std::optional<TablebaseAnswer> FindTablebaseCacheEntry(const TChessboard* position);
std::optional<TablebaseAnswer> FindTablebaseCacheEntry(const std::string& key);
// Empties the process-wide cache.
void ClearTablebaseCache();

// Called when a cached query ends: the key and the result (as QueryTablebaseCached returns it).
using TTablebaseKeyCallback = std::function<void(const std::string& key, int result)>;
// Answers a position from the cache or the service. fen: the position's FEN (blanks or "_").
// Returns 2 when the key was cached already (answer or placeholder), 1 when a new answer was
// stored (and appended to the start position's cache file), 0 when the query failed or
// queries are off. A failed query leaves a placeholder, so the position is not asked again
// until the cache is cleared. The caller holds the query slot; it is released on every exit.
// The callback runs on the calling thread without the cache lock.
int QueryTablebaseCached(CLiChess* client, std::string fen, const TChessboard& startPosition,
                         platform::CriticalSection* section, TTablebaseAnswerMap* answers,
                         const TTablebaseKeyCallback& callback);

// The form the position's background query uses: the callback gets the queried position and
// whether an answer (not a placeholder) is cached for it now.
using TTablebaseCallback = std::function<void(const TChessboard& position, bool found)>;
void QueryTablebaseCached(CLiChess* client, const std::string& fen, const TChessboard& startPosition,
                          const TChessboard& position, platform::CriticalSection* section,
                          TTablebaseAnswerMap* answers, const TTablebaseCallback& callback);

// ---- Cache files ------------------------------------------------------------------------

// Folder of the cache files (default "SavedTmpSyzygyData" in the current directory); it is
// not created here.
void SetTablebaseCacheFolder(const std::string& folder);
std::string TablebaseCacheFolder();
// The cache file of a problem, named after its start position's squares.
std::string TablebaseCacheFileName(const TChessboard& startPosition);

// A second instance of the program only reads cache files: it never appends, deletes or
// renames one.
void SetTablebaseCacheReadOnly(bool readOnly);
bool TablebaseCacheReadOnly();

// The bytes of one cache-file record; empty when the key (1..255 bytes) or the answer
// (0..255 moves) cannot be written.
std::vector<uint8_t> TablebaseCacheRecord(const std::string& key, const TablebaseAnswer& answer);
// Appends the record to the start position's cache file; true when all of it was written.
bool AppendTablebaseCacheEntry(const std::string& key, const TablebaseAnswer& answer,
                               const TChessboard& startPosition);
// Loads the start position's cache file into the process-wide cache. True when the file was
// read to its end (an empty file included); false when it is missing or damaged. A damaged
// file keeps the records before the damage, is reported, and (unless read-only) the user may
// delete it or rename it with ".corrupted" appended; without a window nothing is asked.
bool LoadTablebaseCache(const TChessboard& startPosition, bool checkRecords);
// Deletes the file, or renames it to its name with ".corrupted" appended.
bool MarkFileCorrupted(const std::string& fileName, bool rename);
