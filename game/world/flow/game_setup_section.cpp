/*
 * Prepares everything a story game needs in the constructor of one section, then asks for the next
 * section on the first update. The constructor works in a fixed order: the stage list comes first
 * because the player state sizes its generator-file flags from it, then archives, shapes, the
 * generator cache, the player state, the card record and the save stream. The results are left in
 * globals and static members for other code to find. Allocation runs with the application heap
 * switched to its top-down mode, which is put back before the constructor ends.
 */
#include "game/world/flow/game_setup_section.h"

#include "game/world/budlet/container_counts.h"
#include "game/world/core/demo_flags.h"
#include "game/world/flow/app_heaps.h"
#include "game/world/flow/demo_parms.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/stage_info.h"
#include "game/world/generator_cache.h"
#include "game/world/global_shapes.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/mem_stat.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace {

const ambrel::ModuleLog kLog{"GameSetup"};

constexpr const char* kStageListFile = "stages/stages.ini";
constexpr int kShipPartFlag = 36;     // ship part 4's entry
constexpr int kUnlockedFlags = 63;    // one more than the table has entries
constexpr int kDefaultStartHour = 7;  // the day's hours without game parameters
constexpr int kDefaultEndHour = 19;
// The buffer is 32 bytes larger than the length given to the stream, so the stream ends before the
// allocation does.
constexpr int kSaveStreamBuffer = 36032;
constexpr int kCardBufferBytes = 288;
constexpr int kSaveStreamLength = 0x8ca0;  // 36,000 bytes
// The ship parts follow directly after the 32 rows of kDemoEntries, which take flags 0 to 31. A
// further row there would run into the first ship part.
constexpr int kFirstShipPartFlag = 32;
constexpr int kShipPartCutScene = 12;

constexpr const char* kPlantsIndex = "archives/plants.dir";
// Read while the section is being constructed, so a later change has no effect on archives already
// handled.
bool gLoadsPlants = true;

struct ArchivePair {
    const char* index;
    const char* archive;
};
constexpr ArchivePair kArchives[] = {
    {"archives/tekis.dir", "dataDir/archives/tekis.arc"},
    {"archives/bosses.dir", "dataDir/archives/bosses.arc"},
    {"archives/tekipara.dir", "dataDir/archives/tekipara.arc"},
    {"archives/tekikey.dir", "dataDir/archives/tekikey.arc"},
    {kPlantsIndex, "dataDir/archives/plants.arc"},
    {"archives/ufopartsbin.dir", "dataDir/archives/ufopartsbin.arc"},
    {"archives/bridges.dir", "dataDir/archives/bridges.arc"},
    {"archives/gates.dir", "dataDir/archives/gates.arc"},
    {"archives/bomb.dir", "dataDir/archives/bomb.arc"},
    {"archives/rope.dir", "dataDir/archives/rope.arc"},
    {"archives/water.dir", "dataDir/archives/water.arc"},
    {"archives/fl_water.dir", "dataDir/archives/fl_water.arc"},
    {"archives/pelletsbin.dir", "dataDir/archives/pelletsbin.arc"},
    {"archives/budlhead.dir", "dataDir/archives/budlhead.arc"},
    {"archives/effshapes.dir", "dataDir/archives/effshapes.arc"},
    {"archives/weeds.dir", "dataDir/archives/weeds.arc"},
    {"archives/goal.dir", "dataDir/archives/goal.arc"},
};

