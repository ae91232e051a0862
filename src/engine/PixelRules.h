#pragma once
// Rules every pixel function of the engine obeys; each function's comment states only its exceptions.
//
// Buffers: 8-bit red, green, blue, alpha per pixel, alpha premultiplied, rows top-down of width x 4
// bytes (PixelBuffer). A pass chooses one resolution and every buffer it touches has that size. After
// a composite the background buffer's alpha holds the matte: only the compositor writes it.
//
// Arithmetic: double precision on the 0-255 scale, truncated toward zero when a byte is written
// (toByte). No NaN or infinity may reach a byte: every division that can meet a zero denominator
// says what it gives instead. Built with -ffp-contract=off and without fast math, so the same input
// gives the same bytes on every machine and at every thread count. The compositor and the cast shadow
// run their rules on vectors chosen when the program runs (VectorPixels-inl.h states what those rule
// templates keep), with the same bytes on every vector target.
//
// Working colour order of the keyer: (red, key, other), WorkingColor of LayerAdjustments.h. The key
// is green and other blue, or the other way round under blue logic; colours are read from the buffers
// in that order and written back in it. The colour cap is capColor of Color.h.
//
// Threads: a pass computes its pass-wide constants once, before its pixel loop, into a plain struct
// that the loop only reads. Pixel functions are free functions of their inputs and those constants;
// they keep no state, so rows can run in any order on any thread. Row loops over buffers go through
// parallel_rows (ParallelRows.h), which gives byte-identical output at any thread count, brings in only
// the threads the rows' work pays for and starts no row after a newer request has been seen.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

namespace plovik {

// The byte of a computed level: truncated toward zero, clamped to 0-255, NaN as 0.
inline std::uint8_t toByte(double level) {
  if (!(level > 0)) return 0;
  if (level >= 255) return 255;
  return static_cast<std::uint8_t>(level);
}

// A scratch array of count elements, uninitialised; nullptr when the memory cannot be had (the caller
// then writes "Memory not allocated!" and changes nothing).
template <typename T>
std::unique_ptr<T[]> scratchArray(std::size_t count) {
  return std::unique_ptr<T[]>(new (std::nothrow) T[count]);
}

}  // namespace plovik
