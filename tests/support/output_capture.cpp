/*
 * Redirects stdout or stderr through googletest's capture until take() or the object's
 * destruction.
 */
#include "tests/support/output_capture.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace ambrel::test {

StdoutCapture::StdoutCapture() {
    // Text still buffered from earlier would otherwise land in the capture.
    std::fflush(stdout);
    ::testing::internal::CaptureStdout();
}
StdoutCapture::~StdoutCapture() {
    if (active_) take();
}
std::string StdoutCapture::take() {
    std::fflush(stdout);
    active_ = false;
    return ::testing::internal::GetCapturedStdout();
}

StderrCapture::StderrCapture() {
    std::fflush(stderr);
    ::testing::internal::CaptureStderr();
}
StderrCapture::~StderrCapture() {
    // Restores stderr when take() was not called; the text is dropped.
    if (active_) take();
}
std::string StderrCapture::take() {
    std::fflush(stderr);
    // Keeps the destructor from ending the capture again.
    active_ = false;
    return ::testing::internal::GetCapturedStderr();
}

}  // namespace ambrel::test
