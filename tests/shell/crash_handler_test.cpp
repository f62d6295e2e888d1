/*
 * Checks the crash handler at three levels. Byte tables go straight to decodeDivision, hand-made
 * CrashEvents go to vectoredHandler, writeReport and unhandledFilter inside the test process, and
 * a separate probe program takes the real faults. Reports are read back from "budlet_crash.log" in
 * the working folder and pass through checkReportBody; a started launcher is recognised by the
 * arguments file it leaves there. Some state lasts for the whole process: the instruction
 * addresses already reported, the filter's single report, the panic reason and the launcher paths.
 * Tests that share the process have to allow for it.
 */
#include "game/shell/crash_handler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "platform/process.h"
#include "platform/system_info.h"
#include "src/sysBrisel/console/os.h"
#include "tests/shell/scoped_env.h"
#include "tests/support/output_capture.h"
#include "tests/support/panic_catcher.h"
#include "tests/support/temp_dir_test.h"

namespace ambrel::crash {
namespace {

using platform::CrashEvent;

struct DecodeCase {
    const char* name;
    std::vector<std::uint8_t> code;
    std::size_t length;  // 0: not a division
};

std::ostream& operator<<(std::ostream& out, const DecodeCase& c) { return out << c.name; }

class DecodeDivisionTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeDivisionTest, FindsTheEndOfTheInstruction) {
    std::vector<std::uint8_t> code = GetParam().code;
    // Pads with one-byte NOPs to 16, one more than the longest x86 instruction, so the decoder may
    // read past a short encoding and stay inside the buffer.
    code.resize(16, 0x90);
    const auto division = decodeDivision(code.data());
    if (GetParam().length == 0) {
        EXPECT_FALSE(division.has_value());
    } else {
        ASSERT_TRUE(division.has_value());
        EXPECT_EQ(division->length, GetParam().length);
    }
}

// The ModRM byte after F7 or F6 must have 6 (DIV) or 7 (IDIV) in its middle three bits. 0xD9 has 3
// there, which is NEG, so it is refused. In "disp32", 0xBE is mod 2, reg 7, rm 6: opcode, ModRM
// and four displacement bytes, 6 in all. In "sib_without_base", mod 0 with base 5 in the SIB byte
// also brings four displacement bytes: 3 + 4 = 7. Four legacy prefixes and a REX byte are
// accepted, five prefixes are not.
INSTANTIATE_TEST_SUITE_P(
    Encodings, DecodeDivisionTest,
    ::testing::Values(
        DecodeCase{"idiv_ecx", {0xF7, 0xF9}, 2}, DecodeCase{"div_ecx", {0xF7, 0xF1}, 2},
        DecodeCase{"neg_is_not_a_division", {0xF7, 0xD9}, 0}, DecodeCase{"idiv_rcx", {0x48, 0xF7, 0xF9}, 3},
        DecodeCase{"idiv_cx", {0x66, 0xF7, 0xF9}, 3}, DecodeCase{"idiv_cl", {0xF6, 0xF9}, 2},
        DecodeCase{"idiv_rcx_memory", {0xF7, 0x39}, 2}, DecodeCase{"disp8", {0xF7, 0x7D, 0x08}, 3},
        DecodeCase{"disp32", {0xF7, 0xBE, 0x00, 0x02, 0x00, 0x00}, 6},
        DecodeCase{"rip_relative", {0xF7, 0x3D, 0x10, 0x00, 0x00, 0x00}, 6}, DecodeCase{"sib", {0xF7, 0x3C, 0x24}, 3},
        DecodeCase{"sib_without_base", {0xF7, 0x3C, 0x25, 0, 0, 0, 0}, 7},
        DecodeCase{"sib_disp8", {0xF7, 0x7C, 0x24, 0x08}, 4},
        DecodeCase{"sib_disp32", {0xF7, 0xBC, 0x24, 0, 1, 0, 0}, 7}, DecodeCase{"fs_prefix", {0x64, 0xF7, 0x39}, 3},
        DecodeCase{"four_prefixes", {0x26, 0x2E, 0x36, 0x3E, 0xF7, 0xF9}, 6},
        DecodeCase{"four_prefixes_and_rex", {0xF2, 0xF3, 0x66, 0x67, 0x41, 0xF7, 0x38}, 7},
        DecodeCase{"five_prefixes", {0x66, 0x66, 0x66, 0x66, 0x66, 0xF7, 0xF9}, 0},
        DecodeCase{"low_byte_before_opcode", {0x00, 0xF7, 0xF9}, 0}, DecodeCase{"nop", {0x90}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// One fault and the state wanted after it. `skipped` is how far the instruction pointer moves; a
// case that does not resume has 0 there and repeats its input registers, as a refused event must
// come back unchanged.
struct RecoveryCase {
    const char* name;
    std::vector<std::uint8_t> code;
    std::uint32_t exceptionCode;
    std::uint64_t rax, rcx, rdx;
    bool resumes;
    std::uint64_t raxAfter, rdxAfter;
    std::size_t skipped;
};

std::ostream& operator<<(std::ostream& out, const RecoveryCase& c) { return out << c.name; }

class RecoveryTest : public ::testing::TestWithParam<RecoveryCase> {};

TEST_P(RecoveryTest, SetsResultRegistersAndSkipsTheInstruction) {
    const RecoveryCase& c = GetParam();
    static std::uint8_t code[16][16];  // one instruction per case, each at an address of its own
    static int next = 0;
    // The eleven cases get a slot each in one run. A seventeenth would wrap and share an address
    // with the first, and the handler remembers which addresses it has reported.
    std::uint8_t* here = code[next++ % 16];
    std::fill(here, here + 16, 0x90);
    std::copy(c.code.begin(), c.code.end(), here);
    CrashEvent event;
    event.code = c.exceptionCode;
    event.registers.gpr[platform::kRax] = c.rax;
    event.registers.gpr[platform::kRcx] = c.rcx;
    event.registers.gpr[platform::kRdx] = c.rdx;
    event.registers.ip = reinterpret_cast<std::uint64_t>(here);
    test::StderrCapture capture;
    EXPECT_EQ(vectoredHandler(event), c.resumes);
    EXPECT_EQ(event.registers.gpr[platform::kRax], c.raxAfter);
    EXPECT_EQ(event.registers.gpr[platform::kRdx], c.rdxAfter);
    EXPECT_EQ(event.registers.ip, reinterpret_cast<std::uint64_t>(here) + c.skipped);
    EXPECT_EQ(event.registers.gpr[platform::kRcx], c.rcx);
}

constexpr std::uint32_t kZero = platform::kIntegerDivideByZero;
constexpr std::uint32_t kOverflow = platform::kIntegerOverflow;
// "int_min_by_minus_one" is -2147483648 / -1, whose quotient does not fit, so eax keeps the
// dividend and edx becomes 0. In "byte_overflow" the dividend is AX = 0x7F80 and its quotient by 1
// does not fit AL, so AL keeps 0x80 and AH becomes 0, while the upper half of eax and rdx stay. In
// "wide_register_ignores_high_half" ecx is 0 although rcx is not. In "byte_register_ch" the code
// says overflow but CH is 0, so the result is 0: the operand's value decides, not the exception
// code.
INSTANTIATE_TEST_SUITE_P(
    Divisions, RecoveryTest,
    ::testing::Values(
        RecoveryCase{"ten_by_zero", {0xF7, 0xF9}, kZero, 10, 0, 0, true, 0, 0, 2},
        RecoveryCase{"int_min_by_minus_one",
                     {0xF7, 0xF9},
                     kOverflow,
                     0x80000000,
                     0xFFFFFFFF,
                     0xFFFFFFFF,
                     true,
                     0x80000000,
                     0,
                     2},
        // Hosts that report the overflow as a division by zero: the divisor is not zero.
        RecoveryCase{"overflow_reported_as_zero",
                     {0xF7, 0xF9},
                     kZero,
                     0x80000000,
                     0xFFFFFFFF,
                     0xFFFFFFFF,
                     true,
                     0x80000000,
                     0,
                     2},
        RecoveryCase{"wide_register_ignores_high_half", {0xF7, 0xF9}, kZero, 7, 0x100000000, 5, true, 0, 0, 2},
        RecoveryCase{"byte_by_zero", {0xF6, 0xF9}, kZero, 0x12345678, 0, 9, true, 0x12340000, 9, 2},
        RecoveryCase{"byte_overflow", {0xF6, 0xF9}, kOverflow, 0x12347F80, 1, 9, true, 0x12340080, 9, 2},
        // Without REX, register 5 of a byte division is CH (zero here), not CL.
        RecoveryCase{"byte_register_ch", {0xF6, 0xFD}, kOverflow, 0x1234, 0x00FF, 9, true, 0, 9, 2},
        RecoveryCase{"prefixed_rex", {0x66, 0x48, 0xF7, 0xF9}, kZero, 10, 0, 3, true, 0, 0, 4},
        RecoveryCase{"not_a_division", {0xF7, 0xD9}, kZero, 10, 0, 3, false, 10, 3, 0},
        RecoveryCase{
            "float_division_is_not_handled", {0xF7, 0xF9}, platform::kFloatDivideByZero, 10, 0, 3, false, 10, 3, 0},
        RecoveryCase{
            "access_violation_is_not_handled", {0xF7, 0xF9}, platform::kAccessViolation, 10, 0, 3, false, 10, 3, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Recovery, MemoryOperandWithDisplacementIsSkipped) {
    static const std::uint8_t code[16] = {0x3E, 0xF7, 0xBE, 0x00, 0x02, 0x00, 0x00, 0x90};  // idiv ds:[rsi+0x200]
    // Volatile because the handler reaches it through an address held as an integer; the later
    // store of -1 must really be in memory by the second call.
    volatile std::int32_t divisor = 0;
    CrashEvent event;
    event.code = kZero;
    event.registers.gpr[platform::kRax] = 10;
    // rsi is set 0x200 below the divisor, so adding the instruction's displacement lands exactly
    // on it.
    event.registers.gpr[platform::kRsi] = reinterpret_cast<std::uint64_t>(&divisor) - 0x200;
    event.registers.ip = reinterpret_cast<std::uint64_t>(code);
    test::StderrCapture capture;
    ASSERT_TRUE(vectoredHandler(event));
    EXPECT_EQ(event.registers.ip, reinterpret_cast<std::uint64_t>(code) + 7);
    EXPECT_EQ(event.registers.gpr[platform::kRax], 0u);

    // A non-zero divisor there means the quotient overflowed: eax keeps the dividend.
    divisor = -1;
    event.registers.gpr[platform::kRax] = 0x80000000;
    // The first call moved ip past the instruction, so it is set back. The exception code is still
    // kZero, so the handler has to look at the value in memory.
    event.registers.ip = reinterpret_cast<std::uint64_t>(code);
    ASSERT_TRUE(vectoredHandler(event));
    EXPECT_EQ(event.registers.gpr[platform::kRax], 0x80000000u);
}

// Three fresh events at one address: each is recovered, but just the first prints. The static
// array gives this test an address that no other test has used.
TEST(Recovery, IsReportedOncePerInstruction) {
    static const std::uint8_t code[16] = {0xF7, 0xF9, 0x90};
    test::StderrCapture capture;
    for (int i = 0; i < 3; ++i) {
        CrashEvent event;
        event.code = kZero;
        event.registers.ip = reinterpret_cast<std::uint64_t>(code);
        ASSERT_TRUE(vectoredHandler(event));
    }
    const std::string text = capture.take();
    const std::regex line("\\[PC Port\\] integer division by zero recovered at rel 0x[0-9a-f]+\n");
    EXPECT_EQ(std::distance(std::sregex_iterator(text.begin(), text.end(), line), std::sregex_iterator()), 1) << text;
}

// Gives an empty list when the file cannot be opened. The file is read as bytes, so a CR before
// the line feed is still there and is taken off; a final line feed adds no empty last line.
std::vector<std::string> linesOf(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string besideTests(const std::string& program) {
    const auto folder = std::filesystem::path(platform::executablePath()).parent_path();
#ifdef _WIN32
    return (folder / (program + ".exe")).string();
#else
    return (folder / program).string();
#endif
}

// What the stand-in launcher was started with; waits for the detached process to write it.
std::vector<std::string> launcherArguments() {
    // The launcher runs on its own, so its file is polled. On a timeout linesOf gives an empty
    // list and the caller's comparison fails instead of hanging. steady_clock keeps the limit
    // independent of changes to the system time.
    constexpr auto kPatience = std::chrono::seconds(60);
    const auto until = std::chrono::steady_clock::now() + kPatience;
    while (!platform::fileExists("launcher_args.txt") && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return linesOf("launcher_args.txt");
}

const char* const kHeadPattern =
    "=== \\[PC Port\\] CRASH: exception 0x[0-9a-f]{8}( \\(abort/assert\\))? at "
    "(0x)?[0-9a-fA-F]+ ===";
const char* const kFramePattern = "  #[0-9 ]{2} abs=0x[0-9a-f]{16} rel=0x[0-9a-f]{10,}  .+";

// Checks the report's lines after the head line and the optional reason line; gives the frames.
std::vector<std::string> checkReportBody(const std::vector<std::string>& lines, std::size_t at,
                                         const char* accessLine) {
    std::vector<std::string> frames;
    EXPECT_GT(lines.size(), at + 5);
    // The shortest body has six lines: game, version, platform, time, module base and the end
    // mark. With fewer, the indexing below would leave the vector; the expectation above has
    // already failed by then.
    if (lines.size() <= at + 5) return frames;
    EXPECT_EQ(lines[at++], "game: Budlet");
    EXPECT_EQ(lines[at++], std::string("version: 1.3 (commit ") + AMBREL_EXPECTED_COMMIT_ID + ")");
    EXPECT_TRUE(std::regex_match(lines[at++], std::regex("platform: (Windows|Linux) x86-64")));
    EXPECT_TRUE(std::regex_match(lines[at++], std::regex("time: \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d UTC")));
    // With a null accessLine, an access line in the report still fails the test, as it would stand
    // where the module base is expected.
    if (accessLine) {
        EXPECT_EQ(lines[at++], accessLine);
    }
    EXPECT_TRUE(std::regex_match(lines[at++], std::regex("module base = (0x)?[0-9a-fA-F]+  \\(rel: nm -C / "
                                                         "addr2line -Cfe ambrel\\.exe sin strip\\)")))
        << lines[at - 1];
    for (; at + 1 < lines.size(); ++at) {
        EXPECT_TRUE(std::regex_match(lines[at], std::regex(kFramePattern))) << lines[at];
        frames.push_back(lines[at]);
    }
    EXPECT_EQ(lines.back(), "=== end backtrace ===");
    return frames;
}

class CrashReportTest : public test::TempDirTest {};

TEST_F(CrashReportTest, MadeUpAccessViolationIsReportedAndTheLauncherStarted) {
    setLauncherPaths(besideTests("shell_launcher_stand_in"), platform::absolutePath("budlet_crash.log"));
    CrashEvent event;
    event.code = platform::kAccessViolation;
    event.address = 0x1234;
    event.parameterCount = 2;
    // For an access violation, parameter 0 set to 1 means a write and parameter 1 is the data
    // address. 0x1234 is where the instruction was, so the report must show 0x40 as the address
    // written.
    event.parameters[0] = 1;
    event.parameters[1] = 0x40;
    test::StderrCapture capture;
    writeReport(event);
    const std::string printed = capture.take();
    // The paths belong to the process, not to the event; cleared here, they start no launcher in
    // later tests.
    setLauncherPaths({}, {});

    const auto lines = linesOf("budlet_crash.log");
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "");
    EXPECT_TRUE(std::regex_match(lines[1], std::regex(kHeadPattern))) << lines[1];
    EXPECT_NE(lines[1].find("exception 0xc0000005 at"), std::string::npos) << lines[1];
    // A panic reason recorded by an earlier test in this process adds a line after the head, so
    // the body starts at 3 instead of 2.
    const std::size_t body = std::string(os::crashReason()).empty() ? 2 : 3;
    EXPECT_TRUE(checkReportBody(lines, body, "write address = 0x40").empty());
    EXPECT_NE(printed.find("write address = 0x40\n"), std::string::npos) << printed;

    EXPECT_EQ(launcherArguments(),
              (std::vector<std::string>{"--crash-report", platform::absolutePath("budlet_crash.log")}));
}

TEST_F(CrashReportTest, PanicReasonIsReportedOnce) {
    {
        // The catcher turns the panic into an exception so that the test survives it. It is gone
        // before the filter runs, yet the formatted reason remains and appears as the report's
        // third line.
        test::PanicCatcher catcher;
        EXPECT_THROW(os::panic("game/x/y.cpp", 12, "bad %d", 3), test::Panic);
    }
    CrashEvent event;
    event.code = kAbortExceptionCode;
    test::StderrCapture capture;
    unhandledFilter(event);
    const auto lines = linesOf("budlet_crash.log");
    ASSERT_GE(lines.size(), 3u);
    EXPECT_NE(lines[1].find("exception 0xe0000abd (abort/assert) at"), std::string::npos) << lines[1];
    EXPECT_EQ(lines[2], "reason: PANIC game/x/y.cpp:12: bad 3");
    checkReportBody(lines, 3, nullptr);

    std::filesystem::remove("budlet_crash.log");
    unhandledFilter(event);
    EXPECT_FALSE(platform::fileExists("budlet_crash.log")) << "one report per process";
}

// The crash probe, run as a program of its own: real faults through the real hooks.
class CrashProbeTest : public test::TempDirTest {
protected:
    // `env` has to live until runProcess returns, since the probe inherits these variables.
    // Without a launcher the variable is unset and the probe passes on an empty path.
    platform::ProcessResult runProbe(const char* mode, bool withLauncher = true) {
        test::ScopedEnv env;
        env.set("AMBREL_LAUNCHER",
                withLauncher ? std::optional<std::string>(besideTests("shell_launcher_stand_in")) : std::nullopt);
        // Under AddressSanitizer the probe's faults must reach its own handlers.
        const std::string asan = platform::getEnv("ASAN_OPTIONS").value_or("");
        // Appends to what is already there, with a colon between: "a=1" becomes
        // "a=1:handle_segv=0:...". Leak detection is off because it could change the exit code,
        // which the division test needs to be 0.
        env.set("ASAN_OPTIONS", asan + (asan.empty() ? "" : ":") +
                                    "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:handle_abort=0:"
                                    "detect_leaks=0");
        platform::ProcessOptions options;
        options.captureOutput = true;
        platform::ProcessResult result = platform::runProcess(besideTests("shell_crash_probe"), {mode}, options);
        // Standard output and error are text streams: CR LF line ends on Windows.
        std::erase(result.output, '\r');
        return result;
    }
};

struct ProbeCase {
    const char* mode;
    const char* headCode;
    const char* reason;      // the line after the head, or null
    const char* accessLine;  // the access line, or null
};

std::ostream& operator<<(std::ostream& out, const ProbeCase& c) { return out << c.mode; }

// WithParamInterface adds only the parameter; TestWithParam would bring a second ::testing::Test
// base beside the fixture's own.
class CrashProbeKindTest : public CrashProbeTest, public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(CrashProbeKindTest, WritesTheCrashLogAndStartsTheLauncher) {
    const ProbeCase& c = GetParam();
    const platform::ProcessResult result = runProbe(c.mode);
    ASSERT_TRUE(result.started);
    EXPECT_NE(result.exitCode, 0);

    const auto lines = linesOf("budlet_crash.log");
    ASSERT_GE(lines.size(), 3u) << result.output;
    EXPECT_EQ(lines[0], "");
    EXPECT_TRUE(std::regex_match(lines[1], std::regex(kHeadPattern))) << lines[1];
    EXPECT_NE(lines[1].find(c.headCode), std::string::npos) << lines[1];
    std::size_t at = 2;
    if (c.reason) {
        EXPECT_EQ(lines[at++], c.reason);
    }
    const auto frames = checkReportBody(lines, at, c.accessLine);
    ASSERT_FALSE(frames.empty());
    bool probeFrame = false;
    for (const auto& frame : frames) probeFrame |= frame.find("  shell_crash_probe") != std::string::npos;
    EXPECT_TRUE(probeFrame) << "a frame of the probe itself";
    EXPECT_NE(result.output.find(lines[1] + "\n"), std::string::npos) << "the report also goes to standard error";

    EXPECT_EQ(launcherArguments(),
              (std::vector<std::string>{"--crash-report", platform::absolutePath("budlet_crash.log")}));
}

// "abort" and "panic" arrive with the same exception code; the reason line tells them apart. Its
// text is the probe's format with %d replaced by 3.
INSTANTIATE_TEST_SUITE_P(
    Kinds, CrashProbeKindTest,
    ::testing::Values(ProbeCase{"null", "exception 0xc0000005 at", nullptr, "write address = 0x0"},
                      ProbeCase{"abort", "exception 0xe0000abd (abort/assert) at", nullptr, nullptr},
                      ProbeCase{"panic", "exception 0xe0000abd (abort/assert) at",
                                "reason: PANIC game/probe/probe_section.cpp:77: probe gave up after 3 tries", nullptr}),
    [](const auto& info) { return std::string(info.param.mode); });

TEST_F(CrashProbeTest, DivisionFaultsAreRecoveredAndReportedOncePerInstruction) {
    const platform::ProcessResult result = runProbe("divide");
    ASSERT_TRUE(result.started);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    for (const char* line : {"register 0 0\n", "overflow -2147483648 0\n", "memory 0 0\n", "byte 0\n"}) {
        EXPECT_NE(result.output.find(line), std::string::npos) << line << result.output;
    }
    const std::regex recovered("\\[PC Port\\] integer division by zero recovered at rel 0x[0-9a-f]+\n");
    const auto count = std::distance(std::sregex_iterator(result.output.begin(), result.output.end(), recovered),
                                     std::sregex_iterator());
    // The probe's register division sits in one function that is kept out of line, so its three
    // runs share an instruction and one report line; the memory and byte divisions add one each, 1
    // + 1 + 1 = 3.
    EXPECT_EQ(count, 3) << "register, memory and byte divisions, each once\n" << result.output;
    EXPECT_FALSE(platform::fileExists("budlet_crash.log"));
}

}  // namespace
}  // namespace ambrel::crash
