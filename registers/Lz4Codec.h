// The program's LZ4-format block codec: "LZ4 " blocks (LZ4 sequences, 64 KiB
// window), "LZ4e" blocks (extended sequences, 16 MiB window) and "lz4 "
// containers of blocks compressed on several threads.
//
// Block: a 16-byte header (tag, raw size, block size including the header, 0),
// then the sequences. Container: a 32-byte header (tag, total raw size, sum of
// the block sizes, block count, 16 zero bytes), then the blocks back to back.
// All integers little-endian. Output buffers come from malloc; the caller frees them.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr size_t Lz4BlockHeaderBytes = 16;
constexpr size_t Lz4ContainerHeaderBytes = 32;

// The output room a caller-supplied buffer must have for an input of size bytes.
size_t Lz4WorstCaseSize(size_t size);

// Compressors: (input, size, output in/out, output size out) -> true on success.
// A null *out makes the routine allocate; a caller-supplied buffer must hold
// Lz4WorstCaseSize(size) bytes. Inputs over 0xFFFFFFFF bytes fail at once.
bool Lz4CompressBlock(const uint8_t* input, size_t size, uint8_t** out, size_t* outSize);
bool Lz4eCompress(const uint8_t* input, size_t size, uint8_t** out, size_t* outSize);
// As Lz4eCompress; the allocation is kept at its worst-case size.
bool Lz4eCompressBucket(const uint8_t* input, size_t size, uint8_t** out, size_t* outSize);
// Inputs over 0x1FFFFF bytes on a machine with several physical cores become a
// container of one block per core, others a single "LZ4 " block.
bool Lz4Compress(const uint8_t* input, size_t size, uint8_t** out, size_t* outSize);
// An "lz4 " container of "LZ4 " blocks, one per physical core. With a supplied
// buffer *outSize holds its capacity on entry; the buffer grows when too small.
bool Lz4CompressMultithreaded(const uint8_t* input, size_t size, uint8_t** out, size_t* outSize);
// The same with a given number of chunks (at least 1).
bool Lz4CompressInChunks(const uint8_t* input, size_t size, uint32_t chunks, uint8_t** out, size_t* outSize);
// Thread body of the multithreaded compressor.
bool Lz4CompressChunkCallback(const uint8_t* input, size_t size, uint8_t** out, size_t* outSize, bool lz4e);

// Decodes a block (tag beginning "LZ4") or a container ("lz4 " / "lz4e") of
// sourceSize bytes. A null *out makes the decoder allocate (raw + 32 bytes for a
// block, raw + 16 for a container); with a supplied buffer *outSize holds its
// capacity on entry and the buffer grows (realloc) when too small. On success
// *outSize is the raw size. A bad block or container is false, with the output
// buffer released (a supplied one too), *out null and *outSize 0. The decoder
// never reads past the source nor writes past the raw size, and believes no raw
// size beyond what the source bytes can encode.
bool Lz4DecodeBlock(const uint8_t* source, size_t sourceSize, uint8_t** out, size_t* outSize);

// True when the first four bytes are one of the tags the decoder reads:
// "LZ4 ", "LZ4e", "lz4 " or "lz4e".
bool IsLz4Tag(const uint8_t* bytes, size_t size);

// The raw size a block or container header announces, after the checks the
// decoder makes of it (0 when the header is bad). A raw size is never believed
// beyond what the source bytes can encode.
bool Lz4AnnouncedRawSize(const uint8_t* source, size_t sourceSize, uint64_t* raw);
