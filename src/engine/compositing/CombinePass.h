#pragma once
// What one compositing pass computes before its pixel loop (Combine.cpp) and its row function reads
// (CombineRows.cpp), which runs the compositor's rules on as many pixels at once as the processor's
// vectors hold, chosen when the program runs.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/CombineHooks.h"
#include "engine/keying/HairKeying.h"
#include "engine/keying/Keying.h"
#include "engine/compositing/LayerAdjustments.h"

namespace plovik {

constexpr int kBackdropGrid = 20;  // cells along each side of the backdrop grid

struct CombinePass {
  const PixelBuffer* foreground = nullptr;
  PixelBuffer* background = nullptr;
  PixelBuffer* combined = nullptr;
  int w = 0, h = 0;
  int clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;
  double whiteBalance = 0;   // sliderWhiteBalance - 100
  double backdropScale = 1;  // sliderAdjustBaseGreen / 100
  bool adaptive = false;     // key against the local grid
  WorkingColor globalBackdrop;  // every pixel's backdrop when not adaptive
  const std::array<double, kBackdropGridCells>* grid[3] = {};
  std::vector<std::int64_t> gridColumn;  // per output column: the left of its two cells
  std::vector<double> gridColumnWeight;
  bool blueLogic = false;
  bool showOriginal = false;
  bool transparent = false;
  KeyingConstants keying;
  HairConstants hair;
  const ProtectionMap* protection = nullptr;
  int protectionMode = 0;
  bool removeInsideBackdrop = false;
  bool showProtection = false;
  WorkingColor protectionBanner;  // rows 0 to 99 of the protection display
  const std::vector<int>* light = nullptr;
  int lightApplyTo = 0;
  int lightMode = 0;
  LayerAdjustment backgroundAdjustment, foregroundAdjustment;
  bool backgroundUnchanged = false;  // the background adjustment leaves the bytes as they are
  ForegroundLooks looks;
  int backgroundMode = 0;
};

// The backdrop grid interpolated between its two nearest rows of cells for output row y: 20 colours,
// between which each pixel of the row interpolates its local backdrop.
std::array<WorkingColor, kBackdropGrid> backdropGridRow(const CombinePass& pass, int y);

// Composites row y of the pass on the processor's best vector target.
void combineRow(const CombinePass& pass, int y);

// The name of the vector target combineRow runs on ("AVX3", "AVX2", "SSE4", ...).
const char* combineTarget();

}  // namespace plovik
