#pragma once
// Captures what the code under test prints to standard output or standard error.
#include <string>

namespace ambrel::test {

class StdoutCapture {
public:
    StdoutCapture();
    ~StdoutCapture();
    std::string take();  // stops capturing and returns the text

private:
    bool active_ = true;
};

class StderrCapture {
public:
    StderrCapture();
    ~StderrCapture();
    std::string take();

private:
    bool active_ = true;
};

}  // namespace ambrel::test
