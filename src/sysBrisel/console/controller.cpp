/*
 * Turns one pad record per update into the engine's own button word and derives the edges from it.
 * The analog values are copied first, then the word is built from buttons and sticks, and
 * advanceWords compares it with the word of the preceding call. Edges and the double-press window
 * therefore count calls, so a second update in one frame would clear fresh presses.
 */
#include "src/sysBrisel/console/controller.h"

#include "src/sysBrisel/console/pad_status.h"

namespace {

struct BitMap {
    std::uint16_t pad;
    std::uint32_t word;
};
constexpr BitMap kButtonMap[] = {
    {0x0001, Controller::kPadLeft}, {0x0002, Controller::kPadRight}, {0x0004, Controller::kPadDown},
    {0x0008, Controller::kPadUp},   {0x0010, Controller::kZ},        {0x0020, Controller::kR},
    {0x0040, Controller::kL},       {0x0100, Controller::kA},        {0x0200, Controller::kB},
    {0x0400, Controller::kX},       {0x0800, Controller::kY},        {0x1000, Controller::kStart},
};

// The threshold itself counts as centred: 32 gives no bit, 33 the positive one, -33 the negative
// one.
std::uint32_t directionBits(std::int8_t value, std::uint32_t negative, std::uint32_t positive) {
    if (value > Controller::kStickDirection) return positive;
    if (value < -Controller::kStickDirection) return negative;
    return 0;
}

}  // namespace

std::uint32_t Controller::buttonWord(std::uint16_t padButtons, std::int8_t stickX, std::int8_t stickY,
                                     std::int8_t cStickX, std::int8_t cStickY) {
    std::uint32_t word = 0;
    for (const BitMap& bit : kButtonMap) {
        if ((padButtons & bit.pad) != 0) word |= bit.word;
    }
    word |= directionBits(stickX, kStickLeft, kStickRight);
    word |= directionBits(stickY, kStickDown, kStickUp);
    word |= directionBits(cStickX, kCStickLeft, kCStickRight);
    word |= directionBits(cStickY, kCStickDown, kCStickUp);
    return word;
}

void Controller::advanceWords(std::uint32_t word) {
    previousButtons = buttons;
    if (disabled != 0) {
        buttons = 0;
        pressed = 0;
        // Buttons held when the controller is disabled are reported released once; on the next
        // call previousButtons is already zero.
        released = previousButtons;
    } else {
        buttons = word;
        pressed = buttons & ~previousButtons;
        released = previousButtons & ~buttons;
    }
    if (window == 0) {
        doublePressed = 0;
        firstPress = pressed;
        if (firstPress != 0) window = kDoublePressFrames;
        return;
    }
    // A window opened at 10 tests the next nine calls; the tenth only closes it, so a press there
    // neither counts as double nor opens a new window.
    const bool closing = window == 1;
    --window;
    if (closing) return;
    doublePressed = pressed & firstPress;
    if (doublePressed != 0) window = 0;
}

void Controller::update() {
    const ambrel::pad::Status pad = ambrel::pad::status(channel - 1);
    stickX = pad.stickX;
    stickY = pad.stickY;
    cStickX = pad.cStickX;
    cStickY = pad.cStickY;
    analogA = pad.analogA;
    analogB = pad.analogB;
    triggerL = pad.triggerL;
    triggerR = pad.triggerR;
    advanceWords(buttonWord(pad.buttons, pad.stickX, pad.stickY, pad.cStickX, pad.cStickY));
    if (disabled != 0) {
        stickX = stickY = cStickX = cStickY = 0;
        triggerL = triggerR = 0;
    }
}
