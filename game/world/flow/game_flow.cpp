/*
 * Switches the program between sections and keeps the state that outlives them: the day clock, the
 * loading banner and the language resources. checkSectionChange is the centre: it looks up a
 * builder in the section table, empties the heaps, puts genFlow under the app, initialises the
 * section and hangs it under genFlow. Memory is released by resetting whole heaps, so pointers
 * into a heap must be dropped or replaced around its reset. GameGenFlow::update derives the clock
 * lengths that setClockTime divides by.
 */
#include "game/world/flow/game_flow.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <new>

#include "game/gx/gl/gl_resources.h"
#include "game/port/two_pass_tick.h"
#include "game/screens/movie_player.h"
#include "game/world/flow/app_heaps.h"
#include "game/world/flow/rumble_mgr.h"
#include "game/world/flow/titles_section.h"
#include "game/world/flow/world_update_pass.h"
#include "game/world/plug_budl_app.h"
#include "src/sysBrisel/camera/light_flare.h"
#include "src/sysBrisel/console/os.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/render/texture.h"
#include "src/sysBrisel/shape/shape_anim.h"
#include "src/sysBrisel/stream/log_stream.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/ovi_cache.h"
#include "src/sysBrisel/system/system.h"

namespace {

constexpr double kKilobyte = 1024.0;
constexpr double kMegabyte = 1048576.0;
constexpr std::uint32_t kTicksPerMillisecond = 40500;  // the emulated console clock
constexpr float kMinutesToSeconds = 60.0f;
constexpr int kLoadingDelayFrames = 60;
constexpr float kQuickChangeSeconds = 0.02f;  // a change this quick right after another keeps the old time
constexpr float kLoadNoticeSeconds = 15.0f;
constexpr float kLoadNoticeOpacity = 255.0f;
constexpr float kBannerFadeStep = 1.0f / 300.0f;  // a banner fades in over 300 idler frames

// Indexed by section type, so the order must match the type constants. A null builder means the
// section cannot be built until registerSection supplies one.
GameFlow::SectionKind gSectionKinds[kSectionTypeCount] = {
    {"KorLogoSection", nullptr},  {"TitlesSection", nullptr},    {"MovSampleSection", nullptr},
    {"BaniTestSection", nullptr}, {"OnePlayerSection", nullptr}, {"zen::UxTestSection", nullptr},
};
const GameFlow::SectionKind kNoKind = {"(no section)", nullptr};

// For these types checkSectionChange begins the loading screen just before init.
bool startsOwnLoadingScreen(int type) {
    return type == kMovieSampleSection || type == kAnimationTestSection || type == kScreenTestSection;
}

// For these types checkSectionChange does not end the loading screen, so their init has to do it.
bool endsOwnLoadingScreen(int type) { return type == kOnePlayerSection || type == kTitlesSection; }

double heapKilobytes(int index) { return double(gsys->heapFreeSize(index)) / kKilobyte; }

// Every block of the cache goes back to its free list.
// Entries forget their blocks first, then every used block goes back to the cache's heap.
void freeCacheBlocks(OviCache& cache) {
    ambrel::releaseFrameCache(cache);
    if (cache.heap == nullptr) return;
    BlockHeap& heap = *cache.heap;
    // The list is circular, and its head marks the end. The first block is fetched anew each time
    // because free takes it off the list; its data begins kUnit bytes after its list header, and
    // free expects the data address.
    while (heap.usedList.next != &heap.usedList) {
        heap.free(reinterpret_cast<std::uint8_t*>(heap.usedList.next) + BlockHeap::kUnit);
    }
}

}  // namespace

void GameFlow::print(const char* format, ...) {
    va_list args;
    va_start(args, format);
    ambrel::ModuleLog{"GameFlow"}.vprint(format, args);
    va_end(args);
}

// The parameters are rebuilt in the same static storage, so their address does not change between
// calls but all values return to their defaults. The old object is destroyed first, since
// placement new would not do it.
GamePrms* GameFlow::makeParameters() {
    alignas(GamePrms) static unsigned char storage[sizeof(GamePrms)];
    if (parameters != nullptr) parameters->~GamePrms();
    parameters = new (storage) GamePrms;
    return parameters;
}

// An unknown type is ignored, as it would write outside the table. Registering a type again
// replaces its name and builder.
void GameFlow::registerSection(int type, const char* name, SectionBuilder build) {
    if (type < 0 || type >= kSectionTypeCount) return;
    gSectionKinds[type] = SectionKind{name, build};
}

// An unknown type gives the empty kind, so callers can read its name and builder without a range
// check.
const GameFlow::SectionKind& GameFlow::sectionKind(int type) {
    return type >= 0 && type < kSectionTypeCount ? gSectionKinds[type] : kNoKind;
}

void GameFlow::read(Stream& stream) {
    if (parameters != nullptr) parameters->read(stream);
}

void GameFlow::update() {
    if (rumbleMgr != nullptr && rumbleMgr->on && !rumbleMgr->paused) rumbleMgr->update();
}

