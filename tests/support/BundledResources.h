#pragma once
// A small bundled-resources folder laid out like the one the build writes: the source tree's standard
// lists, tiny icons and sketch textures, and demo images from the test-image generator.
#include <filesystem>

namespace plovik::test {

// Writes the folder at path and answers it. Edit.png is 5 x 3 with straight-alpha pixels
// (200, 100, 50, 128); the textures are 5 x 4 greyscale JPEGs whose row y is 50 x y + 20 grey.
std::filesystem::path writeBundledResources(const std::filesystem::path& path);

}  // namespace plovik::test
