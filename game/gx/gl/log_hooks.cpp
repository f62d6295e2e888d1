#include "game/gx/gl/log_hooks.h"

#include <cstdarg>
#include <cstdio>

namespace ambrel::gl {

namespace {

constexpr int kLineBufferSize = 1024;  // the longest text one module print of the log stream takes

LogHooks gHooks;

}  // namespace

void setLogHooks(const LogHooks& hooks) { gHooks = hooks; }
const LogHooks& logHooks() { return gHooks; }

void logLine(const char* format, ...) {
    if (gHooks.writeLog == nullptr) return;
    char text[kLineBufferSize];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    gHooks.writeLog(text);
}

}  // namespace ambrel::gl
