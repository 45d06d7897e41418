#include "registers/GlobalRegisterViews.h"

#include <cstdio>
#include <cstring>
#include <map>

#include "board/Validation.h"
#include "platform/CriticalSection.h"
#include "platform/SpinLock.h"
#include "platform/Platform.h"
#include "platform/UiHook.h"
#include "registers/GlobalRegister.h"

namespace {

// The finder's register with one use counted, released on scope exit.
struct TRegisterUse {
  TGlobalRegister* reg;
  explicit TRegisterUse(TChessboard* position) : reg(FindGlobalRegisterForPosition2(GlobalRegisterManager(), position)) {
    if (reg == GlobalRegisterLoadingInBackground) reg = nullptr;
  }
  ~TRegisterUse() {
    if (reg) ReleaseRegisterUse(GlobalRegisterManager(), reg, false);
  }
};

// Decodes index onto the board and derives its fields; false when the index stands for no position.
bool Decode(const TGlobalRegister* reg, uint64_t index, TChessboard* position) {
  TChessboard copy = *position;
  const bool ok = reg->UsesPawnLayout() ? reg->IndexToPositionWithPawns(index, &copy)
                                        : reg->IndexToPositionWithoutPawns(index, &copy);
  if (!ok) return false;
  std::memcpy(position->m_aBoard, copy.m_aBoard, 64);
  position->m_nWhiteKingFile = copy.m_nWhiteKingFile;
  position->m_nWhiteKingRank = copy.m_nWhiteKingRank;
  position->m_nBlackKingFile = copy.m_nBlackKingFile;
  position->m_nBlackKingRank = copy.m_nBlackKingRank;
  CheckPositionValid(position, false);
  return true;
}

}  // namespace

std::string GlobalRegisterStatusText() {
  std::string text = "Current size of global register in memory: " +
                     std::to_string(GetGlobalRegisterMemoryUsage() >> 20) + " MB";
  size_t pending = 0;
  {
    TCriticalSectionGuard guard(&GlobalRegisterPendingLock(), true);
    pending = PendingGlobalRegisterLoads().size();
  }
  if (pending) text += "\nLoading " + std::to_string(pending) + " register(s) pending.";
  std::map<std::string, TGlobalRegisterUseInfo> list;
  GetGlobalRegisterStatusList(&list);
  if (list.empty()) return text;
  text += "\n\nDetails:\n";
  const uint64_t now = platform::TickCountMs();
  std::string missing;
  for (const auto& [name, info] : list) {
    if (info.m_nMemory < 0) {
      missing += name + " ";
      continue;
    }
    text += name + " " + std::to_string(static_cast<uint64_t>(info.m_nMemory) >> 20) + " MB";
    if (info.m_nUsers > 0)
      text += " AllocCount=" + std::to_string(info.m_nUsers);
    else
      text += " LastAccess " + std::to_string((now - info.m_nLastRelease + 500) / 1000) + " sec(s). ago";
    text += "\n";
  }
  if (!missing.empty()) text += missing + "- unavailable/redundant/not enough memory\n";
  return text;
}

std::string PositionIndexAndValueText(TChessboard* position, bool* isMessage) {
  *isMessage = true;
  if (!position->WhiteToMove()) return "No information about positions before Black's move";
  TRegisterUse use(position);
  if (!use.reg) return "No information about positions of this type";
  const uint64_t index = use.reg->PositionToIndex(position);
  const int16_t v = static_cast<int16_t>(use.reg->IsMate(position));
  const std::string value = v == 0 ? "No checkmate in this position"
                            : v < 0 ? "No data on this position"
                                    : "#" + std::to_string(v / 2 + 1);
  *isMessage = false;
  return value + " (index of this position: " + std::to_string(index) + ")";
}

std::string ShowNeighbourIndexPosition(TChessboard* position, int32_t step) {
  if (!position->WhiteToMove()) return "No info about positions before Black's move";
  TRegisterUse use(position);
  if (!use.reg) return "No info on positions of this type";
  const uint64_t count = use.reg->GetPositionCount();
  uint64_t i = use.reg->PositionToIndex(position);
  if (step == 0) return "";
  for (;;) {
    i += static_cast<uint64_t>(static_cast<int64_t>(step));  // below 0 wraps beyond the count
    if (i >= count) break;
    if (Decode(use.reg, i, position)) break;
  }
  return "";
}

std::string ShowPositionByIndex(TChessboard* position, const std::string& text) {
  size_t a = 0, b = text.size();
  while (a < b && (text[a] == ' ' || text[a] == '\t' || text[a] == '\r' || text[a] == '\n')) ++a;
  while (b > a && (text[b - 1] == ' ' || text[b - 1] == '\t' || text[b - 1] == '\r' || text[b - 1] == '\n')) --b;
  const std::string digits = text.substr(a, b - a);
  if (digits.empty() || digits.size() > 20 || digits.find_first_not_of("0123456789") != std::string::npos)
    return "Expected an integer number (position index)";
  uint64_t index = 0;
  try {
    index = std::stoull(digits);
  } catch (const std::exception&) {
    return "Expected an integer number (position index)";
  }
  TRegisterUse use(position);
  if (!use.reg) return "No information about positions of this type";
  if (index >= use.reg->GetPositionCount() || !Decode(use.reg, index, position))
    return "No position has the index " + digits;
  return "";
}

namespace {
int64_t g_nMaxMateCounter = 0;  // the shown entry's number in the longest-mate list
}

std::string ShowNextMaxMatePosition(TChessboard* position, bool backward, bool* isMessage) {
  *isMessage = false;
  TRegisterUse use(position);
  if (!use.reg) {
    *isMessage = true;
    return "No information about positions of this type";
  }
  const bool ours = MaxMatePositionListOwner() == use.reg && MaxMatePositionListSize() > 0;
  bool restart = !ours;
  if (ours && !backward && MaxMatePositionListAtEnd()) {
    if (platform::Ui().Ask("No more such positions. Restart search from beginning?", "Question", false,
                           platform::Answer::No) != platform::Answer::Yes)
      return "";
    restart = true;
  }
  if (!ours && backward) return "";
  if (restart) {
    ResetMaxMatePositionList();
    g_nMaxMateCounter = 0;
  }
  uint64_t skipped = 0;
  uint16_t moves;
  if (!backward) {
    moves = use.reg->GetNextMaxMatePosition(position, nullptr, &skipped);
    g_nMaxMateCounter += 1 + static_cast<int64_t>(skipped);
  } else {
    moves = use.reg->GetPrevMaxMatePosition(position, nullptr, &skipped);
    if (moves & 0x8000) return "";
    g_nMaxMateCounter -= 1 + static_cast<int64_t>(skipped);
  }
  CheckPositionValid(position, true);
  char text[96];
  std::snprintf(text, sizeof text, "#%d (%lld/%zu)", static_cast<int>(moves), static_cast<long long>(g_nMaxMateCounter),
                MaxMatePositionListSize());
  return text;
}
