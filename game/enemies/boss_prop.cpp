/*
 * Holds each pool's table of default parameters and builds from it the parameter set that a boss
 * kind reads at run time. makeBossKindProp picks the table by pool number, the constructor makes
 * one Parm per entry inside kindProps, and the accessors find that entry again by its packed id.
 * The first letter of an id carries the type through the whole path: 'i' means an int, any other
 * letter a float. A table entry must follow that rule, because the accessors cast on the letter
 * alone.
 */
#include "game/enemies/boss_prop.h"

#include <cstring>
#include <iterator>

#include "src/sysBrisel/system/heap_new.h"

namespace {

// The kinds' own lists in list order; ids beginning with 'i' are integers.
constexpr BossParmDefault kSpider[] = {
    {"p10", 1.5f}, {"p11", 0.113f}, {"p12", 0.37f}, {"p13", 7},     {"p14", 0.1f},  {"p15", 10},    {"p20", 120},
    {"p21", 15},   {"p22", 45},     {"p23", 15},    {"p24", 50},    {"p30", 75},    {"p31", 100},   {"p32", 100},
    {"p33", 125},  {"p34", 0.7f},   {"p35", 1.2f},  {"p40", 1.8f},  {"p50", 25},    {"p51", 20},    {"p52", 200},
    {"p53", 0.3f}, {"p54", 100},    {"p55", 0},     {"p56", 0.15f}, {"p57", 2},     {"p60", 0.15f}, {"p61", 0.95f},
    {"p62", 30},   {"p63", 0.01f},  {"p70", 30},    {"p71", 2},     {"p72", 1},     {"p73", 0.5f},  {"p74", 0.9f},
    {"p75", 1.6f}, {"c00", 180},    {"c01", 0.05f}, {"t00", 5.9f},  {"s00", 6},     {"s01", 0.1f},  {"s02", 0.1f},
    {"s10", 100},  {"s11", 100},    {"s30", 150},   {"s31", 0.5f},  {"s32", 0.75f}, {"i00", 1},     {"i01", 2},
    {"i02", 2},    {"i03", 4},      {"i10", 1},     {"i20", 1},
};
constexpr BossParmDefault kSnake[] = {
    {"p00", 150},  {"p01", 100}, {"u00", 200}, {"u01", 100},  {"u02", 50},    {"p10", 25},   {"p20", 5},
    {"p21", 80},   {"p22", -15}, {"p23", 15},  {"p24", 15},   {"p30", 80},    {"p31", 150},  {"p32", -20},
    {"p33", 20},   {"p34", 15},  {"p40", 150}, {"p41", 220},  {"p42", -25},   {"p43", 25},   {"p44", 15},
    {"p50", 70},   {"p51", 120}, {"p52", 30},  {"p53", 100},  {"p54", 15},    {"p60", 70},   {"p61", 120},
    {"p62", -100}, {"p63", -30}, {"p64", 15},  {"t00", 1.5f}, {"t01", 4},     {"t10", 1},    {"q00", 2.5f},
    {"q02", 0},    {"s00", 10},  {"s01", 1},   {"s02", 5},    {"s03", 0.75f}, {"s04", 0.1f}, {"s10", 0.7f},
    {"i10", 5},    {"i11", 20},  {"i12", 1},   {"i13", 3},    {"i30", 1},     {"i31", 0},
};
constexpr BossParmDefault kSlime[] = {
    {"p00", 100}, {"s00", 50},  {"s01", 20},    {"s10", 200},   {"s11", 50},   {"s20", 225},  {"s21", 200},
    {"s30", 40},  {"s40", 10},  {"s50", 0.85f}, {"s51", 0.99f}, {"s60", 200},  {"s61", 100},  {"s62", 50},
    {"s63", 10},  {"s64", 1},   {"s70", 0.9f},  {"s71", 20},    {"s80", 500},  {"b00", 20},   {"b01", 2},
    {"b02", 2},   {"b10", 100}, {"b20", 1000},  {"b21", 50},    {"b30", 0.7f}, {"b31", 0.5f}, {"i00", 10},
};
constexpr BossParmDefault kKing[] = {
    {"o00", 60},    {"o01", 0.5f}, {"o02", 0.5f}, {"p00", 180},  {"p01", 40},   {"p04", 25},   {"p02", 40},
    {"p03", 40},    {"p10", 70},   {"q10", 60},   {"r00", 25},   {"r01", 50},   {"s00", 1.2f}, {"s10", 75},
    {"s20", 200},   {"s21", 150},  {"s23", 0},    {"s30", 5},    {"s31", 50},   {"s32", 50},   {"s40", 30},
    {"s41", 0.05f}, {"t00", 0.5f}, {"t01", 0.5f}, {"t02", 0.9f}, {"t03", 0.1f}, {"t10", 275},  {"t11", 250},
    {"t12", 120},   {"i00", 100},  {"i10", 0},    {"i11", 10},   {"i12", 4},    {"i13", 4},    {"i14", 6},
    {"i20", 0},     {"i21", 10},   {"i22", 4},    {"i23", 4},    {"i24", 6},    {"i30", 2},    {"i40", 3},
};
constexpr BossParmDefault kKogane[] = {
    {"o00", 30},  {"o01", 6},  {"o02", 6},  {"p00", 250},  {"p10", 10}, {"p50", 30},   {"p51", 90}, {"p52", 100},
    {"p53", 200}, {"t00", 20}, {"t01", 30}, {"t10", 0.5f}, {"t11", 3},  {"t50", 1.5f}, {"s00", 1},
};
constexpr BossParmDefault kPom[] = {
    {"s00", 0.2f}, {"s01", 0.5f}, {"s02", 0.15f}, {"p00", 10}, {"p10", 180}, {"i00", 10},
    {"i10", 10},   {"i11", 10},   {"i20", 0},     {"i90", 0},  {"i91", 1},   {"i92", 0},
};

struct KindTable {
    const BossParmDefault* entries;
    int count;
};

// Takes the length from the array itself, so adding a line to a kind's list needs no count to be
// changed elsewhere.
template <std::size_t N>
constexpr KindTable table(const BossParmDefault (&entries)[N]) {
    return {entries, static_cast<int>(N)};
}

// Per pool; the nucleus, the core, KingBack and Mizu have no list of their own.
constexpr KindTable kPoolTables[] = {
    table(kSpider), table(kSnake), table(kSlime), table(kKing),  table(kKogane), table(kPom),
    {nullptr, 0},   {nullptr, 0},  {nullptr, 0},  table(kSnake), {nullptr, 0},   {nullptr, 0},
};

// Compares packed ids in a plain scan from the front, so the first of two equal ids would win.
// Null means the list has no such id.
BaseParm* find(BaseParm* const* entries, int count, const char* id) {
    const std::uint32_t packed = BaseParm::makeId(id);
    for (int n = 0; n < count; ++n) {
        if (entries[n]->id == packed) return entries[n];
    }
    return nullptr;
}

}  // namespace

