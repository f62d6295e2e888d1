// Crashes on request, with the game program's crash hooks installed:
//   null    writes through a null pointer
//   abort   calls abort
//   panic   ends through the game's panic
//   divide  runs integer divisions that fault and are recovered, then exits normally
// The launcher named by AMBREL_LAUNCHER is started after a crash, as in the game.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/shell/crash_handler.h"
#include "platform/files.h"
#include "platform/system_info.h"
#include "src/sysBrisel/console/os.h"

namespace {

// The offset of the memory-operand division: large enough to need a 32-bit displacement.
constexpr long kDisplacement = 0x200;

// 32-bit IDIV with a register operand (ecx); what the recovery leaves in eax and edx.
__attribute__((noinline)) void divideRegister(int dividend, int divisor, int& quotient, int& remainder) {
    int eax = dividend;
    int edx;
    asm volatile("cltd\n\tidivl %%ecx" : "+a"(eax), "=&d"(edx) : "c"(divisor) : "cc");
    quotient = eax;
    remainder = edx;
}

// 32-bit IDIV with a memory operand at rsi + a 32-bit displacement.
__attribute__((noinline)) void divideMemory(int dividend, const volatile int* divisor, int& quotient, int& remainder) {
    int eax = dividend;
    int edx;
    const volatile char* base = reinterpret_cast<const volatile char*>(divisor) - kDisplacement;
    asm volatile("cltd\n\tidivl 0x200(%%rsi)" : "+a"(eax), "=&d"(edx) : "S"(base) : "cc", "memory");
    quotient = eax;
    remainder = edx;
}

// 8-bit IDIV: AX / CL gives AL (quotient) and AH (remainder).
__attribute__((noinline)) int divideByte(int dividend, int divisor) {
    int eax = dividend;
    asm volatile("idivb %%cl" : "+a"(eax) : "c"(divisor) : "cc");
    return eax & 0xFFFF;
}

int runDivisions() {
    volatile int zero = 0;
    int quotient = -1;
    int remainder = -1;
    for (int i = 0; i < 3; ++i) {
        divideRegister(10, zero, quotient, remainder);
        std::printf("register %d %d\n", quotient, remainder);
    }
    divideRegister(INT_MIN, -1, quotient, remainder);
    std::printf("overflow %d %d\n", quotient, remainder);
    divideMemory(10, &zero, quotient, remainder);
    std::printf("memory %d %d\n", quotient, remainder);
    std::printf("byte %d\n", divideByte(0x1234, zero));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    ambrel::crash::setLauncherPaths(ambrel::platform::getEnv("AMBREL_LAUNCHER").value_or(""),
                                    ambrel::platform::absolutePath("budlet_crash.log"));
    ambrel::crash::installHooks();
    std::setvbuf(stdout, nullptr, _IONBF, 0);

    if (std::strcmp(argv[1], "null") == 0) {
        volatile int* volatile target = nullptr;
        *target = 1;
    } else if (std::strcmp(argv[1], "abort") == 0) {
        std::abort();
    } else if (std::strcmp(argv[1], "panic") == 0) {
        ambrel::os::panic("game/probe/probe_section.cpp", 77, "probe gave up after %d tries", 3);
    } else if (std::strcmp(argv[1], "divide") == 0) {
        return runDivisions();
    }
    return 2;
}
