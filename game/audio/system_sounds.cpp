/*
 * Sends each system sound request to an installed hook or, without one, to the real playback; a
 * table row is first turned into its sound id, so it still reaches the id hook, and a row without
 * an entry stays silent.
 */
#include "game/audio/system_sounds.h"

#include "game/audio/se_table.h"
#include "game/audio/sound_interface.h"

namespace vaudio {
namespace {

SystemSoundHooks sHooks;

}  // namespace

void setSystemSoundHooks(const SystemSoundHooks& hooks) { sHooks = hooks; }
const SystemSoundHooks& systemSoundHooks() { return sHooks; }

void playSystemSe(int id) {
    if (sHooks.playSystemSe != nullptr) {
        sHooks.playSystemSe(id);
        return;
    }
    playSystemSoundNow(id);
}

}  // namespace vaudio

void playSysSeByIndex(int row) {
    if (vaudio::sHooks.playSysSeByIndex != nullptr) {
        vaudio::sHooks.playSysSeByIndex(row);
        return;
    }
    if (const SeEntry* entry = findSeEntry(row)) vaudio::playSystemSe(entry->soundId);
}
