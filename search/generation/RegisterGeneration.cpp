#include "search/generation/RegisterGeneration.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "board/ChessException.h"
#include "board/Perft.h"
#include "board/Validation.h"
#include "platform/AtomicFile.h"
#include "platform/UiHook.h"
#include "problems/Fen.h"
#include "problems/Problem.h"
#include "problems/SetUp.h"
#include "problems/WorkArea.h"
#include "registers/PositionType.h"
#include "registers/RandomAccessLzwBuffer.h"
#include "search/generation/GenerationBoard.h"

namespace fs = std::filesystem;

namespace {

// The question before a generation resumes over a saved level: Yes continues with the next
// level, No repeats the saved one, Cancel leaves everything as it is.
platform::Answer AskResumeLevel(uint32_t done) {
  return platform::Ui().Ask("File already exists and contains up to #" + std::to_string(done / 2 + 1) +
                                ".\nTo continue filling in the data from the next level, select 'Yes' or to "
                                "fill in the contents from the current #n select 'No'.",
                            "Question", true, platform::Answer::Yes);
}

constexpr uint8_t Undecided = 127;
constexpr uint8_t BlackLostBit = 128;
constexpr uint32_t FinishedIter = 255;
const char* const LetterOrder = "QRBNXPqrbnxp";

std::mutex g_ErrorLock;
std::vector<std::string> g_Errors;

void AddError(const std::string& text) {
  std::lock_guard<std::mutex> g(g_ErrorLock);
  g_Errors.push_back(text);
}

uint8_t Load(const uint8_t* p) { return std::atomic_ref<const uint8_t>(*p).load(std::memory_order_relaxed); }
void Store(uint8_t* p, uint8_t v) { std::atomic_ref<uint8_t>(*p).store(v, std::memory_order_relaxed); }

// 2-bit layout: per index bit 0 White to move mates (its moves go to the values file), bit 1
// the Black-to-move placement is lost; four indexes per byte, the first in the low bits.
constexpr uint8_t TwoBitWhiteWins = 1;
constexpr uint8_t TwoBitBlackLost = 2;
uint8_t LoadBits(const uint8_t* bits, uint64_t i) { return static_cast<uint8_t>((Load(&bits[i / 4]) >> (2 * (i % 4))) & 3); }
void SetBits(uint8_t* bits, uint64_t i, uint8_t b) {
  std::atomic_ref<uint8_t>(bits[i / 4]).fetch_or(static_cast<uint8_t>(b << (2 * (i % 4))), std::memory_order_relaxed);
}

std::string Canonical(std::string name) {
  std::sort(name.begin(), name.end(),
            [](char a, char b) { return std::strchr(LetterOrder, a) < std::strchr(LetterOrder, b); });
  return name;
}

bool ValidName(const std::string& name) {
  if (name.empty() || name.size() > 5) return false;
  for (char c : name)
    if (!std::strchr(LetterOrder, c) || c == 0) return false;
  return true;
}

// Material that cannot mate: nothing white, or a lone white minor piece against the bare king.
bool CannotMate(const std::string& name) {
  size_t white = 0, black = 0, minors = 0;
  for (char c : name) {
    if (c >= 'A' && c <= 'Z') ++white, minors += (c == 'B' || c == 'N');
    else ++black;
  }
  return white == 0 || (white == 1 && minors == 1 && black == 0);
}

bool CannotMate(const TChessboard* b) {
  const uint8_t* c = b->m_aCounts;
  const int white = c[CntWhiteQueens] + c[CntWhiteRooks] + c[CntWhiteBishops] + c[CntWhiteKnights] + c[CntWhitePawns];
  const int black = c[CntBlackQueens] + c[CntBlackRooks] + c[CntBlackBishops] + c[CntBlackKnights] + c[CntBlackPawns];
  const int minors = c[CntWhiteBishops] + c[CntWhiteKnights];
  return white == 0 || (white == 1 && minors == 1 && black == 0);
}

int PromotionLetters(const std::string& name) {
  return static_cast<int>(std::count(name.begin(), name.end(), 'X') + std::count(name.begin(), name.end(), 'x'));
}

std::string ReasonOfName(const std::string& name) {
  if (!ValidName(name))
    return "Unknown position type \"" + name + "\" (letters Q R B N P q r b n p, X x for a pawn on its promotion square, at most five)";
  if (PromotionLetters(name) > 1) return "Only positions with maximum one pawn on promotion square are supported";
  return "";
}

// The material after the promotion of the X or x pawn to kind (Q R B N).
std::string Promoted(const std::string& name, char kind) {
  std::string out = name;
  for (char& c : out)
    if (c == 'X') c = kind;
    else if (c == 'x') c = static_cast<char>(kind | 0x20);
  return out;
}

// Finished registers of the successor types, loaded before the threads start and only read.
class TSuccessorRegisters {
 public:
  bool Load(const std::string& name, std::string* error) {
    const uint64_t key = PositionTypeKeyOfName(name);
    if (m_Map.count(key)) return true;
    auto reg = std::make_unique<TGlobalRegister>(key);
    if (reg->LoadSubregister(false, true, false) != 1) {
      *error = "No global register found for position type " + name;
      return false;
    }
    reg->m_bLoaded = 1;
    uint16_t longest = 0;
    for (uint64_t i = 1; i < reg->GetPositionCount(); ++i) {
      const uint16_t v = reg->IsMateByIndex(i);
      if (v != GlobalRegisterNoValue && v > longest) longest = v;
    }
    m_nLongest = std::max<uint16_t>(m_nLongest, static_cast<uint16_t>((longest + 1) / 2));
    m_Map.emplace(key, std::move(reg));
    return true;
  }
  // White-to-move moves to mate of a position of another type; 0 for none.
  int Moves(TChessboard* g) const {
    if (CannotMate(g)) return 0;
    const uint64_t key = GetPositionTypeKey(g);
    const auto it = m_Map.find(key);
    if (key == 0 || it == m_Map.end())
      throw std::string("No global register found for position type " + GetPositionTypeName(g));
    const uint16_t v = it->second->IsMate(g);
    if (v == 0 || v == GlobalRegisterNoValue) return 0;
    return (v + 1) / 2;
  }
  uint16_t Longest() const { return m_nLongest; }

 private:
  std::map<uint64_t, std::unique_ptr<TGlobalRegister>> m_Map;
  uint16_t m_nLongest = 0;
};

int UnitCount(const TChessboard* b) {
  int n = 0;
  for (uint8_t c : b->m_aCounts) n += c;
  return n;
}

bool IsPromotion(const TChessboard* p, const TMove& m) {
  return KindOf(p->m_aBoard[m.from]) == KindPawn && (RankOf(m.to) == 0 || RankOf(m.to) == 7);
}

// An index records no en-passant right. After a double step beside an enemy pawn the
// capture is valued here, every later position read from the registers of the other types
// (an en-passant capture always changes the type).
class TEnPassantValues {
 public:
  explicit TEnPassantValues(const TSuccessorRegisters* successors) : m_pSuccessors(successors) {}

  // White to move in g, reached by a black move; stored is its value without the capture
  // (moves to mate, 0 none). The shorter of the two.
  int WhiteToMove(TChessboard* g, int stored) const {
    if (!FollowsBlackDoubleStepBesideWhitePawn(g)) return stored;
    int best = stored;
    TMove moves[LegalMoveCapacity];
    const int n = GenerateLegalMovesByGenerators(g, moves);
    for (int k = 0; k < n; ++k) {
      if (!IsEnPassantCapture(g, moves[k])) continue;
      const int v = AfterWhiteMove(MakeChildByGenerators(g, moves[k]));
      if (v > 0 && (best == 0 || v < best)) best = v;
    }
    return best;
  }

  // Black to move in h of another type after a White move: White's moves to mate counting
  // that move, 0 when Black escapes.
  int AfterWhiteMove(TChessboard* h) const {
    TMove replies[LegalMoveCapacity];
    const int n = GenerateLegalMovesByGenerators(h, replies);
    if (n == 0) return h->m_nBlackCheck != NoSquare ? 1 : 0;
    int worst = 0;
    for (int k = 0; k < n; ++k) {
      TChessboard* g = MakeChildByGenerators(h, replies[k]);
      const int v = WhiteToMove(g, m_pSuccessors->Moves(g));
      if (v == 0) return 0;
      worst = std::max(worst, v);
    }
    return worst + 1;
  }

  // After White's double step to c beside a black pawn: every en-passant capture leaves a
  // position that White mates within plies (moves 2v - 1).
  bool CapturesLoseWithin(TChessboard* c, int plies) const {
    TMove replies[LegalMoveCapacity];
    const int n = GenerateLegalMovesByGenerators(c, replies);
    for (int k = 0; k < n; ++k) {
      if (!IsEnPassantCapture(c, replies[k])) continue;
      TChessboard* g = MakeChildByGenerators(c, replies[k]);
      const int v = WhiteToMove(g, m_pSuccessors->Moves(g));
      if (v == 0 || 2 * v - 1 > plies) return false;
    }
    return true;
  }

