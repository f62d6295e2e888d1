/*
 * Repairs integer division faults in place and turns unhandled faults into a crash report. For a
 * division fault, the first-look hook decodes the instruction at the faulting address, works out
 * the divisor where it can, patches the result registers and moves the instruction pointer past
 * it. A fault that reaches the unhandled hook has its stack walked once into a shared frame
 * buffer, which is then printed to standard error and to the log. The launcher is started last,
 * and only if its path was set beforehand.
 */
#include "game/shell/crash_handler.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <utility>

#include "platform/process.h"
#include "src/sysBrisel/console/os.h"

namespace ambrel::crash {

namespace {

// The build the report names.
constexpr const char* kVersionText = "1.3";
// The commit the build was made from (set when the build is configured); the release's own id
// for a build without a repository.
#ifdef AMBREL_COMMIT_ID
constexpr const char* kCommitId = AMBREL_COMMIT_ID;
#else
constexpr const char* kCommitId = "c0ceb05";
#endif
#ifdef _WIN32
constexpr const char* kPlatformName = "Windows x86-64";
#else
constexpr const char* kPlatformName = "Linux x86-64";
#endif
constexpr const char* kCrashLogName = "budlet_crash.log";
constexpr std::size_t kMaxBacktraceFrames = 64;
constexpr std::size_t kMaxPrefixes = 4;
// Division instructions whose recovery has been reported; after that many, unlisted ones are
// reported every time.
constexpr int kMaxHandledDivisions = 32;

constexpr std::uint8_t kPrefixes[] = {0x26, 0x2E, 0x36, 0x3E, 0x64, 0x65, 0x66, 0x67, 0xF2, 0xF3};
constexpr std::uint8_t kLowestNonPrefixByte = 0x2E;  // bytes below it (other than ES:) end the decoding
constexpr std::uint8_t kPrefixOperandSize = 0x66;
constexpr std::uint8_t kPrefixAddressSize = 0x67;
constexpr std::uint8_t kPrefixFs = 0x64;
constexpr std::uint8_t kPrefixGs = 0x65;
constexpr std::uint8_t kRexFirst = 0x40;
constexpr std::uint8_t kRexLast = 0x4F;
// REX bits: W selects a 64-bit operand, X extends the SIB index, and B extends the rm or SIB base
// register number.
constexpr std::uint8_t kRexW = 0x08;
constexpr std::uint8_t kRexX = 0x02;
constexpr std::uint8_t kRexB = 0x01;
constexpr std::uint8_t kOpcodeGroup3Byte = 0xF6;  // DIV/IDIV r/m8
constexpr std::uint8_t kOpcodeGroup3Wide = 0xF7;  // DIV/IDIV r/m16/32/64
constexpr std::uint8_t kModrmRegDiv = 6;
constexpr std::uint8_t kModrmRegIdiv = 7;
constexpr std::uint8_t kModrmRmSib = 4;
constexpr std::uint8_t kModrmRmDisp32 = 5;  // with mod 0: RIP-relative 32-bit displacement
constexpr std::uint8_t kSibNoIndex = 4;
constexpr std::uint8_t kSibBaseDisp32 = 5;       // with mod 0: no base, 32-bit displacement
// The byte form divides AX and leaves the quotient in AL and the remainder in AH, hence masks for
// the whole word and for its high byte.
constexpr std::uint64_t kLowWordMask = 0xFFFF;   // AX
constexpr std::uint64_t kHighByteMask = 0xFF00;  // AH

std::string gLauncherPath;
std::string gCrashLogPath;
std::atomic<int> gReportWritten{0};
std::uint64_t gHandledDivisions[kMaxHandledDivisions];
std::atomic<int> gHandledCount{0};
// Filled by writeReport and read by writeReportTo. Being static, it takes no room on the stack of
// the crashing thread.
platform::StackFrame gFrames[kMaxBacktraceFrames];

bool isPrefix(std::uint8_t byte) {
    for (auto prefix : kPrefixes) {
        if (byte == prefix) return true;
    }
    return false;
}

// Eight bytes are handled apart because shifting a 64-bit value by 64 is undefined. Two bytes give
// 0xFFFF.
std::uint64_t widthMask(std::size_t bytes) { return bytes >= 8 ? ~0ull : (1ull << (bytes * 8)) - 1; }

// Copied bytewise because a displacement inside an instruction need not be aligned.
std::int32_t readDisp32(const std::uint8_t* at) {
    std::int32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// The divisor the faulting instruction used, to tell a zero divisor from a quotient overflow;
// nothing when its memory operand cannot be located here.
std::optional<std::uint64_t> divisorOf(const DivisionInstruction& division, const std::uint8_t* code,
                                       const platform::CpuRegisters& registers) {
    const std::uint8_t modrm = code[division.modrmOffset];
    const std::uint8_t mod = modrm >> 6;
    const std::uint8_t rm = modrm & 7;
    const std::uint8_t rex = division.rex;
    // The order matters: the byte opcode ignores the size prefixes, and REX.W wins over 0x66.
    const std::size_t width = division.byteOperand ? 1 : (rex & kRexW) ? 8 : division.operandSize16 ? 2 : 4;
    // Takes register numbers as the instruction encodes them, so gpr must be kept in that order.
    const auto reg = [&](int n) { return registers.gpr[n]; };
    if (mod == 3) {
        // Without REX the byte registers 4 to 7 are AH, CH, DH and BH.
        if (division.byteOperand && rex == 0 && rm >= 4) return (reg(rm - 4) >> 8) & 0xFF;
        // REX.B adds 8 to the register number: bytes 49 F7 F9 have rm 1 and B set, so the divisor
        // is r9.
        return reg(rm | ((rex & kRexB) ? 8 : 0)) & widthMask(width);
    }
    // Without a divisor, vectoredHandler falls back on the fault code alone.
    if (division.segmentOverride) return std::nullopt;
    std::size_t at = division.modrmOffset + 1;
    std::uint64_t address = 0;
    bool disp32 = mod == 2;
    if (rm == kModrmRmSib) {
        const std::uint8_t sib = code[at++];
        const int index = ((sib >> 3) & 7) | ((rex & kRexX) ? 8 : 0);
        // Index 4 means no index, but only after REX.X is merged in: with X set the number is 12,
        // a real register.
        if (index != kSibNoIndex) address += reg(index) << (sib >> 6);
        if ((sib & 7) == kSibBaseDisp32 && mod == 0) {
            disp32 = true;
        } else {
            address += reg((sib & 7) | ((rex & kRexB) ? 8 : 0));
        }
    } else if (rm == kModrmRmDisp32 && mod == 0) {
        // RIP-relative addresses count from the end of the instruction, so the decoded length must
        // be exact here too.
        address = registers.ip + division.length;
        disp32 = true;
    } else {
        address = reg(rm | ((rex & kRexB) ? 8 : 0));
    }
    // The displacement is sign-extended before the unsigned addition, so a byte of 0xF8 wraps
    // round to subtract 8. By now `at` is past any SIB byte.
    if (mod == 1) address += static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int8_t>(code[at])));
    if (disp32) address += static_cast<std::uint64_t>(static_cast<std::int64_t>(readDisp32(code + at)));
    // The 0x67 prefix limits the finished sum to 32 bits, so this comes after the displacement.
    if (division.addressSize32) address &= 0xFFFFFFFFull;
    std::uint64_t value = 0;
    std::memcpy(&value, reinterpret_cast<const void*>(address), width);
    return value & widthMask(width);
}

// Prints one copy of the report. It reads the frames from gFrames, so the stack must have been
// walked first.
void writeReportTo(std::FILE* out, const platform::CrashEvent& event, std::size_t frameCount) {
    std::fprintf(out, "\n=== [PC Port] CRASH: exception 0x%08lx%s at %p ===\n", static_cast<unsigned long>(event.code),
                 event.code == kAbortExceptionCode ? " (abort/assert)" : "", reinterpret_cast<void*>(event.address));
    const char* reason = os::crashReason();
    if (reason && reason[0]) std::fprintf(out, "reason: %.511s\n", reason);

    char time[64] = "?";
    const std::time_t now = std::time(nullptr);
    if (const std::tm* utc = std::gmtime(&now)) {
        // When strftime returns 0 the buffer contents are unspecified, so the placeholder is put
        // back.
        if (std::strftime(time, sizeof time, "%Y-%m-%d %H:%M:%S", utc) == 0) std::strcpy(time, "?");
    }
    std::fprintf(out, "game: Budlet\nversion: %s (commit %s)\nplatform: %s\ntime: %s UTC\n", kVersionText, kCommitId,
                 kPlatformName, time);
    if (event.code == platform::kAccessViolation && event.parameterCount >= 2) {
        std::fprintf(out, "%s address = 0x%llx\n", event.parameters[0] ? "write" : "read",
                     static_cast<unsigned long long>(event.parameters[1]));
    }
    // The report's own text, the same in every interface language.
    std::fprintf(out, "module base = %p  (rel: nm -C / addr2line -Cfe ambrel.exe sin strip)\n",
                 reinterpret_cast<void*>(platform::programModuleBase()));
    // The relative address is the offset within the frame's module, which does not depend on where
    // it was loaded: 0x140001234 in a module at 0x140000000 gives 0x1234.
    for (std::size_t i = 0; i < frameCount; ++i) {
        const platform::StackFrame& frame = gFrames[i];
        std::fprintf(out, "  #%-2d abs=0x%016llx rel=0x%010llx  %s\n", static_cast<int>(i),
                     static_cast<unsigned long long>(frame.ip),
                     static_cast<unsigned long long>(frame.ip - frame.moduleBase), frame.moduleName);
    }
    std::fprintf(out, "=== end backtrace ===\n");
}

}  // namespace

