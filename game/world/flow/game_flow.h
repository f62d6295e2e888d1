#pragma once
// The one global record through which the sections talk: which top-level section runs and which
// comes next, the game clock, the parameter record, the movie player, the current section's
// message interface, the loading screen's banner, the language resources and the preferences.
// GameGenFlow is the node under the application that carries the current top-level section.
// A section asks for a change by writing nextSectionType and raising the System's section-change
// request; the application's next frame runs checkSectionChange and does nothing else.
#include <cstdint>

#include "game/port/card/memory_card.h"
#include "game/world/flow/game_prefs.h"
#include "game/world/flow/game_prms.h"
#include "game/world/flow/section.h"
#include "src/sysBrisel/node/core_node.h"
#include "src/sysBrisel/system/loading_screen.h"

class BaseApp;
class GameInterface;
class MoviePlayer;
class OviCache;
class RumbleMgr;
struct Texture;

// The top-level section types.
enum SectionType : std::int32_t {
    kNoSection = -1,
    kLogoSection = 0,
    kTitlesSection = 1,
    kMovieSampleSection = 2,
    kAnimationTestSection = 3,
    kOnePlayerSection = 4,
    kScreenTestSection = 5,
    kSectionTypeCount
};

// A named parameter node that a manager hangs under the flow node.
class GameGenNode : public Node {
public:
    GameGenNode(const char* name, void* object) : Node(name), object(object) {}
    void* object;
};

class GameGenFlow : public Node {
public:
    GameGenFlow() : Node("GameGenFlow") {}

    // The clock constants from "p00" and the clock speed, then the children.
    void update() override;
    // Appends a named parameter node (made on the current heap).
    void addGenNode(const char* name, void* object);
};

// Draws the banner while a section loads.
class GameLoadIdler : public LoadIdler {
public:
    void draw(Graphics& gfx) override;
};

class GameFlow : public Node {
public:
    struct LanguageFiles {
        const char* archiveIndex;
        const char* archiveData;
        const char* screenBundle;
        const char* layoutDir;
        const char* textureDir;
    };
    static constexpr LanguageFiles kEnglish = {"archives/blo_eng.dir", "dataDir/archives/blo_eng.arc",
                                               "screen/eng_tex/screen.bun", "screen/eng_blo/", "screen/eng_tex/"};

    // How a section type is built: its class name and the function that makes it on the current
    // heap (none until the section exists in this program).
    using SectionBuilder = Section* (*)();
    struct SectionKind {
        const char* name = nullptr;
        SectionBuilder build = nullptr;
    };

    GameFlow() : Node("<Node>") {}

    // Reads the parameter record.
    void read(Stream& stream) override;
    // The rumble manager, when it exists, is on and is not paused.
    void update() override;

    // The change procedure, run by the application's soft reset on a change frame; answers the
    // section type now running.
    int checkSectionChange();
    // Resets heap 3 and loads a banner into it.
    Texture* loadBanner(const char* fileName);
    // Loads the language resources of loadedLanguage.
    void loadLanguageResources();
    // Sets the clock to `hour` (hours and a fraction): the whole hour, the minute and the time of day
    // from the seconds per game hour, and the lighting hour.
    void setClockTime(float hour);

    // The parameter record with its defaults, made anew in the flow's own storage (a record made
    // before is destroyed first).
    GamePrms* makeParameters();

    static void registerSection(int type, const char* name, SectionBuilder build);
    static const SectionKind& sectionKind(int type);

    // The module print of "GameFlow".
    static void print(const char* format, ...) __attribute__((format(printf, 1, 2)));