 private:
  const TSuccessorRegisters* m_pSuccessors;
};

// The position of an index with the side to move; false when the index stands for no legal
// placement.
bool SetUpIndex(const TGlobalRegister& reg, uint64_t i, const TChessboard& model, TChessboard* b, bool white) {
  *b = model;
  std::memset(b->m_aBoard, Empty, 64);
  const bool ok = reg.UsesPawnLayout() ? reg.IndexToBoardWithPawns(i, b) : reg.IndexToBoardWithoutPawns(i, b);
  if (!ok) return false;
  b->m_pParent = nullptr;
  b->m_LastMove = TMove{};
  b->m_shPliesLeft = b->m_shPliesAtRoot = white ? 7 : 6;
  return CheckPositionValid(b, true);
}

// One pass over the indexes of a type for one thread.
struct TLevel {
  TGlobalRegister* reg = nullptr;
  uint8_t* data = nullptr;
  // Per index: 1 no White-to-move step needed, 2 no Black-to-move step (illegal placements,
  // the side not to move in check). Each thread writes only its own indexes.
  uint8_t* skip = nullptr;
  // 2-bit layout instead of data and skip: the bit array, the values go to reg's values file.
  uint8_t* bits = nullptr;
  uint64_t count = 0;
  int level = 0;
  int maxMoves = MaxByteLayoutMoves;
  int16_t atLeast = 0;
  const TSuccessorRegisters* successors = nullptr;
  const TGenerationOptions* options = nullptr;
  std::atomic<bool> error{false}, overflow{false}, allDecided{true};
  std::atomic<uint64_t> newPositions{0};
  std::atomic<int64_t> lastProgress{0};
};

class TWorker {
 public:
  TWorker(TLevel* level) : m_L(*level) {}

  // The index after a legal move that neither captures nor promotes: squares and kings only.
  uint64_t IndexAfterQuietMove(const TChessboard* p, const TMove& m) {
    std::memcpy(m_Scratch.m_aBoard, p->m_aBoard, 64);
    m_Scratch.m_nWhiteKingFile = p->m_nWhiteKingFile;
    m_Scratch.m_nWhiteKingRank = p->m_nWhiteKingRank;
    m_Scratch.m_nBlackKingFile = p->m_nBlackKingFile;
    m_Scratch.m_nBlackKingRank = p->m_nBlackKingRank;
    const PieceCode moving = m_Scratch.m_aBoard[m.from];
    m_Scratch.m_aBoard[m.to] = moving;
    m_Scratch.m_aBoard[m.from] = Empty;
    if (moving == WK) {
      m_Scratch.m_nWhiteKingFile = static_cast<uint8_t>(FileOf(m.to));
      m_Scratch.m_nWhiteKingRank = static_cast<uint8_t>(RankOf(m.to));
    } else if (moving == BK) {
      m_Scratch.m_nBlackKingFile = static_cast<uint8_t>(FileOf(m.to));
      m_Scratch.m_nBlackKingRank = static_cast<uint8_t>(RankOf(m.to));
    }
    const uint64_t index = m_L.reg->PositionToIndex(&m_Scratch);
    if (index >= m_L.count) throw std::string("Position index out of range in the generation of " + m_L.reg->m_sTypeName);
    return index;
  }

  static bool IsQuiet(const TChessboard* p, const TMove& m) {
    return p->m_aBoard[m.to] == Empty && !IsPromotion(p, m) &&
           !(KindOf(p->m_aBoard[m.from]) == KindPawn && FileOf(m.from) != FileOf(m.to));
  }

  // White mates within plies (odd) from p; children of the same type read bit 7.
  bool WhiteWins(TChessboard* p, int plies) {
    TMove moves[LegalMoveCapacity];
    const int n = GenerateLegalMovesByGenerators(p, moves);
    for (int k = 0; k < n; ++k) {
      if (plies > 1 && IsQuiet(p, moves[k])) {
        if (!BlackLostAt(IndexAfterQuietMove(p, moves[k]))) continue;
        if (IsDoubleStep(p, moves[k]) && PawnBeside(p, moves[k].to, BP) &&
            !EnPassant().CapturesLoseWithin(MakeChildByGenerators(p, moves[k]), plies - 2))
          continue;
        return true;
      }
      const bool sameType = !IsPromotion(p, moves[k]);
      const int before = UnitCount(p);
      TChessboard* c = MakeChildByGenerators(p, moves[k]);
      if (plies == 1) {
        if (c->m_nBlackCheck == NoSquare) continue;
        TMove replies[LegalMoveCapacity];
        if (GenerateLegalMovesByGenerators(c, replies) == 0) return true;
        continue;
      }
      if (sameType && UnitCount(c) == before) {
        if (BlackLostAt(m_L.reg->PositionToIndex(c))) return true;
      } else if (BlackLostElsewhere(c, plies - 1)) {
        return true;
      }
    }
    return false;
  }

  // Black, to move in a position of the type, loses within plies (even).
  bool BlackLoses(TChessboard* p, int plies) {
    TMove moves[LegalMoveCapacity];
    const int n = GenerateLegalMovesByGenerators(p, moves);
    if (n == 0) return p->m_nBlackCheck != NoSquare;
    for (int k = 0; k < n; ++k) {
      int v;
      if (IsQuiet(p, moves[k])) {
        v = WhiteMovesAt(IndexAfterQuietMove(p, moves[k]));
        if (IsDoubleStep(p, moves[k]) && PawnBeside(p, moves[k].to, WP))
          v = EnPassant().WhiteToMove(MakeChildByGenerators(p, moves[k]), v == Undecided ? 0 : v);
        if (v == Undecided) return false;
      } else {
        v = m_L.successors->Moves(MakeChildByGenerators(p, moves[k]));
      }
      if (v == 0 || 2 * v - 1 > plies - 1) return false;
    }
    return true;
  }

  // Black, to move after a capture or promotion, loses within plies: every child's value
  // comes from the successor registers.
  bool BlackLostElsewhere(TChessboard* c, int plies) {
    TMove moves[LegalMoveCapacity];
    const int n = GenerateLegalMovesByGenerators(c, moves);
    if (n == 0) return c->m_nBlackCheck != NoSquare;
    for (int k = 0; k < n; ++k) {
      TChessboard* g = MakeChildByGenerators(c, moves[k]);
      const int v = EnPassant().WhiteToMove(g, m_L.successors->Moves(g));
      if (v == 0 || 2 * v - 1 > plies - 1) return false;
    }
    return true;
  }

  bool BlackLostAt(uint64_t index) const {
    return m_L.bits ? (LoadBits(m_L.bits, index) & TwoBitBlackLost) != 0 : (Load(&m_L.data[index]) & BlackLostBit) != 0;
  }
  // White's moves to mate of a White-to-move index, Undecided when none is known yet. The
  // 2-bit layout keeps no lengths: a set bit was found at an earlier level, so it is within
  // the moves this (even) level allows.
  int WhiteMovesAt(uint64_t index) const {
    if (!m_L.bits) return Load(&m_L.data[index]) & Undecided;
    return (LoadBits(m_L.bits, index) & TwoBitWhiteWins) ? m_L.level / 2 : Undecided;
  }

  // One index of a 2-bit level; false when the values file cannot be written.
  bool StepTwoBit(uint64_t i, TThreadBoard& tb, TChessboard& b, bool white, int moves) {
    const uint8_t have = LoadBits(m_L.bits, i);
    if (have & (white ? TwoBitWhiteWins : TwoBitBlackLost)) return true;
    if (!SetUpIndex(*m_L.reg, i, tb.board, &b, white)) return true;  // never set
    if (white) {
      if (b.m_nBlackCheck != NoSquare) return true;
      if (!WhiteWins(&b, m_L.level)) {
        m_L.allDecided.store(false, std::memory_order_relaxed);
        return true;
      }
      if (moves > m_L.maxMoves) {
        m_L.overflow.store(true);
        return true;
      }
      SetBits(m_L.bits, i, TwoBitWhiteWins);
      if (!m_L.reg->SetBitData(i, static_cast<uint16_t>(moves))) {
        AddError("Error in Generate_MainLoop2 in call to SetBitData()");
        return false;
      }
    } else {
      if (b.m_nWhiteCheck != NoSquare) return true;
      if (!BlackLoses(&b, m_L.level)) {
        m_L.allDecided.store(false, std::memory_order_relaxed);
        return true;
      }
      SetBits(m_L.bits, i, TwoBitBlackLost);
    }
    m_L.newPositions.fetch_add(1, std::memory_order_relaxed);
    return true;
  }

