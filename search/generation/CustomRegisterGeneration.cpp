#include "search/generation/CustomRegisterGeneration.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "board/HeuristicBits.h"
#include "board/Perft.h"
#include "board/Validation.h"
#include "platform/AtomicFile.h"
#include "platform/Platform.h"
#include "platform/UiHook.h"
#include "problems/Problem.h"
#include "problems/WorkArea.h"
#include "registers/GlobalRegister.h"
#include "registers/PositionType.h"
#include "search/PositionTests.h"
#include "search/generation/GenerationBoard.h"
#include "search/predicates/Mobility.h"

namespace fs = std::filesystem;

namespace {

constexpr uint8_t NotDecided = 255;
constexpr uint16_t LongestStored = 254;
constexpr int SetUpPlies = 41;  // odd: White to move

uint8_t Fail(const std::string& text, std::string* error) {
  if (error) *error = text;
  platform::Ui().ShowMessage(text, "An error occurred during data generation", platform::MessageKind::Error);
  return GenerationFailed;
}

// The value of g in the register found for it (a plain type, or another custom register).
int Register(TChessboard* g, const std::string& ownName, int* longest) {
  TGlobalRegisterManager* manager = GlobalRegisterManager();
  TGlobalRegister* reg = FindAnyPlyGlobalRegisterForPosition(manager, g);
  if (!reg) return 0;
  struct TRelease {
    TGlobalRegisterManager* m;
    TGlobalRegister* r;
    ~TRelease() { ReleaseRegisterUse(m, r, false); }
  } release{manager, reg};
  if (reg->m_sTypeName == ownName) return 0;  // never this register's own unfinished file
  const uint16_t v = reg->IsMate(g);
  if (v == 0 || v == GlobalRegisterNoValue) return 0;
  const int moves = (v + 1) / 2;
  *longest = std::max(*longest, moves);
  return moves;
}

// The placements of one custom register and the passes over them.
class TCustomPasses {
 public:
  TCustomPasses(TGlobalRegister* reg, const TChessboard& start, const TSquareList& fixed, std::vector<uint8_t>* data)
      : m_Reg(*reg), m_Data(*data) {
    for (int s = 0; s < 64; ++s) m_bFixed[s] = IsSquareInList(&fixed, static_cast<uint8_t>(s));
    std::memcpy(m_aStartBoard, start.m_aBoard, 64);
    std::memcpy(m_aStartCounts, start.m_aCounts, sizeof m_aStartCounts);
  }

  // The White-to-move position of index i; false when it stands for no legal placement
  // (two units on one square, a free unit on a fixed square, Black in check).
  bool SetUp(uint64_t i, TChessboard* b) {
    *b = m_Thread.board;
    std::memset(b->m_aBoard, Empty, 64);
    if (!m_Reg.IndexToBoard(i, b)) return false;
    b->m_pParent = nullptr;
    b->m_LastMove = TMove{};
    // Board-stack room for the white move, the reply, en-passant captures and the
    // two-move rule after them.
    b->m_shPliesLeft = b->m_shPliesAtRoot = SetUpPlies;
    if (!CheckPositionValid(b, true) || b->m_nBlackCheck != NoSquare) return false;
    return m_Reg.GetCustomIndex(b) == i;
  }

  // Whether a White-to-move position reached by a black reply is a placement of this
  // register (same material, every fixed unit on its square).
  bool InPlacements(const TChessboard* g) const {
    if (std::memcmp(g->m_aCounts, m_aStartCounts, sizeof m_aStartCounts) != 0) return false;
    for (int s = 0; s < 64; ++s)
      if (m_bFixed[s] && g->m_aBoard[s] != m_aStartBoard[s]) return false;
    return true;
  }

  // The stored moves of a placement; 0 when not stored.
  int StoredMoves(const TChessboard* g) {
    const uint64_t index = m_Reg.GetCustomIndex(g);
    if (index >= m_Data.size()) return 0;
    const uint8_t v = m_Data[index];
    return v == NotDecided ? 0 : v;
  }

