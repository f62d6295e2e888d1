/*
 * Reads and writes the two x86-64 floating-point control registers, MXCSR for SSE and the control
 * word for x87, so that a tick can start with both at fixed values.
 */
#include "game/port/fp_control.h"

#include <xmmintrin.h>

#if !defined(__x86_64__)
#error "the floating-point control state is that of x86-64"
#endif

namespace ambrel::det {

void resetFloatingPointControl() {
    writeMxcsr(kTickMxcsr);
    writeX87ControlWord(kTickX87ControlWord);
}

std::uint32_t readMxcsr() { return _mm_getcsr(); }
void writeMxcsr(std::uint32_t value) { _mm_setcsr(value); }

std::uint16_t readX87ControlWord() {
    std::uint16_t word = 0;
    __asm__ volatile("fnstcw %0" : "=m"(word));
    return word;
}

void writeX87ControlWord(std::uint16_t value) { __asm__ volatile("fldcw %0" : : "m"(value)); }

}  // namespace ambrel::det
