#pragma once
// One text box that types its own text out with the message windows' typewriter step (used by the
// memory-card check screen): hidden, typing, then complete with the whole text.
#include <cstdint>

#include "game/screens/message_text.h"

class Q2DTextBox;

namespace zen {

class TypingTextBox {
public:
    enum State : std::int32_t { kHidden = 0, kTyping = 1, kComplete = 2 };
    static constexpr float kStepSeconds = 0.02964f;  // one character per step

    TypingTextBox() = default;
    TypingTextBox(const TypingTextBox&) = delete;
    TypingTextBox& operator=(const TypingTextBox&) = delete;
    ~TypingTextBox();

    // Takes the box's text as the text to type and hides the box.
    void attach(Q2DTextBox* box);
    void start();
    void update();

    std::int32_t state = kHidden;
    WaitChars waitChars;
    Q2DTextBox* textBox = nullptr;
    char* source = nullptr;  // owned
    char shown[kMessageTextBytes] = {};
    float time = 0.0f;
    std::int16_t typePos = 0;
};

}  // namespace zen
