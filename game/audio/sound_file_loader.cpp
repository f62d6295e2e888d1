/*
 * Reads byte ranges of sound files, and pulls large files through a ring of buffers by repeating
 * such reads. beginChunkedRead resets the ring, loadChunkStart issues a chunk, and its completion
 * issues the following one as long as the next buffer is free. Each read and its callback run
 * inside the issuing call, so one start can fill the whole ring.
 */
#include "game/audio/sound_file_loader.h"

#include <algorithm>
#include <cstdio>

#include "game/audio/sound_path_cache.h"
#include "src/sysBrisel/console/dvd.h"

namespace vaudio {
namespace {

std::string gRoot;
ChunkReader gReader;

void chunkCompleted(int chunkOrFailure) { loadChunkNext(chunkOrFailure); }

// The bookkeeping comes before the read because loadFileRegion calls loadChunkNext before it
// returns, and that uses the counts set here. The length must not be 0: loadFileRegion would take
// it as the rest of the file, which can exceed the 512 KiB buffer.
void issueChunk(int buffer, std::uint32_t offset, std::uint32_t length) {
    ChunkReader& r = gReader;
    r.state[buffer] = ChunkReader::kLoading;
    if (!r.buffers[buffer]) r.buffers[buffer] = std::make_unique<std::uint8_t[]>(kChunkSize);
    r.remaining -= length;
    r.lastLength = static_cast<std::int32_t>(length);
    ++r.inFlight;
    loadFileRegion(static_cast<int>(r.chunk), r.fileName.c_str(), r.buffers[buffer].get(), offset, length, nullptr,
                   chunkCompleted);
}

}  // namespace

void setSoundDataRoot(const char* root) { gRoot = root != nullptr ? root : ""; }
const std::string& soundDataRoot() { return gRoot; }

std::string soundDataPath(const char* path) {
    if (gRoot.empty()) return path;
    // Only the path's slash is dropped, so the root has to end in one of its own.
    return gRoot + (path[0] == '/' ? path + 1 : path);
}

int loadFileRegion(int id, const char* path, void* buffer, std::uint32_t offset, std::uint32_t length,
                   std::int32_t* outCount, LoadCallback callback) {
    const auto fail = [&] {
        if (outCount != nullptr) *outCount = -1;
        if (callback != nullptr) callback(-1);
        return -1;
    };
    if (buffer == nullptr || path == nullptr) return fail();
    const std::string full = soundDataPath(path);
    ambrel::dvd::FileInfo file;
    const int entry = lookupPath(full.c_str());
    const bool opened = entry >= 0 ? ambrel::dvd::fastOpen(entry, &file) : DVDOpen(full.c_str(), &file);
    if (!opened) return fail();
    const std::uint32_t size = file.length;
    // An offset past the end must fail before the unsigned subtraction below, which would wrap. An
    // offset equal to the size passes, and with length 0 it reads nothing and succeeds.
    if (size == 0 || size < offset) {
        ambrel::dvd::close(&file);
        return fail();
    }
    const std::uint32_t available = size - offset;
    // A range must lie wholly in the file: with 100 bytes and offset 60, length 50 fails while
    // length 0 reads 40.
    if (length != 0 && available < length) {
        ambrel::dvd::close(&file);
        return fail();
    }
    const std::uint32_t wanted = length != 0 ? length : available;
    const int got =
        wanted == 0 ? 0 : ambrel::dvd::read(&file, buffer, static_cast<int>(wanted), static_cast<int>(offset));
    ambrel::dvd::close(&file);
    if (got < 0) return fail();
    if (outCount != nullptr) *outCount = got;
    if (callback != nullptr) callback(id);
    return 0;
}

std::int64_t soundFileSize(const char* path) {
    const std::string full = soundDataPath(path);
    ambrel::dvd::FileInfo file;
    const int entry = lookupPath(full.c_str());
    const bool opened = entry >= 0 ? ambrel::dvd::fastOpen(entry, &file) : DVDOpen(full.c_str(), &file);
    if (!opened) return -1;
    const std::int64_t size = file.length;
    ambrel::dvd::close(&file);
    return size;
}

ChunkReader& chunkReader() { return gReader; }

void beginChunkedRead(const char* fileName, std::uint32_t size) {
    gReader.fileName = fileName;
    gReader.remaining = size;
    gReader.chunk = 0;
    gReader.inFlight = 0;
    gReader.lastLength = 0;
    gReader.finished = false;
    gReader.failed = false;
    std::fill(std::begin(gReader.state), std::end(gReader.state), ChunkReader::kFree);
    std::fill(std::begin(gReader.descriptor), std::end(gReader.descriptor), 0);
}

void loadChunkStart() {
    ChunkReader& r = gReader;
    if (r.failed) return;
    if (r.remaining == 0) {
        r.finished = true;
        return;
    }
    const int buffer = static_cast<int>(r.chunk % kChunkBuffers);
    // A buffer that is still filled stops the reader; once its state is back to free, another call
    // goes on with the same chunk.
    if (r.state[buffer] != ChunkReader::kFree) return;
    issueChunk(buffer, r.chunk * kChunkSize, std::min(r.remaining, kChunkSize));
}

void loadChunkNext(int chunkOrFailure) {
    ChunkReader& r = gReader;
    --r.inFlight;
    const int buffer = static_cast<int>(r.chunk % kChunkBuffers);
    if (chunkOrFailure < 0) {
        // The buffer holds nothing of the file: it stays free and the reader stops here.
        std::fprintf(stderr, "[vaudio] reading %s failed at chunk %u (offset 0x%x)\n", r.fileName.c_str(), r.chunk,
                     r.chunk * kChunkSize);
        r.state[buffer] = ChunkReader::kFree;
        // The remaining count was already lowered for this chunk, so reading starts again only
        // through beginChunkedRead.
        r.failed = true;
        return;
    }
    r.state[buffer] = ChunkReader::kFilled;
    // The low half equals the chunk's file offset, as 1 << 19 is the chunk size. In a file of
    // 0x90000 bytes, chunk 1 has length 0x10000 and offset 0x80000.
    r.descriptor[buffer] = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(r.lastLength)) << 32) |
                           (static_cast<std::uint64_t>(r.chunk) << 19);
    ++r.chunk;
    if (r.remaining == 0) {
        r.finished = true;
        return;
    }
    const int next = static_cast<int>(r.chunk % kChunkBuffers);
    if (r.state[next] == ChunkReader::kFree) issueChunk(next, r.chunk * kChunkSize, std::min(r.remaining, kChunkSize));
}

}  // namespace vaudio
