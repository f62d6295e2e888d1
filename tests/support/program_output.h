#pragma once
// Reading what a started program printed: its lines, texts in order, and the sanitizer's leak
// reports, of which only those of the GL driver are allowed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ambrel::test {

std::string withoutCarriageReturns(std::string text);
// The text's lines without their line feeds (a last line without one is left out).
std::vector<std::string> lines(const std::string& text);
// Each of the texts appears, in this order.
::testing::AssertionResult printsInOrder(const std::string& output, const std::vector<std::string>& texts);
// Fails on every leak the output reports but those whose frames all lie in the GL driver or the
// sanitizer runtimes' own start-up.
void expectNoLeaksButTheDrivers(const std::string& output);

}  // namespace ambrel::test
