#pragma once
// The stage banner shown on the game thread before a day is built: frames of the load idler with
// the banner fully opaque, for a fixed time or until a quit is requested. Each frame also runs the
// sound update and the mixer and takes the window's events, so that the sound keeps playing and
// the window stays responsive (and can be closed) while the banner shows.
struct StageBannerHooks {
    void (*pumpEvents)() = nullptr;    // the window's event pump
    bool (*shouldQuit)() = nullptr;    // a quit was requested
    double (*nowSeconds)() = nullptr;  // a steady clock
    // One banner frame; without the entry: start the frame, draw the load idler, end the frame.
    void (*drawFrame)() = nullptr;
};
void setStageBannerHooks(const StageBannerHooks& hooks);
const StageBannerHooks& stageBannerHooks();

// Shows GameFlow's banner for `seconds`; returns the number of frames drawn. Nothing without a
// banner or a clock.
int showStageBanner(double seconds);
