#pragma once
// The result prompts as the menu dispatcher's second consumer: the versus result screen's rematch
// choice (and, in deterministic play, the frames in which nothing reads input while the result
// screen is up). The custom-map result and message prompts come with the missions. Main thread.

namespace ambrel::menu {

// True when a prompt took the frame's input.
bool resultPromptsInput();

}  // namespace ambrel::menu