    MemoryCard memoryCard;
    GamePrefs gamePrefs;
    GamePrms* parameters = nullptr;
    MoviePlayer* moviePlayer = nullptr;
    GameInterface* gameInterface = nullptr;
    std::int32_t currentSectionType = kNoSection;
    std::int32_t nextSectionType = kLogoSection;
    std::int32_t nextSubSection = 0;
    Section* section = nullptr;
    static constexpr int kLanguages = 5;  // the European disc's; the USA one fills two
    LanguageFiles languageFiles[kLanguages] = {kEnglish, kEnglish, kEnglish, kEnglish, kEnglish};
    std::int32_t loadedLanguage = 0;
    std::int32_t nextAttractMovie = 0;
    std::int32_t movieToPlay = 0;
    std::int32_t challengeMode = 0;
    // The one-player section that the course-clear screen goes to after a day.
    std::int32_t returnSection = 0;
    // The save file chosen at the file select: its card block (1..4; in use: gamePrefs.saveFileInUse)
    // and its index 0..2. The checksum of its current copy is kept with the card state
    // (ambrel::card::cardCheck), which every save refreshes.
    std::uint8_t saveFileBlock = 0;
    std::int32_t fileIndex = 0;
    // The main game's stage index and, beside it, the course opened last, which the world map opens
    // when it next starts (both -1 after the file select; the second also when a day starts).
    std::int32_t mainGameStage[2] = {-1, -1};
    std::uint8_t challengeCourseMask = 0;
    std::int32_t updateCount = 0;
    float loadTime = 0.0f;
    float loadNoticeAlpha = 0.0f;
    float loadNoticeTarget = 0.0f;
    float loadNoticeTimer = 0.0f;
    std::int32_t framesSinceChange = 0;
    std::int32_t logoBanner = 0;
    float secondsPerHour = 0.0f;
    float hoursPerDay = 0.0f;
    float secondsPerDay = 0.0f;
    float previousTimeOfDay = 0.0f;
    float secondsIntoHour = 0.0f;
    float timeOfDay = 0.0f;
    float hourStep = 0.0f;
    std::int32_t hour = 0;
    std::int32_t day = 0;
    std::int32_t minute = 0;
    float clockSpeed = 1.0f;
    OviCache* shapeCache = nullptr;
    GameGenFlow* genFlow = nullptr;
    Texture* bannerTexture = nullptr;
    float bannerAlpha = 0.0f;
    Texture* lastBanner = nullptr;
    GameLoadIdler loadIdler;
    std::int32_t pauseEnabled = 0;
    std::int32_t pauseMenuOpen = 0;
    std::int32_t paused = 0;
    std::uint64_t pauseValue = 0;
    // The main game's day state (its mode states and movie interface).
    // The pending tutorial context, which the tutorial window of the current context reads: its
    // message (-1 none) and kind. A ship part taken into the ship leaves the part's index in the
    // ship-part table (-1 for the story's first part; the ship-part movie reads it as the part
    // collected last) and the type of its movie (2 when the part brings the ship's next power level,
    // which gives the movie's sound start that movie's own sound; else 0); the ship's window gives
    // the part it shows with kind 1.
    std::int16_t tutorialMessage = -1;
    std::int16_t tutorialKind = 0;
    std::int16_t dayEnding = 0;        // the move to the day-over state is due
    std::int16_t dayEndRequested = 0;  // a forced day end or the clock reached the end hour
    std::int16_t sunsetFinished = 0;   // the captain's sunset walk is over
    std::int32_t tutorialWindowOpen = 0;
    std::int32_t cutSceneDisplayFlags = 0;  // set by the movie player; 0x80: the cut scene replaces the world
    // While set, the video section plays its video to the end: no skip buttons.
    std::int32_t videoSkipLock = 0;
    // Why the day ended (0 normal, 1 no Budlets, 2 captain down, 3 cleared) and the count beside it.
    std::int16_t dayEndReason = 0;
    std::int32_t dayEndCount = 0;
    RumbleMgr* rumbleMgr = nullptr;
    // The application, stored by its constructor for the section change.
    BaseApp* app = nullptr;

private:
    // Makes heap 2 anew below heap 1's free size.
    void remakeAppHeap();
};

// The singletons of the game flow, built before main in one place (game_singletons.cpp).
GameFlow& gameflow();
PlayState& playState();
