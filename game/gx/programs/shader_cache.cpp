/*
 * Keeps linked programs on disk as driver binaries, so that a later start can skip compiling them.
 * Set-up decides whether the cache is usable and records the driver's identity and the folder. A
 * program's sources and that identity are hashed into a key, the key names a file, and loading or
 * storing works on that file. The shared state from programBinaryCache() ties these steps
 * together, so set-up has to run before keys are made. Loading and storing do nothing while the
 * cache is not enabled.
 */
#include "game/gx/programs/shader_cache.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "game/gx/gl/gl_functions.h"
#include "game/gx/gl/gl_startup.h"
#include "game/gx/gl/perf_counters.h"
#include "platform/file_handle.h"
#include "platform/files.h"
#include "platform/system_info.h"

namespace ambrel::gl {

namespace {

constexpr std::uint64_t kHashPrime = 0x100000001b3ull;
constexpr std::uint64_t kLaneMix1 = 0x9e3779b97f4a7c15ull;
constexpr std::uint64_t kLaneMix2 = 0xc2b2ae3d27d4eb4full;
constexpr std::uint64_t kLaneMix3 = 0x165667b19e3779f9ull;
constexpr std::size_t kBlockBytes = 32;  // four 8-byte lanes
constexpr std::size_t kWordBytes = 8;

constexpr char kMagic[4] = {'A', 'P', 'B', '1'};
constexpr std::size_t kHeaderBytes = 12;  // magic, binary format, binary length

// Builds the value lowest byte first, so the result does not depend on the machine's byte order or
// on alignment: bytes 01 02 give 0x0201. The size must not exceed 8, or the shift would leave the
// 64-bit range.
std::uint64_t readWord(const unsigned char* p, std::size_t size) {
    std::uint64_t w = 0;
    for (std::size_t i = 0; i < size; ++i) w |= static_cast<std::uint64_t>(p[i]) << (8 * i);
    return w;
}

std::uint32_t readU32(const std::uint8_t* p) { return static_cast<std::uint32_t>(readWord(p, 4)); }

void putU32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Multiplication carries changes only towards the higher bits; the shift folds them back into the
// lower ones.
std::uint64_t mixWord(std::uint64_t h, std::uint64_t w) {
    h = (h ^ w) * kHashPrime;
    return h ^ (h >> 29);
}

// glGetString may return null, which must not reach the std::string built from this text.
const char* glText(GLenum name) {
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text ? text : "?";
}

// GL can hold several error flags and each call returns one, hence the loop.
void drainGlErrors() {
    while (glGetError() != GL_NO_ERROR) {
    }
}

}  // namespace

// Takes 32-byte blocks through four lanes, then whole 8-byte words, then the rest as one short
// word. For 45 bytes that is one block, one word and a 5-byte tail. With size 0 the seed comes
// back unchanged. Any change to the mixing changes the keys, so existing cache files would no
// longer be found.
std::uint64_t hashProgramSegment(std::uint64_t seed, const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    std::uint64_t h = seed;
    std::size_t offset = 0;
    if (size >= kBlockBytes) {
        // Each lane starts from a different value, so the same word counts differently depending
        // on its lane.
        std::uint64_t lane[4] = {h, h ^ kLaneMix1, h ^ kLaneMix2, h ^ kLaneMix3};
        for (; offset + kBlockBytes <= size; offset += kBlockBytes) {
            for (int k = 0; k < 4; ++k)
                lane[k] = (lane[k] ^ readWord(p + offset + k * kWordBytes, kWordBytes)) * kHashPrime;
        }
        h = ((((lane[0] ^ (lane[1] >> 29)) * kHashPrime) ^ (lane[2] >> 31)) * kHashPrime ^ (lane[3] >> 27)) *
            kHashPrime;
        h ^= h >> 29;
    }
    for (; offset + kWordBytes <= size; offset += kWordBytes) h = mixWord(h, readWord(p + offset, kWordBytes));
    if (offset < size) h = mixWord(h, readWord(p + offset, size - offset));
    return h;
}

// Each result seeds the next segment, so the order of the three matters. Both sources must be
// null-terminated.
std::uint64_t hashProgramSources(const char* vertexSource, const char* fragmentSource) {
    std::uint64_t h = hashProgramSegment(kProgramHashSeed, vertexSource, std::strlen(vertexSource));
    h = hashProgramSegment(h, fragmentSource, std::strlen(fragmentSource));
    const std::string& identity = programBinaryCache().driverIdentity;
    return hashProgramSegment(h, identity.data(), identity.size());
}

// The key is padded with zeros to 16 digits, so 0xab gives "/00000000000000ab.bin". That takes 22
// bytes with the terminator, within the 32 of the buffer.
std::string programBinaryPath(std::uint64_t key) {
    char name[32];
    std::snprintf(name, sizeof name, "/%016llx.bin", static_cast<unsigned long long>(key));
    return programBinaryCache().folder + name;
}

std::string rendererFilesFolder() { return platform::getEnv("AMBREL_SAVE_DIR").value_or(""); }

std::string rendererFilePath(const std::string& name) {
    const std::string folder = rendererFilesFolder();
    return folder.empty() ? name : folder + "/" + name;
}

void setupProgramBinaryCache() {
    // Resetting first means that both early returns below leave the cache disabled.
    programBinaryCache() = {};
    if (!rendererSwitches().shaderCache) {
        std::printf("[PC Port] Shader binary cache disabled (BUDLET_SHADER_CACHE=0)\n");
        return;
    }
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    // A driver that does not know this query raises an error and leaves formats at 0. The error is
    // cleared so that a later check does not pick it up.
    drainGlErrors();
    if (!fns().glGetProgramBinary || !fns().glProgramBinary || formats < 1) {
        std::printf("[PC Port] Shader binary cache unavailable (%d binary formats)\n", formats);
        return;
    }
    programBinaryCache().driverIdentity =
        std::string(glText(GL_RENDERER)) + "|" + glText(GL_VERSION) + "|" + glText(GL_SHADING_LANGUAGE_VERSION);
    programBinaryCache().folder = rendererFilePath("shader_cache");
    platform::createDirectories(programBinaryCache().folder);  // it usually exists already
    // Set last, once the identity and folder that the other functions rely on are in place.
    programBinaryCache().enabled = true;
    capabilities().programBinaryCache = true;
    std::printf("[PC Port] Shader binary cache: %s (%s)\n", programBinaryCache().folder.c_str(),
                programBinaryCache().driverIdentity.c_str());
}

// The program object must already exist. On false the caller still has to compile and link it.
bool loadProgramBinary(std::uint32_t program, std::uint64_t key) {
    if (!programBinaryCache().enabled || !fns().glProgramBinary) return false;
    // The header is checked before the binary is read, so a junk file of any size costs little.
    platform::InputFile file;
    if (!file.open(programBinaryPath(key))) return false;
    std::uint8_t header[kHeaderBytes];
    if (file.readAt(0, header, kHeaderBytes) != kHeaderBytes) return false;
    if (std::memcmp(header, kMagic, sizeof kMagic) != 0) return false;
    const std::uint32_t format = readU32(header + 4);
    const std::uint32_t length = readU32(header + 8);
    // The length comes from the file, so it is bounded before memory is allocated for it; the
    // limit is one byte short of 64 MiB.
    if (length < 1 || length > kMaxProgramBinaryBytes) return false;
    std::vector<std::uint8_t> binary(length);
    if (file.readAt(kHeaderBytes, binary.data(), length) != length) return false;  // truncated
    file.close();

    fns().glProgramBinary(program, format, binary.data(), static_cast<GLsizei>(length));
    // Starting from 0 makes a missing glGetProgramiv count as a miss.
    GLint status = 0;
    if (fns().glGetProgramiv) fns().glGetProgramiv(program, GL_LINK_STATUS, &status);
    drainGlErrors();
    // A driver may refuse a binary even when its format number is known, and the link status is
    // what shows it.
    if (status != 1) return false;
    ++shaderStatistics().binaryCacheHits;
    return true;
}

void storeProgramBinary(std::uint32_t program, std::uint64_t key) {
    if (!programBinaryCache().enabled || !fns().glGetProgramBinary || !fns().glGetProgramiv) return;
    GLint size = 0;
    fns().glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &size);
    if (size <= 0) return;
    // Header and binary share one buffer, so the entry goes out in a single write.
    std::vector<std::uint8_t> file(kHeaderBytes + static_cast<std::size_t>(size), 0);
    GLsizei written = 0;
    GLenum format = 0;
    fns().glGetProgramBinary(program, size, &written, &format, file.data() + kHeaderBytes);
    // The driver may write fewer bytes than it announced, so the header and the file size below
    // use written, not size.
    if (glGetError() != GL_NO_ERROR || written <= 0) return;

    std::memcpy(file.data(), kMagic, sizeof kMagic);
    putU32(file.data() + 4, format);
    putU32(file.data() + 8, static_cast<std::uint32_t>(written));
    // Temporary file and a replace that also works over an existing file, so that an entry that
    // failed to load is rewritten; a failed write leaves nothing half-written behind.
    if (platform::replaceFile(programBinaryPath(key), file.data(), kHeaderBytes + static_cast<std::size_t>(written))) {
        ++shaderStatistics().binaryCacheStores;
    }
}

}  // namespace ambrel::gl
