#pragma once
// Execution of GX display lists: byte streams of register loads and draw commands. Register loads
// go to the GX state record; the vertices of draw commands are decoded from the vertex
// descriptor, the attribute formats and the vertex arrays, transformed, and drawn through the
// immediate vertex list. Lists of triangle-class draws are also captured into the resident mesh
// cache. Also the "DESYNC", "WILD", malformed and unsupported-command diagnostics.
// Main (render) thread only.
#include <cstddef>
#include <cstdint>

namespace ambrel::gl {

// Display-list command bytes.
enum ListCommand : std::uint8_t {
    kCmdNop = 0x00,
    kCmdLoadCp = 0x08,
    kCmdLoadXf = 0x10,
    kCmdLoadIndexA = 0x20,  // indexed transform loads from arrays 21..24
    kCmdLoadIndexB = 0x28,
    kCmdLoadIndexC = 0x30,
    kCmdLoadIndexD = 0x38,
    kCmdCallList = 0x40,
    kCmdInvalidateVertexCache = 0x48,
    kCmdLoadBp = 0x61,
    kCmdDrawFirst = 0x80,  // 0x80..0xBF: primitive in the high five bits, vertex format in the low three
    kCmdDrawLast = 0xBF,
};

// Running totals since start.
struct DisplayListTotals {
    std::uint64_t lists = 0;  // lists decoded
    std::uint64_t bytes = 0;
    std::uint64_t drawCommands = 0;
    std::uint64_t desyncs = 0;
    std::uint64_t badMatrixIndices = 0;
    std::uint64_t wildVertices = 0;
    std::uint64_t shortLists = 0;  // declared longer than the readable memory
};
DisplayListTotals& displayListTotals();

// Runs one list; nothing for a null address or a size of 0.
void runDisplayList(const void* list, std::uint32_t size);
// A transform-unit load: `count` words from `address` on.
void loadTransformRegisters(std::uint32_t address, std::uint32_t count, const std::uint32_t* words);
// The "DESYNC" dump: the list's head, the bytes around `byte` and the vertex descriptor.
void reportDesync(const char* reason, const std::uint8_t* list, std::size_t byte, std::uint32_t length);

}  // namespace ambrel::gl

namespace ambrel::gx {

// The console's call of a display list: runs the list at `list`, `size` bytes long. While GL
// output is suppressed the list is only counted as a skipped draw.
void callDisplayList(const void* list, std::uint32_t size);

// Stores descriptor entry `attribute` when it is 0-25 and records the call in the history.
void setVertexDescriptorBounded(std::uint32_t attribute, std::uint32_t type);

}  // namespace ambrel::gx
