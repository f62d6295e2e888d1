#pragma once
// Per-module print and fatal-error routines: every game module logs "<module>: " lines
// through the global log stream and stops through ambrel::os::panic.

#include <cstdarg>

class LogStream;

namespace ambrel {

// The global log stream; null until System::initialise makes it, and module prints are
// dropped until then.
extern LogStream* gLogStream;

struct ModuleLog {
    const char* module;
    // Formats into a 1024-byte buffer after "<module>: "; nothing without the log stream.
    void print(const char* format, ...) const __attribute__((format(printf, 2, 3)));
    void vprint(const char* format, va_list args) const;
    // Formats into a 2048-byte buffer and panics with "src/sysBrisel/system" line 1374.
    [[noreturn]] void error(const char* format, ...) const __attribute__((format(printf, 2, 3)));
};

}  // namespace ambrel
