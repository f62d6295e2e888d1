#pragma once
// The one system object of the game program: data paths, game heaps, the resource list,
// file opening, the auxiliary-memory directory and transfers, the renderer and the fonts,
// the loading screen and the console services' state. Reached through the global pointer gsys.
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "src/sysBrisel/console/controller_mgr.h"
#include "src/sysBrisel/console/os.h"
#include "src/sysBrisel/node/core_node.h"

class RamStream;
class Stream;
class Graphics;
class BGXGraphics;
class Shape;
class MemInfo;
class Font;
class LoadIdler;
class OviCache;
class HostRouter;
struct Texture;
class CacheTexture;
class TextureCache;
template <typename Owner, typename Argument>
class Delegate1;

// A heap object that is not trivially destructible: the reset that frees its memory runs it.
struct HeapDestructor {
    void* object = nullptr;
    void (*destroy)(void* object) = nullptr;
    HeapDestructor* next = nullptr;
};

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
    // Objects on this heap whose destructors a reset of their side runs (newest first).
    HeapDestructor* destructors = nullptr;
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

    virtual void attach() {}
    // The renderer's copy of the object is stale and must be made again before its next use.
    virtual void invalidate() {}

    GfxobjInfo* prev = nullptr;
    GfxobjInfo* next = nullptr;
    char* name = nullptr;  // a private copy
    std::uint32_t kind[2] = {kNone, kNone};
    std::uint32_t zero = 0;  // attached: 0 until the attach step has run the entry's attach
    int heapIndex = -1;
    void* object = nullptr;
};

// An archive file booked in auxiliary memory: one node of the System's directory.
class DirEntry final : public CoreNode {
public:
    explicit DirEntry(const char* name) : CoreNode(name) {}

    std::uint32_t size = 0;     // bytes
    std::uint32_t address = 0;  // in auxiliary memory
};

// A bookkeeping record of one auxiliary-memory transfer; it carries no addresses.
struct AramTransferBlock {
    AramTransferBlock* prev = nullptr;
    AramTransferBlock* next = nullptr;
};

// The part of auxiliary memory that archives pass through.
struct AramRegion {
    std::uint32_t base = 0;
    std::uint32_t cursor = 0;
    std::uint32_t size = 0;
};

class StdSystem {
public:
    static constexpr int kHeapCount = 8;

    virtual void resetFrame();
    virtual Stream* openFile(const char* path, bool withPrefix, bool unused);
    virtual std::uint32_t aramStore(void* ram, std::uint32_t length, std::uint32_t aux);
    virtual void aramFetch(std::uint32_t aux, void* ram, std::uint32_t length);
    virtual int waitAramTransfer();
    virtual void aramFetchTexture(CacheTexture* texture);
    virtual void stdSlot6() {}
    virtual void loadArchive(const char* indexName, const char* archiveName);

    void* alloc(std::size_t size);
    // `size` bytes at a 32-byte boundary, as disc and graphics transfers want them.
    void* allocAligned(std::size_t size);
    int selectHeap(int index);  // returns the previous index
    void resetHeap(int index);
    // The attach step (the application's, at a section change or a movie's start): when entries
    // were added, runs the attach of every entry not yet attached and marks it attached.
    // The detach step before a section change: every attached entry gives up what it holds for
    // drawing and loses its mark; the list then needs attaching.
    void detachObjects();
    void attachObjects();
    // What the core keeps about objects at addresses in [begin, end) (the AI grid, the per-creature
    // motion records) is dropped: that memory is about to be discarded. resetHeap calls it for
    // the blocks it gives back.
    static void forgetObjectsIn(const std::uint8_t* begin, const std::uint8_t* end);
    enum HeapSide : int { kTopDownSide = 1, kBottomUpSide = 2 };
    // Frees one side of a heap back to its start (kTopDownSide is resetHeap(index)); the
    // destructors registered for objects in the freed range run first, newest first.
    void resetHeapSide(int index, int side);
    // Makes heap `index` over `size` bytes at `block`, empty, with the allocation type given.
    void makeHeap(int index, const char* name, void* block, int size, int type);
    // The heap's size minus its used bytes.
    int heapFreeSize(int index) const { return heaps[index].size - heaps[index].used; }
    // Runs `destroy` on `object` when the side of the current heap that holds it is reset. The
    // record is taken from the current heap, after the object.
    void registerHeapDestructor(void* object, void (*destroy)(void*));

    int debugPrint = 0;  // when 0, log-stream lines are dropped at flush
    const char* pathPrefix = "";
    const char* currentDirectory = "dataDir/";
    Heap heaps[kHeapCount];
    int currentHeap = -1;  // -1: none
    MemInfo* memStatNode = nullptr;
    Graphics* gfx = nullptr;  // the renderer, as the drawing interface

    // Resource list: circular, doubly linked around this sentinel.
    GfxobjInfo resourceList;
    std::uint8_t resourceListChanged = 0;
    Shape* currentBundleShape = nullptr;  // animations read from a bundle attach to it

