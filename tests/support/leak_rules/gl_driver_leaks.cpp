// LeakSanitizer's rules for the test programs: what the OpenGL driver keeps is not ours to free.
//
// Mesa's software driver (and the LLVM it compiles shaders with) can drop work it has queued when the
// process ends, such as shader-cache writes still waiting for its low-priority thread, and the
// blocks that work held are then reported as leaked. How much is left depends on how loaded the
// machine is, so a test could fail at exit now and then after every case passed. Only leaks with a
// frame in the driver's own libraries are passed over: what the tests' and the program's code
// allocate is made in their frames, not the driver's, and still fails the run.
#if defined(__SANITIZE_ADDRESS__)
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\n"
           "leak:kms_swrast_dri.so\n"
           "leak:libgallium\n"
           "leak:libLLVM\n"
           "leak:libglapi.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libEGL_mesa.so\n";
}
#endif
