#include "solving/SolutionText.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <unordered_map>

#include "board/Evasions.h"
#include "board/Legality.h"
#include "board/MoveGen.h"
#include "platform/UiHook.h"
#include "problems/Fen.h"
#include "problems/Problem.h"
#include "problems/WorkArea.h"
#include "search/PlainSearch.h"
#include "search/moves/MakeMove.h"
#include "search/moves/MateInOne.h"
#include "solving/ResultTexts.h"
#include "solving/RunningProblems.h"

std::atomic<uint8_t> g_nPrepareSolutionDescription{2};

constexpr int TruncationMarkAttempts = 10000;

namespace {

std::atomic<uint64_t> g_nTextLimitMb{1};
std::atomic<uint64_t> g_nTextLimitBytes{0};

bool StopRequested(const TChessProblem* problem) {
  return problem && const_cast<TChessProblem*>(problem)->m_SolveControlState.State() == ControlStopRequested;
}

// White's move on a copy of p in its child slot, by the rules alone; null when illegal.
TChessboard* WhiteChild(TChessboard* p, const TMove& move) {
  TChessboard* child = CopyToChildSlot(p);
  child->m_nHeur = 0;
  child->m_nHeurParams = 0;
  TMove m = move;
  return MakeWhiteMoveRulesOnly(child, &m) ? child : nullptr;
}

TChessboard* BlackChild(TChessboard* p, const TMove& move) {
  TChessboard* child = CopyToChildSlot(p);
  TMove m = move;
  return MakeBlackMove(child, &m, 0) == BlackMoveRefused ? nullptr : child;
}

// Black to move: every legal reply leaves a mate within plies - 1 plies; no reply at all is
// a win only when Black is mated.
bool BlackLosesWithin(TChessboard* position, int plies) {
  TMove replies[MaxMoves];
  const uint8_t n = GenerateBlackReplies(position, replies);
  bool any = false;
  for (uint8_t i = 0; i < n; ++i) {
    TChessboard* after = BlackChild(position, replies[i]);
    if (!after) continue;
    any = true;
    if (plies < 2 || !WhiteMatesWithin(after, plies - 1)) return false;
  }
  return any || position->m_nBlackCheck != NoSquare;
}

// Moves that mate at once, in generation order.
std::vector<TMove> MatesInOne(TChessboard* position) {
  std::vector<TMove> mates;
  TMove moves[MaxMoves];
  const uint8_t n = GenerateWhiteMovesOrEvasions(position, moves);
  for (uint8_t i = 0; i < n; ++i) {
    TChessboard* child = WhiteChild(position, moves[i]);
    if (child && child->m_nBlackCheck != NoSquare && !CanBlackEscapeCheck(child)) mates.push_back(moves[i]);
  }
  return mates;
}

std::vector<TMove> LegalWhiteMoves(TChessboard* position) {
  std::vector<TMove> legal;
  TMove moves[MaxMoves];
  const uint8_t n = GenerateWhiteMovesOrEvasions(position, moves);
  for (uint8_t i = 0; i < n; ++i)
    if (WhiteChild(position, moves[i])) legal.push_back(moves[i]);
  return legal;
}

int MoveNumber(const TChessboard* p) { return (int(p->m_shPliesAtRoot) - int(p->m_shPliesLeft)) / 2 + 1; }
std::string Tabs(int n) { return n > 0 ? std::string(size_t(n), '\t') : std::string(); }
std::string WhiteEntry(int n, const std::string& move) { return " " + std::to_string(n) + ". " + move; }
std::string WhiteBreak(int n) { return "\n" + Tabs(2 * n - 3); }
std::string BlackBreak(int n) { return "\n" + Tabs(2 * n - 2); }
std::string ExactMark(int k) { return " (#" + std::to_string(k) + ")"; }

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

class TSolutionWalk {
 public:
  TSolutionWalk(TChessProblem* problem, std::string& text)
      : m_pProblem(problem),
        m_Text(text),
        m_nLimit(g_nTextLimitBytes.load() ? g_nTextLimitBytes.load() : std::max<uint64_t>(1, g_nTextLimitMb.load()) << 20) {}