BossKindProp::BossKindProp(const BossParmDefault* defaults, int count) : Node("CoreNode") {
    // Stops at kMaxKindParms because entries is a fixed array; table lines beyond the 64th would
    // be dropped without a message.
    for (int n = 0; n < count && n < kMaxKindParms; ++n) {
        if (defaults[n].id[0] == 'i') {
            // The default is stored as a float in the table and cut to a whole number here, so
            // {"i11", 20} becomes the int 20.
            entries[n] = ambrel::heapNew<Parm<int>>(&kindProps, defaults[n].id, static_cast<int>(defaults[n].value));
        } else {
            entries[n] = ambrel::heapNew<Parm<float>>(&kindProps, defaults[n].id, defaults[n].value);
        }
        // Counts up with each entry made, so find() scans just the filled front of the array.
        entryCount = n + 1;
    }
}

float BossKindProp::f(const char* id) const {
    BaseParm* parm = find(entries, entryCount, id);
    // The letter test guards the cast: asking for an int id through f() gives 0 and does not read
    // the int's bytes as a float.
    return parm != nullptr && id[0] != 'i' ? static_cast<Parm<float>*>(parm)->value : 0.0f;
}

void BossKindProp::setF(const char* id, float value) {
    // An unknown id or an int id leaves the set unchanged.
    if (BaseParm* parm = find(entries, entryCount, id); parm != nullptr && id[0] != 'i')
        static_cast<Parm<float>*>(parm)->value = value;
}

int BossKindProp::i(const char* id) const {
    BaseParm* parm = find(entries, entryCount, id);
    return parm != nullptr && id[0] == 'i' ? static_cast<Parm<int>*>(parm)->value : 0;
}

BossKindProp* makeBossKindProp(int pool) {
    // A pool number outside the table gets an empty kind list, so the set still exists with its
    // creature and boss lists, and f() and i() answer 0.
    const KindTable kind =
        pool >= 0 && pool < static_cast<int>(std::size(kPoolTables)) ? kPoolTables[pool] : KindTable{nullptr, 0};
    return ambrel::heapNew<BossKindProp>(kind.entries, kind.count);
}
