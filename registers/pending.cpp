// Temporary bodies of register services whose own implementation is still to come.
// They never claim that precalculated data is available.
#include "registers/GlobalRegisterLz4.h"
#include "registers/TmpRegFile.h"

// Writes nothing: an auto-save then counts as failed and the previous file stays.
uint8_t SaveTemporaryRegister(void*, TChessProblem*, const std::string&, bool, bool) { return 0; }

std::string GetAutoSaveTmpRegPath() { return "SavedTmpRegisterData/AutoSave.tmpReg"; }

// No block decoder yet: every .lz4 data file is refused as an unsupported format.
bool DecodeLz4DataImage(const uint8_t*, uint64_t, uint8_t** output, uint64_t* outputSize, std::string* error) {
  *output = nullptr;
  *outputSize = 0;
  if (error) *error = "unsupported format (no LZ4 block decoder)";
  return false;
}

// No block encoder yet: the compressed forms are not written.
bool EncodeLz4eBlock(const uint8_t*, uint64_t, uint8_t** output, uint64_t* outputSize) {
  *output = nullptr;
  *outputSize = 0;
  return false;
}
