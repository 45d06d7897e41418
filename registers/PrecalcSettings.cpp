#include "registers/GlobalRegister.h"

uint8_t g_nMaxMemRatioForPrecalculatedData = 20;
