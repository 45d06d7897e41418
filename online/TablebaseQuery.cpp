// The tablebase query, the reading of its answer and the query slot.
#include <atomic>
#include <limits>
#include <nlohmann/json.hpp>

#include "online/Tablebase.h"
#include "platform/Platform.h"
#include "platform/PrivateProfile.h"
#include "platform/UiHook.h"

std::atomic<int16_t> g_shLichessLevels{-1};

namespace {

using nlohmann::json;

// Deepest nesting of arrays and objects an answer may have; the service's answers have 3.
constexpr int MaxAnswerDepth = 16;

bool NestingWithin(const std::string& text, int limit) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

// An integer value; none for any other kind.
std::optional<int64_t> IntegerOf(const json& value) {
  if (value.is_number_unsigned()) {
    const uint64_t u = value.get<uint64_t>();
    return u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) ? std::numeric_limits<int64_t>::max()
                                                                          : static_cast<int64_t>(u);
  }
  if (value.is_number_integer()) return value.get<int64_t>();
  return std::nullopt;
}

// wdl from a "wdl" value, else from a "category" word; none when neither is usable.
std::optional<int8_t> WdlOf(const json& object) {
  if (const auto it = object.find("wdl"); it != object.end()) {
    if (it->is_null()) return int8_t{-2};
    if (const auto v = IntegerOf(*it)) return static_cast<int8_t>(*v > 0 ? 1 : *v < 0 ? -1 : 0);
  }
  if (const auto it = object.find("category"); it != object.end())
    return it->is_string() ? ParseTablebaseCategory(it->get<std::string>()) : int8_t{-2};
  return std::nullopt;
}

// dtm: -32768 for null; none when missing or not a 16-bit value other than -32768.
std::optional<int16_t> DtmOf(const json& object) {
  const auto it = object.find("dtm");
  if (it == object.end()) return std::nullopt;
  if (it->is_null()) return int16_t{-32768};
  const auto v = IntegerOf(*it);
  if (!v || *v < -32767 || *v > 32767) return std::nullopt;
  return static_cast<int16_t>(*v);
}

uint8_t DtzOf(const json& object) {
  const auto it = object.find("dtz");
  if (it == object.end()) return 255;
  const auto v = IntegerOf(*it);
  return v ? ParseTablebaseDtz(*v) : 255;
}

bool SquareOf(char file, char rank, uint8_t* square) {
  if (file < 'a' || file > 'h' || rank < '1' || rank > '8') return false;
  *square = static_cast<uint8_t>((file - 'a') + 8 * (rank - '1'));
  return true;
}

bool ReadMove(const json& item, TablebaseMove* move) {
  if (!item.is_object()) return false;
  const auto uci = item.find("uci");
  if (uci == item.end() || !uci->is_string()) return false;
  const std::string& text = uci->get_ref<const std::string&>();
  if (text.size() != 4 && text.size() != 5) return false;
  if (!SquareOf(text[0], text[1], &move->m_nFrom) || !SquareOf(text[2], text[3], &move->m_nTo)) return false;
  if (move->m_nFrom == move->m_nTo) return false;
  move->m_nPromotion = 0;
  if (text.size() == 5) {
    switch (text[4]) {
      case 'q': move->m_nPromotion = 12; break;
      case 'r': move->m_nPromotion = 8; break;
      case 'b': move->m_nPromotion = 4; break;
      case 'n': move->m_nPromotion = 16; break;
      default: return false;
    }
  }
  move->m_nReserved = 0;
  const auto wdl = WdlOf(item);
  const auto dtm = DtmOf(item);
  if (!wdl || !dtm) return false;
  move->m_nWdl = *wdl;
  move->m_shDtm = *dtm;
  move->m_nDtz = DtzOf(item);
  return true;
}

}  // namespace

int8_t ParseTablebaseCategory(const std::string& word) {
  if (word == "win" || word == "cursed-win") return 1;
  if (word == "loss" || word == "blessed-loss") return -1;
  if (word == "draw") return 0;
  return -2;
}

