#include "solving/AnalysisThreads.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>

#include "board/ChessException.h"
#include "board/Evasions.h"
#include "problems/BoardViewMoves.h"
#include "problems/Problem.h"
#include "problems/SetUp.h"
#include "problems/WorkArea.h"
#include "search/HeurParams.h"
#include "search/SolvingPasses.h"
#include "search/moves/MakeMove.h"
#include "solving/ResultTexts.h"
#include "solving/SolutionText.h"

namespace {

std::mutex g_BestDefencesLock;
std::vector<TMove> g_vecBestDefences;

bool Stopped(TChessProblem* problem) { return problem && problem->m_SolveControlState.State() == ControlStopRequested; }

TChessboard* BlackReplyChild(TChessboard* p, const TMove& move) {
  TChessboard* child = CopyToChildSlot(p);
  TMove m = move;
  return MakeBlackMove(child, &m, 0) == BlackMoveRefused ? nullptr : child;
}

std::string MovesText(const TChessboard* position, const std::vector<TMove>& moves) {
  std::string text;
  for (size_t i = 0; i < moves.size(); ++i) text += (i ? ", " : "") + SolutionMoveText(position, moves[i]);
  return text;
}

}  // namespace

TBlackDefenceResult FindBlackDefences(TChessProblem* problem, TChessboard* position, bool singleDefence) {
  TBlackDefenceResult result;
  const int plies = position->m_shPliesLeft;
  if (plies == 0 || (plies & 1)) return result;
  TMove generated[MaxMoves];
  const uint8_t n = GenerateBlackReplies(position, generated);
  std::vector<TMove> replies;
  for (uint8_t i = 0; i < n; ++i)
    if (BlackReplyChild(position, generated[i])) replies.push_back(generated[i]);
  if (replies.empty()) return result;
  const bool single = replies.size() == 1;

  std::string headline;
  if (single && singleDefence) {
    // The only legal reply needs no search.
    result.m_Moves = replies;
    headline = SelectLanguageText("Jedyna odpowied\xC5\xBA: ", "The only reply: ",
                                  "\xD0\x84\xD0\xB4\xD0\xB8\xD0\xBD\xD0\xB0 \xD0\xB2\xD1\x96\xD0\xB4\xD0\xBF\xD0\xBE\xD0\xB2\xD1\x96\xD0\xB4\xD1\x8C: ");
  } else {
    // White's shortest mate after every reply; a reply without a mate within the plies refutes.
    struct TScored {
      TMove move;
      int length;  // plies; 0 when White does not mate in time
    };
    std::vector<TScored> scored;
    for (const TMove& reply : replies) {
      int length = 0;
      for (int d = 1; d < plies; d += 2) {
        TChessboard* after = BlackReplyChild(position, reply);
        if (WhiteMatesWithin(after, d)) {
          length = d;
          break;
        }
        if (Stopped(problem)) break;
      }
      if (Stopped(problem)) {
        result.m_bStopped = true;
        break;
      }
      scored.push_back({reply, length});
      if (length == 0 && singleDefence) break;
    }
    std::vector<TMove> refutations, best;
    int longest = -1;
    for (const TScored& s : scored) {
      if (s.length == 0) refutations.push_back(s.move);
      if (s.length > longest) {
        longest = s.length;
        best.clear();
      }
      if (s.length == longest) best.push_back(s.move);
    }
    if (result.m_bStopped && scored.empty()) {
      result.m_strText = SelectLanguageText("Analiza zatrzymana przez u\xC5\xBCytkownika", "Analysis stopped by user",
                                            "\xD0\x90\xD0\xBD\xD0\xB0\xD0\xBB\xD1\x96\xD0\xB7 \xD0\xB7\xD1\x83\xD0\xBF\xD0\xB8\xD0\xBD\xD0\xB5\xD0\xBD\xD0\xBE \xD0\xBA\xD0\xBE\xD1\x80\xD0\xB8\xD1\x81\xD1\x82\xD1\x83\xD0\xB2\xD0\xB0\xD1\x87\xD0\xB5\xD0\xBC");
      return result;
    }
    if (!refutations.empty()) {
      result.m_Moves = refutations;
      headline = SelectLanguageText("Mat w zadanej liczbie posuni\xC4\x99\xC4\x87 zosta\xC5\x82 obalony za pomoc\xC4\x85: ",
                                    "Mate in the requested stipulation was refuted with: ",
                                    "\xD0\x9C\xD0\xB0\xD1\x82 \xD1\x83 \xD0\xB2\xD0\xBA\xD0\xB0\xD0\xB7\xD0\xB0\xD0\xBD\xD1\x96\xD0\xB9 \xD0\xBA\xD1\x96\xD0\xBB\xD1\x8C\xD0\xBA\xD0\xBE\xD1\x81\xD1\x82\xD1\x96 \xD1\x85\xD0\xBE\xD0\xB4\xD1\x96\xD0\xB2 \xD0\xB2\xD1\x96\xD0\xB4\xD0\xBA\xD0\xB8\xD0\xB4\xD0\xB0\xD1\x94\xD1\x82\xD1\x8C\xD1\x81\xD1\x8F \xD0\xB7\xD0\xB0 \xD0\xB4\xD0\xBE\xD0\xBF\xD0\xBE\xD0\xBC\xD0\xBE\xD0\xB3\xD0\xBE\xD1\x8E: ");
    } else {
      result.m_bMate = true;
      // Of equally long resistances a queen promotion is shown first.
      std::stable_partition(best.begin(), best.end(), [](const TMove& m) { return m.Promotion() == KindQueen; });
      result.m_Moves = best;
      if (single)
        headline = SelectLanguageText("Jedyna odpowied\xC5\xBA (nie stanowi obrony przed matem) : ",
                                      "The only reply (not a defence against mate) : ",
                                      "\xD0\x84\xD0\xB4\xD0\xB8\xD0\xBD\xD0\xB0 \xD0\xB2\xD1\x96\xD0\xB4\xD0\xBF\xD0\xBE\xD0\xB2\xD1\x96\xD0\xB4\xD1\x8C (\xD0\xBD\xD0\xB5 \xD0\xB7\xD0\xB0\xD1\x85\xD0\xB8\xD1\x81\xD1\x82 \xD0\xB2\xD1\x96\xD0\xB4 \xD0\xBC\xD0\xB0\xD1\x82\xD0\xB0) : ");
      else
        headline = SelectLanguageText("Nie znaleziono obrony przed matem. Na najlepsz\xC4\x85 gr\xC4\x99 wygl\xC4\x85""da: ",
                                      "Not found any defence against mate. The best looks: ",
                                      "\xD0\x9D\xD0\xB5 \xD0\xB7\xD0\xBD\xD0\xB0\xD0\xB9\xD1\x88\xD0\xBE\xD0\xB2 \xD0\xB6\xD0\xBE\xD0\xB4\xD0\xBD\xD0\xBE\xD0\xB3\xD0\xBE \xD0\xB7\xD0\xB0\xD1\x85\xD0\xB8\xD1\x81\xD1\x82\xD1\x83 \xD0\xB2\xD1\x96\xD0\xB4 \xD0\xBC\xD0\xB0\xD1\x82\xD1\x83. \xD0\x9D\xD0\xB0\xD0\xB9\xD0\xBA\xD1\x80\xD0\xB0\xD1\x89\xD0\xB8\xD0\xB9 \xD0\xB2\xD0\xB8\xD0\xB3\xD0\xBB\xD1\x8F\xD0\xB4: ");
    }
  }
  result.m_strText = headline + SolutionMoveText(position, result.m_Moves[0]);
  if (result.m_bStopped)
    result.m_strText += SelectLanguageText(" (analiza zatrzymana przez u\xC5\xBCytkownika)", " (stopped by user)",
                                           " (\xD0\xB7\xD1\x83\xD0\xBF\xD0\xB8\xD0\xBD\xD0\xB5\xD0\xBD\xD0\xBE \xD0\xBA\xD0\xBE\xD1\x80\xD0\xB8\xD1\x81\xD1\x82\xD1\x83\xD0\xB2\xD0\xB0\xD1\x87\xD0\xB5\xD0\xBC)");
  if (result.m_Moves.size() > 1)
    result.m_strText += std::string(SelectLanguageText("\nR\xC3\xB3wnorz\xC4\x99""dne posuni\xC4\x99""cia: ", "\nEquivalent moves: ",
                                                       "\n\xD0\x9D\xD0\xB5 \xD0\xBC\xD0\xB5\xD0\xBD\xD1\x88 \xD1\x85\xD0\xBE\xD1\x80\xD0\xBE\xD1\x88\xD1\x96 \xD1\x85\xD0\xBE\xD0\xB4\xD0\xB8: ")) +
                        MovesText(position, std::vector<TMove>(result.m_Moves.begin() + 1, result.m_Moves.end()));
  std::lock_guard<std::mutex> lock(g_BestDefencesLock);
  g_vecBestDefences = result.m_Moves;
  return result;
}

