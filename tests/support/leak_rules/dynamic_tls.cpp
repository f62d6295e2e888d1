// AddressSanitizer's options for the test programs: the leak check is not to follow the thread-local
// blocks of libraries loaded at run time.
//
// GCC 12's runtime learns such a block's range on its first use by guessing the C library's layout:
// a block that starts 16 bytes into a page is taken for one with a 16-byte header before it, and
// the two words read there become its start and size. The OpenGL driver's LLVM takes such a block
// from the heap on its first use in the main thread, and where the heap puts it depends on all that
// was allocated before, so now and then a test that passed every check crashed at exit ("Tracer
// caught signal 11 ... LeakSanitizer has encountered a fatal error") while the leak check read that
// made-up range. The check still scans the stacks, the programs' own thread-local data and the
// heap, where those blocks live.
#if defined(__SANITIZE_ADDRESS__)
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
#endif
