#pragma once
// The global smoother of the sketch's detail contrast on a grey plane of one float a pixel: FGS with 3
// iterations, sigma 5 and attenuation 4 on a picture whose three channels are equal, solved once
// instead of three times. Two neighbours are tied by their squared colour distance, three times the
// squared grey difference, and each channel's system is the grey's own, so the plane ends as each
// channel of FGS on that picture would.
#include <cstdint>

#include "engine/effects/Blurs.h"

namespace plovik {

// Smooths the plane in place with smoothing weight lambda. Returns false when stop ended it early
// (asked as FGS asks it) or a line's scratch could not be had.
bool smoothGreyPlane(float* plane, int width, int height, double lambda, const StopTest& stop = {});

}  // namespace plovik