std::vector<TMove> BestDefences() {
  std::lock_guard<std::mutex> lock(g_BestDefencesLock);
  return g_vecBestDefences;
}

int CountLongDepths(const std::set<uint16_t>& depths) {
  return int(std::count_if(depths.begin(), depths.end(), [](uint16_t d) { return d != 1 && d != 3 && d != 5 && d != 7; }));
}

std::string StripMoveSuffix(const std::string& text) {
  for (char mark : {'+', 'x', '='}) {
    const size_t at = text.find(mark);
    if (at != std::string::npos) return text.substr(0, at);
  }
  return text;
}

void RemoveMoveTextFromDepth(TDepthTextMap& map, const std::string& text, uint16_t depth) {
  auto it = map.find(depth);
  if (it == map.end()) return;
  const std::string stripped = StripMoveSuffix(text);
  auto& texts = it->second;
  auto found = std::find_if(texts.begin(), texts.end(), [&](const std::string& t) { return StripMoveSuffix(t) == stripped; });
  if (found != texts.end()) texts.erase(found);
}

std::string FormatDepthGroupsText(const TDepthTextMap& map, int labelMode) {
  std::string text;
  int previous = -1;
  for (const auto& [depth, texts] : map) {
    for (size_t i = 0; i < texts.size(); ++i) {
      if (!text.empty()) {
        if (i > 0) {
          text += ", ";
        } else {
          if (labelMode == 0 && previous >= 0) text += " (#" + std::to_string(previous / 2 + 1) + ") ";
          text += " | ";
        }
      }
      text += texts[i];
    }
    if (!texts.empty()) previous = depth;
  }
  return text;
}