  uint8_t Run(uint64_t first, uint64_t stride) {
    TThreadBoard tb;
    TChessboard b;
    const int L = m_L.level;
    const bool white = (L & 1) != 0;
    const int moves = (L + 1) / 2;
    for (uint64_t i = first; i < m_L.count; i += stride) {
      if (!WaitWhilePaused(*m_L.options)) return GenerationCancelled;
      if (m_L.error.load(std::memory_order_relaxed)) return GenerationFailed;
      if (i == 0) continue;  // the header element
      if (m_L.bits) {
        try {
          if (!StepTwoBit(i, tb, b, white, moves)) return GenerationFailed;
        } catch (const std::string& text) {
          AddError(text);
          return GenerationFailed;
        } catch (const std::exception& ex) {
          AddError(ex.what());
          return GenerationFailed;
        }
        if ((i & 1023) == 0 && m_L.options->progress) Progress(i);
        continue;
      }
      uint8_t* e = &m_L.data[i];
      const uint8_t value = Load(e);
      try {
        if (white) {
          if ((value & Undecided) != Undecided || (m_L.skip[i] & 1)) continue;
          if (!SetUpIndex(*m_L.reg, i, tb.board, &b, true)) {
            Store(e, 0);
            m_L.skip[i] = 3;
            continue;
          }
          if (b.m_nBlackCheck != NoSquare) {  // settled as 0 by the final pass
            m_L.skip[i] |= 1;
            continue;
          }
          if (WhiteWins(&b, L)) {
            if (moves > m_L.maxMoves) {
              m_L.overflow.store(true);
              continue;
            }
            Store(e, static_cast<uint8_t>((value & BlackLostBit) | moves));
            m_L.newPositions.fetch_add(1, std::memory_order_relaxed);
          } else {
            m_L.allDecided.store(false, std::memory_order_relaxed);
          }
        } else {
          if ((value & BlackLostBit) || (m_L.skip[i] & 2)) continue;
          if (!SetUpIndex(*m_L.reg, i, tb.board, &b, false)) {
            Store(e, 0);
            m_L.skip[i] = 3;
            continue;
          }
          if (b.m_nWhiteCheck != NoSquare) {
            m_L.skip[i] |= 2;
            continue;
          }
          if (BlackLoses(&b, L)) {
            Store(e, static_cast<uint8_t>(value | BlackLostBit));
            m_L.newPositions.fetch_add(1, std::memory_order_relaxed);
          } else {
            m_L.allDecided.store(false, std::memory_order_relaxed);
          }
        }
      } catch (const std::string& text) {
        AddError(text);
        return GenerationFailed;
      } catch (const std::exception& ex) {
        AddError(ex.what());
        return GenerationFailed;
      }
      if ((i & 1023) == 0 && m_L.options->progress) Progress(i);
    }
    return GenerationDone;
  }

 private:
  void Progress(uint64_t i) {
    const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count();
    int64_t last = m_L.lastProgress.load();
    if (now - last < 1000 || !m_L.lastProgress.compare_exchange_strong(last, now)) return;
    TGenerationProgress p;
    p.moveNumber = static_cast<uint16_t>((m_L.level - 1) / 2 + 1);
    p.percent = static_cast<double>(i) * 100.0 / static_cast<double>(m_L.count);
    p.blackToMove = (m_L.level & 1) == 0;
    p.atLeast = static_cast<int16_t>(m_L.atLeast / 2 + 1);
    m_L.options->progress(p);
  }

  TEnPassantValues EnPassant() const { return TEnPassantValues(m_L.successors); }

  TLevel& m_L;
  TChessboard m_Scratch{};
};

uint8_t RunLevel(TLevel* level, unsigned threads) {
  if (threads < 1) threads = 1;
  std::vector<uint8_t> results(threads, 254);
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t)
    pool.emplace_back([&, t] {
      uint8_t r = GenerationFailed;
      try {
        TWorker worker(level);
        r = worker.Run(t, threads);
      } catch (const std::string& text) {
        AddError(text);
      } catch (const std::exception& ex) {
        AddError(ex.what());
      }
      if (r == GenerationFailed) level->error.store(true);
      results[t] = r;
    });
  for (auto& th : pool) th.join();
  uint8_t result = GenerationDone;
  for (uint8_t r : results)
    if (r != GenerationDone) result = r;
  return result;
}

bool ReadIter(const std::string& path, uint32_t* level) {
  std::string bytes;
  if (!platform::ReadWholeFile(path, bytes, 64) || bytes.size() < 4) return false;
  *level = static_cast<uint32_t>(static_cast<uint8_t>(bytes[0])) | static_cast<uint32_t>(static_cast<uint8_t>(bytes[1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[3])) << 24;
  return true;
}

// Replaces the data file and then its ".iter" file, each whole, inside the save marker.
bool SaveLevel(const std::string& path, const uint8_t* data, uint64_t count, uint32_t level, std::string* error) {
  const std::string marker = path + ".SAVE_PENDING";
  { std::ofstream(marker).put('\0'); }
  std::string why;
  if (!platform::WriteFileAtomically(path, std::string_view(reinterpret_cast<const char*>(data), count), &why)) {
    *error = "Error writing to file: " + path + (why.empty() ? "" : " (" + why + ")");
    std::error_code ec;
    fs::remove(marker, ec);
    return false;
  }
  const char iter[4] = {static_cast<char>(level & 0xFF), static_cast<char>((level >> 8) & 0xFF),
                        static_cast<char>((level >> 16) & 0xFF), static_cast<char>((level >> 24) & 0xFF)};
  if (!platform::WriteFileAtomically(path + ".iter", std::string_view(iter, 4), &why)) {
    *error = "Error writing to file: " + path + ".iter" + (why.empty() ? "" : " (" + why + ")");
    std::error_code ec;
    fs::remove(marker, ec);
    return false;
  }
  std::error_code ec;
  fs::remove(marker, ec);
  return true;
}

struct TSettingsGuard {
  uint8_t packed = g_nUseDataPackedForRandomAccess, disk = g_bGlobalRegisterForceDiskAccess;
  ~TSettingsGuard() {
    g_nUseDataPackedForRandomAccess = packed;
    g_bGlobalRegisterForceDiskAccess = disk;
  }
};

// The two settings that slow a generation down: asked about; false when the user declines.
bool AskSlowSettings() {
  if (g_nUseDataPackedForRandomAccess) {
    const auto a = platform::Ui().Ask(
        "Option to use compressed data \"random access\" (ini: UseDataPackedForRandomAccess) is on - it slows down data "
        "generation process.\nDo you want to continue?\n\nNOTE: Select CANCEL, to continue with changed setting to force "
        "unpack data to memory (for better performance)",
        "Question", true, platform::Answer::Cancel);
    if (a == platform::Answer::No) return false;
    if (a == platform::Answer::Cancel) g_nUseDataPackedForRandomAccess = 0;
  }
  if (g_bGlobalRegisterForceDiskAccess) {
    const auto a = platform::Ui().Ask(
        "There is an option on to use data from disk (ini: GlobalRegisterForceDiskAccess) that significatly slows down "
        "data generation.\nDo you want to continue?\n\nSelect CANCEL to continue with adjusted value of the parameter (to "
        "load data into memory)",
        "Question", true, platform::Answer::Cancel);
    if (a == platform::Answer::No) return false;
    if (a == platform::Answer::Cancel) g_bGlobalRegisterForceDiskAccess = 0;
  }
  return true;
}

// Every type reachable by captures and promotions that needs data, bottom-up (successors first).
void CollectSuccessors(const std::string& name, std::vector<std::string>* order, std::set<std::string>* seen) {
  for (const std::string& s : SuccessorTypesNeedingData(name)) {
    if (seen->count(s)) continue;
    seen->insert(s);
    CollectSuccessors(s, order, seen);
    order->push_back(s);
  }
}

// A finished data file: its ".iter" says so and it is not the bit array of a 2-bit
// generation in progress (whose levels may reach that number too).
bool FinishedDataFile(const std::string& path, uint64_t count) {
  uint32_t v = 0;
  std::error_code ec;
  const uintmax_t size = fs::file_size(path, ec);
  return !ec && ReadIter(path + ".iter", &v) && v == FinishedIter && size != count / 4;
}

bool DataFinished(const TGlobalRegister& reg) {
  return FinishedDataFile(reg.GetDataFileName(DataFileRaw, false, false), reg.GetPositionCount());
}

uint8_t Fail(const std::string& text, std::string* error) {
  *error = text;
  platform::Ui().ShowMessage(text, "Error", platform::MessageKind::Error);
  return GenerationFailed;
}

// The level failed (result 0) or found a mate too long to store: the text, and from the
// second level on the offer to delete the partial files.
uint8_t FailLevel(std::string text, int level, const std::vector<std::string>& partialFiles, std::string* error) {
  if (level > 1 &&
      platform::Ui().Ask(text + "\nShould partially generated file(s) be removed from disk?", "Question", false,
                         platform::Answer::Yes) == platform::Answer::Yes) {
    std::error_code ec;
    for (const std::string& f : partialFiles) fs::remove(f, ec);
  }
  return Fail(text, error);
}

std::string FirstGenerationErrorText() {
  std::string text = "An error occurred during data generation.\n";
  std::lock_guard<std::mutex> g(g_ErrorLock);
  if (!g_Errors.empty()) text += g_Errors.front() + "\n";
  return text;
}

// Pieces of a plain type, kings included.
int PieceCount(const std::string& name) { return static_cast<int>(name.size()) + 2; }

std::string PackedDataFileName(const std::string& path) {
  std::string packed;
  return PackedVariantName(path, true, &packed) ? packed : path + ".packed.lzw";
}

// The compressed copies of a data file go before its levels are (re)generated.
void RemoveCompressedCopies(const std::string& path) {
  std::error_code ec;
  fs::remove(path + ".lz4", ec);
  fs::remove(PackedDataFileName(path), ec);
}

// The random-access packed copy of a finished data file (one- or two-byte elements, as its
// header says); a failure is shown and leaves the data file as the result. The packed file
// is written under another name and renamed when complete.
void WritePackedDataFile(const std::string& path, uint64_t count) {
  const int header = ReadFirstFileByte(path);
  if (header < 0) return;
  const uint32_t elementSize = (header & PrecalcHeaderTwoByteElements) ? 2 : 1;
  bool ok = false;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    auto writer = RandomAccessLZWBuffer::CreateRandomAccessLzwWriter(elementSize);
    ok = writer->CompressFileToPackedFile(PackedDataFileName(path), f, count, static_cast<uint16_t>(header));
    std::fclose(f);
  }
  if (!ok)
    platform::Ui().ShowMessage("An error occurred during data compression", "Information", platform::MessageKind::Info);
}

