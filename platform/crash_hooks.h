#pragma once
// Crash hooks of the host: a first look at every fault (which may repair it and resume), a last
// report of a fault that nothing handled, and the stack of the faulting thread. Faults carry the
// Windows exception codes on every host (POSIX signals are mapped onto them), so a crash report
// reads the same everywhere. x86-64 only.
#include <cstddef>
#include <cstdint>

namespace ambrel::platform {

inline constexpr std::uint32_t kAccessViolation = 0xC0000005;
inline constexpr std::uint32_t kIllegalInstruction = 0xC000001D;
inline constexpr std::uint32_t kFloatDivideByZero = 0xC000008E;
inline constexpr std::uint32_t kFloatInvalidOperation = 0xC0000090;
inline constexpr std::uint32_t kIntegerDivideByZero = 0xC0000094;
inline constexpr std::uint32_t kIntegerOverflow = 0xC0000095;

// x86-64 general registers by their number in the instruction encoding.
enum Register : int {
    kRax,
    kRcx,
    kRdx,
    kRbx,
    kRsp,
    kRbp,
    kRsi,
    kRdi,
    kR8,
    kR9,
    kR10,
    kR11,
    kR12,
    kR13,
    kR14,
    kR15,
    kRegisterCount
};

struct CpuRegisters {
    std::uint64_t gpr[kRegisterCount];
    std::uint64_t ip;
};

struct CrashEvent {
    std::uint32_t code = 0;
    std::uint64_t address = 0;  // the faulting instruction
    std::uint32_t parameterCount = 0;
    // Access violation: [0] non-zero for a write, [1] the data address.
    std::uint64_t parameters[2] = {0, 0};
    CpuRegisters registers{};             // the first look may change them and resume
    const void* nativeContext = nullptr;  // the host's saved context; null for a made-up event
};

struct CrashHooks {
    // Called first for every fault, on the faulting thread; true resumes with event.registers.
    bool (*firstLook)(CrashEvent& event) = nullptr;
    // Called for a fault that nothing handled; the process ends when it returns.
    void (*unhandled)(const CrashEvent& event) = nullptr;
    // The code an abort is reported with (on Windows it is raised as a non-continuable exception).
    std::uint32_t abortCode = 0;
};

// Once, at start-up; the hooks stay for the life of the process.
void installCrashHooks(const CrashHooks& hooks);

struct StackFrame {
    std::uint64_t ip;
    std::uint64_t moduleBase;  // 0 when no module holds ip
    char moduleName[256];      // file name of that module without its folder, "?" when none
};
// The faulting thread's frames, innermost first, unwound from a copy of the event's saved context;
// gives how many were stored. Only while a hook is handling the event; 0 for a made-up event.
std::size_t walkCrashStack(const CrashEvent& event, StackFrame* frames, std::size_t capacity);

// Load address of the program file itself.
std::uint64_t programModuleBase();

}  // namespace ambrel::platform
