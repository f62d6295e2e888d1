/*
 * Moves the story's records between the running game and a saved game, and picks the section that
 * follows the file select. The section writers and readers come in pairs that must agree byte for
 * byte, because the data carries no field names: a reader that finds a bad value replaces it but
 * still consumes its bytes. installGameStateHooks hands these pairs to the card code together with
 * the header, reset and after-load steps, so it has to run before a load that should reach them.
 * chooseNextSection tries a quick load first, then challenge mode, then the normal story, where
 * the chosen file's copy is loaded and its day settled. All of them work on the same shared
 * records: the play state, playerState, the stage list, the container counts and the generator
 * cache.
 */
#include "game/world/flow/save_file_loader.h"

#include <cstdio>
#include <cstring>

#include "game/custom/campaign_request.h"
#include "game/custom/loaded_campaign.h"
#include "game/custom/mission_play.h"
#include "game/port/card/game_state.h"
#include "game/port/card/save_layout.h"
#include "game/port/coop_direct_start.h"
#include "game/port/coop_state.h"
#include "game/port/next_run_rules.h"
#include "game/port/progression/repair_run.h"
#include "game/port/progression/repair_state.h"
#include "game/port/quicksave/quick_load.h"
#include "game/port/quicksave/quick_save_files.h"
#include "game/port/randomizer_run.h"
#include "game/world/budlet/container_counts.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/one_player_section.h"
#include "game/world/flow/stage_info.h"
#include "game/world/generator_cache.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/stream/checked_ram_stream.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/system/module_log.h"

