// Crash hooks on POSIX hosts: signal handlers on an alternate stack, the stack walked by the
// unwinder through the signal frame, modules found with dladdr.
#include "platform/crash_hooks.h"

#include <dlfcn.h>
#include <signal.h>
#include <ucontext.h>
#include <unistd.h>
#include <unwind.h>

#include <cstring>

namespace ambrel::platform {

namespace {

CrashHooks gHooks;

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
// Room for the report on the alternate stack, so that a stack overflow is reported too.
constexpr std::size_t kAlternateStackSize = 256 * 1024;
alignas(16) char gAlternateStack[kAlternateStackSize];
// Page-fault error code bit of the x86 trap frame: the access was a write.
constexpr greg_t kPageFaultWriteBit = 0x2;

constexpr int kGregOf[kRegisterCount] = {REG_RAX, REG_RCX, REG_RDX, REG_RBX, REG_RSP, REG_RBP, REG_RSI, REG_RDI,
                                         REG_R8,  REG_R9,  REG_R10, REG_R11, REG_R12, REG_R13, REG_R14, REG_R15};

// File name of the program, for frames whose module dladdr leaves unnamed.
char gProgramName[sizeof(StackFrame::moduleName)] = "?";

void copyBaseName(const char* path, char* out, std::size_t size) {
    const char* slash = std::strrchr(path, '/');
    const char* name = slash ? slash + 1 : path;
    // A plain loop: safe in a signal handler, and a long name is cut, never left unterminated.
    std::size_t length = 0;
    for (; length + 1 < size && name[length] != '\0'; ++length) out[length] = name[length];
    out[length] = '\0';
}

std::uint32_t codeOf(int signal, const siginfo_t* info) {
    switch (signal) {
        case SIGSEGV:
        case SIGBUS:
            return kAccessViolation;
        case SIGILL:
            return kIllegalInstruction;
        case SIGFPE:
            switch (info->si_code) {
                case FPE_INTDIV:
                    return kIntegerDivideByZero;
                case FPE_INTOVF:
                    return kIntegerOverflow;
                case FPE_FLTDIV:
                    return kFloatDivideByZero;
                default:
                    return kFloatInvalidOperation;
            }
        default:
            return gHooks.abortCode;
    }
}

void onSignal(int signal, siginfo_t* info, void* raw) {
    auto* context = static_cast<ucontext_t*>(raw);
    greg_t* gregs = context->uc_mcontext.gregs;
    CrashEvent event;
    event.code = codeOf(signal, info);
    event.address = static_cast<std::uint64_t>(gregs[REG_RIP]);
    if (signal == SIGSEGV || signal == SIGBUS) {
        event.parameterCount = 2;
        event.parameters[0] = signal == SIGSEGV && (gregs[REG_ERR] & kPageFaultWriteBit) ? 1 : 0;
        event.parameters[1] = reinterpret_cast<std::uint64_t>(info->si_addr);
    }
    for (int r = 0; r < kRegisterCount; ++r) event.registers.gpr[r] = static_cast<std::uint64_t>(gregs[kGregOf[r]]);
    event.registers.ip = event.address;
    event.nativeContext = context;

    if (gHooks.firstLook && gHooks.firstLook(event)) {
        for (int r = 0; r < kRegisterCount; ++r) gregs[kGregOf[r]] = static_cast<greg_t>(event.registers.gpr[r]);
        gregs[REG_RIP] = static_cast<greg_t>(event.registers.ip);
        return;
    }
    if (gHooks.unhandled) gHooks.unhandled(event);
    // Let the host end the process the usual way: the signal stays blocked until we return.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

struct Walk {
    std::uint64_t faultIp;
    StackFrame* frames;
    std::size_t capacity;
    std::size_t count;
    bool reachedFault;
};

_Unwind_Reason_Code visitFrame(_Unwind_Context* context, void* argument) {
    auto& walk = *static_cast<Walk*>(argument);
    int beforeInstruction = 0;
    const auto ip = static_cast<std::uint64_t>(_Unwind_GetIPInfo(context, &beforeInstruction));
    // Frames of the handler itself come first; the faulting frame is the one interrupted at the fault.
    if (!walk.reachedFault) {
        if (ip != walk.faultIp) return _URC_NO_REASON;
        walk.reachedFault = true;
    }
    if (ip == 0 || walk.count >= walk.capacity) return _URC_END_OF_STACK;
    walk.frames[walk.count++].ip = ip;
    return _URC_NO_REASON;
}

_Unwind_Reason_Code ignoreFrame(_Unwind_Context*, void*) { return _URC_END_OF_STACK; }

}  // namespace

void installCrashHooks(const CrashHooks& hooks) {
    gHooks = hooks;
    char program[4096];
    const ssize_t n = ::readlink("/proc/self/exe", program, sizeof program - 1);
    if (n > 0) {
        program[n] = '\0';
        copyBaseName(program, gProgramName, sizeof gProgramName);
    }
    // The unwinder binds its symbols at its first use; do that now rather than inside a crash.
    _Unwind_Backtrace(ignoreFrame, nullptr);

    stack_t alternate{};
    alternate.ss_sp = gAlternateStack;
    alternate.ss_size = sizeof gAlternateStack;
    ::sigaltstack(&alternate, nullptr);

    struct sigaction action {};
    action.sa_sigaction = onSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : kCrashSignals) ::sigaction(signal, &action, nullptr);
}

std::size_t walkCrashStack(const CrashEvent& event, StackFrame* frames, std::size_t capacity) {
    if (!event.nativeContext || capacity == 0) return 0;
    Walk walk{event.address, frames, capacity, 0, false};
    _Unwind_Backtrace(visitFrame, &walk);
    if (!walk.reachedFault || walk.count == 0) {
        // The unwinder could not pass the signal frame: at least the faulting instruction.
        frames[0].ip = event.address;
        walk.count = 1;
    }
    for (std::size_t i = 0; i < walk.count; ++i) {
        StackFrame& frame = frames[i];
        Dl_info info{};
        if (::dladdr(reinterpret_cast<void*>(frame.ip), &info) && info.dli_fbase) {
            frame.moduleBase = reinterpret_cast<std::uint64_t>(info.dli_fbase);
            if (info.dli_fname && info.dli_fname[0]) {
                copyBaseName(info.dli_fname, frame.moduleName, sizeof frame.moduleName);
            } else {
                std::memcpy(frame.moduleName, gProgramName, sizeof frame.moduleName);
            }
        } else {
            frame.moduleBase = 0;
            std::strcpy(frame.moduleName, "?");
        }
    }
    return walk.count;
}

std::uint64_t programModuleBase() {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&programModuleBase), &info) && info.dli_fbase) {
        return reinterpret_cast<std::uint64_t>(info.dli_fbase);
    }
    return 0;
}

}  // namespace ambrel::platform
