#pragma once
// The one system object of the game program: data paths, game heaps, the resource list,
// file opening and the console services' state. Reached through the global pointer gsys.
#include <cstddef>
#include <cstdint>

#include "src/sysBrisel/core_node.h"

class Stream;
class Graphics;
class MemInfo;
struct Texture;

// One game heap (eight live inside System).
struct Heap {
    enum Type : int { TopDown = 1, Stack = 2 };
    int type = 0;
    int size = 0;
    int used = 0;
    std::uint8_t* base = nullptr;
    std::uint8_t* end = nullptr;
    std::uint8_t* low = nullptr;   // next free byte from below (stack heaps)
    std::uint8_t* high = nullptr;  // first used byte from above (top-down heaps)
    int flags = 0;
    const char* name = nullptr;
    void* reserved = nullptr;
};

// A four-character code as one 32-bit word, first character most significant.
constexpr std::uint32_t fourCharId(const char (&id)[5]) {
    return (std::uint32_t(std::uint8_t(id[0])) << 24) | (std::uint32_t(std::uint8_t(id[1])) << 16) |
           (std::uint32_t(std::uint8_t(id[2])) << 8) | std::uint32_t(std::uint8_t(id[3]));
}

// Resource list entry: textures ("_tex"), raw blobs ("_bin"), animations ("_anm").
struct GfxobjInfo {
    static constexpr std::uint32_t kNone = fourCharId("none");
    static constexpr std::uint32_t kTexture = fourCharId("_tex");
    static constexpr std::uint32_t kBinary = fourCharId("_bin");
    static constexpr std::uint32_t kAnimation = fourCharId("_anm");

    GfxobjInfo* prev = nullptr;
    GfxobjInfo* next = nullptr;
    char* name = nullptr;  // a private copy
    std::uint32_t kind[2] = {0, 0};
    std::uint32_t zero = 0;
    int heapIndex = -1;
    void* object = nullptr;
};

class StdSystem {
public:
    static constexpr int kHeapCount = 8;

    virtual void resetFrame();
    virtual Stream* openFile(const char* path, bool withPrefix, bool unused);
    virtual int stdSlot2() { return 0; }
    virtual void stdSlot3() {}
    virtual void stdSlot4() {}
    virtual void stdSlot5() {}
    virtual void stdSlot6() {}
    virtual void stdSlot7() {}

    void* alloc(std::size_t size);
    int selectHeap(int index);  // returns the previous index
    void resetHeap(int index);

    int debugPrint = 0;  // when 0, log-stream lines are dropped at flush
    const char* pathPrefix = "";
    const char* currentDirectory = "dataDir/";
    Heap heaps[kHeapCount];
    int currentHeap = -1;  // -1: none
    MemInfo* memStatNode = nullptr;

    // Resource list: circular, doubly linked around this sentinel.
    GfxobjInfo resourceList;
    std::uint8_t resourceListChanged = 0;

    int openedFileCount = 0;
    int bytesRead = 0;  // sum of the 32-byte-rounded sizes of all disc reads
    int fileBufferSize = 0x40000;

    // Constant so that the static system object is complete before any dynamic initialiser
    // of the program runs (they may already allocate from it).
    constexpr StdSystem() { resourceList.prev = resourceList.next = &resourceList; }
};

class System : public StdSystem {
public:
    System() = default;

    // Frame timing of the main loop (game/shell/main_loop.h). The sections choose the mode:
    // 0 paced at the target refresh rate (or by vsync), 1 60 Hz, 2 30 Hz, n a period of n/60 s.
    int frameRateMode = 0;
    float frameDt = 0.0f;  // this tick's time step in seconds, written by the main loop, read by all game code
};

extern System* gsys;
