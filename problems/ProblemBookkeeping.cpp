#include "problems/ProblemBookkeeping.h"

#include <cstring>
#include <mutex>
#include <new>

#include "board/ChessException.h"
#include "platform/UiHook.h"
#include "problems/BoardViewMoves.h"
#include "problems/Fen.h"
#include "problems/Problem.h"
#include "problems/PredefinedTables.h"
#include "problems/WorkArea.h"

namespace {

TBoardBytes BoardBytes(const PieceCode* board) {
  TBoardBytes bytes;
  std::memcpy(bytes.data(), board, bytes.size());
  return bytes;
}

}  // namespace

std::string RemoveMoveNumbers(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const bool numberStart = text[i] >= '1' && text[i] <= '9' &&
                             (i == 0 || text[i - 1] == ' ' || text[i - 1] == '\t' || text[i - 1] == '\n');
    if (numberStart) {
      while (i < text.size() && text[i] != '.' && text[i] != ' ') ++i;
      if (i < text.size()) ++i;  // the '.' or the blank
      continue;
    }
    out += text[i++];
  }
  return out;
}

int AddPredefinedSortIndications(SortIndications& indications, const std::set<std::string>& texts,
                                 const std::vector<std::pair<std::string, std::string>>& positionMoves, int& added) {
  int index = 0;
  for (const std::string& text : texts) {
    if (text.find(',') != std::string::npos) {
      indications.Parse(text);
    } else {
      TVariant variant;
      ParseVariantLine(variant, "{Variant" + std::to_string(index) + "}" + RemoveMoveNumbers(text), false);
      indications.AddFromVariant(variant);
      ++added;
    }
    ++index;
  }
  for (const auto& [position, move] : positionMoves) {
    SortIndication si;
    SortIndication::Parse(si, move);
    si.m_sBoardPattern = position;
    indications.Add(si);
  }
  return added;
}

void TChessProblem::RememberPosition(const PieceCode* board, uint16_t value) {
  std::lock_guard<platform::CriticalSection> lock(m_cs);
  m_RememberedPositions.emplace(BoardBytes(board), value);
}

void TChessProblem::RecordPositionAfterMove(TChessboard* position, const TMove& move) {
  if (!m_pFirstMoveMap) return;
  TFirstMovePosition entry;
  if (move.from == move.to || !position->m_pWorkArea || !position->m_pWorkArea->m_pBoardStack) {
    entry.m_Position = *position;
  } else {
    TChessboard* child = &position->m_pWorkArea->m_pBoardStack[position->m_shPliesLeft % BoardStackSize];
    *child = *position;
    child->m_pParent = position;
    PlayMoveOnCopy(child, move, true);  // the verdict is not used
    entry.m_Position = *child;
  }
  std::lock_guard<platform::CriticalSection> lock(m_cs);
  (*m_pFirstMoveMap)[move] = entry;
}

bool TChessProblem::HasNullMoveFirstMoveEntry() const {
  if (!m_pFirstMoveMap) return false;
  for (const auto& [move, entry] : *m_pFirstMoveMap)
    if (move.from == move.to) return true;
  return false;
}

bool TChessProblem::IsInFirstMoveMap(const TMove& move) const {
  return m_pFirstMoveMap && m_pFirstMoveMap->count(move) != 0;
}

void TChessProblem::RememberSearchedPosition(const PieceCode* board, uint32_t heur, uint32_t heurParams,
                                             uint64_t nodesAtStart) {
  const uint64_t nodes = m_nNodes.load(std::memory_order_relaxed);
  if (nodes == nodesAtStart) return;
  try {
    std::lock_guard<platform::CriticalSection> lock(m_cs);
    const uint64_t key = uint64_t(heur) | (uint64_t(heurParams) << 32);
    m_SearchedPositions[key][BoardBytes(board)] = nodes - nodesAtStart;
  } catch (const std::bad_alloc&) {
    g_nAllocationFailures.fetch_add(1);
  } catch (...) {
  }
}

void TChessProblem::ClearSearchedPositions() {
  std::lock_guard<platform::CriticalSection> lock(m_cs);
  m_SearchedPositions.clear();
}

std::string TChessProblem::CheckExpectedSortWhiteMoves() {
  auto& moves = m_ExpectedSortWhiteMoves.m_vecMoves;
  for (size_t i = 0; i < moves.size(); ++i) {
    TMove& m = moves[i];
    if (m.from >= 64 && m.to >= 64) {
      m.from -= 64;
      m.to -= 64;
      return "ExpectedSortWhiteMoves failed: move " + std::to_string(i + 1);
    }
  }
  return std::string();
}

int TChessProblem::ApplyPredefinedSortIndications() {
  int added = 0;
  try {
    const std::string board = GetFen(GetStartPosition(), true);
    static const std::set<std::string> noTexts;
    static const std::vector<std::pair<std::string, std::string>> noMoves;
    const auto texts = PredefinedSortIndicationsTable.find(board);
    const auto moves = PredefinedPositionMovesTable.find(board);
    AddPredefinedSortIndications(m_PredefinedSortIndications,
                                 texts != PredefinedSortIndicationsTable.end() ? texts->second : noTexts,
                                 moves != PredefinedPositionMovesTable.end() ? moves->second : noMoves, added);
  } catch (...) {
    platform::Ui().ShowMessage("Error in predefined sort indications.",
                               SelectLanguageText("B\xC5\x82\xC4\x85\x64", "Error",
                                                  "\xD0\x9F\xD0\xBE\xD0\xBC\xD0\xB8\xD0\xBB\xD0\xBA\xD0\xB0"),
                               platform::MessageKind::Info);
  }
  return added;
}

bool TChessProblem::IsKnownBuiltInPosition() {
  const std::string board = GetFen(GetStartPosition(), true);
  return PredefinedSortIndicationsTable.count(board) != 0 || PredefinedPositionMovesTable.count(board) != 0;
}