  // The longest mate read from other registers (moves): the passes go on at least that far.
  int LongestElsewhere() const { return m_nLongestElsewhere; }

  // White, to move in p, mates within moves: a move of a free unit onto a free square
  // after which Black is mated, or every reply leads to a stored mate of at most moves - 1.
  bool WhiteMates(TChessboard* p, int moves) {
    TMove list[LegalMoveCapacity];
    const int n = GenerateLegalMovesByGenerators(p, list);
    for (int k = 0; k < n; ++k) {
      if (m_bFixed[list[k].from] || m_bFixed[list[k].to]) continue;
      TChessboard* c = MakeChildByGenerators(p, list[k]);
      if (moves == 1 && c->m_nBlackCheck == NoSquare) continue;
      if (BlackLoses(c, moves - 1)) return true;
    }
    return false;
  }

  bool BlackLoses(TChessboard* c, int movesLeft) {
    TMove replies[LegalMoveCapacity];
    const int n = GenerateLegalMovesByGenerators(c, replies);
    if (n == 0) return c->m_nBlackCheck != NoSquare;
    if (movesLeft <= 0) return false;
    for (int k = 0; k < n; ++k) {
      TChessboard* g = MakeChildByGenerators(c, replies[k]);
      const int v = InPlacements(g) ? StoredMoves(g) : CustomMovesOutsidePlacements(g, movesLeft, m_Reg.m_sTypeName, &m_nLongestElsewhere);
      if ((v == 0 || v > movesLeft) && !EnPassantMates(g, movesLeft)) return false;
    }
    return true;
  }

  // The values read for g know no en-passant right: after a black double step beside a white
  // pawn, White's capture (a legal move, whichever pawn makes it) mates within moves when
  // Black is then lost within moves - 1.
  bool EnPassantMates(TChessboard* g, int moves) {
    if (!FollowsBlackDoubleStepBesideWhitePawn(g)) return false;
    TMove list[LegalMoveCapacity];
    const int n = GenerateLegalMovesByGenerators(g, list);
    for (int k = 0; k < n; ++k)
      if (IsEnPassantCapture(g, list[k]) && BlackLoses(MakeChildByGenerators(g, list[k]), moves - 1)) return true;
    return false;
  }

 private:
  int m_nLongestElsewhere = 0;
  TGlobalRegister& m_Reg;
  std::vector<uint8_t>& m_Data;
  TThreadBoard m_Thread;
  bool m_bFixed[64] = {};
  uint8_t m_aStartBoard[64] = {};
  uint8_t m_aStartCounts[sizeof(TChessboard::m_aCounts)] = {};
};

bool Save(const std::string& path, const std::vector<uint8_t>& data, std::string* error) {
  std::string why;
  if (platform::WriteFileAtomically(path, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()), &why))
    return true;
  Fail("Error opening file " + path + (why.empty() ? "" : " (" + why + ")"), error);
  return false;
}

}  // namespace

