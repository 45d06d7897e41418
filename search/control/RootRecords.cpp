#include "search/control/RootRecords.h"

#include <memory>

#include "problems/WorkArea.h"

TMultithreadedRootChessboard::TMultithreadedRootChessboard(const TChessboard& start, int16_t threads, uint16_t cores)
    : TChessboard(start), m_shCoreCount(cores), m_shThreadCount(threads) {}

void TMultithreadedRootChessboard::SetThreadCount(int16_t threads) {
  m_nPreviousThreadCount = m_shThreadCount;
  m_shThreadCount = threads;
}

bool TMultithreadedRootChessboard::AllMovesDecided() const {
  for (size_t i = 0; i < m_aMoveResult.size(); ++i)
    if (MoveResult(i) < 0) return false;
  return true;
}

TRootWorkerRecord::TRootWorkerRecord(const TChessboard* root) {
  auto position = std::make_unique<TChessboard>(*root);
  position->m_pWorkArea = root->m_pWorkArea ? root->m_pWorkArea->Clone(position.get()) : nullptr;
  m_pPosition = position.release();
}

TRootWorkerRecord::~TRootWorkerRecord() {
  if (!m_pPosition) return;
  delete m_pPosition->m_pWorkArea;
  delete m_pPosition;
}
