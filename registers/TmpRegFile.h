// Temporary-register files (.tmpReg).
//
// The image is a sequence of items, little-endian: a group header of 12 bytes (-1 as
// a 32-bit value, then the unsigned 64-bit key: 0 for the main table, else the
// heuristics key of a sub-register) or a record of 68 bytes (the two counts, then the
// 64 board bytes). A record whose two counts are both 0xFFFF is a header. A file is
// the image itself, or the image compressed as one "LZ4 " block or an "lz4 " container.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

struct TChessProblem;
class TAggregatedTemporaryChessboardRegister;

constexpr size_t TmpRegHeaderBytes = 12;
constexpr size_t TmpRegRecordBytes = 68;

// Settings: write TmpRegLoad.log and the decoded image while loading; the size
// limit of the save command in MB (the save dialog's value).
extern uint8_t g_bLogToFileTmpRegLoad;  // 0
extern uint32_t g_nTmpRegSaveMB;        // 4096

// Where the group writers put their bytes. A memory image has a fixed capacity; a
// file has no capacity limit. Put throws a narrow string when the bytes cannot be written.
class TTmpRegSink {
 public:
  virtual ~TTmpRegSink() = default;
  virtual uint64_t Capacity() const = 0;
  virtual void Put(const void* data, size_t bytes) = 0;
};

// Writes to an open file.
class TTmpRegFileSink : public TTmpRegSink {
 public:
  explicit TTmpRegFileSink(std::FILE* file, const char* failureText) : m_pFile(file), m_sFailure(failureText) {}
  uint64_t Capacity() const override { return UINT64_MAX; }
  void Put(const void* data, size_t bytes) override;

 private:
  std::FILE* m_pFile;
  const char* m_sFailure;
};

// Appends to a buffer of a fixed size; never past its end.
class TTmpRegMemorySink : public TTmpRegSink {
 public:
  TTmpRegMemorySink(uint8_t* buffer, uint64_t capacity) : m_pBuffer(buffer), m_nCapacity(capacity) {}
  uint64_t Capacity() const override { return m_nCapacity; }
  void Put(const void* data, size_t bytes) override;
  uint64_t Size() const { return m_nSize; }

 private:
  uint8_t* m_pBuffer;
  uint64_t m_nCapacity;
  uint64_t m_nSize = 0;
};

// Filled while loading.
struct TTmpRegLoadStatistics {
  uint64_t m_nPositions = 0;
  uint64_t m_nMateDoubtful = 0;
  uint64_t m_nMateNotDoubtful = 0;
  uint64_t m_nMate = 0;
  uint64_t m_nNoMate = 0;
  uint16_t m_shLowest = 65535;
  uint16_t m_shHighest = 0;
};

// The statistics as the lines of the load message.
std::string FormatLoadStatistics(const TTmpRegLoadStatistics& statistics);

// One line of TmpRegLoad.log (process-wide file, opened for appending).
void LogTmpRegLoadLine(uint16_t count1, uint16_t count2, uint32_t heur, uint32_t heurParams, const uint8_t* board);

// Outcome of a register save.
struct TTmpRegSaveResult {
  uint8_t m_nResult = 0;       // 0 failure, 1 written, 255 written uncompressed although compression was asked
  uint16_t m_shStopLevel = 0;  // plies of the group at which the size limit was reached; 0 none
  bool m_bCompressionSkipped = false;
  std::string m_sError;        // why a save failed
};

// Writes the register's groups for plies p0, p0 - 2, ..., 1 (p0 the largest odd number
// not above plies) to path, within sizeMB megabytes (the compressed image: within five
// times that, at most a quarter of physical memory). The file is replaced atomically:
// a failed save leaves an older file whole. With createFolder the missing parent folder is made.
TTmpRegSaveResult SaveRegisterToTmpRegFile(TAggregatedTemporaryChessboardRegister& reg, uint16_t plies,
                                           const std::string& path, bool compress, uint64_t sizeMB,
                                           bool createFolder);

// Writes the problem's temporary register to path: 0 failure, 1 written, 255
// written uncompressed although compression was asked. With autoSave no message
// is shown and the size limit is the setting AutoSaveMB.
uint8_t SaveTemporaryRegister(void* ownerWindow, TChessProblem* problem, const std::string& path, bool compress,
                              bool autoSave);

// "SavedTmpRegisterData/AutoSave.tmpReg" under the start directory.
std::string GetAutoSaveTmpRegPath();
