#include "registers/TemporaryRegister.h"

#include <algorithm>
#include <string>

#include "platform/Platform.h"
#include "platform/UiHook.h"
#include "registers/AggregatedRegister.h"
#include "registers/RegisterSettings.h"
#include "board/HeuristicBits.h"
#include "board/PositionContext.h"

namespace {


// Subtracts amount unless the counter holds less; false then.
bool SubtractIfEnough(std::atomic<uint32_t>& counter, uint32_t amount) {
  uint32_t current = counter.load(std::memory_order_relaxed);
  while (current >= amount)
    if (counter.compare_exchange_weak(current, current - amount, std::memory_order_relaxed)) return true;
  return false;
}

void SubtractSaturating(std::atomic<uint32_t>& counter, uint32_t amount) {
  uint32_t current = counter.load(std::memory_order_relaxed);
  while (!counter.compare_exchange_weak(current, current >= amount ? current - amount : 0, std::memory_order_relaxed)) {
  }
}

// Positions whose counts are not repaired: the pass without heuristics, quick
// mode off, the strictest edge heuristic with at most one white figure, and the
// forced-mate heuristic.
bool IsRestrictedPosition(const TChessboard* position) {
  if (position->m_nPass > 1) return true;
  if (position->m_pProblem && PositionContext()->isQuickModeOff(*position->m_pProblem)) return true;
  if ((position->m_nHeur & SH_KEEPKINGONTHEEDGE) && position->m_pWorkArea &&
      PositionContext()->keepsKingOnTheEdgeStrictly(*position->m_pWorkArea)) {
    const uint8_t* c = position->m_aCounts;
    if (c[CntWhiteQueens] + c[CntWhiteRooks] + c[CntWhiteBishops] + c[CntWhiteKnights] < 2) return true;
  }
  return (position->m_nHeur & SH_FINDFORCEDMATE) != 0;
}

char PieceLetter(PieceCode code) {
  char letter;
  switch (KindOf(code)) {
    case KindKing: letter = 'K'; break;
    case KindQueen: letter = 'Q'; break;
    case KindRook: letter = 'R'; break;
    case KindBishop: letter = 'B'; break;
    case KindKnight: letter = 'N'; break;
    case KindPawn: letter = 'P'; break;
    default: letter = 'E'; break;
  }
  return IsBlackPiece(code) ? static_cast<char>(letter - 'A' + 'a') : letter;
}

}  // namespace

std::string RegisterBoardText(const uint8_t* board) {
  std::string text;
  for (int rank = 7; rank >= 0; --rank) {
    int empty = 0;
    for (int file = 0; file < 8; ++file) {
      const PieceCode code = board[SquareOf(file, rank)];
      if (code == Empty) {
        ++empty;
        continue;
      }
      if (empty) text += static_cast<char>('0' + empty);
      empty = 0;
      text += PieceLetter(code);
    }
    if (empty) text += static_cast<char>('0' + empty);
    if (rank) text += '/';
  }
  return text;
}

// ---- TChessboardRegister -------------------------------------------------------------
template <class TFlag>
TChessboardRegister<TFlag>::TChessboardRegister() {
  TChessboardRegister::ComputeMemoryLimits();
}

template <class TFlag>
void TChessboardRegister<TFlag>::ComputeMemoryLimits() {
  const uint64_t physical = platform::PhysicalMemoryBytes();
  const uint64_t configured = uint64_t{g_nTempRegMemoryLimitMB} * 1048576;
  const uint64_t limit = physical ? std::min(physical, configured) : configured;
  const uint64_t usable = static_cast<uint64_t>(static_cast<double>(limit) * 0.73);
  const uint64_t entries = std::min<uint64_t>(usable / sizeof(TRegisterEntry), UINT32_MAX);
  std::atomic_ref<uint64_t>(m_nMemoryLimit).store(limit, std::memory_order_relaxed);
  std::atomic_ref<uint64_t>(m_nUsableMemory).store(usable, std::memory_order_relaxed);
  std::atomic_ref<uint32_t>(m_nMaxElements).store(static_cast<uint32_t>(entries), std::memory_order_relaxed);
}

