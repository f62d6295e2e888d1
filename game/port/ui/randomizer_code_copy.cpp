/*
 * Turns a held Ctrl+C into one share code per press by comparing it with the state of the previous
 * call.
 */
#include "game/port/ui/randomizer_code_copy.h"

#include "game/port/card/save_requests.h"
#include "game/port/randomizer_run.h"

namespace ambrel::ui {
namespace {

bool gHeld = false;  // Ctrl+C was held at the last call

}  // namespace

bool takeRandomizerCodeCopy(bool ctrlCHeld, char (&code)[kRandomizerCodeBytes]) {
    const bool press = ctrlCHeld && !gHeld;
    // Updated before the run check, so keys held since before the run started don't count as a
    // press.
    gHeld = ctrlCHeld;
    if (!press || !randomizer::isActive()) return false;
    const card::RunRules& run = card::cardCheck().runRules;
    randomizer::formatShareCode(run.seed, run.randomizerFlags, code, sizeof code);
    return true;
}

}  // namespace ambrel::ui