int CustomMovesOutsidePlacements(TChessboard* g, int movesLeft, const std::string& ownName, int* longest) {
  const uint8_t* c = g->m_aCounts;
  const int wq = c[CntWhiteQueens], wr = c[CntWhiteRooks], wb = c[CntWhiteBishops], wn = c[CntWhiteKnights],
            wp = c[CntWhitePawns];
  const int bq = c[CntBlackQueens], br = c[CntBlackRooks], bb = c[CntBlackBishops], bn = c[CntBlackKnights],
            bp = c[CntBlackPawns];
  const int W = wq + wr + wb + wn + wp, B = bq + br + bb + bn + bp, T = W + B + 2;
  const bool heavy = wq + wr + wp > 0;
  auto mateInOne = [&] { return MatesInOneByGenerators(g) ? 1 : 0; };
  auto twoMoves = [&] { return movesLeft < 2 ? mateInOne() : MatesInOneByGenerators(g) ? 1 : MatesInTwoByGenerators(g) ? 2 : 0; };
  if (T == 2 || (T == 3 && !heavy)) return 0;
  if (T == 4) {
    if (wn == 2) return mateInOne();
    if (B > 0 && !heavy) return (wn == 1 && bp == 1) ? Register(g, ownName, longest) : mateInOne();
    return Register(g, ownName, longest);
  }
  if (T == 5 && W == 1) {
    if (heavy) return Register(g, ownName, longest);
    if (bp == 0) {
      const int f = g->m_nBlackKingFile, r = g->m_nBlackKingRank;
      return (f == 0 || f == 7 || r == 0 || r == 7) ? mateInOne() : 0;
    }
    if (wn == 1 || (br == 0 && bq == 0)) return Register(g, ownName, longest);
    return twoMoves();
  }
  if (T == 5 && W == 2 && wn == 2) {
    if (bq > 0) return mateInOne();
    if (br == 0) return Register(g, ownName, longest);
    return twoMoves();
  }
  return Register(g, ownName, longest);
}

uint8_t GenerateCustomRegister(const TChessboard& start, const TSquareList& fixedSquares,
                               const TGenerationOptions& options, std::string* error, TCustomGenerationResult* result) {
  TSquareList keyPawns{};
  const uint64_t key = GetCustomRegisterKey(&start, &fixedSquares, &keyPawns);
  if (key == 0) return Fail("A custom register holds at most seven free units", error);
  const std::set<uint8_t> fixedSet(fixedSquares.m_aSquares, fixedSquares.m_aSquares + fixedSquares.m_nCount);
  TGlobalRegister reg(key, &start, fixedSet);
  const uint64_t count = reg.GetPositionCount();
  if (count > platform::PhysicalMemoryBytes() / 2)
    return Fail("Not enough memory for the " + std::to_string(count) + " placements of " + reg.m_sTypeName, error);
  const std::string path = reg.GetDataFileName(DataFileRaw, false, false);
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);

  std::vector<uint8_t> data;
  try {
    data.assign(count, NotDecided);
  } catch (const std::bad_alloc&) {
    return Fail("Not enough memory for the " + std::to_string(count) + " placements of " + reg.m_sTypeName, error);
  }
  int moves = 1;
  if (fs::exists(path)) {
    std::string bytes;
    if (!platform::ReadWholeFile(path, bytes, size_t(1) << 40) || bytes.size() != count)
      return Fail("The data file " + path + " does not hold the placements of " + reg.m_sTypeName +
                      ": it is left as it is.",
                  error);
    std::memcpy(data.data(), bytes.data(), count);
    int h = 0;
    for (uint8_t v : data)
      if (v != NotDecided) h = std::max<int>(h, v);
    const auto a = platform::Ui().Ask("The file already exists and contains up to #" + std::to_string(h) +
                                          ".\nTo continue filling in the data from the next level, select 'Yes' or to "
                                          "fill in the contents from the current #n select 'No'.",
                                      "Question", true, platform::Answer::Yes);
    if (a == platform::Answer::Cancel) return GenerationCancelled;
    moves = std::max(1, a == platform::Answer::Yes ? h + 1 : h);
  }
  fs::remove(path + ".lz4", ec);  // no finished-looking copy beside unfinished passes

  TCustomPasses passes(&reg, start, fixedSquares, &data);
  TChessboard b;
  try {
    for (;; ++moves) {
      uint64_t decided = 0;
      bool allDecided = true;
      for (uint64_t i = 0; i < count; ++i) {
        if ((i & 1023) == 0 && !WaitWhilePaused(options)) return GenerationCancelled;
        if (data[i] != NotDecided) continue;
        if (!passes.SetUp(i, &b)) {
          data[i] = 0;
          continue;
        }
        if (moves <= LongestStored && passes.WhiteMates(&b, moves)) {
          data[i] = static_cast<uint8_t>(moves);
          ++decided;
        } else {
          allDecided = false;
        }
      }
      if (options.progress) {
        TGenerationProgress p;
        p.moveNumber = static_cast<uint16_t>(moves);
        p.percent = 100;
        options.progress(p);
      }
      // Values of a pass rest on the passes before it and on the values read from other
      // registers: past the longest of those, a pass that finds nothing leaves nothing for
      // any later one.
      const bool last =
          allDecided || (decided == 0 && moves > passes.LongestElsewhere()) || moves >= LongestStored;
      if (last)
        for (uint8_t& v : data)
          if (v == NotDecided) v = 0;
      if (!Save(path, data, error)) return GenerationFailed;
      if (last) break;
    }
  } catch (const std::string& text) {
    return Fail(text, error);  // the file keeps the last finished pass
  } catch (const std::exception& e) {
    return Fail(e.what(), error);
  }
  if (!WriteCompressedDataFile(data.data(), data.size(), path + ".lz4"))
    platform::Ui().ShowMessage("Error compressing to " + path + ".lz4, but the main file created: " + path,
                               "Information", platform::MessageKind::Info);
  if (result) {
    result->positions = count;
    result->mates = 0;
    result->longest = 0;
    for (uint8_t v : data)
      if (v != 0) {
        ++result->mates;
        result->longest = std::max<uint16_t>(result->longest, v);
      }
  }
  return GenerationDone;
}

