// Start-up of the system object: the console services, the game heap over the arena, the
// renderer, the retrace watcher, the fonts and the sound system, with the loading screen
// running for the second half.
#include <cstdio>
#include <new>

#include "src/sysBrisel/console/dvd.h"
#include "src/sysBrisel/console/os.h"
#include "src/sysBrisel/console/retrace_watcher.h"
#include "src/sysBrisel/render/bgx_graphics.h"
#include "src/sysBrisel/render/big_font_image.h"
#include "src/sysBrisel/render/font.h"
#include "src/sysBrisel/render/texture.h"
#include "src/sysBrisel/stream/log_stream.h"
#include "src/sysBrisel/system/delegate.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace {

const ambrel::ModuleLog kLog{"System"};

constexpr std::uintptr_t kArenaAlignment = 32;
constexpr int kSystemHeap = 0;
constexpr int kHeapFlags = 256;          // every game heap is made with these flags
constexpr int kMatrixPoolCount = 81920;  // 64-byte matrices: 5 MB
// 81920 matrices of 64 bytes are 5242880 bytes, which is 0x500000. The two constants are written
// out separately, so a change to one has to be made to the other.
constexpr std::size_t kMatrixPoolBytes = 0x500000;
constexpr std::size_t kSoundWorkArea = 0x80000;     // 512 KB for the sound system's heaps
constexpr std::uint32_t kSoundAuxBytes = 0x800000;  // the lower half of auxiliary memory
constexpr std::uint16_t kBigFontWrap = 0x101;       // clamp in s and t
constexpr const char* kBigFontName = "bigFont.bti";
constexpr const char* kConsoleFontName = "consFont.bti";
constexpr std::uint64_t kSpareRecord[2] = {0, 0xFFFFFFFF};

// Adds 31 and clears the low five bits: 0x1001 becomes 0x1020, while an address already on a
// multiple of 32 stays as it is. The mask relies on the alignment being a power of two.
std::uint8_t* roundUp(void* at) {
    const auto value = reinterpret_cast<std::uintptr_t>(at);
    return reinterpret_cast<std::uint8_t*>((value + kArenaAlignment - 1) & ~(kArenaAlignment - 1));
}

// Clears the low five bits, so 0x103F becomes 0x1020.
std::uint8_t* roundDown(void* at) {
    return reinterpret_cast<std::uint8_t*>(reinterpret_cast<std::uintptr_t>(at) & ~(kArenaAlignment - 1));
}

}  // namespace

void System::stopOnDamagedFile(const char* name) const {
    kLog.error(
        "The installed game data is damaged.\n\nDamaged file: %s%s\n\n"
        "Free Ambrel Launcher can repair the installation.\n",
        currentDirectory, name);
}

// Each step relies on those before it: the heap comes before whatever allocates, and the big font
// and its draw delegate before the loading screen. The result is whatever endLoadingScreen
// returns.
int System::initialise() {
    OSInit();
    if (hooks.cardInit != nullptr) hooks.cardInit();

    // The start is rounded up and the end down, so the heap stays inside the arena and its size is
    // a multiple of 32.
    arenaStart = roundUp(ambrel::os::getArenaLo());
    arenaSize = static_cast<int>(roundDown(ambrel::os::getArenaHi()) - arenaStart);

    Heap& heap = heaps[kSystemHeap];
    heap.type = Heap::TopDown;
    heap.name = "sys";
    heap.size = arenaSize;
    heap.used = 0;
    heap.flags = kHeapFlags;
    // Nothing is allocated yet, so the low mark sits at the base and the high mark at the end. The
    // heap must be filled in and made current before the log stream below, the first object placed
    // on it.
    heap.base = heap.low = arenaStart;
    heap.end = heap.high = arenaStart + arenaSize;
    currentHeap = kSystemHeap;

    ambrel::gLogStream = ambrel::heapNew<LogStream>();  // on the system heap, for the whole run
    DVDInit();

    makeFileReadBuffer();

    ambrel::ar::init();
    makeTransferBlocks();

    matrixPoolSize = kMatrixPoolCount;
    matrixPool = allocAligned(kMatrixPoolBytes);

    renderer = new BGXGraphics(*this);
    gfx = renderer;

    // The loader's state and queues are reset before beginLoadingScreen is called further down.
    loaderRunning.store(0);
    loaderDim = 0;
    loaderDelay = 0;
    initialiseQueues();

    auto* bigFontTexture = new (alloc(sizeof(Texture))) Texture;
    auto* bigFontTexels = static_cast<std::uint8_t*>(allocAligned(ambrel::big_font::kByteSize));
    ambrel::big_font::drawImage(bigFontTexels);
    bigFontTexture->createBuffer(ambrel::big_font::kWidth, ambrel::big_font::kHeight, Texture::kIA4, bigFontTexels);
    bigFontTexture->wrapFlags = kBigFontWrap;
    // Registered under its name because the Font below asks loadTexture for that same name; this
    // image is drawn by code and not read from a file.
    addTexture(bigFontTexture, kBigFontName);
    bigFontTexture->uploadIfNeeded();

    ambrel::startRetraceWatcher(*this);

    bigFont = new Font();
    bigFont->setTextureGrid(loadTexture(kBigFontName), ambrel::big_font::kRows);

    loadingScreenDraw = new Delegate1<System, Graphics&>(this, &System::drawDiscMessage);
    beginLoadingScreen(nullptr, 1, 0);

    // The work area is allocated inside the condition, so without a sound hook the 512 KB stay in
    // the heap.
    if (hooks.startSoundSystem != nullptr) hooks.startSoundSystem(allocAligned(kSoundWorkArea), kSoundAuxBytes);

    archiveRegion = AramRegion{kArchiveRegionBase, kArchiveRegionBase, kArchiveRegionSize};
    archiveRegionPointer = &archiveRegion;
    directoryName = "";
    currentDirectoryNode = &directoryRoot;
    for (int& counter : directoryCounters) counter = 0;

    if (hooks.padInit != nullptr) hooks.padInit();
    spareRecord = static_cast<std::uint64_t*>(alloc(sizeof kSpareRecord));
    spareRecord[0] = kSpareRecord[0];
    spareRecord[1] = kSpareRecord[1];

    bool consoleFontDamaged = false;
    // A null texture can mean a damaged or a missing file; the flag decides which of the two
    // messages is logged.
    Texture* consoleFontTexture = loadTexture(kConsoleFontName, &consoleFontDamaged);
    if (consoleFontTexture == nullptr) {
        endLoadingScreen();
        if (consoleFontDamaged) stopOnDamagedFile(kConsoleFontName);
        kLog.error(
            "The installed game data is incomplete.\n\nMissing file: %s%s\n\n"
            "Free Ambrel Launcher can repair the installation.\n",
            currentDirectory, kConsoleFontName);
    }
    consoleFont = new Font();
    consoleFont->setTexture(consoleFontTexture);
    consoleFontTexture->uploadIfNeeded();

    // Set once both fonts are ready, just before the loading screen ends.
    initialised = true;
    return endLoadingScreen();
}
