#include "tests/support/program_output.h"

#include <algorithm>

namespace ambrel::test {

namespace {

// The leaks a run may report: those whose every frame past the allocator lies in the GL driver
// (unloaded by the time of the report, so its module is unknown) or in the sanitizer runtimes'
// own start-up. Anything with a frame of the program or of a library still loaded is a leak of ours.
constexpr const char* kDriverLeakFrames[] = {"(<unknown module>)", "libubsan.so", "libasan.so"};

}  // namespace

std::string withoutCarriageReturns(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

::testing::AssertionResult printsInOrder(const std::string& output, const std::vector<std::string>& texts) {
    std::size_t at = 0;
    for (const std::string& text : texts) {
        const std::size_t found = output.find(text, at);
        if (found == std::string::npos) {
            return ::testing::AssertionFailure() << "missing (in order): \"" << text << "\"\n--- output ---\n"
                                                 << output;
        }
        at = found + text.size();
    }
    return ::testing::AssertionSuccess();
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        result.push_back(text.substr(start, end - start));
    }
    return result;
}

void expectNoLeaksButTheDrivers(const std::string& output) {
    const std::string leakStart = " leak of ";
    for (std::size_t at = output.find(leakStart); at != std::string::npos; at = output.find(leakStart, at + 1)) {
        const std::size_t blockStart = output.rfind('\n', at) + 1;
        const std::size_t blockEnd = output.find("\n\n", at);
        const std::string block = output.substr(blockStart, blockEnd - blockStart);
        bool ours = false;
        for (const std::string& frame : lines(block + "\n")) {
            if (frame.find("    #") != 0 || frame.find("    #0 ") == 0) continue;  // #0: the allocator itself
            // The program is built with symbols: a frame the symbolizer cannot name is a library
            // unloaded before the report, which the sanitizer may place beside the program's module.
            bool driver = frame.find(" in ") == std::string::npos;
            for (const char* known : kDriverLeakFrames) driver = driver || frame.find(known) != std::string::npos;
            ours = ours || !driver;
        }
        EXPECT_FALSE(ours) << "a leak of the program:\n" << block;
    }
}

}  // namespace ambrel::test