  // Result codes: 0 withdraw the calling white move, 1 printed, 2 printed ending in a short mate.
  int PrintTree(TChessboard* p) {
    if (StopRequested(m_pProblem)) {
      if (!EndsWith(m_Text, " stopped")) m_Text += " stopped";
      return 1;
    }
    if (m_Text.size() >= m_nLimit) {
      m_Text += " max.file size exceeded";
      return 1;
    }
    return (p->m_shPliesLeft & 1) ? WhiteNode(p) : BlackNode(p);
  }

  void SetLine(std::vector<TMove> line) { m_Line = std::move(line); }

 private:
  int Played(const TChessboard* p) const { return int(p->m_shPliesAtRoot) - int(p->m_shPliesLeft); }
  void CutLine(const TChessboard* p) {
    const size_t played = size_t(std::max(0, Played(p)));
    if (m_Line.size() > played) m_Line.resize(played);
  }

  // M mates within depth code f (in f + 1 moves); printed with an exact mark when that is
  // shorter than the node allows, else with its subtree.
  int PrintMateWithinDepth(TChessboard* p, const TMove& move, int f, int* count) {
    struct TNesting {
      uint8_t& n;
      explicit TNesting(uint8_t& v) : n(v) { ++n; }
      ~TNesting() { --n; }
    } nesting(m_nNesting);
    TChessboard* child = WhiteChild(p, move);
    if (!child || f < 1 || f > 7) return 0;
    if (!BlackLosesWithin(child, 2 * f)) return 0;
    const int n = MoveNumber(p);
    if (*count > 0) m_Text += WhiteBreak(n);
    m_Text += WhiteEntry(n, SolutionMoveText(p, move));
    ++*count;
    const int k = f + 1;
    if (2 * k - 1 < int(p->m_shPliesLeft)) {
      m_Text += ExactMark(k);
      return 2;
    }
    CutLine(p);
    m_Line.push_back(move);
    PrintTree(child);
    return 1;
  }

  int WhiteNode(TChessboard* p) {
    const int L = p->m_shPliesLeft;
    const int n = MoveNumber(p);
    if (L == 1) {
      for (const TMove& m : MatesInOne(p)) m_Text += WhiteEntry(n, SolutionMoveText(p, m)) + "x";
      return 1;
    }
    const std::vector<TMove> mates = MatesInOne(p);
    if (!mates.empty()) {
      m_Text += " #1 e.g. " + SolutionMoveText(p, mates[0]) + "x";
      return 1;
    }
    const std::vector<TMove> candidates = LegalWhiteMoves(p);
    if (L >= 5) {
      for (const TMove& m : candidates) {
        TChessboard* child = WhiteChild(p, m);
        if (child && BlackLosesWithin(child, 2)) {
          m_Text += " #2 e.g. " + SolutionMoveText(p, m);
          return 1;
        }
      }
    }
    int r = 0, c = 0;
    // Quick sweep: the moves that mate at the node's own length.
    for (int f = L == 3 ? 1 : 2; f <= 2 && c == 0; ++f) {
      int last = 0;
      for (const TMove& m : candidates) {
        last = PrintMateWithinDepth(p, m, f, &c);
        if (last > 1) return last;
        r = std::max(r, last);
      }
      if (c > 0) return std::max(r, 1);
    }
    // A position printed before on another line.
    TBoardBytes board;
    std::copy(p->m_aBoard, p->m_aBoard + 64, board.begin());
    auto printed = m_Printed.find(board);
    CutLine(p);
    if (printed != m_Printed.end() && printed->second.size() + 1 < m_Line.size() + 1) {
      const std::vector<TMove>& stored = printed->second;
      size_t i = 0;
      while (i < stored.size() && i < m_Line.size() && SameMove(stored[i], m_Line[i])) ++i;
      if (i < stored.size() && !stored.empty()) {
        m_Text += " the same pos.as after";
        const TChessboard* ancestor = p;
        while (ancestor && int(ancestor->m_shPliesLeft) != int(p->m_shPliesAtRoot) - int(i)) ancestor = ancestor->m_pParent;
        TChessboard replay = ancestor ? *ancestor : *p;
        for (size_t j = i; j < stored.size(); ++j) {
          m_Text += " ";
          if (j % 2 == 0) m_Text += std::to_string(j / 2 + 1) + ". ";
          m_Text += SolutionMoveText(&replay, stored[j]);
          ReplayMove(&replay, stored[j]);
        }
      } else {
        m_Text += " already logged.\n";
      }
      return 1;
    }
    // Main sweep: every move that mates within the node's plies.
    const int u = std::min(L / 2 + 1, 6);
    for (const TMove& m : candidates) {
      if (StopRequested(m_pProblem)) break;
      TChessboard* child = WhiteChild(p, m);
      if (!child || !BlackLosesWithin(child, L - 1)) continue;
      bool found = false;
      int shortResult = 0;
      if (m_nNesting == 0 && u >= 3) {
        for (int f = 3; f <= u && shortResult <= 1; ++f) {
          const int got = PrintMateWithinDepth(p, m, f, &c);
          if (got > 0) {
            found = true;
            shortResult = std::max(shortResult, got);
            r = std::max(r, got);
          }
        }
        if (found && shortResult < 2) continue;
        if (found) continue;
      }
      const size_t mark = m_Text.size();
      if (c > 0) {
        if (L > 13) continue;
        m_Text += WhiteBreak(n);
      }
      m_Text += WhiteEntry(n, SolutionMoveText(p, m));
      child = WhiteChild(p, m);
      CutLine(p);
      m_Line.push_back(m);
      const int result = PrintTree(child);
      if (result != 0) {
        ++c;
        if (result == 2) r = 2;
        CutLine(p);
        m_Printed[board] = m_Line;
      } else {
        m_Text.resize(mark);
      }
    }
    return std::max(r, 1);
  }

