#pragma once
// Crash handling of the game program: integer division faults are survived by skipping the
// faulting instruction, and any other fault (an abort or panic included) writes a crash report
// with a backtrace to standard error and to "budlet_crash.log", then starts the launcher with
// --crash-report so that it can show the report.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/crash_hooks.h"

namespace ambrel::crash {

// Code of the exception an abort is raised as.
inline constexpr std::uint32_t kAbortExceptionCode = 0xE0000ABD;

// The launcher to start after a crash (empty: the program was not started by one) and the
// absolute path of the crash log it is given. Set once at start-up.
void setLauncherPaths(std::string launcherPath, std::string crashLogPath);
// Installs the hooks for the life of the process.
void installHooks();

// First look at every fault: true when it was an integer division fault that was repaired
// (result registers set, instruction skipped) and execution can resume.
bool vectoredHandler(platform::CrashEvent& event);
// A fault nothing handled: writes the report, once per process.
void unhandledFilter(const platform::CrashEvent& event);
// Writes the report to standard error and "budlet_crash.log" and starts the launcher.
void writeReport(const platform::CrashEvent& event);

// An x86-64 DIV or IDIV instruction as the recovery sees it.
struct DivisionInstruction {
    std::size_t length;       // bytes, prefixes included
    bool byteOperand;         // opcode 0xF6: AX / r/m8
    std::size_t modrmOffset;  // where the ModRM byte is
    std::uint8_t rex;         // 0 when none
    bool operandSize16;       // 0x66 prefix
    bool addressSize32;       // 0x67 prefix
    bool segmentOverride;     // FS or GS prefix: the memory operand cannot be located here
};
// Decodes the instruction at `code`; nothing when it is not a DIV or IDIV.
std::optional<DivisionInstruction> decodeDivision(const std::uint8_t* code);

}  // namespace ambrel::crash
