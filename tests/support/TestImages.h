#pragma once
// The project's one generator of synthetic photographs, for tests, benchmarks and the demo images:
// portraits shot in front of a green or blue backdrop, with their true subject mask, and background
// scenes. Everything is drawn from the seed alone, so the same call gives the same pixels every time.
//
// Images are opaque Format_RGBX8888 (bytes red, green, blue, 255); masks are Format_Grayscale8 with
// 255 for the subject, 0 for the backdrop and partial values on soft edges and hair strands.
#include <QImage>
#include <cstdint>

namespace plovik::testimages {

enum class Screen { Green, Blue };

struct Portrait {
  QImage image;
  QImage mask;
};

// A head-and-shoulders figure with soft edges, hair-like strands, backdrop spill near its edges and
// unevenly lit backdrop. Any size of at least 1 x 1.
Portrait portrait(int width, int height, std::uint32_t seed, Screen screen = Screen::Green);

// A background scene: sky and ground gradients with hills, buildings, trees and a sun.
QImage scene(int width, int height, std::uint32_t seed);

}  // namespace plovik::testimages