void RebuildFirstMovesByDepth(TMoveVector& firstMoves, const TMoveDepthMap& depths) {
  std::map<uint16_t, std::vector<TMove>> byDepth;
  for (const auto& [move, depth] : depths) byDepth[depth].push_back(move);
  firstMoves.m_vecMoves.clear();
  for (const auto& [depth, moves] : byDepth)
    for (const TMove& m : moves) PushMoveIfNew(&firstMoves, m);
}

uint8_t MoveCheckKind(TChessboard* position, const TMove& move) {
  TChessboard* child = CopyToChildSlot(position);
  child->m_nHeur = 0;
  child->m_nHeurParams = 0;
  TMove m = move;
  if (position->m_shPliesLeft & 1) {
    if (!MakeWhiteMoveRulesOnly(child, &m) || child->m_nBlackCheck == NoSquare) return 0;
    if (CanBlackEscapeCheck(child)) return 1;
  } else {
    if (MakeBlackMove(child, &m, 0) == BlackMoveRefused || child->m_nWhiteCheck == NoSquare) return 0;
    if (CanWhiteEscapeCheck(child)) return 1;
  }
  const uint8_t kind = IsMate(child, true);
  return uint8_t(std::max<uint8_t>(kind, 1) + 2);
}

void SolveAuxMateDepths(TChessProblem* problem, TChessboard* position, const std::set<uint16_t>& depths,
                        bool allSolutions, uint8_t* found, TMoveVector* firstMoves, std::string* text) {
  const uint16_t n = position->m_shPliesLeft;
  TMoveDepthMap moveDepths;
  TDepthTextMap depthTexts;
  TSolveControlState& control = problem->m_SolveControlState;
  for (uint16_t d : depths) {
    if ((*found && !allSolutions) || control.State() >= ControlCopyMovesRequested) break;
    while (control.State() == ControlPaused) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (control.State() >= ControlCopyMovesRequested) break;
    // The problem's material counts stay those of its start position.
    SetUpStartPosition(position, d, false, problem->GetStartPosition());
    if (position->m_pWorkArea) position->m_pWorkArea->m_nRelaxationMarker = 0;
    const TChessboard saved = *position;
    const uint32_t heur = position->m_nHeur;
    TMoveVector local;
    local.m_bUnique = true;
    const int32_t code = RunSolvingPasses(position, d, &local, d != n ? 1 : 0, 0, 0, 0, 0, 1);
    if (*found || code == PassesKeyFound)
      *found = 1;
    *position = saved;
    position->m_nHeur = heur;
    position->m_nHeurParams = ComputeHeurParams(position);
    for (const TMove& m : local.m_vecMoves) {
      auto it = moveDepths.find(m);
      if (it != moveDepths.end() && it->second <= d) continue;
      const bool had = it != moveDepths.end();
      const uint16_t old = had ? it->second : 0;
      if (!had) PushMoveIfNew(firstMoves, m);
      moveDepths[m] = d;
      const std::string moveText = FormatFirstMovesText({m}, nullptr, position, false);
      depthTexts[d].push_back(moveText);
      if (had) RemoveMoveTextFromDepth(depthTexts, moveText, old);
      *text = FormatDepthGroupsText(depthTexts, 0);
      RebuildFirstMovesByDepth(*firstMoves, moveDepths);
    }
  }
}

