#pragma once
// The single place where the port's menus get their input: once per tick the input poll calls
// dispatchInput, which gives the frame's input to exactly one consumer in a fixed order (the
// setup menus, the result prompts, the options overlay, the settings panel). Main thread only.

namespace ambrel::menu {

// The consumers ahead of the options overlay, installed by the program's wiring: each answers
// true when its menu or prompt is up and it took this frame's input. An empty entry never takes
// a frame.
struct Consumers {
    bool (*setupMenus)() = nullptr;     // expedition-lost notice .. zone map
    bool (*resultPrompts)() = nullptr;  // custom-map result and message prompts, versus rematch
};
void setConsumers(const Consumers& consumers);
const Consumers& consumers();

// Who took the last dispatched frame.
enum class Consumer { None, SetupMenu, ResultPrompt, OptionsOverlay, SettingsPanel };
Consumer lastConsumer();

void dispatchInput();

// Back to no View button held and no consumer (tests).
void resetDispatch();

}  // namespace ambrel::menu