// The values file's one-byte elements become two-byte ones (little-endian; element 0 the
// header with the two-byte bit) inside the save marker: the new file is written beside the
// old one, the old one is kept as ".BAK", then the new one takes its name. The register
// writes two-byte elements from then on.
bool WidenValuesFile(TGlobalRegister& reg, const std::string& path, const std::string& valuesPath, uint64_t count,
                     uint8_t header, std::string* error) {
  auto failed = [&](const std::string& text) {
    *error = text;
    return false;
  };
  if (!reg.FlushDetailsWrites(false)) return failed("Error writing to file: " + valuesPath);
  const bool closed = std::fclose(reg.m_pDetailsFile) == 0;
  reg.m_pDetailsFile = nullptr;
  if (!closed) return failed("Error writing to file: " + valuesPath);
  const std::string marker = path + ".SAVE_PENDING";
  { std::ofstream(marker).put('\0'); }
  const std::string wide = valuesPath + ".wide";
  std::FILE* in = std::fopen(valuesPath.c_str(), "rb");
  std::FILE* out = in ? std::fopen(wide.c_str(), "wb") : nullptr;
  bool ok = in && out;
  std::vector<uint8_t> narrow(1 << 20), wider(2 << 20);
  for (uint64_t done = 0; ok && done < count;) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(narrow.size(), count - done));
    ok = std::fread(narrow.data(), 1, n, in) == n;
    for (size_t k = 0; ok && k < n; ++k) {
      wider[2 * k] = narrow[k];
      wider[2 * k + 1] = 0;
    }
    if (ok && done == 0) wider[0] = static_cast<uint8_t>(PrecalcHeaderTwoByteElements | header);
    ok = ok && std::fwrite(wider.data(), 1, 2 * n, out) == 2 * n;
    done += n;
  }
  if (in) std::fclose(in);
  if (out) ok = std::fclose(out) == 0 && ok;
  std::error_code ec;
  if (!ok) {
    fs::remove(wide, ec);
    fs::remove(marker, ec);
    return failed("Error writing to file: " + wide);
  }
  fs::remove(valuesPath + ".BAK", ec);
  fs::rename(valuesPath, valuesPath + ".BAK", ec);
  if (!ec) fs::rename(wide, valuesPath, ec);
  if (ec) return failed("Cannot replace " + valuesPath + ": " + ec.message());  // the marker stays
  reg.m_nElementSize = 2;
  if (!reg.OpenDetailsFile(valuesPath, 2 * count)) return failed("Cannot reopen " + valuesPath);
  fs::remove(marker, ec);
  return true;
}

uint8_t GeneratePromotionType(const std::string& name, const TGenerationOptions& options, std::string* error);
uint8_t GenerateTwoBitLevels(const std::string& name, TGlobalRegister& reg, const TGenerationOptions& options,
                             const TSuccessorRegisters& successors, int atLeast, std::string* error);

uint8_t GenerateOne(const std::string& name, const TGenerationOptions& options, std::string* error) {
  if (PromotionLetters(name)) return GeneratePromotionType(name, options, error);
  const uint64_t key = PositionTypeKeyOfName(name);
  TGlobalRegister reg(key);
  reg.m_bGeneration = 1;
  const uint64_t count = reg.GetPositionCount();
  const std::string path = reg.GetDataFileName(DataFileRaw, false, false);
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  if (fs::exists(path + ".SAVE_PENDING")) {
    platform::Ui().ShowMessage("The following file exists: " + path + ".SAVE_PENDING" +
                                   "\n\nThis indicates a failure during save.\nGeneration cannot be continued.",
                               "Information", platform::MessageKind::Info);
    *error = "Unfinished save of " + path;
    return GenerationCancelled;
  }

  TSuccessorRegisters successors;
  for (const std::string& s : SuccessorTypesNeedingData(name)) {
    std::vector<std::string> closure{s};
    std::set<std::string> seen;
    CollectSuccessors(s, &closure, &seen);
    for (const std::string& t : closure)
      if (!successors.Load(t, error)) return Fail(*error, error);
  }
  const int atLeast = 2 * successors.Longest() - 1;
  if (options.twoBitLayout || UsesTwoBitLayout(name))
    return GenerateTwoBitLevels(name, reg, options, successors, atLeast, error);
  const uint16_t maxMoves = options.maxMoves ? options.maxMoves : MaxByteLayoutMoves;
  if (maxMoves > MaxByteLayoutMoves)
    return Fail("Mate lengths up to " + std::to_string(MaxByteLayoutMoves) + " moves fit the byte layout.", error);

  std::vector<uint8_t> data(count, Undecided), skip(count, 0);
  const uint8_t header = reg.m_bHasPawns && reg.m_bPawns48 ? PrecalcHeaderPawns48 : 0;
  int level = 1;
  bool rerun = false;
  if (fs::exists(path)) {
    uint32_t done = 0;
    if (!ReadIter(path + ".iter", &done))
      return Fail("The data file " + path + " exists without its .iter file: it is left as it is.", error);
    if (FinishedDataFile(path, count)) return GenerationDone;
    std::string bytes;
    if (!platform::ReadWholeFile(path, bytes, size_t(1) << 40) || bytes.size() != count || done == 0 ||
        done >= 2u * maxMoves + 2)
      return Fail("The data file " + path + " does not hold a level of this generation.", error);
    const platform::Answer a = AskResumeLevel(done);
    if (a == platform::Answer::Cancel) return GenerationCancelled;
    std::memcpy(data.data(), bytes.data(), count);
    level = a == platform::Answer::Yes ? static_cast<int>(done) + 1 : static_cast<int>(done);
    rerun = a == platform::Answer::No;
  }

  const int lastLevel = 2 * maxMoves + 1;  // finds nothing, or the run fails
  RemoveCompressedCopies(path);  // no finished-looking file beside unfinished levels
  for (;; ++level) {
    TLevel L;
    L.reg = &reg;
    L.data = data.data();
    L.skip = skip.data();
    L.count = count;
    L.level = level;
    L.maxMoves = maxMoves;
    L.atLeast = static_cast<int16_t>(atLeast);
    L.successors = &successors;
    L.options = &options;
    L.lastProgress = -100000;
    const uint8_t r = RunLevel(&L, options.threads);
    if (r == GenerationCancelled) {
      *error = "Cancelled";
      return GenerationCancelled;
    }
    if (r == GenerationFailed) return Fail(FirstGenerationErrorText(), error);
    if (L.overflow.load())
      return FailLevel("Position type " + name + " has mates longer than " + std::to_string(maxMoves) +
                           " moves, which the byte layout cannot store: no data file was finished.",
                       level, {path, path + ".iter"}, error);
    data[0] = header;
    if (!SaveLevel(path, data.data(), count, static_cast<uint32_t>(level), error)) return Fail(*error, error);
    const bool nothingNew = L.newPositions.load() == 0;
    const bool ends = (nothingNew && level >= 2 && level > atLeast + 2 && !rerun) || level >= lastLevel;
    rerun = false;
    if (ends) break;
  }

  // Final pass: undecided White-to-move placements have no mate; the lost marks go.
  for (uint64_t i = 1; i < count; ++i) {
    const uint8_t e = data[i];
    data[i] = (e & Undecided) == Undecided ? 0 : static_cast<uint8_t>(e & Undecided);
  }
  data[0] = header;
  if (!SaveLevel(path, data.data(), count, FinishedIter, error)) return Fail(*error, error);
  fs::remove(path + ".lz4", ec);
  if (!WriteCompressedDataFile(data.data(), count, path + ".lz4"))
    platform::Ui().ShowMessage("Error compressing to " + path + ".lz4, but the main file created.", "Error",
                               platform::MessageKind::Warning);
  if (PieceCount(name) >= options.packedFromPieces) WritePackedDataFile(path, count);
  return GenerationDone;
}