struct ShapeFile {
    const char* model;
    const char* animation;  // null: none
};
// The animation is loaded for the shape of the same row. Rows with a null animation load the model
// alone.
constexpr ShapeFile kCommonShapes[] = {
    {"objects/pellets/white1.mod", "objects/pellets/white1.anm"},
    {"objects/pellets/white2.mod", "objects/pellets/white2.anm"},
    {"objects/pellets/white3.mod", "objects/pellets/white3.anm"},
    {"objects/pellets/white4.mod", "objects/pellets/white4.anm"},
    {"budls/bluModel.mod", "budls/bluModel.anm"},
    {"budls/redModel.mod", nullptr},
    {"budls/yelModel.mod", nullptr},
    {"budls/kinModel.mod", nullptr},
    {"budls/nv3Model.mod", nullptr},
    {"objects/ufo/ufo0705.mod", "objects/ufo/ufo0705.anm"},
    {"objects/ufoparts/soto1.mod", "objects/ufoparts/soto1.anm"},
    {"objects/ufoparts/soto2.mod", "objects/ufoparts/soto2.anm"},
    {"objects/ufoparts/soto3.mod", "objects/ufoparts/soto3.anm"},
    {"objects/ufoparts/soto4.mod", "objects/ufoparts/soto4.anm"},
    {"objects/ufoparts/soto5.mod", "objects/ufoparts/soto5.anm"},
    {"objects/ufoparts/fuzoku1.mod", "objects/ufoparts/fuzoku1.anm"},
    {"objects/ufoparts/fuzoku2.mod", "objects/ufoparts/fuzoku2.anm"},
    {"objects/ufoparts/fuzoku3.mod", "objects/ufoparts/fuzoku3.anm"},
    {"objects/ufoparts/fuzoku4.mod", "objects/ufoparts/fuzoku4.anm"},
    {"objects/ufoparts/fuzoku5.mod", "objects/ufoparts/fuzoku5.anm"},
    {"objects/ufoparts/fuzoku6.mod", "objects/ufoparts/fuzoku6.anm"},
    {"objects/ufoparts/fuzoku7.mod", "objects/ufoparts/fuzoku7.anm"},
    {"objects/ufoparts/fuzoku8.mod", "objects/ufoparts/fuzoku8.anm"},
    {"objects/ufoparts/fuzoku9.mod", "objects/ufoparts/fuzoku9.anm"},
    {"objects/ufoparts/fuzoku10.mod", "objects/ufoparts/fuzoku10.anm"},
    {"objects/ufoparts/fuzoku11.mod", "objects/ufoparts/fuzoku11.anm"},
};

struct DemoEntry {
    const char* name;
    int cutScene;
    int option;
};
// A row's position is its flag number, so inserting, removing or reordering rows renumbers the
// flags after it. Counting from 0, "FIRST NOON" is flag 31. Several rows share cut scene 12, so
// the cut-scene number does not identify a flag.
constexpr DemoEntry kDemoEntries[] = {
    {"赤コンテナに初めて接近", 4, 0},
    {"黄コンテナに初めて接近", 5, 0},
    {"青コンテナに初めて接近", 6, 0},
    {"芽Budlに初めて接近", 7, 0},
    {"赤Budl抜いた", 9, 0},
    {"黄Budl抜いた", 10, 0},
    {"青Budl抜いた", 11, 0},
    {"Budl抜かずタイムアウト", 8, 0},
    {"カメラ説明", 0, 0},
    {"ペレット草バトルタイムアウト", 13, 0},
    {"最初のペレットイン", 14, 0},
    {"初めて水門を開けた", 0, 0},
    {"初めてエンジンに接近", 16, 0},
    {"エンジンを吸い込み", 20, 0},
    {"岩を押し始めた", 15, 0},
    {"岩を押し切った", -1, 0},
    {"コンテナ出し入れ説明", 44, 1},
    {"Budl全滅で１匹まく説明", 60, 1},
    {"ボム持ち帰り", 68, 0},
    {"First HurryUp", 12, 0},
    {"First Bomb Explode", 12, 0},
    {"Exceed 100 budls Tutorial", 12, 0},
    {"Exceed 100 budls Forest", 12, 0},
    {"Exceed 100 budls Cave", 12, 0},
    {"Exceed 100 budls Yakushima", 12, 0},
    {"Exceed 100 budls Last", 12, 0},
    {"First Honey Dew", 12, 0},
    {"First Bomb Dead", 12, 0},
    {"GURU GURU", 12, 0},
    {"VELKO DAMAGED", 12, 0},
    {"15 NUKI", 12, 0},
    {"FIRST NOON", 12, 0},
};

