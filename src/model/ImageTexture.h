#pragma once
// The settings of a texture effect.
namespace plovik {

struct ImageTexture {};

}  // namespace plovik