template <class TFlag>
void TChessboardRegister<TFlag>::Clear() {
  m_MoveCountMaps.clear();
  m_SolvedValues.clear();
  m_SolvedData[2] = 0;
  m_SolvedData[3] = 0;
  m_nElements.store(0);
  SetStoreShortCounts(true);
}

template <class TFlag>
void TChessboardRegister<TFlag>::LogRegisterInfo(const char* text, int parameter) {
  if (!g_bRegisterInfoLog) return;
  TAggregatedTemporaryChessboardRegister* target = m_pOwner ? m_pOwner : m_pAggregate;
  if (target) target->LogRegisterInfo(text, parameter, 0);
}

template <class TFlag>
void TChessboardRegister<TFlag>::SwapRegisterMembers(TChessboardRegister& other) {
  std::swap(m_MoveCountMaps, other.m_MoveCountMaps);
  std::swap(m_aBoard, other.m_aBoard);
  std::swap(m_bFileReadDone, other.m_bFileReadDone);
  std::swap(m_bTemporary, other.m_bTemporary);
  std::swap(m_bStoreShortCounts, other.m_bStoreShortCounts);
  std::swap(m_SolvedData, other.m_SolvedData);
  std::swap(m_SolvedValues, other.m_SolvedValues);
  std::swap(m_sCspdbPath, other.m_sCspdbPath);
  std::swap(m_sCpdbPath, other.m_sCpdbPath);
  std::swap(m_Id, other.m_Id);
  std::swap(m_bFilesDue, other.m_bFilesDue);
  m_nElements.store(other.m_nElements.exchange(m_nElements.load()));
  std::swap(m_nMemoryLimit, other.m_nMemoryLimit);
  std::swap(m_nUsableMemory, other.m_nUsableMemory);
  std::swap(m_nMaxElements, other.m_nMaxElements);
  std::swap(m_pOwner, other.m_pOwner);
}

template class TChessboardRegister<bool>;

// ---- TTemporaryChessboardRegister -------------------------------------------------------
template <int N>
TTemporaryChessboardRegister<N>::TTemporaryChessboardRegister() {
  m_bTemporary = 1;
}

template <int N>
TTemporaryChessboardRegister<N>::~TTemporaryChessboardRegister() {
  m_Table.Free();
}

template <int N>
bool TTemporaryChessboardRegister<N>::ReadCountWord(const uint8_t* board, uint32_t key, uint32_t* countWord) {
  TSharedSpinLockGuard tableLock(&m_TableLock);
  if (!m_Table.HasArray()) return false;
  TBucketWord* w = m_Table.BucketOf(key);
  TRegisterBucketGuard bucket(w);
  const TRegisterEntry* e = TRegisterCombinedMap::FindInBucket(*w, board);
  if (!e) return false;
  *countWord = GetCountWord(*e);
  return true;
}

template <int N>
bool TTemporaryChessboardRegister<N>::ReadEntry(const uint8_t* board, TRegisterEntry* entry) {
  uint32_t word;
  if (!ReadCountWord(board, PositionHashKey(board), &word)) return false;
  std::memcpy(entry->m_aBoard, board, 64);
  SetCountWord(*entry, word);
  return true;
}

template <int N>
uint8_t TTemporaryChessboardRegister<N>::ProbeMainTable(uint16_t n, const uint8_t* board, uint32_t key) {
  uint32_t word;
  if (!ReadCountWord(board, key, &word)) return RegisterUndetermined;
  const uint16_t mate = static_cast<uint16_t>(word), noMate = static_cast<uint16_t>(word >> 16);
  if (noMate != 0 && noMate >= n) return RegisterNoMate;
  if (mate != 0 && mate <= n) return RegisterMate;
  return RegisterUndetermined;
}