struct TValuesFileCloser {
  TGlobalRegister& reg;
  ~TValuesFileCloser() {
    if (reg.m_pDetailsFile) std::fclose(reg.m_pDetailsFile);
    reg.m_pDetailsFile = nullptr;
  }
};

// The levels of the 2-bit layout: 2 bits per index in memory (saved to the data file after
// every level with its ".iter" file), White's mate lengths written to the values file as
// they are found. The end moves the bit array aside (".BIT_DATA") and the values file into
// the data file's place, which then is a plain data file of one byte per index.
uint8_t GenerateTwoBitLevels(const std::string& name, TGlobalRegister& reg, const TGenerationOptions& options,
                             const TSuccessorRegisters& successors, int atLeast, std::string* error) {
  const uint64_t count = reg.GetPositionCount();
  const std::string path = reg.GetDataFileName(DataFileRaw, false, false);
  const std::string valuesPath = reg.GetDataFileName(DataFileRaw, true, false);
  if (count % 4 != 0) return Fail("The 2-bit layout needs a position count divisible by 4: " + name, error);
  const uint64_t bytes = count / 4;
  std::vector<uint8_t> bits;
  auto allocate = [&](int attempt) {
    if (options.failAllocation && options.failAllocation(attempt)) return false;
    try {
      bits.assign(bytes, 0);
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  };
  // When the array does not fit, the loaded registers make room and it is tried once more.
  if (!allocate(0)) {
    GlobalRegisterManager()->UnloadRegisters(false, 0);
    if (!allocate(1)) return Fail("Not enough memory to allocate buffer for data generation.", error);
  }
  const uint8_t header = static_cast<uint8_t>((reg.m_bUseCombinations ? PrecalcHeaderCombinations : 0) |
                                              (reg.m_bHasPawns && reg.m_bPawns48 ? PrecalcHeaderPawns48 : 0));
  const uint16_t maxMoves =
      options.maxMoves ? std::min<uint16_t>(options.maxMoves, MaxTwoBitLayoutMoves) : MaxTwoBitLayoutMoves;
  uint8_t elementSize = 1;
  int level = 1;
  bool rerun = false;
  std::error_code ec;
  if (fs::exists(path)) {
    uint32_t done = 0;
    if (!ReadIter(path + ".iter", &done))
      return Fail("The data file " + path + " exists without its .iter file: it is left as it is.", error);
    if (FinishedDataFile(path, count)) return GenerationDone;
    std::string saved;
    if (!platform::ReadWholeFile(path, saved, size_t(1) << 40) || saved.size() != bytes || done == 0 ||
        done >= 2u * maxMoves + 2)
      return Fail("The data file " + path + " does not hold a level of this generation.", error);
    const uintmax_t valuesSize = fs::file_size(valuesPath, ec);
    if (ec || (valuesSize != count && valuesSize != 2 * count))
      return Fail("The values file " + valuesPath + " of the unfinished generation is missing or short.", error);
    elementSize = valuesSize == count ? 1 : 2;
    const platform::Answer a = AskResumeLevel(done);
    if (a == platform::Answer::Cancel) return GenerationCancelled;
    std::memcpy(bits.data(), saved.data(), bytes);
    level = a == platform::Answer::Yes ? static_cast<int>(done) + 1 : static_cast<int>(done);
    rerun = a == platform::Answer::No;
  } else {
    fs::remove(valuesPath, ec);  // values of an earlier run that never saved a level
    fs::remove(valuesPath + ".BAK", ec);
  }
  RemoveCompressedCopies(path);
  TValuesFileCloser closer{reg};
  reg.m_nElementSize = elementSize;
  if (!reg.OpenDetailsFile(valuesPath, count * elementSize))
    return Fail("Cannot create file (not enough disk space?)", error);
  const std::vector<std::string> partial{path, path + ".iter", valuesPath, valuesPath + ".BAK"};

  const int lastLevel = std::min(2 * maxMoves + 1, 32767);  // finds nothing, or the run fails
  for (;; ++level) {
    if (reg.m_nElementSize == 1 && (level + 1) / 2 > options.oneByteValuesUpTo &&
        !WidenValuesFile(reg, path, valuesPath, count, header, error))
      return Fail(*error, error);
    TLevel L;
    L.reg = &reg;
    L.bits = bits.data();
    L.count = count;
    L.level = level;
    L.maxMoves = maxMoves;
    L.atLeast = static_cast<int16_t>(atLeast);
    L.successors = &successors;
    L.options = &options;
    L.lastProgress = -100000;
    const uint8_t r = RunLevel(&L, options.threads);
    if (r == GenerationCancelled) {
      *error = "Cancelled";
      return GenerationCancelled;
    }
    if (r == GenerationFailed) return FailLevel(FirstGenerationErrorText(), level, partial, error);
    if (L.overflow.load())
      return FailLevel("Position type " + name + " has mates longer than " + std::to_string(maxMoves) +
                           " moves, which the values file cannot store: no data file was finished.",
                       level, partial, error);
    if (level == 1 && header != 0 && reg.m_nElementSize == 1 && !reg.SetBitData(0, header))
      return Fail("Error writing to file: " + valuesPath, error);
    if (!reg.FlushDetailsWrites(false) || std::fflush(reg.m_pDetailsFile) != 0)
      return Fail("Error writing to file: " + valuesPath, error);
    bits[0] = static_cast<uint8_t>((bits[0] & ~3) | (header & 3));
    if (!SaveLevel(path, bits.data(), bytes, static_cast<uint32_t>(level), error)) return Fail(*error, error);
    const bool nothingNew = L.newPositions.load() == 0;
    const bool ends = (nothingNew && level >= 2 && level > atLeast + 2 && !rerun) || level >= lastLevel;
    rerun = false;
    if (ends) break;
  }

  // The bit array goes aside and the values file takes the data file's place, inside the
  // save marker: a failure in between leaves the marker, which blocks a later run.
  if (std::fclose(reg.m_pDetailsFile) != 0) {
    reg.m_pDetailsFile = nullptr;
    return Fail("Error writing to file: " + valuesPath, error);
  }
  reg.m_pDetailsFile = nullptr;
  const std::string marker = path + ".SAVE_PENDING";
  { std::ofstream(marker).put('\0'); }
  fs::remove(path + ".BIT_DATA", ec);
  fs::rename(path, path + ".BIT_DATA", ec);
  if (!ec) fs::rename(valuesPath, path, ec);
  if (ec) return Fail("Cannot rename the files of " + path + ": " + ec.message(), error);
  const char iter[4] = {static_cast<char>(FinishedIter), 0, 0, 0};
  std::string why;
  if (!platform::WriteFileAtomically(path + ".iter", std::string_view(iter, 4), &why))
    return Fail("Error writing to file: " + path + ".iter" + (why.empty() ? "" : " (" + why + ")"), error);
  fs::remove(marker, ec);
  if (PieceCount(name) >= options.packedFromPieces) WritePackedDataFile(path, count);
  return GenerationDone;
}

// Restores the promotion letters' piece codes on every return.
struct TPromotionCodesGuard {
  ~TPromotionCodesGuard() { PieceLetterCodes[static_cast<uint8_t>('X')] = PieceLetterCodes[static_cast<uint8_t>('x')] = 0; }
};

// The data of a type with a pawn on its promotion square: the value after the best promotion
// of that pawn (White: the shortest mate; Black: no mate when any promotion escapes, else the
// longest), read from the registers of the promoted materials. No levels, no resume.
uint8_t GeneratePromotionType(const std::string& name, const TGenerationOptions& options, std::string* error) {
  const bool white = name.find('X') != std::string::npos;
  TPromotionCodesGuard guard;
  PieceLetterCodes[static_cast<uint8_t>('X')] = WP;  // a unique mark of the promotion square while decoding
  PieceLetterCodes[static_cast<uint8_t>('x')] = BP;
  TGlobalRegister reg(PositionTypeKeyOfName(name));
  reg.m_bGeneration = 1;
  const std::string path = reg.GetDataFileName(DataFileRaw, false, false);
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  if (fs::exists(path)) return Fail("File already exists: " + path, error);
  TSuccessorRegisters successors;
  for (const std::string& s : SuccessorTypesNeedingData(name))
    if (!successors.Load(s, error)) return Fail("Error loading subregister.\n" + *error, error);
  const uint64_t count = reg.GetPositionCount();
  std::vector<uint8_t> data(count, 0);
  const PieceCode pieces[4] = {KindQueen, KindRook, KindBishop, KindKnight};
  std::atomic<bool> failed{false};
  std::mutex lock;
  std::string firstError;
  const unsigned threads = std::max(1u, options.threads);
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t)
    pool.emplace_back([&, t] {
      try {
        TThreadBoard tb;
        TChessboard b;
        for (uint64_t i = 1 + t; i < count && !failed.load(std::memory_order_relaxed); i += threads) {
          if (!WaitWhilePaused(options)) return;
          *static_cast<TChessboard*>(&b) = tb.board;
          std::memset(b.m_aBoard, Empty, 64);
          if (!reg.IndexToBoardWithPawns(i, &b)) continue;
          int square = -1;
          for (int s = white ? 56 : 0; s < (white ? 64 : 8); ++s)
            if (b.m_aBoard[s] == (white ? WP : BP)) square = s;
          if (square < 0) continue;
          int best = 0;
          for (int g = 0; g < 4; ++g) {
            b.m_aBoard[square] = static_cast<PieceCode>((white ? WhiteBit : BlackBit) | pieces[g]);
            b.m_pParent = nullptr;
            b.m_LastMove = TMove{};
            b.m_shPliesLeft = b.m_shPliesAtRoot = 7;
            int f = 0;
            if (CheckPositionValid(&b, true) && b.m_nBlackCheck == NoSquare) f = successors.Moves(&b);
            if (f > MaxByteLayoutMoves) throw std::string("Mate lengths above " + std::to_string(MaxByteLayoutMoves) +
                                                          " moves do not fit the byte layout of " + name);
            if (g == 0) best = f;
            else if (white && f > 0 && (best == 0 || best > f)) best = f;
            else if (!white && best != 0 && (f == 0 || f > best)) best = f;
          }
          data[i] = static_cast<uint8_t>(best);
        }
      } catch (const std::string& text) {
        std::lock_guard<std::mutex> g(lock);
        if (firstError.empty()) firstError = text;
        failed = true;
      } catch (const std::exception& ex) {
        std::lock_guard<std::mutex> g(lock);
        if (firstError.empty()) firstError = ex.what();
        failed = true;
      }
    });
  for (auto& th : pool) th.join();
  if (failed) return Fail("An error occurred during data generation.\n" + firstError, error);
  if (options.stop && options.stop->load()) return GenerationCancelled;
  data[0] = reg.m_bHasPawns && reg.m_bPawns48 ? PrecalcHeaderPawns48 : 0;
  RemoveCompressedCopies(path);  // an older compressed file must not outlive the new data
  if (!SaveLevel(path, data.data(), count, FinishedIter, error)) return Fail(*error, error);
  if (PieceCount(name) > 5)
    WritePackedDataFile(path, count);
  else if (!WriteCompressedDataFile(data.data(), count, path + ".lz4"))
    platform::Ui().ShowMessage("Error creating compressed file " + path + ".lz4, but the main file created: " + path,
                               "Information", platform::MessageKind::Info);
  return GenerationDone;
}

}  // namespace

