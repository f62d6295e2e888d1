#pragma once
// What the sections and mode states do while they set up their screens.
namespace zen {

// The post-processing blur back to none: the title section, the one-player game section and the
// quitting-game mode state start without the blur a day may have left.
void resetBlur();

}  // namespace zen
