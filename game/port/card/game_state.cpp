/*
 * Packs the running game into a play-state image and unpacks it again, reaching the game through
 * the function pointers in g_hooks. Both directions walk g_hooks.sections in array order, each
 * section being a tag followed by its body, so that order is part of the save format. Sections are
 * handled when the header's first byte is kPlaySaved and a progress record exists; otherwise they
 * are left out. setGameStateHooks has to come first, since an unset hook is skipped silently.
 */
#include "game/port/card/game_state.h"

#include <cstdio>
#include <cstring>

#include "game/port/card/save_layout.h"
#include "game/port/progression/repair_state.h"
#include "src/sysBrisel/stream/checked_ram_stream.h"

namespace ambrel::card {

namespace {
GameStateHooks g_hooks;

bool hasProgress() { return g_hooks.progressExists != nullptr && g_hooks.progressExists(); }

// The stream ends at kRunRulesOffset, so an oversized section clears stream.ok instead of running
// into the run rules.
bool writeSections(std::uint8_t* copy, bool quickSave) {
    // The sections follow the header and end at or before the trailer.
    CheckedWriteRamStream stream(copy, static_cast<int>(kRunRulesOffset));
    stream.setPosition(static_cast<int>(kPlayStateHeaderSize));
    for (const GameStateSection& section : g_hooks.sections) {
        // A section without a writer leaves no tag either, so it must have no reader, or loading
        // would fall out of step.
        if (section.write == nullptr) continue;
        stream.write(section.tag, kTagSize);
        section.write(stream, quickSave);
        if (!stream.ok) {
            std::printf("[PC Port] the game state does not fit the save (section %s); nothing is saved\n", section.tag);
            std::fflush(stdout);
            return false;
        }
    }
    return true;
}

const char* rulesText(const RunRules& rules) { return rules.permadeath ? "PERMADEATH" : "normal"; }
}  // namespace

void setGameStateHooks(const GameStateHooks& hooks) { g_hooks = hooks; }
const GameStateHooks& gameStateHooks() { return g_hooks; }

void runningHeader(std::uint8_t* header) {
    std::memset(header, 0, kPlayStateHeaderSize);
    if (g_hooks.readPlayState != nullptr) g_hooks.readPlayState(header);
    if (hasProgress() && progressTotals() != nullptr) progressTotals()(header);
}

bool writeGameState(std::uint8_t* copy, const std::uint8_t* header) {
    // The last 8 bytes keep what the caller had there; the run rules are not filled in here
    // either.
    std::memset(copy, 0, kPlayCopySize - 2 * sizeof(std::uint32_t));
    std::memcpy(copy, header, kPlayStateHeaderSize);
    if (hasProgress() && progressTotals() != nullptr) progressTotals()(copy);
    if (copy[0] != kPlaySaved || !hasProgress()) return true;
    const bool fits = writeSections(copy, false);
    // A failed write leaves no partial sections behind: everything between the header and the run
    // rules goes back to zero.
    if (!fits) std::memset(copy + kPlayStateHeaderSize, 0, kRunRulesOffset - kPlayStateHeaderSize);
    return fits;
}

bool captureGameStateImage(std::uint8_t* buffer) {
    std::memset(buffer, 0, kPlayCopySize);
    runningHeader(buffer);
    bool fits = true;
    if (buffer[0] == kPlaySaved && hasProgress()) fits = writeSections(buffer, true);
    // Unlike in writeGameState, a failure here leaves partial sections in the buffer, with the
    // rules added, so the caller must heed the result.
    writeRunRules(buffer, g_hooks.currentRunRules != nullptr ? g_hooks.currentRunRules() : RunRules{});
    return fits;
}

bool loadGameState(const std::uint8_t* image) {
    // A private copy: the reader never depends on the caller's buffer staying put.
    static std::uint8_t copy[kPlayCopySize];
    std::memcpy(copy, image, kPlayCopySize);
    if (g_hooks.resetForLoad != nullptr) g_hooks.resetForLoad();
    // The new-game reset empties the repair state: the loaded image is kept again after it, before
    // any repair, so that the next save can back up the unrepaired file.
    pc::progression::keepLoadedImage(copy);
    const RunRules rules = readRunRules(copy);
    std::printf("save rules: loaded %s%s\n", rulesText(rules), rules.hardMode ? " HARD" : "");
    if (g_hooks.applyRunRules != nullptr) g_hooks.applyRunRules(rules);
    if (g_hooks.loadPlayState != nullptr) g_hooks.loadPlayState(copy);
    // Progress is asked for after the reset and header hooks have run, so a record they create
    // counts. A load without sections succeeds here and does not call afterLoad.
    if (copy[0] != kPlaySaved || !hasProgress()) return true;
    std::printf("LOADING PLAYERSTATE->LOADCARD!!\n");
    CheckedRamStream stream(copy, static_cast<int>(kPlayCopySize));
    stream.setPosition(static_cast<int>(kPlayStateHeaderSize));
    for (const GameStateSection& section : g_hooks.sections) {
        if (section.read == nullptr) continue;
        if (section.name != nullptr) {
            std::printf("**************** LOAD CARD (%s) ****************\n", section.name);
        }
        char tag[kTagSize + 1] = {};
        stream.read(tag, kTagSize);  // the tag's value is not compared, as the console never did
        for (int i = 0; i < kTagSize; ++i) {
            if (tag[i] < ' ' || tag[i] > '~') tag[i] = '.';  // the log shows what was read, printable
        }
        std::printf("___ CARD * <%s> BLOCK ___\n", tag);
        // A reader may refuse values while the stream is still good, so both are tested; on
        // failure afterLoad does not run.
        if (!section.read(stream) || !stream.ok) {
            std::printf("[PC Port] the saved section %s is damaged; the rest of the save is not read\n", section.tag);
            std::fflush(stdout);
            return false;
        }
    }
    if (g_hooks.afterLoad != nullptr) g_hooks.afterLoad();
    std::fflush(stdout);
    return true;
}

}  // namespace ambrel::card
