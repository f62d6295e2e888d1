#include "tests/support/test_system.h"

#include "src/sysBrisel/system/module_log.h"

namespace ambrel::test {

namespace {
constexpr int kHeapFlags = 256;  // the flags every heap is created with
}  // namespace

ScopedTestSystem::ScopedTestSystem(std::size_t heapBytes, int heapIndex)
    : heapIndex_(heapIndex),
      heapBytes_(heapBytes),
      memory_(new std::uint8_t[heapBytes]()),
      savedHeap_(gsys->heaps[heapIndex]),
      savedCurrentHeap_(gsys->currentHeap),
      savedLog_(gLogStream),
      savedFirst_(gsys->resourceList.next),
      savedLast_(gsys->resourceList.prev),
      savedFileReadBuffer_(gsys->fileReadBuffer),
      savedRenderer_(gsys->renderer),
      savedGfx_(gsys->gfx),
      savedDirectoryNode_(gsys->currentDirectoryNode),
      savedRegion_(gsys->archiveRegion),
      savedInUse_(gsys->transfersInUse),
      savedFree_(gsys->transfersFree),
      savedRetraceCallback_(vi::postRetraceCallback()) {
    Heap& h = gsys->heaps[heapIndex];
    h = Heap{};
    h.type = Heap::TopDown;
    h.size = static_cast<int>(heapBytes);
    h.base = h.low = memory_.get();
    h.end = h.high = memory_.get() + heapBytes;
    h.flags = kHeapFlags;
    h.name = "test";
    gsys->currentHeap = heapIndex;
    gLogStream = &log;
    gsys->resourceList.next = gsys->resourceList.prev = &gsys->resourceList;
}

ScopedTestSystem::~ScopedTestSystem() {
    // The heap's memory goes with the test: nothing may keep pointing into it.
    StdSystem::forgetObjectsIn(memory_.get(), memory_.get() + heapBytes_);
    // So does the frame counter of an application made on it.
    const auto* counter = reinterpret_cast<const std::uint8_t*>(gsys->frameCounter);
    if (counter >= memory_.get() && counter < memory_.get() + heapBytes_) gsys->frameCounter = nullptr;
    // The archives' directory outlives the game heaps in the program; a test's archives go with it.
    gsys->clearArchiveState();
    vi::setPostRetraceCallback(savedRetraceCallback_);
    gsys->transfersFree = savedFree_;
    gsys->transfersInUse = savedInUse_;
    gsys->archiveRegion = savedRegion_;
    gsys->currentDirectoryNode = savedDirectoryNode_;
    gsys->gfx = savedGfx_;
    gsys->renderer = savedRenderer_;
    gsys->fileReadBuffer = savedFileReadBuffer_;
    gsys->resourceList.next = savedFirst_;
    gsys->resourceList.prev = savedLast_;
    gLogStream = savedLog_;
    gsys->currentHeap = savedCurrentHeap_;
    gsys->heaps[heapIndex_] = savedHeap_;
}

}  // namespace ambrel::test