bool WaitWhilePaused(const TGenerationOptions& options) {
  auto stopped = [&] { return options.stop && options.stop->load(std::memory_order_relaxed); };
  while (options.pause && options.pause->load(std::memory_order_relaxed) && !stopped())
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  return !stopped();
}

std::string GenerationProgressText(const TGenerationProgress& p) {
  char text[160];
  if (static_cast<uint16_t>(p.atLeast) & 0x8000)
    std::snprintf(text, sizeof text, "Searching for #%d%s: %0.2f%%", p.moveNumber, p.blackToMove ? " (b)" : "",
                  p.percent);
  else
    std::snprintf(text, sizeof text, "Searching for #%d%s (of at least #%d) : %0.2f%%", p.moveNumber,
                  p.blackToMove ? " (b)" : "", p.atLeast, p.percent);
  return text;
}

bool UsesTwoBitLayout(const std::string& typeName) {
  return typeName.size() >= 4 || (typeName.size() == 3 && typeName.compare(0, 3, "PPp") == 0);
}

uint64_t PositionTypeKeyOfName(const std::string& typeName) {
  uint64_t v = 0;
  for (char c : typeName) {
    const char* at = c ? std::strchr(PositionTypeLetters, c) : nullptr;
    if (!at) return 0;
    v = v * 16 + static_cast<uint64_t>(at - PositionTypeLetters + 1);
  }
  return v * 2;
}

std::vector<std::string> SuccessorTypesNeedingData(const std::string& typeName) {
  std::set<std::string> out;
  const std::string name = Canonical(typeName);
  auto add = [&](std::string s) {
    s = Canonical(s);
    if (!s.empty() && !CannotMate(s)) out.insert(s);
  };
  if (PromotionLetters(name)) {
    for (char kind : std::string("QRBN")) add(Promoted(name, kind));
    return {out.begin(), out.end()};
  }
  for (size_t i = 0; i < name.size(); ++i) {
    std::string captured = name;
    captured.erase(i, 1);
    add(captured);
  }
  for (size_t i = 0; i < name.size(); ++i) {
    if (name[i] != 'P' && name[i] != 'p') continue;
    for (char to : std::string(name[i] == 'P' ? "QRBN" : "qrbn")) {
      std::string promoted = name;
      promoted[i] = to;
      add(promoted);
      // Promotion with a capture of an enemy unit.
      for (size_t j = 0; j < promoted.size(); ++j) {
        const bool enemy = name[i] == 'P' ? (promoted[j] >= 'a') : (promoted[j] < 'a');
        if (j == i || !enemy) continue;
        std::string both = promoted;
        both.erase(j, 1);
        add(both);
      }
    }
  }
  return {out.begin(), out.end()};
}

std::vector<std::string> SuccessorTypesNeedingDataRecursively(const std::string& typeName) {
  std::vector<std::string> order;
  std::set<std::string> seen;
  CollectSuccessors(Canonical(typeName), &order, &seen);
  return order;
}

std::vector<std::string> GenerationErrors() {
  std::lock_guard<std::mutex> g(g_ErrorLock);
  return g_Errors;
}

uint8_t GeneratePositionType(const std::string& typeName, const TGenerationOptions& options, std::string* error) {
  std::string dummy;
  if (!error) error = &dummy;
  error->clear();
  {
    std::lock_guard<std::mutex> g(g_ErrorLock);
    g_Errors.clear();
  }
  const std::string name = Canonical(typeName);
  if (const std::string why = ReasonOfName(name); !why.empty()) return Fail(why, error);
  if (CannotMate(name) && !PromotionLetters(name))
    return Fail("Position type " + name + " holds no mate: nothing to generate.", error);
  if (options.maxMoves > MaxTwoBitLayoutMoves)
    return Fail("Mate lengths up to " + std::to_string(MaxTwoBitLayoutMoves) + " moves fit the 2-bit layout.", error);
  TSettingsGuard settings;
  if (!AskSlowSettings()) return GenerationCancelled;
  if (!g_sPrecalcPath.empty() &&
      platform::Ui().Ask("There is an additional PrecalcPath = " + g_sPrecalcPath + "\nDo you want to continue?", "Question",
                         false, platform::Answer::Yes) != platform::Answer::Yes)
    return GenerationCancelled;
  // Without a progress callback the status line shows the progress.
  TGenerationOptions withStatus = options;
  if (!withStatus.progress)
    withStatus.progress = [](const TGenerationProgress& p) {
      platform::Ui().SetStatus(GenerationProgressText(p));
      platform::Ui().Invalidate();
    };

  std::vector<std::string> order;
  if (options.successors) {
    std::set<std::string> seen;
    CollectSuccessors(name, &order, &seen);
  }
  order.push_back(name);
  for (const std::string& t : order) {
    if (const std::string why = ReasonOfName(t); !why.empty()) return Fail(why, error);
    if (t != name && DataFinished(TGlobalRegister(PositionTypeKeyOfName(t)))) continue;
    const uint8_t r = GenerateOne(t, withStatus, error);
    if (r != GenerationDone) return r;
  }
  return GenerationDone;
}

// ---- Verification ----