TAuxMateResult RunAuxMateAnalysis(TChessProblem* problem, TChessboard* position, bool allSolutions) {
  TAuxMateResult result;
  const uint16_t plies = position->m_shPliesLeft;
  if (!(plies & 1)) return result;
  const TChessboard saved = *position;
  // The passes look for one or for every first move by the problem's solving mode.
  const uint8_t savedMode = problem->m_nSolveMode;
  problem->m_nSolveMode = uint8_t((savedMode & ~(SolveSingle | SolveAll)) | (allSolutions ? SolveAll : SolveSingle));
  struct TModeBack {
    TChessProblem* p;
    uint8_t mode;
    ~TModeBack() { p->m_nSolveMode = mode; }
  } modeBack{problem, savedMode};
  std::set<uint16_t> depths;
  for (uint16_t d = 1; d <= plies; d += 2) depths.insert(d);
  TMoveVector first;
  first.m_bUnique = true;
  uint8_t found = 0;
  const auto begin = std::chrono::steady_clock::now();
  try {
    SolveAuxMateDepths(problem, position, depths, allSolutions, &found, &first, &result.m_strText);
  } catch (...) {
    *position = saved;
    throw;
  }
  *position = saved;
  const uint64_t ms = uint64_t(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin).count());
  result.m_Moves = first.m_vecMoves;
  result.m_bFound = !first.m_vecMoves.empty();
  if (result.m_bFound)
    result.m_strText += SolveTimeText(ms);
  else
    result.m_strText = SelectLanguageText("Nie znaleziono rozwi\xC4\x85za\xC5\x84", "No solution found",
                                          "\xD0\xA0\xD1\x96\xD1\x88\xD0\xB5\xD0\xBD\xD0\xBD\xD1\x8F \xD0\xBD\xD0\xB5 \xD0\xB7\xD0\xBD\xD0\xB0\xD0\xB9\xD0\xB4\xD0\xB5\xD0\xBD\xD0\xBE");
  return result;
}
