#include "registers/RegisterSettings.h"

#include <algorithm>

#include "platform/Platform.h"

uint32_t TempRegisterMemoryLimitMB(uint64_t physicalBytes, uint8_t ratio) {
  const uint64_t mb = physicalBytes / 1048576 * ratio / 100;
  return static_cast<uint32_t>(std::min<uint64_t>(mb, UINT32_MAX));
}

uint8_t g_nMaxMemRatioForTempReg = 20;
uint32_t g_nTempRegMemoryLimitMB = TempRegisterMemoryLimitMB(platform::PhysicalMemoryBytes(), 20);
uint8_t g_bCheckTempRegCoherency = 0;
uint8_t g_bRegisterInfoLog = 0;
uint32_t g_nAutoSaveMinutes = 240;
uint32_t g_nAutoSaveMB = 256;
uint8_t g_bClearRegisterOnStartSolving = 0;
