#pragma once
// The uniform value cache every uniform write of the GL back end goes through: per GX program a
// record of the last value written to each of the first 192 locations, per value kind, so that a
// repeated value costs one comparison instead of a GL call. A write generation invalidates every
// record at once; it advances whenever a program is used behind the cache's back.
#include <cstdint>

namespace ambrel::gl {

inline constexpr int kCachedUniformLocations = 192;         // locations at or above this bypass the cache
inline constexpr std::uint32_t kCachedProgramNames = 4096;  // programs 1..4095 get their own record

struct UniformCacheRecord {
    struct Int1 {
        std::uint32_t generation;
        std::int32_t value;
    };
    struct Float1 {
        std::uint32_t generation;
        float value;
    };
    struct Int2 {
        std::uint32_t generation;
        std::int32_t value[2];
    };
    struct Int4 {
        std::uint32_t generation;
        std::int32_t value[4];
    };
    struct Float4 {
        std::uint32_t generation;
        float value[4];
    };
    struct Mat4 {
        std::uint32_t generation;
        float value[16];
    };
    struct Mat3 {
        std::uint32_t generation;
        float value[9];
    };
    Int1 int1[kCachedUniformLocations];
    Float1 float1[kCachedUniformLocations];
    Int2 int2[kCachedUniformLocations];
    Int4 int4[kCachedUniformLocations];
    Float4 float4[kCachedUniformLocations];
    Mat4 mat4[kCachedUniformLocations];
    Mat3 mat3[kCachedUniformLocations];
};
static_assert(sizeof(UniformCacheRecord) == 33792, "seven blocks of 192 entries");

// After glUseProgram of a GX program: its own record for names 1..4095 (generation kept),
// else the shared record with a generation advance.
void selectUniformCache(std::uint32_t program);
// glUseProgram of a program outside the cache (post-processing, shadow, overlay).
void useProgramUncached(std::uint32_t program);
// Every value cached so far is stale; the shared record becomes current. For code that calls
// glUseProgram itself.
void advanceUniformGeneration();
// The record for that program name is zeroed (its locations are being looked up again).
void clearUniformCacheRecord(std::uint32_t program);
bool sharedUniformRecordCurrent();
std::uint32_t uniformCacheGeneration();

// Cached writes; a negative location does nothing.
void setUniform1i(std::int32_t location, std::int32_t value);
void setUniform1f(std::int32_t location, float value);
void setUniform2i(std::int32_t location, std::int32_t x, std::int32_t y);
void setUniform4i(std::int32_t location, std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t w);
void setUniform4f(std::int32_t location, float x, float y, float z, float w);
void setUniformMatrix4(std::int32_t location, const float* columnMajor16);
void setUniformMatrix3(std::int32_t location, const float* columnMajor9);

// With BUDLET_GL_CHECK: reports a write the driver rejected (at most 41 reports per run).
void checkUniformWrite(std::int32_t location, const char* kind);

// Uniform writes that reached GL, through the cache and beside it (statistics).
std::uint64_t& uniformGlWrites();

}  // namespace ambrel::gl
