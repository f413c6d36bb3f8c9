// Built into every program of a sanitizer build.
//
// The sanitizer runtime of GCC 12 (and LLVM up to 16) watches __tls_get_addr to learn
// where each thread's dynamic thread-local blocks lie. For a block whose address ends in
// 0x010 within its page it guesses an old C library layout and reads the two words
// before the block as its start and length; with today's C library those words belong
// to the allocator, so the leak check at exit scans a nonsense range and its tracer dies
// ("Tracer caught signal 11") after a passing run. The GL driver's compiler holds such a
// block in the thread that draws. Without the interception the dynamic loader's
// allocations, which these blocks are, are still scanned as roots, so no leak is missed.
extern "C" __attribute__((used)) const char* __asan_default_options() {
  return "intercept_tls_get_addr=0";
}
