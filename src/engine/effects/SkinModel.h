#pragma once
// The face colour estimate and the skin tests built on it: a face colour and a hue-by-saturation table
// of skin samples (the skin matrix) taken from a picture of the subject, the test whether a colour lies
// near those samples, and the per-pixel skin weight of the skin smoothing and the hair model.
//
// Skin measures of a colour (R, G, B), in doubles: G' = G when R > G, else R - 1; the basic B' = B
// when B < G', else G' - 1; the guarded B' = G' - 1 only when B >= G' and G' > 15, else B. Skin
// saturation S = 100 - 100 B' / R; skin hue H = 100 (G' - B') / (R - B'), or 95 where R - B' <= 0.
//
// The model is one engine-wide record: only the rendering thread that holds the engine mutex reads or
// writes it (EngineMutex.h).
#include <array>
#include <cstdint>

#include "engine/effects/Blurs.h"
#include "model/composition/SystemInfo.h"

namespace plovik {

constexpr int kSkinMatrixSize = 100;

struct SkinModel {
  // The face colour on the 0-255 scale, its intensity (the red level), saturation and hue (0-100).
  double dFaceRed = 240, dFaceGreen = 180, dFaceBlue = 160;
  double dFaceInt = 210, dFaceSat = 33.33333333333333, dFaceHue = 63.75;
  // Counts of face samples, row = skin hue, column = skin saturation (index hue x 100 + saturation).
  std::array<double, kSkinMatrixSize * kSkinMatrixSize> dFaceColorMatrix{};
  // The largest cell within rows 7-42 and columns 20-89.
  double dFaceColorMatrixMaxColor = 0;
  // For each (hue, saturation) cell: whether a cell within 6 of it in both passes the matrix test. Kept
  // with the matrix it was made from.
  std::array<bool, kSkinMatrixSize * kSkinMatrixSize> nearSkin{};
};

// The record the engine's passes share.
SkinModel& engineSkinModel();

// The skin measures of a colour, with the guarded B' or the basic one.
struct SkinMeasures {
  double greenPrime, saturation, hue;
};
SkinMeasures skinMeasures(double red, double green, double blue, bool guarded);

// Resets the face values, then, when `estimate` is set, samples every fourth row and column of the
// pixels (layer buffer layout) and rebuilds the face values and the matrix from the flat, skin-like
// samples; writes " ******Smoothing Image Color Computation" to standard error first. Without the
// estimate the matrix keeps its contents.
void estimateSkinColor(SkinModel& model, bool estimate, const std::uint8_t* pixels, std::int64_t width,
                       std::int64_t height);
// The estimate on the engine's record, as the composition's bComputeSkinColor asks.
void ComputeSkinColor(SystemInfo& composition, const std::uint8_t* pixels, std::int64_t width,
                      std::int64_t height);

// False when B < 20, R < 80, R - G < -10, G - B < -10 or S > 90 (basic B'); otherwise true without
// the estimate, and with it true when a matrix cell within 6 of (trunc H, trunc S) in both directions,
// divided by the matrix maximum, exceeds 0.08. A maximum of 0 lets no cell pass.
bool isSkin(const SkinModel& model, bool estimate, double red, double green, double blue);
bool isSkin(const SystemInfo& composition, double red, double green, double blue);

// The tolerance terms of the skin weight: the smoothing derives them from its skin tolerance, the hair
// model uses fixed ones.
struct SkinTolerance {
  // A pixel nearer than this to the highlight point (and nearer it than to the face) is skin outright.
  double highlightLimit = 0;
  // Pixels as far as this from the face colour may still be skin (those nearer than 40 always may).
  double distanceLimit = 0;
  // A bright, pale pixel is no skin when 15 x its green-to-red percentage's difference from the
  // face's, at most 255, exceeds this.
  double brightLimit = 0;
  // Whether that difference is truncated to a whole number before its absolute value is taken.
  bool wholeRatioDifference = false;

  static SkinTolerance fromRedRequired(int redRequired);
};

// What the skin weight reads of the model, computed once before a pixel loop.
struct SkinWeightConstants {
  const SkinModel* model = nullptr;
  bool estimate = false;  // bComputeSkinColor, for the skin test
  SkinTolerance tolerance;
  double intensity = 0;  // dFaceInt
  double faceGreenPercent = 0;  // 100 x dFaceGreen / dFaceRed
  // The face and highlight points (value, value x S / 100 x cos h, value x S / 100 x sin h).
  std::array<double, 3> facePoint{}, highlightPoint{};
};
SkinWeightConstants skinWeightConstants(const SkinModel& model, bool estimate, const SkinTolerance& tolerance);

// The skin weight 0-255 of a colour: 255 near the highlight point, else 255 - its distance to the face
// point for colours that pass every skin test, else 0.
int skinWeight(const SkinWeightConstants& constants, int red, int green, int blue);

// The skin weight of every pixel of a picture (layer buffer layout, read as red, green, blue) into a
// plane of width x height, rows in parallel. Returns false when stop ended it early.
bool weighSkin(const SkinWeightConstants& constants, const std::uint8_t* pixels, int width, int height,
               std::int32_t* weights, const StopTest& stop = {});

// Blurs a plane of skin weights with three box blurs of radius 5 into `blurred`, as three whole
// boxBlur_Int calls leave it: `weights` is their scratch and ends holding two box blurs followed by the row pass
// of the third, the grey picture the skin maps show. Logs "w=%i h=%i r=%i". Returns false when stop
// ended it early.
bool blurSkinWeights(std::int32_t* weights, std::int32_t* blurred, int width, int height,
                     const StopTest& stop = {});

}  // namespace plovik
