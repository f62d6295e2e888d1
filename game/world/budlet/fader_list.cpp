/*
 * Runs one fade at a time over a small table of borrowed fader pointers: startFadeOut picks the
 * fader and creature, repeated step calls carry the mode from out to in to idle, and draw follows
 * that same mode.
 */
#include "game/world/budlet/fader_list.h"

bool FaderList::add(std::uint32_t id, AttentionCamera::Fader* fader) {
    if (count >= kCapacity || fader == nullptr) return false;
    entries[count++] = Entry{id, fader};
    return true;
}

AttentionCamera::Fader* FaderList::find(std::uint32_t id) const {
    // The first entry wins when an id was added twice; add does not look for duplicates.
    for (int i = 0; i < count; ++i) {
        if (entries[i].id == id) return entries[i].fader;
    }
    return nullptr;
}

bool FaderList::startFadeOut(std::uint32_t id, Creature* creature) {
    AttentionCamera::Fader* fader = find(id);
    if (fader == nullptr) return false;
    current = fader;
    tracked = creature;
    fader->startFadeOut();
    mode = kFadingOut;
    return true;
}

void FaderList::step() {
    if (current == nullptr) return;
    if (mode == kFadingOut) {
        if (!current->updateFadeOut()) return;
        if (tracked != nullptr && turnToOpenSide != nullptr) turnToOpenSide(*tracked);
        current->startFadeIn();
        mode = kFadingIn;
    } else if (mode == kFadingIn) {
        // current stays set afterwards, so the idle mode alone ends the drawing.
        if (current->updateFadeIn()) mode = kIdle;
    }
}

void FaderList::draw(Graphics& gfx) {
    if (current == nullptr) return;
    if (mode == kFadingOut) {
        current->drawFadeOut(gfx);
    } else if (mode == kFadingIn) {
        current->drawFadeIn(gfx);
    }
}
