#include "model/images/JpegStream.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace plovik {

namespace {

constexpr std::uint8_t kMarker = 0xFF;
constexpr std::uint8_t kStartOfImage = 0xD8, kEndOfImage = 0xD9, kStartOfScan = 0xDA;

// Markers that stand alone, without a length: the restart markers and TEM.
bool standalone(std::uint8_t code) { return (code >= 0xD0 && code <= 0xD7) || code == 0x01; }

}  // namespace

bool jpegStreamComplete(const std::uint8_t* bytes, std::size_t size) {
  if (size < 2 || bytes[0] != kMarker || bytes[1] != kStartOfImage) return true;
  std::size_t at = 2;
  while (at < size) {
    // Bytes between segments are skipped as the decoder skips them; fill bytes precede a marker code.
    const void* found = std::memchr(bytes + at, kMarker, size - at);
    if (found == nullptr) return false;
    at = static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - bytes);
    while (at < size && bytes[at] == kMarker) ++at;
    if (at >= size) return false;
    const std::uint8_t code = bytes[at++];
    if (code == kEndOfImage) return true;
    if (code == 0 || code == kStartOfImage || standalone(code)) continue;
    if (size - at < 2) return false;
    const std::size_t length = std::size_t(bytes[at]) << 8 | bytes[at + 1];
    if (length < 2 || size - at < length) return false;
    at += length;
    if (code != kStartOfScan) continue;
    // Entropy-coded data runs to the next marker other than a stuffed zero or a restart marker.
    while (at < size) {
      const void* next = std::memchr(bytes + at, kMarker, size - at);
      if (next == nullptr) return false;
      at = static_cast<std::size_t>(static_cast<const std::uint8_t*>(next) - bytes);
      if (at + 1 >= size) return false;
      const std::uint8_t following = bytes[at + 1];
      if (following != 0 && following != kMarker && !standalone(following)) break;
      at += following == kMarker ? 1 : 2;
    }
  }
  return false;
}

bool jpegFileComplete(int fd, std::uint64_t size) {
  std::string bytes(static_cast<std::size_t>(size), '\0');
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::pread(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  return jpegStreamComplete(reinterpret_cast<const std::uint8_t*>(bytes.data()), got);
}

}  // namespace plovik
