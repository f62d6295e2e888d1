#include "game/port/ui/notification_log.h"

#include <SDL.h>

#include <cstdio>
#include <mutex>

namespace ambrel::ui {

namespace {

std::mutex gLock;
Notification gCurrent;

}  // namespace

void postNotification(bool error, const char* text) {
    // Taken before the clock is read, so the stored time belongs to this post.
    const std::lock_guard<std::mutex> lock(gLock);
    std::snprintf(gCurrent.text, sizeof gCurrent.text, "%s", text != nullptr ? text : "");
    gCurrent.error = error;
    gCurrent.postedAt = SDL_GetTicks();
}

Notification currentNotification() {
    const std::lock_guard<std::mutex> lock(gLock);
    return gCurrent;
}

bool notificationShown(const Notification& notification, std::uint32_t now) {
    return notification.text[0] != '\0' && now - notification.postedAt < kNotificationLifetimeMs;
}

}  // namespace ambrel::ui
