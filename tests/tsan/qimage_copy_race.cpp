// One thread fills a pixel buffer while the main thread has Qt copy it, with nothing ordering the two.
// Run in the race detector's build with its suppressions, this must be reported: a library reading or
// writing our buffers is checked like our own code.
#include <atomic>
#include <cstring>
#include <thread>
#include <utility>

#include "model/PixelBuffer.h"

int main() {
  const plovik::PixelBufferPtr buffer = plovik::PixelBuffer::create(64, 64);
  if (!buffer) return 1;
  // A relaxed flag only makes the copy come after the fill in time; it orders nothing.
  std::atomic<bool> filled{false};
  std::thread painter([&] {
    std::memset(buffer->data(), 0x80, buffer->byteCount());
    filled.store(true, std::memory_order_relaxed);
  });
  while (!filled.load(std::memory_order_relaxed)) std::this_thread::yield();
  const QImage copy = std::as_const(*buffer).image().copy();
  painter.join();
  return copy.isNull() ? 1 : 0;
}
