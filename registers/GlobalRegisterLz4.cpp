#include "registers/GlobalRegisterLz4.h"

#include "registers/Lz4Codec.h"

bool DecodeLz4DataImage(const uint8_t* source, uint64_t sourceSize, uint8_t** output, uint64_t* outputSize,
                        std::string* error) {
  *output = nullptr;
  *outputSize = 0;
  if (!IsLz4Tag(source, sourceSize)) {
    if (error) *error = "not an LZ4 block or container";
    return false;
  }
  uint8_t* decoded = nullptr;
  size_t size = 0;
  if (!Lz4DecodeBlock(source, sourceSize, &decoded, &size)) {
    if (error) *error = "damaged LZ4 block or container";
    return false;
  }
  *output = decoded;
  *outputSize = size;
  return true;
}

bool EncodeLz4eBlock(const uint8_t* input, uint64_t size, uint8_t** output, uint64_t* outputSize) {
  *output = nullptr;
  *outputSize = 0;
  uint8_t* encoded = nullptr;
  size_t encodedSize = 0;
  if (!Lz4eCompress(input, size, &encoded, &encodedSize)) return false;
  *output = encoded;
  *outputSize = encodedSize;
  return true;
}
