// The solved-problem record of a problem's start position: a 48-byte header (little-endian)
// with the single-solution and the all-solutions result of earlier runs, followed by the key
// moves of the all-solutions run. The solve driver answers from it when asked to and writes
// it after a run.
#pragma once
#include "registers/TemporaryRegister.h"
#include <cstdint>
#include <vector>

#include "board/Chessboard.h"
#include "registers/TemporaryRegister.h"

constexpr uint16_t SolvedRecordPresenceOnly = 0x8000;

struct TSolvedRecordHeader {
  int16_t m_shPlies = 0;
  uint8_t m_bSingle = 0;
  uint8_t m_bAll = 0;
  int32_t m_nSingleDate = 0, m_nSingleTime = 0;
  uint32_t m_nSingleMs = 0, m_nSingleVersion = 0, m_bKeyPresent = 0;
  uint8_t m_aKey[3] = {};
  uint8_t m_nReserved = 0;
  int32_t m_nAllDate = 0, m_nAllTime = 0;
  uint32_t m_nAllMs = 0, m_nAllVersion = 0, m_nMoveCount = 0;

  static TSolvedRecordHeader Read(const uint8_t* bytes);
  void Write(uint8_t* bytes) const;
};

// Records a single-solution result (key null: no solution within the plies); nothing changes
// when the key equals the recorded one. Then saves.
void RecordSingleSolution(TChessboardRegister<bool>& record, const TMove* key, uint16_t plies, uint32_t elapsedMs);
void RecordAllSolutions(TChessboardRegister<bool>& record, const std::vector<TMove>& moves, uint16_t plies,
                        uint32_t elapsedMs);
// Writes the record file (atomically); false for a register that keeps no file or a failed write.
bool SaveSolvedProblemData(TChessboardRegister<bool>& record);
// An all-solutions result for these plies (bit 15: whether one is held at all).
bool SolvedDataMatches(TChessboardRegister<bool>& record, uint16_t plies);
// A single-solution result that answers these plies (bit 15: whether one is held at all).
bool SecondSolvedDataMatches(TChessboardRegister<bool>& record, uint16_t plies);
// The header as it stands.
TSolvedRecordHeader SolvedRecordHeaderOf(TChessboardRegister<bool>& record);
// The stored key moves of the all-solutions result.
std::vector<TMove> SolvedRecordMoves(TChessboardRegister<bool>& record);