    int openedFileCount = 0;
    int bytesRead = 0;  // sum of the 32-byte-rounded sizes of all disc reads
    int fileBufferSize = 0x40000;
    // The read buffer shared by all streams of openFile, made on first use: fileBufferSize
    // bytes at a 32-byte boundary.
    std::uint8_t* fileReadBuffer = nullptr;

    // Constant so that the static system object is complete before any dynamic initialiser
    // of the program runs (they may already allocate from it).
    constexpr StdSystem() { resourceList.prev = resourceList.next = &resourceList; }

protected:
    // Makes fileReadBuffer when it does not exist yet.
    void makeFileReadBuffer();
};

// What the engine core calls of the layers above it, installed by them before start-up.
// An empty entry is skipped.
struct SystemHooks {
    void (*cardInit)() = nullptr;  // CARDInit
    void (*padInit)() = nullptr;   // PADInit
    // vaudio::startSoundSystem: a 512 KB work area and the bytes of auxiliary memory it may use.
    void (*startSoundSystem)(void* workArea, std::uint32_t auxBytes) = nullptr;
    // Stops every playing sequence (vaudio::stopSequence on each, then vaudio::updateSequences).
    // Called on the retrace watcher's thread, so it may only hand the work to the main thread.
    void (*stopSoundSequences)() = nullptr;
};

class System : public StdSystem {
public:
    static constexpr int kTransferBlockCount = 64;
    static constexpr std::uint32_t kArchiveRegionBase = 0x800000;  // the upper half of auxiliary memory
    static constexpr std::uint32_t kArchiveRegionSize = 0x800000;

    // A new stream for a path the custom-map code serves from memory, or null. The stream becomes
    // the System's: it is freed at the next openFile, since only one opened file is read at a time.
    using VirtualFileSource = RamStream* (*)(const char* path);

    constexpr System() {
        transfersInUse.prev = transfersInUse.next = &transfersInUse;
        transfersFree.prev = transfersFree.next = &transfersFree;
    }
    System(const System&) = delete;
    System& operator=(const System&) = delete;
    ~System();

    void resetFrame() override;
    // Returns the one shared file stream at the start of the file (or a stream of the custom-map
    // code), or null. Only one such stream is read at a time; the caller closes it.
    Stream* openFile(const char* path, bool withPrefix, bool unused) override;
    std::uint32_t aramStore(void* ram, std::uint32_t length, std::uint32_t aux) override;
    void aramFetch(std::uint32_t aux, void* ram, std::uint32_t length) override;
    int waitAramTransfer() override;
    void aramFetchTexture(CacheTexture* texture) override;
    void loadArchive(const char* indexName, const char* archiveName) override;
    virtual void slot8() {}
    virtual void beginLoadingScreen(LoadIdler* idler, int dim, int delay);
    virtual int endLoadingScreen();

    // Start-up of the console services, the renderer and the fonts; called once by main after
    // the window and its GL context exist. Returns endLoadingScreen's result.
    int initialise();

    void setHooks(const SystemHooks& installed) { hooks = installed; }
    void setVirtualFileSource(VirtualFileSource source) { virtualFileSource = source; }

    void addTexture(Texture* texture, const char* name);
    // The shape of that model file, from the shape cache when `useCache` and it was loaded
    // before under exactly this name; a missing file is fatal. Never null.
    Shape* loadShape(const char* name, bool useCache);
    // Draws and empties every light-flare queue.
    void drawLightFlares(Graphics& gfx);
    // Loads the renderer's current camera again as its projection and view (none: nothing).
    void setupCamera(Graphics& gfx);
    // The registered texture of that name, else the file read once and registered; null when
    // the file is missing or cannot be read. `damaged`, when given, tells the two apart: true
    // when the file opened but does not read as a texture.
    Texture* loadTexture(const char* name, bool* damaged = nullptr);
    // Stops the game on a data file that opened but does not read (a truncated or mangled copy),
    // naming it as damaged so that the user repairs the installation.
    [[noreturn]] void stopOnDamagedFile(const char* name) const;
    void loadBundle(const char* name, bool cache);

    // The 64 transfer blocks, all free.
    void makeTransferBlocks();
    // The retrace queue, the loader queue and its reply queue; no thread may wait on them.
    void initialiseQueues();
    void startFrameRender();
    // The loading-screen draw callback's target: shows the disc's error state through the installed
    // drawing (none in the USA edition; the state is never set here).
    void drawDiscMessage(Graphics& gfx);
    using DiscMessageDraw = void (*)(System& system, Graphics& gfx);
    static void setDiscMessageDraw(DiscMessageDraw draw);
    static DiscMessageDraw discMessageDraw();
    // The video post-retrace callback: runs once per presented frame, on the presenting thread.
    static void retraceCallback(std::uint32_t retraceCount);

    // Frame timing of the main loop (game/shell/main_loop.h). The sections choose the mode:
    // 0 paced at the target refresh rate (or by vsync), 1 60 Hz, 2 30 Hz, n a period of n/60 s.
    int frameRateMode = 0;
    float frameDt = 0.0f;  // this tick's time step in seconds, written by the main loop, read by all game code