void GameGenFlow::update() {
    GameFlow& flow = gameflow();
    ++flow.updateCount;
    const float dayMinutes = flow.parameters != nullptr ? flow.parameters->dayMinutes.value : 0.0f;
    // Ten day minutes at clock speed 1 give 600 seconds; with 24 hours in a day an hour lasts 25
    // seconds. The lengths are set before Node::update, so the child nodes see this frame's
    // values.
    flow.secondsPerDay = dayMinutes * flow.clockSpeed * kMinutesToSeconds;
    flow.secondsPerHour = flow.hoursPerDay != 0.0f ? flow.secondsPerDay / flow.hoursPerDay : 0.0f;
    Node::update();
}

void GameGenFlow::addGenNode(const char* nodeName, void* object) {
    add(ambrel::heapObject<GameGenNode>(nodeName, object));
}

void GameLoadIdler::draw(Graphics& gfx) {
    GameFlow& flow = gameflow();
    gfx.setColour(Colour{0x30, 0x30, 0x30, 0xff});
    // Only the screen clearing is skipped when GL is suppressed. The fade below still advances, so
    // its value does not depend on whether anything is drawn.
    if (ambrel::det::glSuppressed()) {
        ambrel::det::countSkippedDraw();
    } else {
        gfx.setViewport(gfx.screen());
        gfx.setScissor(gfx.screen());
        gfx.setClearColour(Colour{0, 0, 0, 255});
        gfx.applyClearColour();
    }
    if (flow.bannerTexture == nullptr) return;
    // The fade counts draws, not time: after 150 draws the banner is at about half strength.
    flow.bannerAlpha += kBannerFadeStep;
    if (flow.bannerAlpha > 1.0f) flow.bannerAlpha = 1.0f;
    drawBanner(gfx, true, flow.bannerTexture, flow.bannerAlpha);
}

void GameFlow::remakeAppHeap() {
    int size = gsys->heapFreeSize(ambrel::flow::kOverlayHeap) - 8;  // the original kept 8 bytes back
    // With fewer than 8 bytes free the size would be negative, so it becomes 0.
    if (size < 0) size = 0;
    ambrel::flow::makeOwnedHeap(ambrel::flow::kAppHeap, "app", size, Heap::Stack);
}

// Called with nextSectionType already set. A new type gets a new section object; the same type is
// a soft reset, which keeps the object and runs its init again on an emptied heap. The result is
// the type now running.
int GameFlow::checkSectionChange() {
    using namespace ambrel::flow;
    const int savedLogOutput = gsys->debugPrint;
    gsys->debugPrint = 0;

    const SectionKind& wanted = sectionKind(nextSectionType);
    // This way out needs a running section to go back to. With none, the empty section further
    // down is used instead. The section is attached again without init, so it keeps its state.
    if (nextSectionType != currentSectionType && wanted.build == nullptr && section != nullptr) {
        // Not in this program yet: the running section goes on as it was.
        std::printf("[PC Port] %s is not built yet: staying on %s\n", wanted.name,
                    sectionKind(currentSectionType).name);
        nextSectionType = currentSectionType;
        gsys->debugPrint = savedLogOutput;
        genFlow->parent = genFlow->next = genFlow->child = nullptr;
        app->add(genFlow);
        genFlow->add(section);
        return currentSectionType;
    }

    if (nextSectionType != currentSectionType) {
        // The overlay heap is emptied before the app heap is remade, because remakeAppHeap takes
        // its size from what is free there.
        gsys->resetHeapSide(kOverlayHeap, StdSystem::kBottomUpSide);
        gsys->heaps[kOverlayHeap].type = Heap::Stack;
        app->useHeap(kOverlayHeap);
        print("*------------------------------------------- section change\n");
        remakeAppHeap();
        // The section object lives on heap 1, so that resetting heap 2 below empties the memory of
        // a section initialised again without freeing the section itself.
        app->useHeap(kOverlayHeap);
        if (wanted.build != nullptr) {
            section = wanted.build();
        } else {
            std::printf("[PC Port] %s is not built yet: an empty section stands in\n", wanted.name);
            section = ambrel::heapObject<Section>();
        }
        app->useHeap(kAppHeap);
    }

    // Done for a change and a soft reset alike, so that init starts with an empty app heap
    // selected for its allocations.
    gsys->resetHeapSide(kAppHeap, StdSystem::kBottomUpSide);
    gsys->heaps[kAppHeap].type = Heap::Stack;
    app->useHeap(kAppHeap);
    print("*------------------------------------------- softReset %.2fk free\n", heapKilobytes(kAppHeap));

    // The old links may point to nodes that went with the heap, so they are cleared before the
    // node is added again.
    genFlow->parent = genFlow->next = genFlow->child = nullptr;
    genFlow->name = "GameFlow";
    genFlow->setActive(true);
    app->add(genFlow);
    shapeCache = nullptr;

    ambrel::flares::retireGroups();
    if (moviePlayer != nullptr) moviePlayer->reset();

    // Ticks become milliseconds here: 81000 ticks are 2 ms.
    const std::uint32_t startMs = ambrel::os::getTime() / kTicksPerMillisecond;
    // The counters are cleared before init so that the report below covers this load alone.
    gsys->openedFileCount = 0;
    gsys->bytesRead = 0;
    if (startsOwnLoadingScreen(nextSectionType)) {
        print("doing start load!\n");
        gsys->beginLoadingScreen(nullptr, 1, kLoadingDelayFrames);
    }
    gsys->messageWindowFlag = 0;
    gameInterface = nullptr;

    // The section is not in the tree yet; it is added under genFlow only after init has returned.
    section->init();

    if (!endsOwnLoadingScreen(nextSectionType)) {
        print("!!!!!!!!!!!!!!!!!!!!!!! END LOADING !!!!!!!!!!!!!!!!!!!!!!!!\n");
        gsys->endLoadingScreen();
    }

    const float seconds = float(ambrel::os::getTime() / kTicksPerMillisecond - startMs) / 1000.0f;
    // A load of 0.01 seconds keeps the old time when at most one frame has passed since the last
    // change, but replaces it after 30 frames.
    if (framesSinceChange > 1 || seconds >= kQuickChangeSeconds) loadTime = seconds;
    loadNoticeTimer = kLoadNoticeSeconds;
    loadNoticeTarget = kLoadNoticeOpacity;
    framesSinceChange = 0;

    gsys->debugPrint = 1;
    // A load time of zero gives a rate of 0 instead of a division by zero. Otherwise 2097152 bytes
    // in 4 seconds give 0.5.
    const double rate = loadTime != 0.0f ? double(gsys->bytesRead) / kMegabyte / double(loadTime) : 0.0;
    print("*--------------- %.2fk free : %d files, %.1fk took %.1f secs : %.1f mb/sec\n", heapKilobytes(kAppHeap),
          gsys->openedFileCount, double(gsys->bytesRead) / kKilobyte, double(loadTime), rate);
    gsys->debugPrint = savedLogOutput;

    genFlow->add(section);
    // A pause from the previous section must not carry over into the new one.
    pauseEnabled = 1;
    pauseMenuOpen = 0;
    paused = 0;
    pauseValue = 0;
    // Set only now, because the tests above compare the wanted type with the one that was running.
    currentSectionType = nextSectionType;
    return currentSectionType;
}

