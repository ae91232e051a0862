#pragma once
// The keying decision of one pixel: how much of the white-balanced foreground colour is subject (the
// amount a, 0 backdrop to 1 subject), and the subject's colour with the backdrop unmixed from it.
#include "engine/compositing/LayerAdjustments.h"

namespace plovik {

class SystemInfo;

// Pass-wide values of the keyer, taken from the combined layer's sliders and the composition.
struct KeyingConstants {
  double q = 1;               // 2 - baseGreen / 255: how far red and other may rise over the backdrop's
  double restoredDark = 0;    // sliderRestoredDarkAreas
  double greenTint = 0;       // sliderGreenTintAreas
  double transparency = 0;    // (sliderTransparentcyAdjustment - 100) / 100
  double removeGreen = 1;     // the hair amount's slope from sliderRemoveGreenAreas
  bool blueLogic = false;     // bUseBlueLogic
  bool showOriginal = false;  // bShowOrgImage: the foreground's own alpha is the amount
  bool showBright = false;    // bShowBright
  bool showSelected = false;  // the combined layer's bShowSelectedAreas
};

KeyingConstants keyingConstants(const SystemInfo& composition);

// Which test of the decision chain decided the pixel.
enum class Decision {
  DarkNeutral,
  BackdropByProjection,
  NearBackdrop,
  OutsideClip,
  Subject,
  Searched,
  Original
};

struct KeyInput {
  WorkingColor raw;         // the foreground's bytes (Rraw, Kraw, Oraw)
  WorkingColor foreground;  // white-balanced foreground (Rf, Kf, Of), each in [1, 255]
  WorkingColor backdrop;    // white-balanced local backdrop (Rb, Kb, Ob), each at least 1
  bool insideClip = true;
  double foregroundAlpha = 0;  // the foreground's alpha byte / 255, read only with showOriginal
};

struct KeyedPixel {
  double amount = 0;    // final amount in [0, 1]
  WorkingColor colour;  // the subject's colour
  Decision decision = Decision::Searched;
  bool nearBackdrop = false;
  // Measures of the white-balanced foreground that the hair step reuses.
  double chroma = 0;     // C: distance of red and other from the key
  double edge = 0;       // E: 0.2 x key + C
  double brightest = 0;  // Mf: the largest channel
};

// The decision chain and the post-keying steps (key lift, shaping, bright grey, unmixing, the
// show-selected mark). The one-lane form of its rule template in KeyingVectors-inl.h.
KeyedPixel keyPixel(const KeyingConstants& constants, const KeyInput& input);

// The search for the amount of a pixel that no earlier test decided: a coarse run from 1 down in
// steps of 0.1, then a fine run in steps of 0.01 from the last coarse amount that failed. Returns
// the amount where a test first held, at or below 0 when none did. redLeaning chooses the red
// search's tests (red at least other), else the other search's.
double searchAmount(const KeyingConstants& constants, const WorkingColor& foreground,
                    const WorkingColor& backdrop, bool redLeaning);

}  // namespace plovik
