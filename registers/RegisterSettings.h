// Settings read by the temporary register. The settings file reader and the
// options dialog write them; the defaults are the values without a settings file.
#pragma once
#include <cstdint>

// Percent of physical memory that the temporary data of a problem may take.
extern uint8_t g_nMaxMemRatioForTempReg;                 // 20
// The temporary-register size in MB derived from the ratio above.
extern uint32_t g_nTempRegMemoryLimitMB;
// Warn about incoherent counts stored for restricted positions.
extern uint8_t g_bCheckTempRegCoherency;                 // 0
// Write registerInfo.log.
extern uint8_t g_bRegisterInfoLog;                       // 0
// Minutes between auto-saves of a running analysis, and their size limit in MB.
extern uint32_t g_nAutoSaveMinutes;                      // 240
extern uint32_t g_nAutoSaveMB;                           // 256
// Clear the temporary register whenever solving of the main problem starts.
extern uint8_t g_bClearRegisterOnStartSolving;           // 0

// (physical memory in MB) x ratio / 100.
uint32_t TempRegisterMemoryLimitMB(uint64_t physicalBytes, uint8_t ratio);
