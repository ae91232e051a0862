#pragma once
// The sketch looks' textures, drawn procedurally: light pencil hatching on white paper, dense dark
// cross-hatching, and a light parchment. Each restarts the project's seeded generator, so every build
// draws the same pixels.
#include <QImage>

namespace plovik::resources {

// Mostly white paper with light diagonal strokes (read as a blend factor on the mid tones).
QImage pencilDense(int width, int height);
// Grey paper under dense strokes in two directions (taken as the grey of the dark tones).
QImage pencilDenseCross(int width, int height);
// Warm, lightly mottled paper with fibres and darker edges (multiplied by the drawing's grey).
QImage lightParchment(int width, int height);

}  // namespace plovik::resources
