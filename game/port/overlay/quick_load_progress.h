#pragma once
// The full-screen progress screen drawn while a quick load is under way (the saved day, the time
// spent and the replay's share with an estimate of the time left, the cancel hint and a bar), and
// otherwise the banner of the last quick-save message. Drawn by the end-of-frame pass. Main thread.
#include <string>

namespace ambrel::quicksave {

// Seconds rounded up as "m:ss", or "h:mm:ss" from one hour; zero or less is "0:00".
std::string formatDuration(double seconds);
// Line 2 of the progress screen: before the replay (`replaying` false) the preparation with the
// elapsed time, during it the share done and the time left when an estimate exists.
std::string progressLine(bool replaying, double elapsed, unsigned long long replayed, unsigned total,
                         double replaySeconds, int& percent);
// The banner's opacity `t` seconds after its message was posted (0 when gone).
float bannerOpacity(double t);

void drawProgress();

}  // namespace ambrel::quicksave