uint8_t GenerateCustomRegisterOfFen(const std::string& fen, const TGenerationOptions& options, std::string* error,
                                    TCustomGenerationResult* result, std::string* name) {
  InstallCustomRegisterKeyRuleOfSearch();
  std::unique_ptr<TThreadBoard> tb;
  try {
    tb = std::make_unique<TThreadBoard>(fen, 41);
  } catch (const std::string& text) {
    return Fail(text, error);
  } catch (const std::exception& e) {
    return Fail("Cannot read " + fen + ": " + e.what(), error);
  }
  TChessboard& board = tb->board;
  TSquareList fixed{}, keyPawns{};
  if (GetRegisterKeyAnyPly(&board, &fixed, &keyPawns) == 0 || fixed.m_nCount == 0)
    return Fail("No custom register applies to " + fen, error);
  if (name) *name = GetCustomRegisterName(&board, &fixed, true);
  return GenerateCustomRegister(board, fixed, options, error, result);
}

// ---- The search's rule for custom keys ----

namespace {

int BlackFigures(const TChessboard* p) {
  const uint8_t* c = p->m_aCounts;
  return c[CntBlackQueens] + c[CntBlackRooks] + c[CntBlackBishops] + c[CntBlackKnights];
}

const TCustomRegisterKeyRule kSearchRule{&QualifiesForCustomRegister};

}  // namespace

bool QualifiesForCustomRegister(TChessboard* p, bool anyPly) {
  const TSolverWorkArea* wa = p->m_pWorkArea;
  if ((p->m_pProblem && p->m_pProblem->m_bSearchBelowStart && (p->m_nHeur & SH_SINGLEQUEENMATE)) ||
      (wa && wa->m_nSingleQueenMateVariant < 128))
    return true;
  if (!anyPly && p->m_shPliesLeft != p->m_shPliesAtRoot) return false;
  if ((!anyPly && p->m_shPliesLeft <= 7) || BlackFigures(p) < 2 || p->m_aCounts[CntWhiteQueens] != 1) return false;
  return AreBothSidesBlockedWithoutQueen(p, false) || AreBothSidesBlockedWithoutQueen(p, true);
}

void InstallCustomRegisterKeyRuleOfSearch() { InstallCustomRegisterKeyRule(&kSearchRule); }