void setLauncherPaths(std::string launcherPath, std::string crashLogPath) {
    gLauncherPath = std::move(launcherPath);
    gCrashLogPath = std::move(crashLogPath);
}

void installHooks() {
    platform::CrashHooks hooks;
    hooks.firstLook = vectoredHandler;
    hooks.unhandled = unhandledFilter;
    hooks.abortCode = kAbortExceptionCode;
    platform::installCrashHooks(hooks);
}

// Computes the length as the bytes before the opcode plus opcode, ModRM, SIB and displacement. For
// 48 F7 7C 24 08 that is 1 + 2 + 1 + 1 = 5. The recovery resumes at this length, so a wrong count
// would land inside an instruction.
std::optional<DivisionInstruction> decodeDivision(const std::uint8_t* code) {
    DivisionInstruction division{};
    std::size_t at = 0;
    while (at < kMaxPrefixes && isPrefix(code[at])) {
        division.operandSize16 |= code[at] == kPrefixOperandSize;
        division.addressSize32 |= code[at] == kPrefixAddressSize;
        division.segmentOverride |= code[at] == kPrefixFs || code[at] == kPrefixGs;
        ++at;
    }
    if (at < kMaxPrefixes && code[at] < kLowestNonPrefixByte) return std::nullopt;
    // REX stands directly before the opcode, so it is looked for after the other prefixes. A plain
    // 0x40 still differs from no REX, which decides between AH and SPL as byte operands.
    if (code[at] >= kRexFirst && code[at] <= kRexLast) division.rex = code[at++];
    const std::uint8_t opcode = code[at];
    if (opcode != kOpcodeGroup3Byte && opcode != kOpcodeGroup3Wide) return std::nullopt;
    division.byteOperand = opcode == kOpcodeGroup3Byte;
    division.modrmOffset = at + 1;
    const std::uint8_t modrm = code[division.modrmOffset];
    const std::uint8_t operation = (modrm >> 3) & 7;
    // These opcodes are shared with TEST, NOT, NEG and the multiplications; the middle ModRM bits
    // tell them apart.
    if (operation != kModrmRegDiv && operation != kModrmRegIdiv) return std::nullopt;
    const std::uint8_t mod = modrm >> 6;
    const std::uint8_t rm = modrm & 7;
    std::size_t afterOpcode = 2;  // opcode and ModRM
    if (mod != 3 && rm == kModrmRmSib) {
        ++afterOpcode;
        // With mod 0, SIB base 5 stands for a 32-bit displacement instead of a register, adding
        // four bytes.
        if (mod == 0 && (code[division.modrmOffset + 1] & 7) == kSibBaseDisp32) afterOpcode += 4;
    } else if (mod == 0 && rm == kModrmRmDisp32) {
        afterOpcode += 4;
    }
    if (mod == 1) afterOpcode += 1;
    if (mod == 2) afterOpcode += 4;
    division.length = at + afterOpcode;
    return division;
}

