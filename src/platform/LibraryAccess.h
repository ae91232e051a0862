#pragma once
// Reads and writes that a library makes in our memory, told to the race detector in its build. The
// libraries (Qt's image code above all) are not built for it, so it sees none of their own loops over
// our pixels; told here, on the thread that hands the memory over, a library's access is checked like
// one of ours. Outside that build both are empty and compile to nothing.
#include <cstddef>

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_read_range(void* address, unsigned long size);
extern "C" void __tsan_write_range(void* address, unsigned long size);
#endif

namespace plovik {

// The library reads size bytes from begin.
inline void libraryReads(const void* begin, std::size_t size) {
#if defined(__SANITIZE_THREAD__)
  __tsan_read_range(const_cast<void*>(begin), size);
#else
  (void)begin;
  (void)size;
#endif
}

// The library writes (and may read) size bytes from begin.
inline void libraryWrites(void* begin, std::size_t size) {
#if defined(__SANITIZE_THREAD__)
  __tsan_write_range(begin, size);
#else
  (void)begin;
  (void)size;
#endif
}

}  // namespace plovik
