/*
 * Installs a throwing hook for os::panic, so a fatal path unwinds to the test as an exception.
 */
#include "tests/support/panic_catcher.h"

#include "src/sysBrisel/console/os.h"

namespace ambrel::test {

namespace {
// A null message becomes empty text, since runtime_error cannot be built from null.
[[noreturn]] void throwPanic(const char* message) { throw Panic(message ? message : ""); }
}  // namespace

PanicCatcher::PanicCatcher() { os::setPanicHook(&throwPanic); }
PanicCatcher::~PanicCatcher() { os::setPanicHook(nullptr); }

std::string panicMessageOf(const std::function<void()>& action) {
    PanicCatcher catcher;
    try {
        action();
    } catch (const Panic& panic) {
        return panic.what();
    }
    return "";
}

}  // namespace ambrel::test
