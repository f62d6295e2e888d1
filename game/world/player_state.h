#pragma once
// The player's progress through the story as the set-up, the file select and the save file see it:
// ship level and parts, the first-event and diary flags, the Onions found, the courses open, the
// tutorial, and the per-course flags of the generator files already loaded. One instance, made by
// the game set-up and reset for every new game.
#include <cstdint>

#include "game/world/core/demo_flags.h"
#include "src/sysBrisel/maths/vector3f.h"
#include "src/sysBrisel/shape/anim_data.h"
#include "src/sysBrisel/shape/bani_animator.h"
#include "src/sysBrisel/shape/dyn_material_set.h"
#include "src/sysBrisel/system/four_char_id.h"

class Creature;
struct PelletAnimInfo;
namespace zen {
class particleGenerator;
}

// The diary flags: two bits per flag (0 off, 1 on, 2 seen), the day entries and the slot of each
// flag id of the result table.
class ResultFlags {
public:
    static constexpr int kStateBytes = 38;
    static constexpr int kSlots = kStateBytes * 4;  // 152
    static constexpr int kDayEntries = 30;
    static constexpr std::uint8_t kOff = 0;
    static constexpr std::uint8_t kOn = 1;
    static constexpr std::uint8_t kSeen = 2;

    // Slots from the result table, the initially-on rows on, day entries -1, the fixed seen flags.
    void reset();
    std::uint8_t state(int flagId) const;
    void setState(int flagId, std::uint8_t value);
    void setOn(int flagId);  // off becomes on; other states stay
    void setPassed(int flagId) { setState(flagId, kSeen); }
    // The diary entry of a day (0 the first; below 0 the day before the game flow's): the pending
    // entry with the lowest result number becomes seen and is returned with its pages (its first
    // page is its flag id); every other pending one becomes seen, goes off or stays on by its row.
    // Nothing pending re-arms the filler entries first.
    int pickDiaryPage(int& pages, int day);
    // Whether the day (1 the first) has its diary entry.
    bool groupTaken(int day) const;
    // Lists every row with its state and pages in the log.
    void dump() const;

    std::uint8_t states[kStateBytes] = {};
    std::int16_t dayEntries[kDayEntries] = {};
    std::int32_t slotOf[kSlots] = {};  // by flag id; -1 none
};

class PlayerState {
public:
    static constexpr int kShipParts = 30;
    static constexpr int kCourses = 5;
    static constexpr int kMaxShipLevel = 5;
    static constexpr std::uint8_t kPartStateLimit = 3;  // part states are 0, 1 or 2
    static constexpr int kFirstWords = 4;
    static constexpr int kCourseBytes = 5;
    static constexpr int kPartTableBytes = 2 * kShipParts;
    // The ship effect bit every new game sets and the tutorial's first Onion boot clears: until
    // then the tutorial day opens with a close-up.
    static constexpr std::uint8_t kNewGameBit = 8;

    // One loaded-generator-file bit per generator file of a course.
    struct GenFileFlags {
        std::uint8_t* data = nullptr;
        std::int32_t flagCount = 0;
        std::int32_t byteCount = 0;
    };

    // A ship part's record: its state (0 not collected, 1 on the ship, 2 collected off it) and what
    // the stage start registers: the record's number, the part's id, its model's id, the ship joint
    // it is shown at (-1 none) and the built shape object of that model (null when the day has
    // none). Animator A plays the part's own motions, B the model's second animation; the part
    // hears A's keys. The ship moves and draws it.
    struct UfoPart : BaniAnimKeyListener {
        // The part motions of animator A.
        enum Motion : int { kCarry = 0, kAssign = 1, kAfter = 2, kPiston = 3, kSpecial = 4 };

