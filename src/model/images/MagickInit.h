#pragma once
// ImageMagick must be set up once per process before its first use, from whichever thread comes first.

namespace plovik {

void ensureMagickInitialized();

}  // namespace plovik
