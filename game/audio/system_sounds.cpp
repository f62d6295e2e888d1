#include "game/audio/system_sounds.h"

namespace vaudio {
namespace {

SystemSoundHooks sHooks;

}  // namespace

void setSystemSoundHooks(const SystemSoundHooks& hooks) { sHooks = hooks; }

void playSystemSe(int id) {
    if (sHooks.playSystemSe != nullptr) sHooks.playSystemSe(id);
}

}  // namespace vaudio

void playSysSeByIndex(int row) {
    if (vaudio::sHooks.playSysSeByIndex != nullptr) vaudio::sHooks.playSysSeByIndex(row);
}
