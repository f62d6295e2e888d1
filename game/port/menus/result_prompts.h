#pragma once
// The result prompts as the menu dispatcher's second consumer: the versus result screen's rematch
// choice (and, in deterministic play, the frames in which nothing reads input while the result
// screen is up), and before it a custom map's result prompt (its end options) and message prompt
// (its trigger message dismissed). Main thread.

namespace ambrel::menu {

// True when a prompt took the frame's input.
bool resultPromptsInput();

}  // namespace ambrel::menu
