#pragma once
// The controller node through which game code reads one pad: once per frame the pad record of its
// channel becomes a 32-bit button word with the buttons pressed, released and pressed twice, and
// the analog values are kept. The pad records come from ambrel::pad::status.
#include <cstdint>

#include "src/sysBrisel/node/core_node.h"

class Controller : public Node {
public:
    // The button word.
    static constexpr std::uint32_t kCStickLeft = 0x1;
    static constexpr std::uint32_t kCStickRight = 0x2;
    static constexpr std::uint32_t kCStickUp = 0x4;
    static constexpr std::uint32_t kCStickDown = 0x8;
    static constexpr std::uint32_t kPadLeft = 0x100;
    static constexpr std::uint32_t kPadRight = 0x200;
    static constexpr std::uint32_t kPadUp = 0x400;
    static constexpr std::uint32_t kPadDown = 0x800;
    static constexpr std::uint32_t kA = 0x1000;
    static constexpr std::uint32_t kB = 0x2000;
    static constexpr std::uint32_t kX = 0x4000;
    static constexpr std::uint32_t kY = 0x8000;
    static constexpr std::uint32_t kZ = 0x10000;
    static constexpr std::uint32_t kL = 0x20000;
    static constexpr std::uint32_t kR = 0x40000;
    static constexpr std::uint32_t kStickUp = 0x80000;
    static constexpr std::uint32_t kStickRight = 0x100000;
    static constexpr std::uint32_t kStickDown = 0x200000;
    static constexpr std::uint32_t kStickLeft = 0x400000;
    static constexpr std::uint32_t kStart = 0x1000000;

    static constexpr int kDoublePressFrames = 10;  // frames in which a second press counts as double
    static constexpr int kStickDirection = 32;     // a stick beyond this either way sets its direction bit

    explicit Controller(int channel = 1) : Node("<Controller>"), channel(channel) {}
    // Deleted through this type by the screens that own one, and derived from by the recording pad.
    virtual ~Controller() = default;

    void update() override;

    // The button word of one pad record.
    static std::uint32_t buttonWord(std::uint16_t padButtons, std::int8_t stickX, std::int8_t stickY,
                                    std::int8_t cStickX, std::int8_t cStickY);

    std::uint32_t buttons = 0;          // held this frame
    std::uint32_t previousButtons = 0;  // held last frame
    std::uint32_t pressed = 0;          // down now, not last frame
    std::uint32_t released = 0;         // down last frame, not now
    std::uint32_t doublePressed = 0;    // pressed again within the double-press window
    std::uint32_t firstPress = 0;       // the presses that opened the window
    std::int32_t channel = 1;           // pad number counted from 1
    std::int32_t unused = -1;
    std::int32_t window = 0;  // frames left in the double-press window; 0 closed
    std::uint8_t disabled = 0;
    std::int8_t stickX = 0;
    std::int8_t stickY = 0;
    std::int8_t cStickX = 0;
    std::int8_t cStickY = 0;
    std::uint8_t analogA = 0;
    std::uint8_t analogB = 0;
    std::uint8_t triggerL = 0;
    std::uint8_t triggerR = 0;

protected:
    // Previous, pressed and released from a new button word (all zero while disabled), then the
    // double-press window.
    void advanceWords(std::uint32_t word);
};