// At 25 seconds an hour, 7.5 gives hour 7, 12.5 seconds into it, minute 30 and time of day 7.5.
// While secondsPerHour is still 0, the minute is 0 and the time of day falls back to the whole
// hour, but the lighting hour keeps the fraction.
void GameFlow::setClockTime(float clockHour) {
    const float whole = std::trunc(clockHour);
    const float intoHour = (clockHour - whole) * secondsPerHour;
    hour = int(whole);
    secondsIntoHour = intoHour;
    minute = secondsPerHour > 0.0f ? int(kMinutesToSeconds / secondsPerHour * intoHour) : 0;
    timeOfDay = secondsPerHour > 0.0f ? intoHour / secondsPerHour + whole : whole;
    worldpass::lightHour = clockHour;  // the lighting hour follows the clock
}

// The load heap is emptied first, so a banner loaded earlier is no longer valid once this is
// called. The caller's heap is selected again before returning. A null result is allowed: the
// idler then draws no banner.
Texture* GameFlow::loadBanner(const char* fileName) {
    using namespace ambrel::flow;
    const int previous = gsys->currentHeap;
    gsys->resetHeapSide(kLoadHeap, StdSystem::kBottomUpSide);  // also empties the mesh cache
    gsys->selectHeap(kLoadHeap);
    Texture* texture = gsys->loadTexture(fileName);
    lastBanner = texture;
    if (texture != nullptr && texture->rendererTexture == 0) texture->uploadIfNeeded();
    gsys->selectHeap(previous);
    return texture;
}

void GameFlow::loadLanguageResources() {
    using namespace ambrel::flow;
    // The cached blocks are given back before the archives they may come from are replaced.
    if (gsys->rootBlockCache != nullptr) freeCacheBlocks(*gsys->rootBlockCache);
    const int previous = gsys->currentHeap;
    gsys->selectHeap(kLanguageHeap);
    gsys->resetHeapSide(kLanguageHeap, StdSystem::kBottomUpSide);
    // A language number outside the table falls back to the first entry.
    const LanguageFiles& language =
        languageFiles[loadedLanguage >= 0 && loadedLanguage < kLanguages ? loadedLanguage : 0];
    // The old archive state is cleared before the new archive is loaded, and the folders are
    // switched along with it so that later layouts and textures come from the same language.
    gsys->clearArchiveState();
    gsys->loadArchive(language.archiveIndex, language.archiveData);
    gsys->loadBundle(language.screenBundle, true);
    gsys->screenLayoutFolder = language.layoutDir;
    gsys->textureFolder = language.textureDir;
    gsys->selectHeap(previous);
}
