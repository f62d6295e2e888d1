#include "game/audio/system_sounds.h"

#include "game/audio/sound_interface.h"

namespace vaudio {
namespace {

SystemSoundHooks sHooks;

}  // namespace

void setSystemSoundHooks(const SystemSoundHooks& hooks) { sHooks = hooks; }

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
    // Rows 273 on are the system sounds in number order (row 273 is sound 1).
    constexpr int kFirstSystemRow = 273, kFirstDirectRow = 321;
    if (row >= kFirstSystemRow && row < kFirstDirectRow) vaudio::playSystemSe(row - kFirstSystemRow + 1);
}
