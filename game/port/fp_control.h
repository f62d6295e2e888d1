#pragma once
// The x86-64 floating-point control state that every deterministic tick starts from, whatever a
// library or driver changed in between.
#include <cstdint>

namespace ambrel::det {

// SSE control and status: all exceptions masked, round to nearest, no flush-to-zero, no denormals-are-zero.
constexpr std::uint32_t kTickMxcsr = 0x1F80;
// x87 control word: all exceptions masked, 64-bit precision, round to nearest.
constexpr std::uint16_t kTickX87ControlWord = 0x037F;

// Loads both values above.
void resetFloatingPointControl();

std::uint32_t readMxcsr();
void writeMxcsr(std::uint32_t value);
std::uint16_t readX87ControlWord();
void writeX87ControlWord(std::uint16_t value);

}  // namespace ambrel::det