  int BlackNode(TChessboard* p) {
    const int n = MoveNumber(p);
    if (n >= int(m_pProblem->m_shSolutionDetailsMoves)) return 1;
    TMove replies[MaxMoves];
    const uint8_t count = GenerateBlackReplies(p, replies);
    // Longest resistance first: replies after which no quick mate is known come first.
    struct TScored {
      TMove move;
      int length;  // plies of White's shortest mate; a large value when none within the node
    };
    std::vector<TScored> scored;
    for (uint8_t i = 0; i < count; ++i) {
      TChessboard* after = BlackChild(p, replies[i]);
      if (!after) continue;
      int length = 1000;
      for (int plies = 1; plies < int(p->m_shPliesLeft); plies += 2)
        if (WhiteMatesWithin(after, plies)) {
          length = plies;
          break;
        }
      scored.push_back({replies[i], length});
    }
    std::stable_sort(scored.begin(), scored.end(), [](const TScored& a, const TScored& b) { return a.length > b.length; });
    std::vector<std::pair<size_t, size_t>> full, shortSpans;
    bool printedOne = false;
    for (const TScored& s : scored) {
      TChessboard* child = BlackChild(p, s.move);
      if (!child) continue;
      if (FindRepeatedPosition(child, m_pProblem->m_shPlies)) return 0;
      if (child->m_shPliesLeft >= 2 && IsMateInOneByRules(child)) continue;
      if (child->m_shPliesLeft >= 4 && WhiteMatesWithin(child, 3)) continue;
      CutLine(p);
      m_Line.push_back(s.move);
      const size_t start = m_Text.size();
      if (printedOne)
        m_Text += BlackBreak(n) + std::to_string(n) + ". ..." + SolutionMoveText(p, s.move);
      else
        m_Text += " " + SolutionMoveText(p, s.move);
      printedOne = true;
      const int result = PrintTree(child);
      if (result == 0) return 0;
      (result == 1 ? full : shortSpans).emplace_back(start, m_Text.size());
    }
    Reorder(full, shortSpans);
    return 1;
  }

  bool IsMateInOneByRules(TChessboard* position) { return !MatesInOne(position).empty(); }

