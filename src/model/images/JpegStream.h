#pragma once
// Whether a JPEG file holds its whole picture. A JPEG cut short (a copy or transfer stopped early)
// still decodes: the decoder pads the missing rows and reports nothing, so the shortfall must be found
// in the stream itself.
#include <cstddef>
#include <cstdint>

namespace plovik {

// False when the bytes begin a JPEG stream that ends before its end-of-image marker. Segments are
// walked by their lengths, so markers inside metadata (an embedded thumbnail's) are not taken for the
// picture's. Bytes that are no JPEG, and anything after the end-of-image marker, count as complete.
bool jpegStreamComplete(const std::uint8_t* bytes, std::size_t size);

// The same for the open file fd, whose size was size when it was checked. The bytes are read, not
// mapped: a file another process cuts short meanwhile ends where it now ends (and is incomplete)
// rather than ending the application with a bus error.
bool jpegFileComplete(int fd, std::uint64_t size);

}  // namespace plovik
