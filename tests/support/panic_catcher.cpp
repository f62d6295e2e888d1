#include "tests/support/panic_catcher.h"

#include "src/sysBrisel/os.h"

namespace ambrel::test {

namespace {
[[noreturn]] void throwPanic(const char* message) { throw Panic(message ? message : ""); }
}  // namespace

PanicCatcher::PanicCatcher() { os::setPanicHook(&throwPanic); }
PanicCatcher::~PanicCatcher() { os::setPanicHook(nullptr); }

}  // namespace ambrel::test