// Replaces the head with a fresh one but carries the file index over, so the choice of file
// survives. The third file's index is already stored as 0, which freshHead leaves as it is.
void resetPlayStateForNewFile() {
    PlayState& state = playState();
    state = PlayState::freshHead(state.fileIndex);
}

// The list is cleared first, so a file that cannot be opened leaves it empty instead of holding
// old stages. The ending kind is set last and is 0 whether or not the file was read.
void readStageList() {
    StageList& stages = stageList();
    stages.clear();
    Stream* file = gsys->openFile(kStageListFile, true, true);
    if (file != nullptr) {
        stages.parse(*file);
        file->close();
    }
    stages.endingKind = 0;
}

void loadCommonShapes() {
    for (const ShapeFile& file : kCommonShapes) {
        Shape* shape = gsys->loadShape(file.model, true);
        if (file.animation == nullptr) continue;
        // loadBundle is not passed the shape; it is handed over through this field, which
        // therefore has to be set before each call.
        gsys->currentBundleShape = shape;
        gsys->loadBundle(file.animation, true);
    }
}

// One loaded-generator-file bit per generator file of each of the first five stages that have any.
void makeGenFileFlags(PlayerState& state) {
    const StageList& stages = stageList();
    int course = 0;
    for (CoreNode* node = stages.child; node != nullptr && course < PlayerState::kCourses;
         node = node->next, ++course) {
        const int count = static_cast<StageInfo*>(node)->genFileCount();
        // A stage without generator files gets no allocation but still uses up its course number,
        // because the loop header advances both. The flags thus stay lined up with the stage's
        // position in the list.
        if (count == 0) continue;
        PlayerState::GenFileFlags& flags = state.genFileFlags[course];
        flags.flagCount = count;
        // Whole bytes plus one: 7 files take 1 byte, 8 take 2 and 9 take 2. There is room for
        // every bit, with a spare byte when the count is a multiple of 8.
        flags.byteCount = count / 8 + 1;
        flags.data = ambrel::heapNewArray<std::uint8_t>(static_cast<std::size_t>(flags.byteCount));
    }
}

// Builds the player state with its flags, hour records and generator-file bits, and publishes it
// only once these are filled in. It needs the stage list to have been read and uses the flow's
// parameters when there are any.
void makePlayerState() {
    MemStat::start("playerInfo");
    auto* state = ambrel::heapNew<PlayerState>();
    auto* demo = ambrel::heapObject<DemoParms>();
    demo->load("parms/", "demo.bin");
    DemoParms::current = demo;
    // The table gets its entries before any flag in it is set below.
    GameSetupSection::registerDemoFlags(state->demoFlags);
    state->demoFlags.setFlagOnly(kShipPartFlag);
    state->resultFlags.reset();
    state->containerFlag = 2;
    state->courseMask = 2;
    state->tutorialMode = 1;
    // One history record per whole hour from the day's start to its end (7..19 by default: 13).
    const GamePrms* prms = gameflow().parameters;
    // The conversion drops the fraction, so hours of 7.5 and 19.5 count as 7 and 19.
    const int firstHour = prms != nullptr ? int(prms->dayStartHour.value) : kDefaultStartHour;
    const int lastHour = prms != nullptr ? int(prms->dayEndHour.value) : kDefaultEndHour;
    const int hours = lastHour - firstHour + 1;
    // Holds the count between 0 and kMostHourRecords. An end before the start, such as 19 to 7,
    // gives -11 and so 0 records.
    state->hourRecordCount = hours < 0                               ? 0
                             : hours > PlayerState::kMostHourRecords ? PlayerState::kMostHourRecords
                                                                     : hours;
    state->firstRecordHour = firstHour;
    makeGenFileFlags(*state);
    // Comes after the normal start values because it overrides them: tutorialMode was set to 1
    // above and ends as 0 here.
    if (ambrel::flow::unlockAll()) {
        for (int flag = 0; flag < kUnlockedFlags; ++flag) state->demoFlags.setFlagOnly(flag);
        state->tutorialMode = 0;
    }
    // The global is set before initGame, so it already points to this object while initGame runs.
    playerState = state;
    state->initGame();
    MemStat::end("playerInfo");
}