namespace {

// The values of a finished data file: one- or two-byte elements (two when the header in
// element 0 says so and the size agrees), element 0 the header.
struct TStoredValues {
  std::vector<uint16_t> values;
  uint8_t elementSize = 1;
  // The most an element holds: a one-byte 255 reads as no value.
  uint16_t Largest() const { return elementSize == 1 ? MaxOneByteValueMoves : 0xFFFE; }
  // Moves to mate stored for index i; 0 for none.
  int Moves(uint64_t i) const {
    const uint16_t v = values[i];
    return elementSize == 1 && v == 255 ? 0 : v;
  }
  std::string Bytes() const {
    std::string bytes(values.size() * elementSize, '\0');
    for (size_t i = 0; i < values.size(); ++i) {
      bytes[elementSize * i] = static_cast<char>(values[i] & 0xFF);
      if (elementSize == 2) bytes[2 * i + 1] = static_cast<char>(values[i] >> 8);
    }
    return bytes;
  }
};

bool ReadStoredValues(const std::string& path, uint64_t count, TStoredValues* out) {
  std::string bytes;
  if (count == 0 || !platform::ReadWholeFile(path, bytes, size_t(1) << 41)) return false;
  if (bytes.size() == count) {
    out->elementSize = 1;
  } else if (bytes.size() == 2 * count && (static_cast<uint8_t>(bytes[0]) & PrecalcHeaderTwoByteElements)) {
    out->elementSize = 2;
  } else {
    return false;
  }
  out->values.resize(count);
  const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
  for (uint64_t i = 0; i < count; ++i)
    out->values[i] = out->elementSize == 1 ? b[i] : static_cast<uint16_t>(b[2 * i] | b[2 * i + 1] << 8);
  return true;
}

// Moves to mate of a White-to-move index recomputed from the stored values of its children's
// children; 0 for no mate or no legal placement.
class TRecompute {
 public:
  TRecompute(TGlobalRegister* reg, const TStoredValues* data, const TSuccessorRegisters* successors)
      : m_pReg(reg), m_pData(data), m_pSuccessors(successors) {}

  int Value(uint64_t i, TThreadBoard* tb) {
    TChessboard b;
    if (!SetUpIndex(*m_pReg, i, tb->board, &b, true) || b.m_nBlackCheck != NoSquare) return 0;
    int best = 0;
    TMove moves[LegalMoveCapacity];
    const int n = GenerateLegalMovesByGenerators(&b, moves);
    for (int k = 0; k < n; ++k) {
      const bool sameType = !IsPromotion(&b, moves[k]);
      const int before = UnitCount(&b);
      TChessboard* c = MakeChildByGenerators(&b, moves[k]);
      const bool childSame = sameType && UnitCount(c) == before;
      TMove replies[LegalMoveCapacity];
      const int m = GenerateLegalMovesByGenerators(c, replies);
      int worst = 0;
      if (m == 0) {
        if (c->m_nBlackCheck == NoSquare) continue;
      } else {
        bool saved = false;
        for (int j = 0; j < m && !saved; ++j) {
          const bool replySame = childSame && !IsPromotion(c, replies[j]);
          const int units = UnitCount(c);
          TChessboard* g = MakeChildByGenerators(c, replies[j]);
          int v;
          if (replySame && UnitCount(g) == units) {
            const uint64_t index = m_pReg->PositionToIndex(g);
            if (index >= m_pData->values.size()) throw std::string("Index out of range of " + m_pReg->m_sTypeName);
            v = m_pData->Moves(index);
          } else {
            v = m_pSuccessors->Moves(g);
          }
          v = TEnPassantValues(m_pSuccessors).WhiteToMove(g, v);
          if (v == 0) saved = true;
          worst = std::max(worst, v);
        }
        if (saved) continue;
      }
      if (best == 0 || worst + 1 < best) best = worst + 1;
    }
    return best;
  }

 private:
  TGlobalRegister* m_pReg;
  const TStoredValues* m_pData;
  const TSuccessorRegisters* m_pSuccessors;
};

}  // namespace

namespace {

// Values in the reading form of the register: 0 no mate, 2v - 1 a mate in v, -1 unreadable.
int ReadingForm(int moves) { return moves == 0 ? 0 : 2 * moves - 1; }

// A line of a failures file: "index,board,stored,recomputed" (the board part of the FEN of
// the index's position); a second pass reads the number before the first comma.
std::string FailureLine(const TGlobalRegister& reg, const TStoredValues& data, uint64_t i, int recomputed,
                        TThreadBoard* tb) {
  TChessboard b;
  const std::string board = SetUpIndex(reg, i, tb->board, &b, true) ? GetFen(&b, true) : std::string();
  const int stored = data.elementSize == 1 && data.values[i] == 255 ? -1 : ReadingForm(data.values[i]);
  return std::to_string(i) + "," + board + "," + std::to_string(stored) + "," + std::to_string(ReadingForm(recomputed)) +
         "\n";
}

// The repair left open until a fault with a stored 0 turns up: then the user decides.
TFixChoice AskToFix(bool storedZeroFound) {
  return storedZeroFound && platform::Ui().Ask("Error encountered. Try fix?", "Question", false, platform::Answer::No) ==
                                platform::Answer::Yes
             ? TFixChoice::Yes
             : TFixChoice::No;
}

uint8_t VerifyOrRepair(const std::string& typeName, bool partial, const std::string& failuresFile,
                       const TVerificationOptions& options, TVerificationResult* result, std::string* error) {
  std::string dummy;
  if (!error) error = &dummy;
  TVerificationResult local;
  if (!result) result = &local;
  *result = {};
  auto fail = [&](const std::string& text) -> uint8_t {
    if (options.quiet) {
      *error = text;
      return GenerationFailed;
    }
    return Fail(text, error);
  };
  const std::atomic<bool>* stop = options.stop;
  auto stopped = [stop] { return stop && stop->load(std::memory_order_relaxed); };
  TFixChoice fix = options.fix;
  const std::string name = Canonical(typeName);
  if (const std::string why = ReasonOfName(name); !why.empty()) return fail(why);
  if (PromotionLetters(name)) return fail("Promotion types are not verified: their values are read, not computed");
  TGlobalRegister reg(PositionTypeKeyOfName(name));
  const std::string path = reg.GetDataFileName(DataFileRaw, false, false);
  const uint64_t count = reg.GetPositionCount();
  TStoredValues data;
  // A partially generated file: the byte layout's levels so far (bits 0-6 the moves, 127
  // undecided; bit 7 a mark of the generation). Its mates up to the longest stored are all
  // there; a 0 with a longer recomputed mate is no fault. It is never repaired.
  uint16_t limit = 0;
  if (partial) {
    uint32_t done = 0;
    if (!fs::exists(path) || !ReadIter(path + ".iter", &done) || done == FinishedIter)
      return fail("No partially generated data file " + path);
    if (!ReadStoredValues(path, count, &data) || data.elementSize != 1)
      return fail("The partially generated file " + path + " is not in the byte layout of " + name);
    for (uint64_t i = 1; i < count; ++i) {
      const uint16_t e = data.values[i] & Undecided;
      data.values[i] = e == Undecided ? 0 : e;
      limit = std::max(limit, data.values[i]);
    }
    fix = TFixChoice::No;
    result->longestStored = limit;
  } else {
    if (!DataFinished(reg)) return fail("No finished data file " + path);
    if (!ReadStoredValues(path, count, &data))
      return fail("The data file " + path + " does not have one value per position of " + name);
  }
  if (reg.m_bHasPawns) reg.m_bPawns48 = (data.values[0] & PrecalcHeaderPawns48) ? 1 : 0;
  TSuccessorRegisters successors;
  {
    std::vector<std::string> order;
    std::set<std::string> seen;
    CollectSuccessors(name, &order, &seen);
    for (const std::string& t : order)
      if (!successors.Load(t, error)) return fail(*error);
  }
  TRecompute recompute(&reg, &data, &successors);

  // First pass over every index.
  const unsigned threads = std::max(1u, options.threads);
  if (!options.secondPass) {
    std::vector<std::vector<std::pair<uint64_t, int>>> faults(threads);
    std::vector<std::string> errors(threads);
    std::atomic<uint64_t> processed{0}, faultCount{0}, fixableCount{0};
    std::mutex progressLock;
    const uint64_t step = std::max<uint64_t>(1, options.progressStep);
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
      pool.emplace_back([&, t] {
        try {
          TThreadBoard tb;
          for (uint64_t i = 1 + t; i < count; i += threads) {
            while (options.pause && options.pause->load(std::memory_order_relaxed) && !stopped())
              std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (stopped()) return;
            const int v = recompute.Value(i, &tb);
            const int stored = data.values[i];
            if (v != stored && !(limit && stored == 0 && v >= limit)) {
              faults[t].emplace_back(i, v);
              faultCount.fetch_add(1, std::memory_order_relaxed);
              if (IsFixableFault(stored, v)) fixableCount.fetch_add(1, std::memory_order_relaxed);
            }
            if (const uint64_t n = processed.fetch_add(1, std::memory_order_relaxed) + 1; n % step == 0 && options.progress) {
              std::lock_guard<std::mutex> g(progressLock);
              options.progress({n, count - 1, faultCount.load(), fixableCount.load()});
            }
          }
        } catch (const std::string& text) {
          errors[t] = text;
        } catch (const std::exception& ex) {
          errors[t] = ex.what();
        }
      });
    for (auto& th : pool) th.join();
    for (const auto& e : errors)
      if (!e.empty()) return fail("An error occurred during verification.\n" + e);
    if (stopped()) {
      *error = "Cancelled";
      return GenerationCancelled;  // nothing written
    }
    std::vector<std::pair<uint64_t, int>> all;
    for (const auto& f : faults) all.insert(all.end(), f.begin(), f.end());
    std::sort(all.begin(), all.end());
    result->checked = count - 1;
    result->faults = all.size();
    result->fixable = fixableCount.load();
    if (all.empty()) return GenerationDone;  // correct data writes no failures file
    {
      std::string text;
      TThreadBoard tb;
      for (const auto& [i, v] : all) text += FailureLine(reg, data, i, v, &tb);
      // Appended: the lines of earlier runs stay (a second pass rechecks them before use).
      std::ofstream out(failuresFile, std::ios::binary | std::ios::app);
      out << text;
      out.flush();
      if (!out) return fail("Cannot write " + failuresFile);
    }
    if (fix == TFixChoice::Ask) {
      bool storedZero = false;
      for (const auto& f : all) storedZero = storedZero || data.values[f.first] == 0;
      fix = AskToFix(storedZero);
    }
    if (fix != TFixChoice::Yes || result->fixable == 0) return GenerationDone;
  }

  // Second pass: the indexes listed in the failures file, each checked before use; only the
  // fixable faults are repaired.
  std::string listed;
  if (!platform::ReadWholeFile(failuresFile, listed)) return fail("Cannot read " + failuresFile);
  std::vector<uint64_t> indexes;
  std::istringstream lines(listed);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line == "\r") continue;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(line.c_str(), &end, 10);
    if (end == line.c_str() || (*end && *end != '\r' && *end != ',') || line[0] == '-' || v == 0 || v >= count) {
      ++result->badFailureLines;
      continue;
    }
    indexes.push_back(v);
  }
  std::sort(indexes.begin(), indexes.end());
  indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
  const std::string second = SecondPassFailuresFile(failuresFile);
  try {
    TThreadBoard tb;
    if (options.secondPass) {
      result->checked = indexes.size();
      bool storedZero = false;
      for (uint64_t i : indexes)
        if (const int v = recompute.Value(i, &tb); v != data.values[i]) {
          ++result->faults;
          if (IsFixableFault(data.values[i], v)) ++result->fixable;
          storedZero = storedZero || data.values[i] == 0;
        }
      if (fix == TFixChoice::Ask) fix = AskToFix(storedZero);
    }
    std::set<uint64_t> changedAny;
    for (int round = 0; fix == TFixChoice::Yes && round < 256 && !stopped(); ++round) {
      bool changed = false;
      for (uint64_t i : indexes) {
        if (stopped()) break;
        const int v = recompute.Value(i, &tb);
        if (v != data.values[i] && IsFixableFault(data.values[i], v)) {
          if (v > data.Largest())
            throw std::string("A mate of " + std::to_string(v) + " moves does not fit the elements of " + path);
          data.values[i] = static_cast<uint16_t>(v);
          changed = true;
          changedAny.insert(i);
        }
      }
      if (!changed) break;
    }
    result->fixed = changedAny.size();
    // A second pass lists what still differs in its own failures file (a first pass has listed
    // every fault already).
    if (options.secondPass) {
      std::string remaining;
      for (uint64_t i : indexes)
        if (const int v = recompute.Value(i, &tb); v != data.values[i]) remaining += FailureLine(reg, data, i, v, &tb);
      if (!platform::WriteFileAtomically(second, remaining, error)) return fail("Cannot write " + second);
    }
  } catch (const std::string& text) {
    return fail("An error occurred during verification.\n" + text);
  } catch (const std::exception& ex) {
    return fail(std::string("An error occurred during verification.\n") + ex.what());
  }
  if (result->fixed == 0) return stopped() ? GenerationCancelled : GenerationDone;  // the data file as it was
  // The compressed copies would still hold the old values: they go, and those there were
  // (the one-byte file's ".lz4" always) are written again from the repaired file.
  const bool lz4 = data.elementSize == 1 || fs::exists(path + ".lz4");
  const bool packed = fs::exists(PackedDataFileName(path));
  RemoveCompressedCopies(path);
  const std::string bytes = data.Bytes();
  if (!SaveLevel(path, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), FinishedIter, error))
    return fail(*error);
  if (lz4) WriteCompressedDataFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), path + ".lz4");
  if (packed) WritePackedDataFile(path, count);
  return stopped() ? GenerationCancelled : GenerationDone;
}

}  // namespace

