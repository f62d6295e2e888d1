/*
 * Keeps the per-colour Budlet tallies in static members shared by the whole program and rebuilds
 * the two sums from them. move, add and remove finish a change with update(), so map, all and the
 * maximum follow at once. Code that writes a counter's values directly has to call update() itself
 * before those sums are right again.
 */
#include "game/world/core/game_stat.h"

#include <algorithm>
#include <cstdarg>
#include <initializer_list>

#include "src/sysBrisel/system/module_log.h"

namespace {
const ambrel::ModuleLog kLog{"gameStat"};
}  // namespace

GameStat::Counter GameStat::formation, GameStat::free, GameStat::work, GameStat::me, GameStat::container,
    GameStat::born, GameStat::dead, GameStat::fall, GameStat::victim, GameStat::map, GameStat::all;
std::int32_t GameStat::maximum = 0;
std::int32_t GameStat::pellets = 0;
std::int32_t GameStat::killedEnemies = 0;
std::int32_t GameStat::containerStages[kColours][kColours] = {};
std::int32_t GameStat::budletsAtDayStart = 0;

int GameStat::update() {
    for (int c = 0; c < kColours; ++c) {
        // map is rebuilt before all because all is built on it: with 10 in formation, 3 free, 2 at
        // work, 0 in me and 20 in the container, map is 15 and all is 35.
        map.values[c] = formation.values[c] + free.values[c] + work.values[c] + me.values[c];
        all.values[c] = map.values[c] + container.values[c];
    }
    const int total = all.total();
    if (total > maximum) maximum = total;
    return total;
}

namespace {
bool validColour(int colour) { return colour >= 0 && colour < GameStat::kColours; }
}  // namespace

bool GameStat::move(Counter& from, Counter& to, int colour) {
    // The source is tested before either counter changes, so a refused move leaves both as they
    // were and no count goes negative.
    if (!validColour(colour) || from.values[colour] <= 0) return false;
    --from.values[colour];
    ++to.values[colour];
    update();
    return true;
}

void GameStat::add(Counter& to, int colour) {
    if (validColour(colour)) ++to.values[colour];
    update();
}

void GameStat::remove(Counter& from, int colour) {
    if (validColour(colour) && from.values[colour] > 0) --from.values[colour];
    update();
}

// With 12 dead and 5 victims the result is 7; more victims than dead gives 0, not a negative loss.
std::int32_t GameStat::lostInTheDay() { return std::max(0, dead.total() - victim.total()); }

void GameStat::clearDay() {
    for (Counter* c : {&formation, &free, &work, &me, &container, &born, &dead, &fall, &victim, &map, &all}) c->clear();
    maximum = pellets = killedEnemies = budletsAtDayStart = 0;
}

void GameStat::print(const char* format, ...) {
    va_list args;
    va_start(args, format);
    kLog.vprint(format, args);
    va_end(args);
}

void GameStat::dump() {
    print("******** GAMESTAT DUMP **********\n");
    const struct {
        const char* name;
        const Counter& counter;
    } rows[] = {
        {"deadBudls", dead}, {"fallBudls", fall},      {"formation", formation}, {"free", free},     {"work", work},
        {"me", me},          {"container", container}, {"born", born},           {"victim", victim}, {"map", map},
        {"all", all}};
    for (const auto& row : rows) {
        const Counter& c = row.counter;
        print("<%s> %d (%d + %d + %d)\n", row.name, c.total(), c.values[0], c.values[1], c.values[2]);
    }
    print("==================================\n");
}
