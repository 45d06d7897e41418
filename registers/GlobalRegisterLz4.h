// What the global register needs of the LZ4 block codec: decoding a whole .lz4
// data file image (one "LZ4 "/"LZ4e" block or an "lz4 "/"lz4e" container).
#pragma once
#include <cstdint>
#include <string>

// Decodes source (sourceSize bytes, 16 readable bytes beyond) into a new buffer from
// the C allocator (*output, *outputSize bytes of decoded data); false with *output
// null and a reason in *error when the image cannot be decoded.
bool DecodeLz4DataImage(const uint8_t* source, uint64_t sourceSize, uint8_t** output, uint64_t* outputSize,
                        std::string* error);

// Compresses input into one "LZ4e" block (16-byte header, then the sequences) in a
// new buffer from the C allocator; false with *output null when it cannot.
bool EncodeLz4eBlock(const uint8_t* input, uint64_t size, uint8_t** output, uint64_t* outputSize);