uint8_t ParseTablebaseDtz(int64_t value) {
  if (value >= 0) return value < 255 ? static_cast<uint8_t>(value) : 254;
  return value >= -254 ? static_cast<uint8_t>(-value) : 255;
}

void ParseTablebaseAnswer(const std::string& text, TablebaseAnswer* answer) {
  *answer = TablebaseAnswer{};
  if (!NestingWithin(text, MaxAnswerDepth)) return;
  const json root = json::parse(text, nullptr, false);
  if (!root.is_object()) return;
  const auto wdl = WdlOf(root);
  const auto dtm = DtmOf(root);
  if (!wdl || !dtm) return;
  answer->m_nWdl = *wdl;
  answer->m_shDtm = *dtm;
  answer->m_nDtz = DtzOf(root);
  const auto moves = root.find("moves");
  if (moves == root.end() || !moves->is_array() || moves->size() > static_cast<size_t>(TablebaseMaxMoves)) return;
  std::vector<TablebaseMove> list;
  list.reserve(moves->size());
  for (const json& item : *moves) {
    TablebaseMove move;
    if (!ReadMove(item, &move)) return;
    list.push_back(move);
  }
  answer->m_Moves = std::move(list);
  answer->m_shMoveCount = static_cast<int16_t>(answer->m_Moves.size());
}

TablebaseAnswer& CLiChess::QueryTablebase(TablebaseAnswer& answer, const std::string& key, THttpResult* transfer) {
  answer = TablebaseAnswer{};
  try {
    std::string path = "standard?fen=";
    for (const char c : key) {
      const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                         c == '-' || c == '/' || c == '.';
      if (plain) {
        path += c;
      } else {
        static const char hex[] = "0123456789ABCDEF";
        path += '%';
        path += hex[static_cast<unsigned char>(c) >> 4];
        path += hex[static_cast<unsigned char>(c) & 15];
      }
    }
    THttpResult result = Fetch(path);
    if (result.m_Outcome == HttpOutcome::Ok) ParseTablebaseAnswer(result.m_sBody, &answer);
    if (transfer) *transfer = std::move(result);
  } catch (...) {
    answer = TablebaseAnswer{};
  }
  return answer;
}

CLiChess* TablebaseClient() {
  // No server until the program's start-up reads the setting: nothing else (a test, a tool)
  // ever reaches the network. Never destroyed: detached query threads may outlast main.
  static CLiChess* const client = new CLiChess(nullptr);
  return client;
}

bool SetTablebaseServer(const std::string& server) { return TablebaseClient()->SetServer(server); }

bool LoadTablebaseServerSetting(const std::filesystem::path& optionsFile) {
  std::string server = platform::GetPrivateProfileString("chess", "TablebaseServer", "", optionsFile);
  if (server.empty()) server = DefaultTablebaseServer;
  if (SetTablebaseServer(server)) return true;
  platform::Ui().ShowMessage("The tablebase server \"" + server + "\" is not a host name with an optional port.",
                             "Information", platform::MessageKind::Info);
  return false;
}

namespace {
std::atomic<int32_t> g_nQuerySlot{0};
}

bool AcquireTablebaseQuerySlot() {
  for (;;) {
    unsigned waited = 0;
    for (int i = 0; i <= 4096 && g_nQuerySlot.load() != 0; ++i) platform::YieldThread();
    while (g_nQuerySlot.load() != 0) {
      platform::SleepMs(16);
      waited += 16;
      if (waited >= 1500) return false;
    }
    if (g_nQuerySlot.fetch_add(1) + 1 == 1) return true;
    g_nQuerySlot.fetch_sub(1);
  }
}

void ReleaseTablebaseQuerySlot() {
  int32_t held = g_nQuerySlot.load();
  while (held > 0 && !g_nQuerySlot.compare_exchange_weak(held, held - 1)) {
  }
}
