// Values by index: the stored moves to mate turned into plies, from whichever
// storage the register holds.
#include <cstring>

#include "platform/SpinLock.h"
#include "registers/GlobalRegister.h"

namespace {

uint16_t MovesToPlies(uint16_t moves) { return moves == 0 ? 0 : static_cast<uint16_t>(2 * moves - 1); }

}  // namespace

uint16_t TGlobalRegister::IsMateByIndex(uint64_t index) {
  const uint16_t v = ReadStoredValue(index);
  // A custom register lets only its free units move: its 0 proves no "no mate".
  return IsCustom() && v == 0 ? GlobalRegisterNoValue : v;
}

uint16_t TGlobalRegister::ReadStoredValue(uint64_t index) {
  // Every form checks the index against the data it holds (whose size the loader
  // compared with the position count).
  if (m_pDataFile) {
    if (index >= m_nDataFileSize / m_nElementSize) return GlobalRegisterNoValue;
    const uint64_t at = index * m_nElementSize;
    uint8_t bytes[2] = {0, 0};
    bool ok;
    {
      TCriticalSectionGuard disk(&RandomAccessLZWBuffer::DiskReadLock(), true);
      ok = fseeko(m_pDataFile, static_cast<off_t>(at), SEEK_SET) == 0 &&
           std::fread(bytes, 1, m_nElementSize, m_pDataFile) == m_nElementSize;
    }
    if (!ok) return GlobalRegisterNoValue;
    const uint16_t v = static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
    if (m_nElementSize == 1 && v == 255) return GlobalRegisterNoValue;
    return MovesToPlies(v);
  }
  if (m_bTwoBit) {
    if (!m_pData || index / 4 >= m_nDataBytes) return GlobalRegisterNoValue;
    return static_cast<uint16_t>((m_pData[index / 4] >> (2 * (index % 4))) & 3);
  }
  switch (m_nStorage) {
    case 0: {
      if (!m_pData || index >= m_nDataBytes / m_nElementSize) return GlobalRegisterNoValue;
      if (m_nElementSize == 2) {
        uint16_t v;
        std::memcpy(&v, m_pData + 2 * index, 2);
        return MovesToPlies(v);
      }
      const uint8_t v = m_pData[index];
      return v == 255 ? GlobalRegisterNoValue : MovesToPlies(v);
    }
    case 1: {
      // Simple packed image: size, block count n, n block offsets, then the code stream.
      if (!m_pData || m_nPackedSize < 8) return GlobalRegisterNoValue;
      uint32_t blocks;
      std::memcpy(&blocks, m_pData + 4, 4);
      const uint64_t block = index / 2048;
      const uint64_t streamStart = (static_cast<uint64_t>(blocks) + 2) * 4;
      if (block >= blocks || streamStart > m_nPackedSize) return GlobalRegisterNoValue;
      uint32_t offset;
      std::memcpy(&offset, m_pData + 8 + 4 * block, 4);
      uint64_t at = streamStart + offset;
      int64_t left = static_cast<int64_t>(index % 2048);
      uint8_t value = 0;
      bool have = false;
      while (at < m_nPackedSize) {
        const uint8_t b = m_pData[at++];
        if (b < 0x80 || b == 0xFF) {
          value = b;
          have = true;
          if (left-- == 0) return value == 255 ? GlobalRegisterNoValue : MovesToPlies(value);
        } else {
          if (!have) return GlobalRegisterNoValue;
          left -= b - 0x80 + 1;
          if (left < 0) return value == 255 ? GlobalRegisterNoValue : MovesToPlies(value);
        }
      }
      return GlobalRegisterNoValue;
    }
    case 2: {
      if (!m_pPacked) return GlobalRegisterNoValue;
      const int16_t r = static_cast<int16_t>(m_pPacked->GetElement(index));
      if (r == 255 && m_pPacked->GetElementSize() == 1) return GlobalRegisterNoValue;
      if (r <= 0) return static_cast<uint16_t>(r);
      return MovesToPlies(static_cast<uint16_t>(r));
    }
    default:
      throw std::string("Unknown random access buffer in TGlobalRegister::IsMateByIndex()");
  }
}

uint16_t TGlobalRegister::IsMate(TChessboard* board) {
  return IsMateByIndex(IsCustom() ? GetCustomIndex(board)
                                  : m_bHasPawns ? PositionToIndexWithPawns(board) : PositionToIndexWithoutPawns(board));
}

int16_t TGlobalRegister::IsMateByIndex(const TChessboard* position) {
  // A generation's 2-bit form holds no mate lengths.
  if (m_bTwoBit || !m_bLoaded) return -1;
  TChessboard copy = *position;  // a promotion type writes its pawn into the board
  try {
    const uint16_t v = IsMate(&copy);
    return v == GlobalRegisterNoValue || v > 0x7FFF ? -1 : static_cast<int16_t>(v);
  } catch (const std::string&) {
    return -1;
  }
}

void TGlobalRegister::SetMateByIndex(uint64_t index, int16_t value) {
  if (m_bTwoBit) {
    if (!m_pData || index / 4 >= m_nDataBytes) throw std::string("Index out of range in TGlobalRegister::SetMateByIndex()");
    TCriticalSectionGuard guard(&GlobalRegisterTwoBitWriteLock(), true);
    m_pData[index / 4] |= static_cast<uint8_t>((value & 0xFF) << (2 * (index % 4)));
    return;
  }
  if (m_pPacked) {
    if (!m_pPacked->Update(index, value))
      throw std::string("Error (no mem.) in call to CRandomAccessPackedBufferBase::Update in TGlobalRegister::SetMateByIndex()");
    return;
  }
  if (!m_pData || index >= m_nDataBytes / m_nElementSize)
    throw std::string("Index out of range in TGlobalRegister::SetMateByIndex()");
  if (m_nElementSize == 2) {
    const uint16_t v = static_cast<uint16_t>(value);
    std::memcpy(m_pData + 2 * index, &v, 2);
  } else {
    m_pData[index] = static_cast<uint8_t>(value);
  }
}

bool TGlobalRegister::FlushDetailsWrites(bool second) {
  auto& indexes = second ? m_vFlushIndexes : m_vPendingIndexes;
  auto& values = second ? m_vFlushValues : m_vPendingValues;
  bool ok = m_pDetailsFile != nullptr;
  for (size_t i = 0; ok && i < indexes.size(); ++i) {
    const uint64_t at = indexes[i] * m_nElementSize;
    const uint8_t bytes[2] = {static_cast<uint8_t>(values[i]), static_cast<uint8_t>(values[i] >> 8)};
    ok = fseeko(m_pDetailsFile, static_cast<off_t>(at), SEEK_SET) == 0 &&
         std::fwrite(bytes, 1, m_nElementSize, m_pDetailsFile) == m_nElementSize;
    if (ok) m_nDetailsPos = at + m_nElementSize;
  }
  indexes.clear();
  values.clear();
  return ok;
}

bool TGlobalRegister::SetBitData(uint64_t index, uint16_t value) {
  for (;;) {
    TCriticalSectionGuard queue(&m_csQueue, true);
    if (m_vPendingIndexes.size() < 16384) {
      m_vPendingIndexes.push_back(index);
      m_vPendingValues.push_back(value);
      return true;
    }
    TCriticalSectionGuard flush(&m_csFlush, true);
    m_vFlushIndexes.swap(m_vPendingIndexes);
    m_vFlushValues.swap(m_vPendingValues);
    m_vPendingIndexes.clear();
    m_vPendingValues.clear();
    queue.LeaveGuardedSection();
    if (!FlushDetailsWrites(true)) return false;
  }
}