// The memory-card manager's record: its 288-byte card buffer and two flag bytes.
void makeCardRecord() {
    GameSetupSection::cardBuffer = static_cast<std::uint8_t*>(gsys->allocAligned(kCardBufferBytes));
    GameSetupSection::cardFlags[0] = GameSetupSection::cardFlags[1] = 0;
    GameSetupSection::cardWord = 0;
}

}  // namespace

void GameSetupSection::setLoadsPlants(bool loads) { gLoadsPlants = loads; }

// Works on whichever table it is given and touches no other state. The ship parts share one name
// and one cut scene and are told apart by the part number passed along: part 4 becomes flag 36.
void GameSetupSection::registerDemoFlags(DemoFlags& flags) {
    int index = 0;
    for (const DemoEntry& entry : kDemoEntries) {
        flags.addEntry(index, entry.name, entry.cutScene, entry.option);
        ++index;
    }
    for (int part = 0; part < PlayerState::kShipParts; ++part) {
        flags.registerEntry("UFO PARTS", kFirstShipPartFlag + part, kShipPartCutScene, part, 0);
    }
}

GameSetupSection::GameSetupSection() : Section("<GameSetupSection>") {
    using namespace ambrel::flow;
    // The old type is kept so that it can be put back at the end; anything allocated from this
    // heap after that follows its usual direction again.
    Heap& appHeap = gsys->heaps[kAppHeap];
    const int previousKind = appHeap.type;
    appHeap.type = Heap::TopDown;  // the game-wide records lie apart from what every soft reset frees

    // Comes before the first start call. The genCache and playerInfo measurements open and close
    // inside setup, so their memory falls within its span too.
    MemStat::create();
    MemStat::start("setup");
    resetPlayStateForNewFile();
    gameflow().day = 1;
    readStageList();
    gsys->clearArchiveState();
    for (const ArchivePair& pair : kArchives) {
        // Compares pointers, not text. This works because the table row uses the same kPlantsIndex
        // constant; a row that spelled the path out again might not match.
        if (!gLoadsPlants && pair.index == kPlantsIndex) continue;
        gsys->loadArchive(pair.index, pair.archive);
    }
    loadCommonShapes();

    MemStat::start("genCache");
    auto* cache = ambrel::heapObject<GeneratorCache>();
    // Published before initGame, so the instance can already be reached while the cache starts up.
    GeneratorCache::instance = cache;
    cache->initGame();
    MemStat::end("genCache");

    makePlayerState();
    makeCardRecord();

    auto* saveBuffer = static_cast<std::uint8_t*>(gsys->allocAligned(kSaveStreamBuffer));
    // The stream is laid over the buffer allocated just above, so the buffer has to live as long
    // as saveStream is used.
    saveStream = ambrel::heapNew<RamStream>(saveBuffer, kSaveStreamLength);
    loadGlobalShapes();
    MemStat::end("setup");

    // Everything meant to stay apart from the soft-reset memory must be allocated before this
    // line.
    appHeap.type = previousKind;
    clearContainerBudls();
    // Repeats the reset from the start of the constructor, so the section ends with a fresh head
    // whatever the loading in between did to it. The file index survives both resets.
    resetPlayStateForNewFile();
}

// Does no waiting, since all the loading was finished in the constructor. The target is stored
// before the change is requested, so the request never stands with an old target.
void GameSetupSection::update() {
    kLog.print("reset!\n");
    gameflow().nextSubSection = 1;  // CARDSELECT
    gsys->sectionChangeRequested = 1;
}
