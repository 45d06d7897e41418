#include "registers/GlobalRegister.h"

uint8_t g_nMaxMemRatioForPrecalculatedData = 20;
uint8_t g_nUseDataPackedForRandomAccess = 2;
uint8_t g_bGlobalRegisterForceDiskAccess = 1;
uint8_t g_nAskForGlobalRegisterRecompression = 0;
uint8_t g_bAskIfSaveAfterDecompressAllToMem = 0;
std::string g_sPrecalcPath;
std::string g_sPrecalcStartDirectory;