namespace ambrel::flow {

namespace {

const ModuleLog kLog{"GameOnePlayer"};

constexpr float kTutorialHour = 14.8f;
constexpr int kUnlockedFlags = 63;
constexpr std::uint8_t kAllOpen = 0xff;
constexpr int kCourseMaskValue = 3;  // the play state's value that holds the course-open mask
constexpr int kFirstDayResult = 1;   // the result flag and table entry of the first diary page
constexpr int kArenaChallenge = 0;
constexpr const char* kArenaFile = "stages/vsarena.ini";
constexpr int kStarLineLength = 79;
constexpr float kDefaultStartHour = 7.0f;  // the day's hours when no parameters are loaded
constexpr float kDefaultEndHour = 19.0f;

// The first five stages of the list, the ones with per-course records.
template <typename Visit>
void forCourseStages(Visit visit) {
    // A shorter stage list simply gives fewer visits. Section writers and readers both walk the
    // stages this way, so a saved game is only read back correctly with the same stages in the
    // same order.
    int course = 0;
    for (CoreNode* node = stageList().child; node != nullptr && course < StageList::kPerCourseStages;
         node = node->next, ++course) {
        visit(*static_cast<StageInfo*>(node), course);
    }
}

void resetPlayStateForNewFile() {
    PlayState& state = playState();
    // Everything is replaced except the file index, which is passed on so that the new game stays
    // tied to its file.
    state = PlayState::freshHead(state.fileIndex);
}

// Empties the records that the sections fill, so that nothing of the game played before survives
// into the loaded one. The progress record and the generator cache may be absent.
void resetForLoad() {
    if (playerState != nullptr) playerState->initGame();
    if (GeneratorCache::instance != nullptr) GeneratorCache::instance->initGame();
    forCourseStages([](StageInfo& stage, int) {
        stage.visitCount = 0;
        stage.buriedBudls.releaseAll();
    });
    clearContainerBudls();
}

// The name is seen from the caller's side: the running play state is written out into the header
// buffer.
void readPlayState(std::uint8_t* header) {
    RamStream stream(header, static_cast<int>(card::kPlayStateHeaderSize));
    playState().write(stream);
}

void loadPlayState(const std::uint8_t* header) {
    // The cast is there only because the stream takes a writable pointer; this direction reads
    // from the header.
    RamStream stream(const_cast<std::uint8_t*>(header), static_cast<int>(card::kPlayStateHeaderSize));
    playState().read(stream);
}

// Brings any nonzero byte down to 1, so a stored 7 reads as 1.
std::uint8_t readFlag(Stream& stream) { return stream.readByte() != 0 ? 1 : 0; }

}  // namespace

int checkedDay(int day) {
    if (day >= kFirstDay && day <= kLastDay) return day;
    // Takes the nearer end of the range: day 0 becomes 1 and day 45 becomes 30.
    const int kept = day < kFirstDay ? kFirstDay : kLastDay;
    std::printf("[PC Port] the save file's day %d is outside days %d..%d; day %d is used\n", day, kFirstDay, kLastDay,
                kept);
    std::fflush(stdout);
    return kept;
}

void writeContainerSection(RandomAccessStream& stream, bool /*quickSave*/) {
    // One int per count, all stages of a colour before the next colour; the reader's loops follow
    // the same order.
    for (const auto& colour : containerBudls) {
        for (std::int32_t count : colour) stream.writeInt(count);
    }
}

bool readContainerSection(CheckedRamStream& stream) {
    for (int colour = 0; colour < kContainerColours; ++colour) {
        for (int stage = 0; stage < kContainerStages; ++stage) {
            int count = stream.readInt();
            // A negative count would lower the colour totals later, so it becomes 0. Reading goes
            // on, since the int has been consumed and the next count is still in place.
            if (count < 0) {
                kLog.print("Invalid container count %d; using 0\n", count);
                count = 0;
            }
            containerBudls[colour][stage] = count;
            kLog.print("\tcolor%d:%d = %d budls\n", colour, stage, count);
        }
    }
    return stream.ok;
}

void writeCacheSection(RandomAccessStream& stream, bool /*quickSave*/) {
    if (GeneratorCache::instance != nullptr) GeneratorCache::instance->writeCard(stream);
}

bool readCacheSection(CheckedRamStream& stream) {
    // Without a cache the section's bytes cannot be taken in, so the section counts as failed. The
    // writer, by contrast, writes nothing in that case.
    if (GeneratorCache::instance == nullptr) return false;
    GeneratorCache::instance->loadCard(stream);
    return stream.ok;
}

void writeBuriedSection(RandomAccessStream& stream, bool /*quickSave*/) {
    forCourseStages([&](StageInfo& stage, int) {
        // The count goes ahead of the records, as the reader has no other way to tell where a
        // stage's list ends.
        const int count = stage.buriedBudls.getActiveCount();
        stream.writeInt(count);
        for (CoreNode* node = stage.buriedBudls.activeList.child; node != nullptr; node = node->next) {
            static_cast<BBudlInf*>(node)->save(stream);
        }
        kLog.print("saved %d buried budls\n", count);
    });
}

bool readBuriedSection(CheckedRamStream& stream) {
    forCourseStages([&](StageInfo& stage, int) {
        // Loaded records replace the stage's list and are not added to it.
        stage.buriedBudls.releaseAll();
        // As an unsigned number a negative count becomes huge (-1 is 4294967295), so the upper
        // limits below reject it as well.
        const std::uint32_t count = static_cast<std::uint32_t>(stream.readInt());
        const int pending = stream.getPending();
        // Each record needs at least 6 bytes, so 60 pending bytes allow 10 records at most. This
        // bounds the loop before any record is allocated; a rejected count leaves the stage with
        // no buried Budlet.
        if (count > std::uint32_t(kMaxStoredBudls) || count > std::uint32_t(pending / kStoredBudlBytes)) {
            kLog.print("Invalid stored-object count %d with %d bytes pending; ignoring section\n", int(count), pending);
            return;
        }
        for (std::uint32_t i = 0; i < count; ++i) {
            if (BBudlInf* inf = stage.buriedBudls.allocInf()) {
                inf->load(stream);
            } else {
                // No record is left in the stage's pool. The stored one is loaded into a throwaway
                // so that its bytes are consumed and the next record starts at the right place.
                BBudlInf scratch;
                scratch.load(stream);
            }
        }
        kLog.print("loaded %d buried budls\n", int(count));
    });
    return stream.ok;
}

void writePlayerSection(RandomAccessStream& stream, bool quickSave) {
    // Used without a null test here and in the reader, so a progress record must exist; the
    // progressExists hook lets the card code ask.
    PlayerState& state = *playerState;
    // A card save ends the tutorial in the running game too; the quick-save image leaves it alone.
    if (!quickSave) state.tutorialMode = 0;
    stream.writeByte(state.shipLevel);
    stream.write(state.demoFlags.bits, DemoFlags::kBitBytes);
    stream.write(state.resultFlags.states, ResultFlags::kStateBytes);
    for (std::int16_t value : state.resultFlags.dayEntries) stream.writeShort(value);
    // A quick save always stores the full set of ship parts, a card save as many as are
    // registered. The number is stored first, so the reader handles both.
    const int parts = quickSave ? PlayerState::kShipParts : state.registeredParts;
    stream.writeInt(parts);
    // A registered count above kShipParts is filled up with zeros and does not read past the parts
    // array.
    for (int i = 0; i < parts; ++i) stream.writeByte(i < PlayerState::kShipParts ? state.parts[i].state : 0);
    kLog.print("**** SAVING @ %d (%d,%d,%d)\n", stream.getPosition(), state.firstWords[0], state.firstWords[1],
               state.firstWords[2]);
    for (std::int32_t word : state.firstWords) stream.writeInt(word);
    stream.writeInt(state.partsCollected);
    stream.writeInt(state.nextCounter);
    stream.writeByte(state.containerFlag);
    stream.writeByte(0);  // the tutorial flag is never stored as on
    stream.writeByte(state.flagAfterTutorial);
    stream.writeByte(state.flags);
    stream.writeByte(state.courseMask);
    stream.write(state.courseBytes, PlayerState::kCourseBytes);
    for (std::int32_t word : state.lastWords) stream.writeInt(word);
}

bool readPlayerSection(CheckedRamStream& stream) {
    PlayerState& state = *playerState;
    state.shipLevel = stream.readByte();
    kLog.print("ufo level %d\n", state.shipLevel);
    // Values that would be used as an index or a state are checked field by field; a bad one falls
    // back to 0 while the rest of the section is kept.
    if (state.shipLevel > PlayerState::kMaxShipLevel) {
        kLog.print("Invalid ship level %d; using 0\n", state.shipLevel);
        state.shipLevel = 0;
    }
    stream.read(state.demoFlags.bits, DemoFlags::kBitBytes);
    stream.read(state.resultFlags.states, ResultFlags::kStateBytes);
    for (std::int16_t& value : state.resultFlags.dayEntries) {
        value = stream.readShort();
        if (value < -1) value = -1;  // -1 is "no page"; nothing below it is a page
    }
    int count = stream.readInt();
    const int pending = stream.getPending();
    // Each part state is one byte, so a valid count cannot exceed the bytes pending. A bad count
    // is treated as 0, and the fields after it are read from the current position.
    if (count < 0 || count > pending) {
        kLog.print("Invalid UFO-part state count %d with %d bytes pending; ignoring section\n", count, pending);
        count = 0;
    }
    state.savedPartStates = count;
    for (int i = 0; i < count; ++i) {
        // Read even when there is no slot for it: skipping the surplus bytes without reading them
        // would shift all the fields that follow.
        const std::uint8_t part = stream.readByte();
        if (i < PlayerState::kShipParts) state.parts[i].state = part < PlayerState::kPartStateLimit ? part : 0;
    }
    kLog.print("**** LOADING @ %d\n", stream.getPosition());
    for (std::int32_t& word : state.firstWords) word = stream.readInt();
    state.partsCollected = stream.readInt();
    if (state.partsCollected < 0 || state.partsCollected > PlayerState::kShipParts) {
        kLog.print("Invalid ship-part count %d; using 0\n", state.partsCollected);
        state.partsCollected = 0;
    }
    state.nextCounter = stream.readInt();
    state.containerFlag = stream.readByte();
    // The writer above stores 0 here, so this turns on only for data that holds a nonzero byte
    // from elsewhere.
    state.tutorialMode = readFlag(stream);
    state.flagAfterTutorial = readFlag(stream);
    state.flags = stream.readByte();
    state.courseMask = stream.readByte();
    stream.read(state.courseBytes, PlayerState::kCourseBytes);
    // An entry above the ship's number of parts is impossible and becomes 0.
    for (std::uint8_t& parts : state.courseBytes) {
        if (parts > PlayerState::kShipParts) parts = 0;
    }
    for (std::int32_t& word : state.lastWords) word = stream.readInt();
    kLog.print("*** loaded : %d %d %d\n", state.firstWords[0], state.firstWords[1], state.firstWords[2]);
    kLog.print("| ufo level %d ufo parts %d container flag %d tutorialmode %s\n", state.shipLevel, state.partsCollected,
               state.containerFlag, state.tutorialMode != 0 ? "yes" : "no");
    return stream.ok;
}

void writeGenFileSection(RandomAccessStream& stream, bool /*quickSave*/) {
    kLog.print("SAVE VISIT FLAGS FROM %d\n", stream.getPosition());
    forCourseStages([&](StageInfo& stage, int course) {
        // A stage without generator files takes no bytes at all, and the reader skips it by the
        // same test.
        if (stage.genFiles.child == nullptr) return;
        const PlayerState::GenFileFlags& flags = playerState->genFileFlags[course];
        // The division rounds down and one byte is added: 7 files take 1 byte, 8 files take 2. The
        // reader uses the same formula, so changing one side alone breaks the format.
        const int bytes = stage.genFileCount() / 8 + 1;
        // Stages whose flags are absent or shorter than the computed size are filled with zeros,
        // which keeps the length fixed by the file count.
        for (int i = 0; i < bytes; ++i)
            stream.writeByte(flags.data != nullptr && i < flags.byteCount ? flags.data[i] : 0);
    });
}

bool readGenFileSection(CheckedRamStream& stream) {
    kLog.print("LOAD VISIT FLAGS FROM %d\n", stream.getPosition());
    forCourseStages([&](StageInfo& stage, int course) {
        if (stage.genFiles.child == nullptr) return;
        PlayerState::GenFileFlags& flags = playerState->genFileFlags[course];
        const int bytes = stage.genFileCount() / 8 + 1;
        for (int i = 0; i < bytes; ++i) {
            // Consumed before the test, so that bytes with no place in the flags are dropped and
            // the next stage still lines up.
            const std::uint8_t value = stream.readByte();
            if (flags.data != nullptr && i < flags.byteCount) flags.data[i] = value;
        }
    });
    return stream.ok;
}

void writeVisitSection(RandomAccessStream& stream, bool /*quickSave*/) {
    int written = 0;
    forCourseStages([&](StageInfo& stage, int course) {
        // Only visited or not is kept: a visit count of 5 comes back as 1 after a load.
        stream.writeByte(stage.visitCount != 0 ? 1 : 0);
        kLog.print("\t+++++++++ STAGE %d : %s\n", course, stage.visitCount != 0 ? "VISITED" : "NEVER VISITED");
        ++written;
    });
    // Fills up to one byte per course even when the list is shorter, because the reader takes this
    // block in one fixed-length read.
    for (; written < StageList::kPerCourseStages; ++written) stream.writeByte(0);
    for (int i = 0; i < PlayerState::kShipParts; ++i) {
        // The table's two halves are stored interleaved: entry i, then entry i + kShipParts.
        stream.writeByte(playerState->partTables[i]);
        stream.writeByte(playerState->partTables[i + PlayerState::kShipParts]);
    }
}

bool readVisitSection(CheckedRamStream& stream) {
    std::uint8_t visited[StageList::kPerCourseStages] = {};
    stream.read(visited, StageList::kPerCourseStages);
    forCourseStages([&](StageInfo& stage, int course) {
        stage.visitCount = visited[course] != 0 ? 1 : 0;
        kLog.print("\t+++++++++ STAGE %d : %s\n", course, stage.visitCount != 0 ? "VISITED BEFORE" : "NEVER BEFORE");
    });
    // Room for the stars, the newline and the terminator: 79 + 2 = 81 bytes.
    char stars[kStarLineLength + 2];
    std::memset(stars, '*', kStarLineLength);
    stars[kStarLineLength] = '\n';
    stars[kStarLineLength + 1] = '\0';
    kLog.print("%s", stars);
    if (GeneratorCache::instance != nullptr) GeneratorCache::instance->dump();
    for (int i = 0; i < PlayerState::kShipParts; ++i) {
        playerState->partTables[i] = stream.readByte();
        playerState->partTables[i + PlayerState::kShipParts] = stream.readByte();
    }
    return stream.ok;
}

void fillProgressTotals(std::uint8_t* header) {
    if (playerState == nullptr) return;
    constexpr int kPartCountByte = 3;
    constexpr int kTotalsOffset = 4;
    constexpr int kColourOrder[kContainerColours] = {1, 2, 0};  // the header's order of the totals
    // Goes into byte 3; the totals follow as big-endian words at offsets 4, 8 and 12, for colours
    // 1, 2 and 0.
    header[kPartCountByte] = static_cast<std::uint8_t>(playerState->partsCollected);
    for (int i = 0; i < kContainerColours; ++i) {
        const int colour = kColourOrder[i];
        std::int32_t total = -1;
        // Bit `colour` of the flag tells whether that colour counts: with containerFlag 2 only
        // colour 1 gets a sum, in the first word, and the other two words hold -1, stored as
        // 0xffffffff.
        if ((playerState->containerFlag >> colour) & 1) {
            total = 0;
            for (std::int32_t count : containerBudls[colour]) total += count;
        }
        card::writeBigU32(header + kTotalsOffset + 4 * i, static_cast<std::uint32_t>(total));
    }
}

// May run twice for one load, from the after-load hook and again from chooseNormal. The second run
// changes nothing, as the day is already in range and the first page is no longer -1.
void settleLoadedDay() {
    PlayState& state = playState();
    if (state.state != card::kPlaySaved || playerState == nullptr) return;
    // For a saved game this field holds the day. It is corrected in the play state itself, so that
    // the play state and GameFlow agree.
    state.second = static_cast<std::uint8_t>(checkedDay(state.second));
    gameflow().day = state.second;
    // A game saved past day 1 before the first diary page was seen gets that page as day 1's.
    ResultFlags& results = playerState->resultFlags;
    if (state.second > 1 && results.dayEntries[kFirstDayResult] == -1 &&
        results.state(kFirstDayResult) == ResultFlags::kOn) {
        results.setState(kFirstDayResult, ResultFlags::kSeen);
        results.dayEntries[kFirstDayResult] = 1;
    }
}

void installGameStateHooks() {
    // Starts from the hooks already installed, so that any hook not set here keeps its value.
    card::GameStateHooks hooks = card::gameStateHooks();
    hooks.progressExists = [] { return playerState != nullptr; };
    hooks.readPlayState = readPlayState;
    hooks.resetForLoad = resetForLoad;
    hooks.loadPlayState = loadPlayState;
    // The day is settled first, so the repair step works with a day inside the story's range.
    hooks.afterLoad = [] {
        settleLoadedDay();
        pc::progression::repairAfterLoad();
    };
    // The position in the array is the section's place in the saved game, so reordering these
    // lines changes the format.
    hooks.sections[0] = {"cont", writeContainerSection, readContainerSection, "Container Budl"};
    hooks.sections[1] = {"cach", writeCacheSection, readCacheSection, "Generator Cache"};
    hooks.sections[2] = {"tolm", writeBuriedSection, readBuriedSection, "Budl Head"};
    hooks.sections[3] = {"ufop", writePlayerSection, readPlayerSection, "Player State"};
    hooks.sections[4] = {"limg", writeGenFileSection, readGenFileSection};
    hooks.sections[5] = {"visf", writeVisitSection, readVisitSection};
    card::setGameStateHooks(hooks);
    card::setProgressTotals(fillProgressTotals);
}

namespace {

void chooseChallenge(GameFlow& flow) {
    kLog.print("CHALLENGE MODE!!!\n");
    // Comes before the mask is set, as the reset replaces the whole play state.
    resetPlayStateForNewFile();
    playState().values[kCourseMaskValue] = kAllOpen;
    if (playerState != nullptr) {
        PlayerState& state = *playerState;
        state.challengeMode = 1;
        for (int flag = 0; flag < kUnlockedFlags; ++flag) state.demoFlags.setFlagOnly(flag);
        state.containerFlag = kAllOpen;
        state.tutorialMode = 0;
        state.flags = 1;
    }
    // A plain challenge game leaves with this choice; a pending second captain or a mission
    // replaces it at the end.
    flow.nextSubSection = kMapSelect;
    const bool mission = missionMode();
    if (!coop::secondCaptainPending() && !mission) return;
    StageList& stages = stageList();
    // If no stage has the arena's challenge id, the current stage stays as it is.
    if (StageInfo* arena = stages.firstWithChallengeId(kArenaChallenge)) stages.makeCurrent(arena, kArenaFile);
    const GamePrms* prms = flow.parameters;
    const float start = prms != nullptr ? prms->dayStartHour.value : kDefaultStartHour;
    const float end = prms != nullptr ? prms->dayEndHour.value : kDefaultEndHour;
    // A two-captain game starts at the middle of the day: with the default hours, (7 + 19) / 2 =
    // 13. A mission gets its hour from missionStartHour, which is given the day's start.
    flow.setClockTime(mission ? missionStartHour(start) : (start + end) / 2.0f);
    // A campaign chooses its zone on the map select first.
    flow.nextSubSection = mission && campaignLoaded() && !takeCampaignZoneStarted() ? kMapSelect : kMainGame;
}

// A new file's run: permadeath, hard mode and the randomizer as chosen for it.
void startNewRunRules() {
    runmodes::startRunPermadeath();
    runmodes::startRunHard();
    randomizer::startNewRun();
}

void chooseNormal(GameFlow& flow) {
    kLog.print("NORMAL MODE!!!\n");
    // The day for a new game; settling a saved one overwrites it below.
    flow.day = 1;
    if (flow.gamePrefs.saveFileInUse == 0) {
        kLog.print("NO SAVE GAMES!\n");
        resetPlayStateForNewFile();
        startNewRunRules();
        flow.nextSubSection = kIntro;
        return;
    }
    const int block = flow.saveFileBlock;
    // Blocks count from 1 and copies from 0, so block 1 is copy 0. Any other number loads nothing
    // and is logged.
    if (block >= 1 && block <= card::kPlayCopies) {
        const std::uint8_t* copy = card::playCopy(block - 1);
        // Handed over before the load, because the repair step runs from the load's own after-load
        // hook.
        pc::progression::keepLoadedImage(copy);
        card::loadGameState(copy);
    } else {
        std::printf("[PC Port] save file block %d does not exist; the file is started anew\n", block);
        std::fflush(stdout);
    }
    PlayState& state = playState();
    if (state.state == card::kPlaySaved && playerState != nullptr) {
        // Also when a damaged section stopped the load before its own settling step.
        settleLoadedDay();
    } else if (state.state == card::kPlayFresh) {
        // Copied out because the next line replaces the whole play state, while the index is still
        // needed there and for deleting the quick saves.
        const std::uint8_t file = state.fileIndex;
        state = PlayState::freshHead(file);
        // The file counts as saved once its new game has begun; without this it would still be
        // marked fresh.
        state.state = card::kPlaySaved;
        startNewRunRules();
        // Quick saves left under this slot belong to an earlier game and must not be offered for
        // the new one.
        quicksave::deleteForSlot(file);
    }
    flow.nextSubSection = kMapSelect;
}

}  // namespace

void chooseNextSection(bool skipTutorial) {
    GameFlow& flow = gameflow();
    // A quick load enters its saved day straight from the card block it carries.
    if (quicksave::applyCardBlock()) {
        flow.nextSubSection = kMainGame;
        return;
    }
    // Tested only after the quick load, so a quick load wins over challenge mode, and challenge
    // mode never reaches the tutorial step below.
    if (flow.challengeMode != 0) {
        chooseChallenge(flow);
        return;
    }
    // Has to come before the tutorial test, since loading the file fills the progress record that
    // the test asks.
    chooseNormal(flow);
    // The co-op direct start goes straight into the first day, never through the opening.
    if (flow.nextSubSection == kIntro && coop::directStartApplied()) flow.nextSubSection = kMainGame;
    if (playerState == nullptr || !playerState->inTutorial()) return;
    // A story still in its tutorial overrides the choice made so far: the first stage becomes
    // current, the clock is set to 14.8 (14:48), and the intro plays unless it is skipped.
    StageList& stages = stageList();
    stages.makeCurrent(stages.first());
    flow.setClockTime(kTutorialHour);
    flow.nextSubSection = skipTutorial || coop::directStartApplied() ? kMainGame : kIntro;
}

}  // namespace ambrel::flow
