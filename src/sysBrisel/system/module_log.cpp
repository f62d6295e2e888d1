#include "src/sysBrisel/system/module_log.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "src/sysBrisel/console/os.h"
#include "src/sysBrisel/stream/log_stream.h"
#include "src/sysBrisel/system/system.h"

namespace ambrel {

LogStream* gLogStream = nullptr;

namespace {
constexpr int kPrintBufferSize = 1024;  // one module print line
constexpr int kErrorBufferSize = 2048;  // one fatal message
// Every module's fatal errors are reported at the system module's error routine.
constexpr const char* kErrorPath = "src/sysBrisel/system";
constexpr int kErrorLine = 1374;

// With debug printing off every line is dropped at its flush. A print that starts a line and ends
// it leaves the stream as it found it, so it need not be formatted at all (the creatures print
// dozens of lines a frame).
bool droppedWhole(const char* format) {
    if (gsys == nullptr || gsys->debugPrint != 0 || gLogStream->lineLength != 0) return false;
    const std::size_t length = std::strlen(format);
    return length != 0 && format[length - 1] == '\n';
}
}  // namespace

void ModuleLog::print(const char* format, ...) const {
    va_list args;
    va_start(args, format);
    vprint(format, args);
    va_end(args);
}

void ModuleLog::vprint(const char* format, va_list args) const {
    if (gLogStream == nullptr || droppedWhole(format)) return;
    gLogStream->print("%s: ", module);
    char buffer[kPrintBufferSize] = {};
    std::vsnprintf(buffer, sizeof buffer, format, args);
    const std::size_t length = std::strlen(buffer);
    if (length != 0) gLogStream->write(buffer, static_cast<int>(length));
}

void ModuleLog::error(const char* format, ...) const {
    char buffer[kErrorBufferSize] = {};
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    os::panic(kErrorPath, kErrorLine, "%s", buffer);
}

}  // namespace ambrel
