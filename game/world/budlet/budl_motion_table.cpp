/*
 * Builds the table that turns a motion number into the animation to play, and gives motions their
 * printed names. create() hands out one shared table, made by build() on first use, while build()
 * makes a separate one at each call. Both the animations and the names are indexed by motion
 * number, so the two lists must keep the same order.
 */
#include "game/world/budlet/budl_motion_table.h"

#include "src/sysBrisel/system/heap_new.h"

namespace {

constexpr int kNoAnimation = -1;

// The animation each motion plays; motion 68 has none.
constexpr int kAnimations[BudlMotionTable::kMotionCount] = {
    0,  4,  25, 12, 1,  28, 29, 20, 42, 48, 21, 44, 45, 52, 53, 34, 35, 39, 40, 41, 24, 9,  13,
    18, 33, 94, 36, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 31, 10, 16, 3,  38, 47, 32, 66,
    68, 67, 71, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, kNoAnimation,
    95, 8,  26, 5,  6,  7,  14, 11, 17, 19, 27, 37, 22, 43, 93, 69, 72, 96, 97, 98, 99};

// Entry 47 is "MIZUNOMI" here and animation 67 in kAnimations, which gives the record {67, 1}.
constexpr const char* kNames[BudlMotionTable::kMotionCount] = {
    "RUN",       "NIGERU",    "WALK",        "WAIT",     "PICK",      "NUKU",     "NUKARERU", "DEAD",     "DEAD2",
    "DEAD3",     "DAMAGE",    "ASIBUMI",     "OCARRY",   "LSUBERU",   "RSUBERU",  "TANEMAKI", "JOB1",     "GROWUP1",
    "GROWUP2",   "JOB2",      "KOROBU",      "JUMP",     "STILLJUMP", "ATTACK",   "BUTUKARU", "PUNCH",    "KENKA",
    "THROW",     "HANG",      "FALL",        "JKOKE",    "JHIT",      "GETUP",    "NEWJMP",   "ROLLJMP",  "WAVEJMP",
    "THROWWAIT", "PUSH",      "UMARU",       "AKUBI",    "RINBOW",    "IRAIRA",   "FURIMUKU", "JUMPKICK", "KAIFUKU",
    "KIZUKU",    "PICKLOOP",  "MIZUNOMI",    "KUTTUKU",  "FUE",       "SUWARU",   "AOGU",     "NERU",     "PRESS1",
    "PRESS2",    "SPRESS",    "TYAKUSUI",    "OBORERU",  "SIZUMU",    "HIKAKARU", "OTIKAKE",  "OTIRU",    "HNOBORU",
    "NOBORU",    "CHATTING",  "SAGASU2",     "OTIKAKE2", "KAIFUKU3",  "Punch!",   "MOERU",    "ESA",      "GAMEOVER",
    "GATTU",     "GAKKARI",   "OKORU",       "ROTJUMP",  "gwait1",    "gwait2",   "gfuri1",   "gfuri2",   "gnuke",
    "jump b1",   "nuku fast", "nukare fast", "mizuage",  "sagasu",    "osu",      "osu-walk", "noru",     "odead"};

// A motion's record: the animation it plays, then 1.
struct MotionRows {
    // rows points into records, and table points to rows, so the object must stay where it was
    // built; a copy would still point into the first one.
    int records[BudlMotionTable::kMotionCount][2];
    const int* rows[BudlMotionTable::kMotionCount];
    BaniMotionTable table;
};

}  // namespace

// The pointer outlives the heap it was built on. Once that heap is gone, clear() has to run before
// the next call, or the old address is returned.
const BaniMotionTable* BudlMotionTable::create() {
    if (shared == nullptr) shared = build();
    return shared;
}

const BaniMotionTable* BudlMotionTable::build() {
    MotionRows* rows = ambrel::heapObject<MotionRows>();
    for (int m = 0; m < kMotionCount; ++m) {
        rows->records[m][0] = kAnimations[m];
        rows->records[m][1] = 1;
        // A null row marks a motion without an animation, so code that reads the rows must test
        // for it.
        rows->rows[m] = kAnimations[m] == kNoAnimation ? nullptr : rows->records[m];
    }
    rows->table.count = kMotionCount;
    rows->table.motions = rows->rows;
    return &rows->table;
}

const char* BudlMotionTable::name(int motion) {
    if (motion < 0) return "NULL";
    return motion < kMotionCount ? kNames[motion] : "NULL";
}