    Font* consoleFont = nullptr;  // from "consFont.bti"
    Font* bigFont = nullptr;      // from the built-in "bigFont.bti", for the 2D code
    // Where screens find their layouts and textures; the application switches both to the
    // folders of the language in use.
    const char* screenLayoutFolder = "screen/sys_blo/";
    const char* textureFolder = "screen/otona_tex/";
    std::uint64_t* spareRecord = nullptr;
    int matrixPoolSize = 0;  // 64-byte matrices
    void* matrixPool = nullptr;

    CoreNode directoryRoot;  // the archives booked in auxiliary memory
    const char* directoryName = "";
    int directoryCounters[3] = {0, 0, 0};
    CoreNode* currentDirectoryNode = nullptr;  // where loadArchive hangs its entries; the root when null

    std::uint8_t* arenaStart = nullptr;
    int arenaSize = 0;
    BGXGraphics* renderer = nullptr;
    Delegate1<System, Graphics&>* loadingScreenDraw = nullptr;
    std::atomic<int> discErrorState{-1};  // -1: no error
    std::int32_t languageMode = 0;        // the language mode of the disc-error texts
    bool initialised = false;             // initialise has run: the game's own System exists
    std::uint8_t paused = 0;              // holds the main game's world update pass while set
    std::atomic<int> loaderRunning{0};
    int loaderDelay = 0;  // loading frames before the idler is drawn
    std::uint8_t loaderDim = 0;
    int busyDrawing = 0;
    void* hostCommandConnection = nullptr;  // none in this program
    HostRouter* hostRouter = nullptr;       // none on this platform
    ControllerMgr controllerMgr;
    int retracesSinceFrameStart = 0;
    int loadingScreenEnded = 0;
    // Set by the memory-card code while it formats or writes a card.
    std::atomic<int> memoryCardBusy{0};

    AramTransferBlock transfersInUse;
    AramTransferBlock transfersFree;
    AramRegion archiveRegion;
    AramRegion* archiveRegionPointer = nullptr;
    int transferComplete = 1;
    int textureTransfer = 1;

    ambrel::os::OSMessageQueue retraceQueue{};
    ambrel::os::OSMessageQueue loaderQueue{};
    ambrel::os::OSMessageQueue loaderReplyQueue{};
    ambrel::os::OSMessage retraceMessage = 0;
    ambrel::os::OSMessage loaderMessage = 0;
    ambrel::os::OSMessage loaderReplyMessage = 0;

    LoadIdler* loaderIdler = nullptr;
    int loaderFrame = 0;  // loading frames drawn since the loading screen began

    SystemHooks hooks;
    VirtualFileSource virtualFileSource = nullptr;
    RamStream* servedStream = nullptr;  // the last stream the source gave, until the next openFile

    // Shape loading: the shape being read and the text after the last "?" of its name.
    Shape* currentShape = nullptr;
    const char* shapeLoadOption = nullptr;
    int animUpdateCount = 0;    // Shape::updateAnim calls this frame, for the statistics display
    bool debugDrawing = false;  // routes, joint boxes and labels

    // Section flow: the request that makes the application's next frame a section change, the
    // frame-counter record, the counter display and the nine per-frame renderer counters it
    // shows, the screen fade, the after-draw callback and the message windows' flag.
    struct FrameCounter {
        std::uint64_t value = 0;
        std::int32_t frame = -1;
        std::int32_t count = 0;
    };
    enum FrameCounterIndex : int {
        kPolygons,
        kMaterials,
        kDisplayLists,
        kCounter3,
        kCounter4,
        kAnimations,
        kLightingSkips,
        kLightingSets,
        kLightSets,
        kFrameCounterCount
    };
    std::uint8_t sectionChangeRequested = 0;
    FrameCounter* frameCounter = nullptr;
    int showFrameCounters = 0;
    int frameCounters[kFrameCounterCount] = {};
    float measuredFrameRate = 0.0f;  // frames per second, measured by the main loop
    float fadeLevel = 1.0f;          // 1: fully visible
    float fadeTarget = 1.0f;
    float fadeRate = 0.0f;  // per second
    bool fadeDone = false;  // the cloth fader's run has ended (cleared when it starts)
    Delegate1<System, Graphics&>* afterDraw = nullptr;
    int messageWindowFlag = 0;
    // Lights registered with the graphics this frame (the renderer's frame reset clears it).
    int lightCount = 0;
    // The two frame factors the title, movie and test sections set (1.0 and 3.0).
    float frameFactors[2] = {1.0f, 3.0f};
    OviCache* rootBlockCache = nullptr;  // made by the application

    // Forgets every archive booked in auxiliary memory: the directory is emptied and the
    // archive region starts again at its base.
    void clearArchiveState();

    // The cache that keeps cached textures' texels resident; none when null.
    TextureCache* textureCache = nullptr;
    bool textureCacheSuspended = false;  // cached textures are left as they are while set
};

extern System* gsys;