        // Binds both animators to the model's animations (nothing without a shape object).
        void bindAnimations();
        // Starts motion a on A (the part listening) and, when the model has a second animation,
        // motion b on B; the part's own motion speed becomes speed (0 holds it).
        void startMotions(int a, int b, float speed);
        bool hasSecondAnimation() const;
        // The keys of animator A: its sounds, the assignment effects and the "after" motion.
        void onKeyEvent(const BaniKeyEvent& event) override;

        std::uint8_t state = 0;
        std::int32_t index = 0;
        std::int32_t shipJoint = -1;
        FourCharId id;
        FourCharId modelId;
        BaniUfoAnimator animatorA;
        BaniUfoAnimator animatorB;
        Vector3f worldPosition;
        PelletAnimInfo* shape = nullptr;
        DynMaterialSet materials;  // the part model's animated materials, this part's copy
        float motionSpeed = 0.0f;
    };

    // A new story (the fields the save file restores back to their start values).
    void initGame();
    // True while the story is in tutorial mode: never with BUDLET_UNLOCK_ALL, in challenge mode or on
    // a known current stage other than the first course.
    bool inTutorial() const;
    // The per-frame bookkeeping: outside challenge mode and cut scenes, a pending timed demo flag
    // counts down by the frame time and is set when it runs out (dropped when it is already set);
    // then, outside the tutorial, the Budlet totals of each colour are recorded for the clock's
    // whole hour when the hour table has no record of it yet, and, when the game flow's day differs
    // from the last recorded day, for the day.
    void update();
    // The Budlets of a colour recorded at a whole hour of the day (negative: the day did not reach
    // it); false for an hour outside the table.
    bool hourCount(int colour, int hour, std::int32_t& count) const;
    // Every hour of the table back to "not reached" (a new day).
    void clearHours();
    // A demo flag set after `seconds`, with its cut scene at the creature.
    void setDelayedDemoFlag(int flag, float seconds, Creature* creature);
    // Whether the ship part with that id has been collected.
    bool isPartCollected(FourCharId id) const;
    // Whether the part is collected or still on the course: in the course's generator cache or as
    // a living pellet. Generators ask it before they make a ship part.
    bool hasUfoPart(FourCharId id) const;
    // The radar part is collected: the radar map shows the day.
    bool hasRadar() const;
    // How many of the three parts that give the ship a capability (radar, left and right horn)
    // are collected: the day's landing movie sounds differently with all three.
    int capabilityPartCount() const;
    int getCurrParts() const { return partsCollected; }
    // Whether a course may be chosen: every course up to 5 with BUDLET_UNLOCK_ALL, the first
    // four with the unlock-zones setting (which opens them for good), else the course's bit of
    // the game flow's course mask. The all-Onions setting marks the blue and yellow Onions found.
    bool isCourseOpen(int course);
    // The HUD shows the colour's Budlet count from now on.
    void openCourse(int colour);
    // Bit `colour` of a colours-shown mask (logged when set).
    static bool isColourShown(std::uint8_t mask, int colour);
    // Where a ship part's state is kept: its record of the day, else its place in the ship's table
    // (-1 for an id that is no ship part).
    int partSlot(FourCharId id) const;
    // Records a collected ship part: its record's state becomes 2 with noPlace (kept off the
    // ship), else 1; the collected counts, the course's count, the ship's level, the courses open
    // and the diary flags follow, and the part's achievement unlocks. A part collected before, or
    // an id that is no ship part, is logged and changes nothing.
    void registerUfoPart(FourCharId id, bool noPlace);
    // The stage start's record of a ship-part configuration, in the next free record; its state
    // (restored from the card) is kept. A full table stops the program.
    void addPartRecord(FourCharId id, FourCharId modelId, PelletAnimInfo* shape, int shipJoint = -1);
    // The "special" motion of the ship's first four parts (the completed ship, its take-off).
    void startSpecialMotions();
    // The first of the registered records with that id; null when there is none.
    UfoPart* findPartRecord(FourCharId id);
    // Leaving the main game: the records forget the day's shape objects and the table empties, so
    // the next day registers its parts afresh.
    void clearPartRecords();