// A stored mate longer than n is offered as 2 when it lies within the bound: the
// plies the node had before a search for a quicker mate shortened it.
template <int N>
uint8_t TTemporaryChessboardRegister<N>::ProbeMainTable(uint16_t n, uint16_t bound, const uint8_t* board,
                                                        uint32_t key) {
  uint32_t word;
  if (!ReadCountWord(board, key, &word)) return RegisterUndetermined;
  const uint16_t mate = static_cast<uint16_t>(word), noMate = static_cast<uint16_t>(word >> 16);
  if (noMate != 0 && noMate >= n) return RegisterNoMate;
  if (mate != 0 && mate <= n) return RegisterMate;
  if (mate != 0 && mate <= bound) return RegisterLongerMate;
  return RegisterUndetermined;
}

template <int N>
uint8_t TTemporaryChessboardRegister<N>::ProbeDoubtfulTable(uint16_t n, const uint8_t* board, uint32_t key) {
  uint32_t word;
  if (!ReadCountWord(board, key, &word)) return RegisterUndetermined;
  const uint16_t doubtful = static_cast<uint16_t>(word >> 16);
  return doubtful != 0 && doubtful >= n ? RegisterNoMate : RegisterUndetermined;
}

template <int N>
uint8_t TTemporaryChessboardRegister<N>::ProbeSubregisterWithBounds(uint16_t a, uint16_t b, const uint8_t* board,
                                                                    uint32_t key) {
  uint32_t word;
  if (!ReadCountWord(board, key, &word)) return RegisterUndetermined;
  const uint16_t notDoubtful = static_cast<uint16_t>(word), doubtful = static_cast<uint16_t>(word >> 16);
  if (doubtful != 0 && doubtful >= a) return RegisterNoMate;
  if (notDoubtful != 0 && notDoubtful >= b) return RegisterMate;
  return RegisterNoMate;
}

template <int N>
TStoreOutcome TTemporaryChessboardRegister<N>::StoreEntry(const uint8_t* board, uint16_t n, bool mate, bool repair,
                                                         uint32_t* countWord) {
  const uint32_t key = PositionHashKey(board);
  TSharedSpinLockGuard tableLock(&m_TableLock);
  if (!m_Table.HasArray()) return TStoreOutcome::Refused;
  TBucketWord* w = m_Table.BucketOf(key);
  TRegisterBucketGuard bucket(w);
  try {
    bool added = false;
    TRegisterEntry* e = m_Table.FindOrAddInBucket(*w, board, &added);
    if (added) {
      if (mate)
        e->nMovesMate = n;
      else
        e->nMovesNoMate = n;
      // Counted while the bucket is held, so that no removal can see the entry
      // before it is counted.
      m_nTableElements.fetch_add(1, std::memory_order_relaxed);
      if (m_pOwner) m_pOwner->m_nDoubtfulElements.fetch_add(1, std::memory_order_relaxed);
    } else if (N == 0) {
      if (mate) {
        if (e->nMovesMate == 0 || n < e->nMovesMate) e->nMovesMate = n;
      } else if (e->nMovesNoMate < n) {
        e->nMovesNoMate = n;
      }
      if (repair && e->nMovesMate != 0 && e->nMovesNoMate >= e->nMovesMate)
        e->nMovesNoMate = e->nMovesMate == 1 ? 0 : static_cast<uint16_t>(e->nMovesMate - 2);
    } else {
      uint16_t& count = mate ? e->nMovesMate : e->nMovesNoMate;
      count = std::max(count, n);
    }
    if (countWord) *countWord = GetCountWord(*e);
    return added ? TStoreOutcome::Added : TStoreOutcome::Updated;
  } catch (...) {
    return TStoreOutcome::Failed;
  }
}

template <int N>
bool TTemporaryChessboardRegister<N>::MakeRoomForInsert() {
  TAggregatedTemporaryChessboardRegister* target = m_pOwner ? m_pOwner : m_pAggregate;
  if (!target) return MaxElements() != 0 && GetElementsCount() < MaxElements();
  if (!target->IsRegisterFull()) return true;
  if (target->MaxElements() == 0) return false;
  target->EmptySomeDataWhenRegisterFull(false);
  return !target->IsRegisterFull();
}

