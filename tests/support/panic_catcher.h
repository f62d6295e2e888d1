#pragma once
// Turns ambrel::os::panic into a C++ exception for the lifetime of the object, so tests
// can check fatal paths without ending the test process.
#include <functional>
#include <stdexcept>
#include <string>

namespace ambrel::test {

struct Panic : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class PanicCatcher {
public:
    PanicCatcher();
    ~PanicCatcher();
    PanicCatcher(const PanicCatcher&) = delete;
    PanicCatcher& operator=(const PanicCatcher&) = delete;
};

// The panic message of the action, or "" when it finishes without one.
std::string panicMessageOf(const std::function<void()>& action);

}  // namespace ambrel::test