  // Replies whose line ends in a short mate move behind the others.
  void Reorder(std::vector<std::pair<size_t, size_t>>& full, std::vector<std::pair<size_t, size_t>>& shortSpans) {
    if (full.empty() || shortSpans.empty()) return;
    auto byStart = [](const auto& a, const auto& b) { return a.first < b.first; };
    std::sort(full.begin(), full.end(), byStart);
    std::sort(shortSpans.begin(), shortSpans.end(), byStart);
    if (shortSpans.front().first >= full.front().first) return;
    try {
      std::string rebuilt;
      auto add = [&](const std::pair<size_t, size_t>& span, bool lastOfAll) {
        std::string fragment = m_Text.substr(span.first, span.second - span.first);
        if (!rebuilt.empty() && EndsWith(rebuilt, "\n") && !fragment.empty() && fragment[0] == '\n') fragment.erase(0, 1);
        rebuilt += MakeFragmentStandalone(fragment);
        if (!lastOfAll && !EndsWith(rebuilt, "\n")) rebuilt += "\n";
      };
      for (const auto& span : full) add(span, false);
      for (size_t i = 0; i < shortSpans.size(); ++i) add(shortSpans[i], i + 1 == shortSpans.size());
      const size_t cut = shortSpans.front().first;
      m_Text.resize(cut);
      m_Text += rebuilt;
    } catch (...) {
    }
  }

  // Plays a move on a copy of a board for its letters: promotion, en passant and castling.
  static void ReplayMove(TChessboard* b, const TMove& m) {
    if (m.from >= 64 || m.to >= 64 || m.from == m.to) return;
    PieceCode piece = b->m_aBoard[m.from];
    const bool pawn = KindOf(piece) == KindPawn;
    if (pawn && FileOf(m.from) != FileOf(m.to) && !b->m_aBoard[m.to])
      b->m_aBoard[SquareOf(FileOf(m.to), RankOf(m.from))] = 0;
    if (pawn && (RankOf(m.to) == 0 || RankOf(m.to) == 7) && (m.flags & 0x1F))
      piece = PieceCode((piece & (WhiteBit | BlackBit)) | (m.flags & 0x1F));
    if (KindOf(piece) == KindKing && (FileOf(m.to) - FileOf(m.from) >= 2 || FileOf(m.from) - FileOf(m.to) >= 2)) {
      const int rank = RankOf(m.from);
      const bool longSide = FileOf(m.to) == 2;
      const int rookFrom = SquareOf(longSide ? 0 : 7, rank), rookTo = SquareOf(longSide ? 3 : 5, rank);
      b->m_aBoard[rookTo] = b->m_aBoard[rookFrom];
      b->m_aBoard[rookFrom] = 0;
    }
    b->m_aBoard[m.to] = piece;
    b->m_aBoard[m.from] = 0;
  }

  TChessProblem* m_pProblem;
  std::string& m_Text;
  uint64_t m_nLimit;
  uint8_t m_nNesting = 0;
  std::vector<TMove> m_Line;
  std::unordered_map<TBoardBytes, std::vector<TMove>, TBoardBytesHash> m_Printed{8};
};

}  // namespace

void SetSolutionTextLimitMb(uint64_t megabytes) { g_nTextLimitMb.store(megabytes ? megabytes : 1); }
uint64_t SolutionTextLimitMb() { return g_nTextLimitMb.load(); }
void SetSolutionTextLimitBytes(uint64_t bytes) { g_nTextLimitBytes.store(bytes); }

bool WhiteMatesWithin(TChessboard* position, int plies) {
  if (plies < 1) return false;
  TChessProblem* problem = position->m_pProblem;
  TMove moves[MaxMoves];
  const uint8_t n = GenerateWhiteMovesOrEvasions(position, moves);
  for (uint8_t i = 0; i < n; ++i) {
    if (StopRequested(problem)) return false;
    TChessboard* child = WhiteChild(position, moves[i]);
    if (child && BlackLosesWithin(child, plies - 1)) return true;
  }
  return false;
}