    std::uint8_t shipLevel = 0;
    std::uint8_t shipEffectBits = 0;
    DemoFlags demoFlags;
    ResultFlags resultFlags;
    UfoPart parts[kShipParts] = {};
    std::int32_t registeredParts = 0;
    std::int32_t partCapacity = kShipParts;
    std::int32_t firstWords[kFirstWords] = {};
    // Every ship part collected in the story (30: the ship is complete); the day end, the endings,
    // the result screens, the radar and the presence text read it.
    std::int32_t partsCollected = 0;
    std::int32_t nextCounter = 0;
    std::uint8_t containerFlag = 0;  // Onions found, bit per colour
    std::uint8_t tutorialMode = 0;
    std::uint8_t flagAfterTutorial = 0;
    std::uint8_t flags = 0;
    std::uint8_t courseMask = 0;  // colours shown
    std::uint8_t courseBytes[kCourseBytes] = {};
    std::int32_t lastWords[2] = {};
    GenFileFlags genFileFlags[kCourses];
    std::uint8_t partTables[kPartTableBytes] = {};  // two 30-byte arrays
    // The Budlet history the items' code keeps: one 12-byte record per whole hour of the day (from
    // the start hour to the end hour) and one per day 0..30, each -1 while nothing is recorded.
    struct HistoryRecord {
        std::int32_t values[3] = {-1, -1, -1};
    };
    static constexpr int kMostHourRecords = 25;
    static constexpr int kDayRecords = 31;
    HistoryRecord hourRecords[kMostHourRecords] = {};
    std::int32_t hourRecordCount = 0;
    std::int32_t firstRecordHour = 7;  // the hour of the first record: the day's start hour
    HistoryRecord dayRecords[kDayRecords] = {};
    std::uint8_t challengeMode = 0;
    std::int32_t savedPartStates = -1;  // -1 after initGame
    // The parts that count toward the ending: every collected part but the five optional ones.
    std::int32_t requiredPartCount = 0;
    // The record of the part waiting for the ship's suction to end; -1 none.
    std::int32_t lastPart = -1;
    // Set when the day is ended (forced or at its clean-up) and cleared by the next stage's set-up:
    // while it is set the day-end return runs, the Budlets take no work and no hurry-up starts.
    std::uint8_t dayEnded = 0;
    std::uint8_t nightFlag = 0;         // cleared at night
    std::uint8_t emptyOnionNotice = 0;  // the empty-Onion notice was shown
    // The pending timed demo flag (-1 none), its countdown and its cut scene's creature.
    std::int32_t delayedDemoFlag = -1;
    float delayedDemoTime = 0.0f;
    Creature* delayedDemoCreature = nullptr;
    // The last day whose colour counts were recorded; -1 after a stage start.
    std::int32_t lastRecordedDay = -1;
    // The Budlet counters of the day that the state hash reads.
    std::int32_t budletDied = 0;
    std::int32_t counterAfterBorn = 0;
    std::int32_t budletBorn = 0;
    std::int32_t plucked = 0;
    std::int32_t pluckedCount = 0;  // sprouts plucked, by hand or by the whistle
    // Budlets the captains have pulled out by hand over the game: the pull camera closes in only
    // on the first of them.
    std::int32_t pulledOut = 0;
    // What each stage start prepares for the player state's own display: two effects made anew and
    // held paused, and two animators on the captain's model playing one motion.
    static constexpr int kStageDisplays = 2;
    zen::particleGenerator* stageEffects[kStageDisplays] = {};
    AnimContext stageAnimContexts[kStageDisplays];
    BaniBudlAnimator stageAnimators[kStageDisplays];

private:
    // What a collected part changes in the story (the counts, the ship, the courses and the diary),
    // the part being at `index` of the part records.
    void recordUfoPart(FourCharId id, int index, bool noPlace);
};

// The game-wide player state; none before the first game set-up.
extern PlayerState* playerState;
