// Crash hooks on Windows: a vectored exception handler first in the chain, an abort-signal
// handler that raises the abort as an exception, the unhandled-exception filter, and the
// stack walk with the function tables of the x64 unwinder.
#include "platform/crash_hooks.h"

#include <windows.h>

#include <csignal>
#include <cstring>

namespace ambrel::platform {

namespace {

CrashHooks gHooks;

// AddVectoredExceptionHandler: put the handler first in the chain.
constexpr ULONG kFirstHandler = 1;

void readRegisters(const CONTEXT& context, CpuRegisters& registers) {
    const DWORD64 values[kRegisterCount] = {
        context.Rax, context.Rcx, context.Rdx, context.Rbx, context.Rsp, context.Rbp, context.Rsi, context.Rdi,
        context.R8,  context.R9,  context.R10, context.R11, context.R12, context.R13, context.R14, context.R15};
    for (int r = 0; r < kRegisterCount; ++r) registers.gpr[r] = values[r];
    registers.ip = context.Rip;
}

void writeRegisters(const CpuRegisters& registers, CONTEXT& context) {
    DWORD64* const targets[kRegisterCount] = {
        &context.Rax, &context.Rcx, &context.Rdx, &context.Rbx, &context.Rsp, &context.Rbp, &context.Rsi, &context.Rdi,
        &context.R8,  &context.R9,  &context.R10, &context.R11, &context.R12, &context.R13, &context.R14, &context.R15};
    for (int r = 0; r < kRegisterCount; ++r) *targets[r] = registers.gpr[r];
    context.Rip = registers.ip;
}

CrashEvent makeEvent(const EXCEPTION_POINTERS* pointers) {
    const EXCEPTION_RECORD& record = *pointers->ExceptionRecord;
    CrashEvent event;
    event.code = record.ExceptionCode;
    event.address = reinterpret_cast<std::uint64_t>(record.ExceptionAddress);
    event.parameterCount = record.NumberParameters;
    for (DWORD i = 0; i < record.NumberParameters && i < 2; ++i) event.parameters[i] = record.ExceptionInformation[i];
    readRegisters(*pointers->ContextRecord, event.registers);
    event.nativeContext = pointers->ContextRecord;
    return event;
}

LONG CALLBACK vectoredHandler(EXCEPTION_POINTERS* pointers) {
    if (!gHooks.firstLook) return EXCEPTION_CONTINUE_SEARCH;
    CrashEvent event = makeEvent(pointers);
    if (!gHooks.firstLook(event)) return EXCEPTION_CONTINUE_SEARCH;
    writeRegisters(event.registers, *pointers->ContextRecord);
    return EXCEPTION_CONTINUE_EXECUTION;
}

LONG WINAPI unhandledFilter(EXCEPTION_POINTERS* pointers) {
    if (gHooks.unhandled) gHooks.unhandled(makeEvent(pointers));
    return EXCEPTION_CONTINUE_SEARCH;
}

// An abort (also the one that ends a panic) becomes an exception, so that it is reported like a fault.
void onAbort(int) { RaiseException(gHooks.abortCode, EXCEPTION_NONCONTINUABLE, 0, nullptr); }

void moduleOf(std::uint64_t ip, StackFrame& frame) {
    frame.moduleBase = 0;
    std::strcpy(frame.moduleName, "?");
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(ip), &module) ||
        !module) {
        return;
    }
    frame.moduleBase = reinterpret_cast<std::uint64_t>(module);
    wchar_t path[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameW(module, path, static_cast<DWORD>(sizeof path / sizeof path[0]));
    if (length == 0 || length >= sizeof path / sizeof path[0]) return;
    const wchar_t* name = path;
    for (const wchar_t* c = path; *c; ++c) {
        if (*c == L'\\') name = c + 1;
    }
    const int written = WideCharToMultiByte(CP_UTF8, 0, name, -1, frame.moduleName,
                                            static_cast<int>(sizeof frame.moduleName), nullptr, nullptr);
    if (written <= 0) std::strcpy(frame.moduleName, "?");
}

}  // namespace

void installCrashHooks(const CrashHooks& hooks) {
    gHooks = hooks;
    SetUnhandledExceptionFilter(unhandledFilter);
    AddVectoredExceptionHandler(kFirstHandler, vectoredHandler);
    std::signal(SIGABRT, onAbort);
}

std::size_t walkCrashStack(const CrashEvent& event, StackFrame* frames, std::size_t capacity) {
    if (!event.nativeContext) return 0;
    CONTEXT context = *static_cast<const CONTEXT*>(event.nativeContext);
    std::size_t count = 0;
    while (context.Rip != 0 && count < capacity) {
        StackFrame& frame = frames[count++];
        frame.ip = context.Rip;
        moduleOf(frame.ip, frame);
        DWORD64 imageBase = 0;
        PRUNTIME_FUNCTION function = RtlLookupFunctionEntry(context.Rip, &imageBase, nullptr);
        if (function) {
            void* handlerData = nullptr;
            DWORD64 establisherFrame = 0;
            RtlVirtualUnwind(UNW_FLAG_NHANDLER, imageBase, context.Rip, function, &context, &handlerData,
                             &establisherFrame, nullptr);
        } else {
            // A leaf function: its return address is on top of the stack.
            context.Rip = *reinterpret_cast<const DWORD64*>(context.Rsp);
            context.Rsp += sizeof(DWORD64);
        }
    }
    return count;
}

std::uint64_t programModuleBase() { return reinterpret_cast<std::uint64_t>(GetModuleHandleW(nullptr)); }

}  // namespace ambrel::platform