std::string MakeFragmentStandalone(const std::string& t) {
  if (!t.empty() && t[0] == '\t') return t;
  if (t.size() >= 2 && t[0] == '\n' && t[1] == '\t') return t;
  if (t.size() > 5 && t.compare(0, 6, "1. ...") == 0) return t;
  if (t.size() > 6 && t.compare(0, 6, "\n1. ..") == 0) return t;
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9' || (i > 0 && t[i - 1] != ' ' && t[i - 1] != '\n')) continue;
    size_t j = i;
    long v = 0;
    while (j < t.size() && t[j] >= '0' && t[j] <= '9' && v < 100000) v = v * 10 + (t[j++] - '0');
    if (j >= t.size() || t[j] != '.') continue;
    if (v < 1) return t;
    const bool newline = t[0] == '\n';
    std::string out;
    out.reserve(t.size() + size_t(2 * v + 3));
    if (newline) out += "\n";
    out += Tabs(int(2 * v - 4));
    out += std::to_string(v - 1) + ". ...";
    out += newline ? t.substr(1) : t;
    return out;
  }
  return t;
}

std::string BuildSolutionDetails(TChessProblem* problem, const std::vector<TMove>& rootMoves) {
  std::string text;
  TSolveControlState& control = problem->m_SolveControlState;
  const uint8_t savedBuilding = problem->m_bBuildingSolutionText;
  problem->m_bBuildingSolutionText = 1;
  try {
    text.reserve(512);
    TChessboard* start = problem->GetStartPosition();
    TSolutionWalk walk(problem, text);
    for (size_t i = 0; i < rootMoves.size(); ++i) {
      text += "1. " + SolutionMoveText(start, rootMoves[i]);
      TChessboard* child = WhiteChild(start, rootMoves[i]);
      if (!child) continue;
      walk.SetLine({rootMoves[i]});
      walk.PrintTree(child);
      text += "\n";
    }
  } catch (...) {
    // Memory may come back once other threads let go; a bounded number of tries, then the
    // text ends without the mark.
    for (int attempt = 0; attempt < TruncationMarkAttempts; ++attempt) {
      try {
        text += "\nTruncated (out of mem.?)";
        break;
      } catch (...) {
        std::this_thread::yield();
      }
    }
  }
  problem->m_bBuildingSolutionText = savedBuilding;
  (void)control;
  return text;
}

std::string SolutionDetailsFileName(int32_t problemNumber, bool interactive, bool secondInstance, int processId) {
  std::string name = "SolutionDetails";
  if (secondInstance) name += "_" + std::to_string(processId);
  if (!interactive || secondInstance) name += "_" + std::to_string(problemNumber);
  return name + ".log";
}

std::string SolutionDetailsHeader(TChessProblem* problem, bool allSolutions) {
  char fen[FenBufferSize] = {};
  WriteFen(problem->GetStartPosition(), fen, true, 0);
  std::string header = "Tavrel 9.3.0\n#" + std::to_string((problem->m_shPlies + 1) / 2) + " " + fen + "\n";
  header +=
      "\nNotes:\n * in order to stop generating and/or displaying solution details select the menu item "
      "Advanced->Options and uncheck radio box 'Create solution details' and click 'Save settings'";
  if (!allSolutions)
    header +=
        "\n * duals are not searched for in the single solution mode (use right click for all solutions or from "
        "menu: brute force, hybrid brute force or all solutions)";
  header += "\n * late duals not always will be found/displayed\n\n";
  return header;
}

std::string WriteSolutionDetails(const std::vector<TMove>& rootMoves, TChessProblem* problem, bool interactive,
                                 bool allSolutions) {
  if (interactive) SetProblemRunning(true, problem->m_nId);
  const std::string text = BuildSolutionDetails(problem, rootMoves);
  if (interactive) {
    SetProblemRunning(false, problem->m_nId);
    platform::Ui().Invalidate();
  }
  const std::string name = SolutionDetailsFileName(problem->m_nId, interactive, false, getpid());
  const std::string backup = name.substr(0, name.size() - 4) + ".log.BAK";
  std::error_code ec;
  std::filesystem::remove(backup, ec);
  std::filesystem::rename(name, backup, ec);
  for (const std::string& piece : {SolutionDetailsHeader(problem, allSolutions), text}) {
    if (std::FILE* file = std::fopen(name.c_str(), "a")) {
      std::fputs(piece.c_str(), file);
      std::fclose(file);
    }
  }
  return name;
}
