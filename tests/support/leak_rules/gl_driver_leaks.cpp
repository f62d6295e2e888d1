// LeakSanitizer's rules for the test programs: what the OpenGL driver keeps is not ours to free.
//
// Mesa's software driver leaves blocks it allocated unreachable when a process ends, more or fewer
// by how the machine's load timed its threads, so a test could fail at exit now and then after
// every case passed. Only leaks with a frame in the driver's own libraries (or the LLVM it compiles
// shaders with) are passed over: what the tests' and the program's code allocate is made in their
// frames, not the driver's, and still fails the run. A rule matches anywhere in a frame's module
// path, so "swrast_dri.so" covers the KMS variant too.
#if defined(__SANITIZE_ADDRESS__)
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\n"
           "leak:libgallium\n"
           "leak:libLLVM\n"
           "leak:libglapi.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libEGL_mesa.so\n";
}
#endif