template <int N>
void TTemporaryChessboardRegister<N>::AfterFailedStore() {
  LogRegisterInfo("Exception caught in method TChessboardRegister::Insert", 0);
  TAggregatedTemporaryChessboardRegister* target = m_pOwner ? m_pOwner : m_pAggregate;
  if (target && target->MaxElements() != 0) target->EmptySomeDataWhenRegisterFull(false);
}

template <int N>
bool TTemporaryChessboardRegister<N>::Insert(const uint8_t* board, uint16_t n, bool mate) {
  if (!IsStorablePlies(n)) return false;
  if (!StoresShortCounts() && n <= 3) return false;
  if (!MakeRoomForInsert()) return false;
  const TStoreOutcome outcome = StoreEntry(board, n, mate, N == 0);
  if (outcome == TStoreOutcome::Failed) AfterFailedStore();
  return outcome == TStoreOutcome::Added;
}

template <int N>
bool TTemporaryChessboardRegister<N>::InsertPosition(const TChessboard* position, uint16_t n, bool mate)
  requires(N == 0)
{
  if (!IsStorablePlies(n)) return false;
  if (!StoresShortCounts() && n <= 3) return false;
  if (!MakeRoomForInsert()) return false;
  const bool restricted = IsRestrictedPosition(position);
  uint32_t word = 0;
  const TStoreOutcome outcome = StoreEntry(position->m_aBoard, n, mate, !restricted, &word);
  if (outcome == TStoreOutcome::Failed) {
    AfterFailedStore();
    return false;
  }
  if (outcome == TStoreOutcome::Updated && restricted && g_bCheckTempRegCoherency) {
    const uint16_t m = static_cast<uint16_t>(word), nm = static_cast<uint16_t>(word >> 16);
    if (m != 0 && nm >= m)
      platform::Ui().ShowMessage(RegisterBoardText(position->m_aBoard) + "\n\nnMoves=" + std::to_string(n) +
                                     ", bThereIsMate=" + (mate ? "1" : "0") + "\nMovesMate=" + std::to_string(m) +
                                     ", MovesNoMate=" + std::to_string(nm),
                                 "Error", platform::MessageKind::Error);
  }
  return outcome == TStoreOutcome::Added;
}

template <int N>
uint32_t TTemporaryChessboardRegister<N>::RemoveNMovers(uint16_t n) {
  LogRegisterInfo("TTemporaryChessboardRegister::RemoveNMovers start.", n);
  const uint16_t mateBound = n;
  const uint16_t noMateBound = N == 0 ? n : (n < 2 ? 0 : static_cast<uint16_t>(n - 2));
  uint32_t removed;
  {
    TSharedSpinLockGuard tableLock(&m_TableLock);
    removed = m_Table.RemoveEntries(mateBound, noMateBound);
  }
  if (!SubtractIfEnough(m_nTableElements, removed)) {
    TExclusiveSpinLockGuard tableLock(&m_TableLock);
    m_nTableElements.store(static_cast<uint32_t>(std::min<uint64_t>(m_Table.CountEntries(), UINT32_MAX)));
  }
  if (m_pOwner) SubtractSaturating(m_pOwner->m_nDoubtfulElements, removed);
  LogRegisterInfo("TTemporaryChessboardRegister::RemoveNMovers complete.", n);
  return removed;
}

template <int N>
void TTemporaryChessboardRegister<N>::Reset(bool keepArray, std::atomic<uint32_t>* counter, bool noPumping,
                                           uint64_t releaseLimit) {
  TRegisterRepaintScope repaint;  // the window is asked to repaint once the lock is released
  TExclusiveSpinLockGuard tableLock(&m_TableLock);
  m_Table.Clear(keepArray, &m_nTableElements, counter, noPumping, releaseLimit);
  TChessboardRegister::Clear();
  m_nTableElements.store(0);
}

template <int N>
void TTemporaryChessboardRegister<N>::ClearPumpingMessages(bool keepArray, bool noPumping, uint64_t releaseLimit) {
  Reset(keepArray, nullptr, noPumping, releaseLimit);
}

template class TTemporaryChessboardRegister<0>;
template class TTemporaryChessboardRegister<1>;