std::string SecondPassFailuresFile(const std::string& failuresFile) {
  const size_t dot = failuresFile.rfind(".txt");
  return dot != std::string::npos && dot + 4 == failuresFile.size() ? failuresFile.substr(0, dot) + "_pass2.txt"
                                                                    : failuresFile + "_pass2";
}

bool HasFinishedDataFile(const std::string& typeName) {
  const std::string name = Canonical(typeName);
  return ValidName(name) && DataFinished(TGlobalRegister(PositionTypeKeyOfName(name)));
}

uint8_t VerifyPositionTypeWith(const std::string& typeName, const std::string& failuresFile,
                               const TVerificationOptions& options, TVerificationResult* result, std::string* error) {
  return VerifyOrRepair(typeName, options.partial, failuresFile, options, result, error);
}

uint8_t VerifyPositionType(const std::string& typeName, unsigned threads, bool fix, const std::string& failuresFile,
                           TVerificationResult* result, std::string* error, const std::atomic<bool>* stop) {
  TVerificationOptions o;
  o.threads = threads;
  o.fix = fix ? TFixChoice::Yes : TFixChoice::No;
  o.stop = stop;
  return VerifyOrRepair(typeName, false, failuresFile, o, result, error);
}

uint8_t VerifyPartiallyGeneratedType(const std::string& typeName, unsigned threads, const std::string& failuresFile,
                                     TVerificationResult* result, std::string* error, const std::atomic<bool>* stop) {
  TVerificationOptions o;
  o.threads = threads;
  o.stop = stop;
  return VerifyOrRepair(typeName, true, failuresFile, o, result, error);
}

uint8_t RepairPositionType(const std::string& typeName, const std::string& failuresFile, TVerificationResult* result,
                           std::string* error) {
  TVerificationOptions o;
  o.fix = TFixChoice::Yes;
  o.secondPass = true;
  return VerifyOrRepair(typeName, false, failuresFile, o, result, error);
}

namespace {

char NextTypeLetter(char c, bool withPawns) {
  switch (c) {
    case 'Q': return 'R';
    case 'R': return 'B';
    case 'B': return 'N';
    case 'N': return withPawns ? 'P' : 'q';
    case 'P': return 'q';
    case 'q': return 'r';
    case 'r': return 'b';
    case 'b': return 'n';
    case 'n': return withPawns ? 'p' : 0;
    default: return 0;
  }
}

}  // namespace

bool NextPositionTypeName(std::string* name, bool withPawns) {
  for (size_t k = name->size(); k-- > 0;) {
    const char next = NextTypeLetter((*name)[k], withPawns);
    if (!next) continue;  // carry to the letter before
    if (k == 0 && !(next >= 'A' && next <= 'Z')) return false;
    for (size_t j = k; j < name->size(); ++j) (*name)[j] = next;
    return true;
  }
  return false;
}

bool IsPositionTypeWithoutData(const std::string& name) {
  static const std::set<std::string> listed{"B",  "N",  "NN", "Nq", "Nr",  "Nb",  "Nn",  "Bq",
                                            "Br", "Bb", "Bn", "Bp", "NNq", "NNr", "Bqp", "Brp"};
  if (listed.count(name)) return true;
  return name.size() == 3 && (name[0] == 'N' || name[0] == 'B') && std::strchr("qrbn", name[1]) != nullptr;
}

TPositionTypeSurvey SurveyPositionTypes(int pieces, bool withPawns) {
  TPositionTypeSurvey survey;
  if (pieces < 3 || pieces > 7) return survey;
  std::string name(static_cast<size_t>(pieces - 2), 'Q');
  do {
    if (withPawns && name.find_first_of("Pp") == std::string::npos) continue;
    if (IsPositionTypeWithoutData(name)) continue;
    const TGlobalRegister reg(PositionTypeKeyOfName(name));
    bool present = false;
    // A raw file counts unless its ".iter" tells of a generation in progress.
    for (const int form : {DataFileRaw, DataFileLz4, DataFilePackedLzw, DataFilePackedLz4})
      for (const bool extra : {false, true})
        if (const std::string path = reg.GetDataFileName(form, false, extra); !path.empty() && fs::exists(path))
          present = present || form != DataFileRaw || !fs::exists(path + ".iter") ||
                    FinishedDataFile(path, reg.GetPositionCount());
    if (!present) survey.missing.push_back(name);
    else if (DataFinished(reg)) survey.verifiable.push_back(name);
  } while (NextPositionTypeName(&name, withPawns));
  return survey;
}
