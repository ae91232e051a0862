#pragma once
// The settings of a frame effect, with a texture of its own.
namespace plovik {

struct ImageFrame {};

}  // namespace plovik