// Returns false, with the registers untouched, for other faults and for instructions that do not
// decode as a division.
bool vectoredHandler(platform::CrashEvent& event) {
    if (event.code != platform::kIntegerDivideByZero && event.code != platform::kIntegerOverflow) return false;
    const std::uint64_t p = event.registers.ip;
    const auto* code = reinterpret_cast<const std::uint8_t*>(p);
    const auto division = decodeDivision(code);
    if (!division) return false;

    // Some hosts report a quotient overflow as a division by zero; the divisor tells them apart.
    bool zeroDivisor = event.code == platform::kIntegerDivideByZero;
    if (const auto divisor = divisorOf(*division, code, event.registers)) zeroDivisor = *divisor == 0;

    std::uint64_t& rax = event.registers.gpr[platform::kRax];
    // A zero divisor yields quotient 0 and remainder 0. On overflow the low half of the dividend
    // stays as the quotient and the remainder is cleared: 0x80000000 / -1 in 32 bits keeps
    // 0x80000000 in EAX.
    if (division->byteOperand) {
        rax &= ~(zeroDivisor ? kLowWordMask : kHighByteMask);
    } else {
        if (zeroDivisor) rax = 0;
        event.registers.gpr[platform::kRdx] = 0;
    }
    event.registers.ip = p + division->length;

    const int count = gHandledCount.load(std::memory_order_relaxed);
    // An address already listed returns silently, so a division repeated in a loop does not flood
    // the output.
    for (int i = 0; i < count && i < kMaxHandledDivisions; ++i) {
        if (gHandledDivisions[i] == p) return true;
    }
    if (count < kMaxHandledDivisions) {
        gHandledDivisions[count] = p;
        gHandledCount.store(count + 1, std::memory_order_relaxed);
    }
    std::fprintf(stderr, "[PC Port] integer division by zero recovered at rel 0x%llx\n",
                 static_cast<unsigned long long>(p - platform::programModuleBase()));
    return true;
}

void unhandledFilter(const platform::CrashEvent& event) {
    // The atomic exchange lets only the first caller through, even if several threads fault or
    // writing the report itself faults.
    if (gReportWritten.exchange(1) == 0) writeReport(event);
}

void writeReport(const platform::CrashEvent& event) {
    std::FILE* log = std::fopen(kCrashLogName, "w");
    const std::size_t frameCount = platform::walkCrashStack(event, gFrames, kMaxBacktraceFrames);
    // Standard error comes first and is flushed, so that copy is out before the log is written. A
    // log that could not be opened is skipped.
    writeReportTo(stderr, event, frameCount);
    std::fflush(stderr);
    if (log) {
        writeReportTo(log, event, frameCount);
        std::fflush(log);
        std::fclose(log);
    }
    // Started after the log is closed, so the launcher finds the complete text.
    if (!gLauncherPath.empty()) platform::startDetached(gLauncherPath, {"--crash-report", gCrashLogPath});
}

}  // namespace ambrel::crash
