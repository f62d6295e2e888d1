#pragma once
// A usable system object for a test: a game heap over a buffer of the test's own, made
// current, and a log stream. What the test changes of the system object's shared state (the
// heap, the resource list, the file read buffer, the renderer, the archive directory and
// region, the transfer blocks, the retrace callback) is put back when it ends.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "src/sysBrisel/console/os.h"
#include "src/sysBrisel/stream/log_stream.h"
#include "src/sysBrisel/system/system.h"

namespace ambrel::test {

class ScopedTestSystem {
public:
    static constexpr std::size_t kDefaultHeapBytes = std::size_t(4) << 20;

    explicit ScopedTestSystem(std::size_t heapBytes = kDefaultHeapBytes, int heapIndex = 0);
    ~ScopedTestSystem();
    ScopedTestSystem(const ScopedTestSystem&) = delete;
    ScopedTestSystem& operator=(const ScopedTestSystem&) = delete;

    Heap& heap() { return gsys->heaps[heapIndex_]; }

    LogStream log;

private:
    int heapIndex_;
    std::size_t heapBytes_;
    std::unique_ptr<std::uint8_t[]> memory_;
    Heap savedHeap_;
    int savedCurrentHeap_;
    LogStream* savedLog_;
    GfxobjInfo* savedFirst_;
    GfxobjInfo* savedLast_;
    std::uint8_t* savedFileReadBuffer_;
    BGXGraphics* savedRenderer_;
    Graphics* savedGfx_;
    CoreNode* savedDirectoryNode_;
    AramRegion savedRegion_;
    AramTransferBlock savedInUse_;
    AramTransferBlock savedFree_;
    vi::RetraceCallback savedRetraceCallback_;
};

}  // namespace ambrel::test
