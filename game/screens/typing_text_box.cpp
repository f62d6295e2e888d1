/*
 * Types a text box's text from a private copy, since the box itself is overwritten with the
 * growing prefix. attach must come before start; update then advances the typing until typeStep
 * reports the end, and shows the whole source from the next call on.
 */
#include "game/screens/typing_text_box.h"

#include <cstring>

#include "game/screens/q2d_text_box.h"
#include "src/sysBrisel/system/system.h"

namespace zen {

TypingTextBox::~TypingTextBox() { delete[] source; }

void TypingTextBox::attach(Q2DTextBox* box) {
    textBox = box;
    const char* text = box->textOrEmpty();
    delete[] source;
    source = new char[std::strlen(text) + 1];
    std::strcpy(source, text);
    shown[0] = '\0';
    box->hide();
    state = kHidden;
    time = 0.0f;
    typePos = 0;
    loadWaitCharacters(waitChars);
}

void TypingTextBox::start() {
    state = kTyping;
    time = 0.0f;
    typePos = 0;
    shown[0] = '\0';
    textBox->show();
    textBox->setText(shown);
}

void TypingTextBox::update() {
    if (textBox == nullptr) return;
    if (state == kHidden) {
        textBox->hide();
        return;
    }
    if (state == kComplete) {
        textBox->setText(source);
        return;
    }
    time += gsys->frameDt;
    if (time >= kStepSeconds) {
        // The remainder carries over, but one update takes at most one step.
        time -= kStepSeconds;
        int pos = typePos;
        float pause = 0.0f;
        if (typeStep(waitChars, source, pos, pause)) state = kComplete;
        // A negative time delays the next step: a pause of 0.5 makes it wait 0.52964 seconds.
        if (pause > 0.0f) time = -pause;
        // The limit leaves room in shown for the terminator.
        typePos =
            static_cast<std::int16_t>(pos < static_cast<int>(kMessageTextBytes) - 1 ? pos : kMessageTextBytes - 1);
    }
    const std::size_t length = std::strlen(source);
    // The position is also held to the source's length, so the copy never reads past its end.
    const std::size_t n = static_cast<std::size_t>(typePos) < length ? static_cast<std::size_t>(typePos) : length;
    std::memcpy(shown, source, n);
    shown[n] = '\0';
    textBox->setText(shown);
}

}  // namespace zen
