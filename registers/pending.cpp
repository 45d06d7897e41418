// Temporary bodies of register services whose own implementation is still to come.
// They never claim that precalculated data is available.
#include "registers/GlobalRegister.h"
#include "registers/GlobalRegisterLz4.h"

// No block decoder yet: every .lz4 data file is refused as an unsupported format.
bool DecodeLz4DataImage(const uint8_t*, uint64_t, uint8_t** output, uint64_t* outputSize, std::string* error) {
  *output = nullptr;
  *outputSize = 0;
  if (error) *error = "unsupported format (no LZ4 block decoder)";
  return false;
}
