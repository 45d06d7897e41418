#include "search/HeuristicName.h"

namespace {

const char* const kNames[32] = {
    "SH_AREKINGSNEAR",
    "SH_SWEEPINGWHITEROOK",
    "SH_KEEPKINGONTHEEDGE",
    "SH_ONECOLORPLAYPOSSIBLE",
    "SH_ZUGZWANGTRIANGLES",
    "SH_DONTLEAVEMAINDIAGONAL",
    "SH_KEEPKINGWITHINEXTEDGE",
    "SH_DONTLETFIGUREUNBLOCK",
    nullptr,
    "SH_FINDFORCEDMATE",
    "SH_DONTRECEDEBLACKKING",
    "SH_DONTLETPROMOTEDQUEENMOVE",
    "SH_KEYLINE",
    "SH_KEYDIAGONAL",
    "SH_SAVEQUEEN/ROOK",
    "SH_DONTLOSEANYFIGURES",
    "SH_DONTLETBLACKQUEENCHECKTWICE",
    "SH_USEBLOCKBLACKPAWNSLEVEL",
    "SH_KEYSQUARE",
    "SH_ASSERTBLACKKINGSURROUNDED",
    "SH_SINGLEQUEENMATE",
    "SH_3MOVESTOMATE",
    "SH_KEYWHITEFIGURE",
    "SH_CAPTUREKNIGHT",
    "SH_SKIPWORSTWHITEMOVES",
    "SH_DONTLETPROMOTEDFIGUREMOVE",
    "SH_KEEPKINGNEARCORNER",
    "SH_SEASNAKE",
    nullptr,
    nullptr,
    "SH_REDUCTIONTOGLOBREGPOS",
    "SH_ZUGZWANG",
};

}  // namespace

const char* HeuristicName(uint32_t bit) {
  if (bit == 0 || (bit & (bit - 1)) != 0) return "...";
  int index = 0;
  while (!(bit & 1u)) {
    bit >>= 1;
    ++index;
  }
  return kNames[index] ? kNames[index] : "...";
}
