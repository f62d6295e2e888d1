#pragma once
// Reading sound data files below the sound data root: whole regions into a buffer, or large files
// pulled through three rotating 512 KiB buffers.
#include <cstdint>
#include <memory>
#include <string>

namespace vaudio {

// The prefix every sound data path gets ("/dataDir/SndData/" once the sound system started).
void setSoundDataRoot(const char* root);
const std::string& soundDataRoot();
// Root prefix + the path without its leading "/" (the path alone when the prefix is empty).
std::string soundDataPath(const char* path);

using LoadCallback = void (*)(int idOrFailure);

// Synchronous read of one byte range; length 0 reads everything after the offset. Returns 0, or
// -1 on failure; `outCount` gets the bytes read or -1, the callback the id or -1.
int loadFileRegion(int id, const char* path, void* buffer, std::uint32_t offset, std::uint32_t length,
                   std::int32_t* outCount, LoadCallback callback);

// The size of a sound data file, -1 when it cannot be opened.
std::int64_t soundFileSize(const char* path);

inline constexpr std::uint32_t kChunkSize = 0x80000;
inline constexpr int kChunkBuffers = 3;

// The chunked reader, one for the whole program.
struct ChunkReader {
    enum BufferState : std::uint8_t { kLoading = 1, kFilled = 2, kFree = 3 };
    std::string fileName;
    std::uint32_t remaining = 0;
    std::uint32_t chunk = 0;  // chunks issued: chunk n covers bytes n x 0x80000 ..
    int inFlight = 0;
    std::int32_t lastLength = 0;
    bool finished = false;
    bool failed = false;  // a chunk could not be read: reported, never marked filled
    std::uint8_t state[kChunkBuffers] = {kFree, kFree, kFree};
    std::uint64_t descriptor[kChunkBuffers] = {};  // (length << 32) | (chunk << 19)
    std::unique_ptr<std::uint8_t[]> buffers[kChunkBuffers];
};
ChunkReader& chunkReader();
// Prepares the reader for a file of `size` bytes (the consumer's part of the reader's use).
void beginChunkedRead(const char* fileName, std::uint32_t size);
// Issues the next chunk when its buffer is free.
void loadChunkStart();
// Completion of a chunk read (-1: the read failed); issues the following one.
void loadChunkNext(int chunkOrFailure);

}  // namespace vaudio
