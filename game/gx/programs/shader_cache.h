#pragma once
// The program binary cache: linked GX programs are saved as driver program binaries, one file per
// key, and reloaded on later starts instead of being compiled and linked again. A key covers both
// GLSL sources and the driver's identity, so a changed shader or driver simply misses.
#include <cstddef>
#include <cstdint>
#include <string>

namespace ambrel::gl {

struct ProgramBinaryCache {
    bool enabled = false;  // set only by the set-up
    std::string folder;
    std::string driverIdentity;  // GL_RENDERER|GL_VERSION|GL_SHADING_LANGUAGE_VERSION
};
// Process-wide; its hit and store counters live in shaderStatistics (perf_counters.h).
ProgramBinaryCache& programBinaryCache();

inline constexpr std::uint64_t kProgramHashSeed = 0xcbf29ce484222325ull;
inline constexpr std::uint32_t kMaxProgramBinaryBytes = 0x3FFFFFF;  // largest length a cache file may give

// The folder the renderer keeps its own files under: AMBREL_SAVE_DIR when set and not empty,
// else the working folder (""), so nothing lands in a folder other users share.
std::string rendererFilesFolder();
// "<renderer files folder>/<name>"; just the name for the working folder.
std::string rendererFilePath(const std::string& name);

// Part of the renderer's start: after the shared vertex shader, before the ubershader is linked.
void setupProgramBinaryCache();

// One segment of the source hash, seeded with the previous segment's result.
std::uint64_t hashProgramSegment(std::uint64_t seed, const void* data, std::size_t size);
// The key of a program: its vertex and fragment sources and the driver identity.
std::uint64_t hashProgramSources(const char* vertexSource, const char* fragmentSource);
// "<folder>/<16 hex digits>.bin".
std::string programBinaryPath(std::uint64_t key);

// True when the program now holds a linked binary from the cache; every failure is a silent miss.
bool loadProgramBinary(std::uint32_t program, std::uint64_t key);
// Saves a freshly linked program, replacing any file of the same key (one that failed to load).
void storeProgramBinary(std::uint32_t program, std::uint64_t key);

}  // namespace ambrel::gl
