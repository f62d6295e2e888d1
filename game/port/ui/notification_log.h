#pragma once
// The one current status line (toast) of the port's settings screens: results of installs, restart
// hints, quick-save messages. Any code may post; a post replaces the previous notification, and
// the screens show it for 6 seconds after it was posted. Posts and reads take the log's lock.
#include <cstdint>

namespace ambrel::ui {

inline constexpr int kNotificationCapacity = 256;  // text bytes with the terminator
inline constexpr std::uint32_t kNotificationLifetimeMs = 6000;

// A reader's copy of the notification, taken under the lock.
struct Notification {
    char text[kNotificationCapacity] = {};
    bool error = false;          // drawn in the error colour
    std::uint32_t postedAt = 0;  // SDL_GetTicks when it was posted
};

// Stores the text (null is the empty text; longer texts are cut to 255 bytes), the flag and now.
void postNotification(bool error, const char* text);
// The notification as it stands.
Notification currentNotification();
// Whether a copy is still shown at `now`: a text that is not empty, posted at most 5999 ms ago.
bool notificationShown(const Notification& notification, std::uint32_t now);

}  // namespace ambrel::ui
