#pragma once
// The layer element of a project file and the colour-preset subset of it.
#include "model/composition/BitmapInfo.h"
#include "model/xml/ProcessXML.h"

namespace plovik {

// The layers' element names in project and preset files, by iBitmapType.
inline constexpr const char* kLayerElementNames[] = {"ForegroundBitmapInfo", "BackgroundBitmapInfo",
                                                     "CombinedBitmapInfo"};

// Values go into the element the caller opened and are read from the reader's active element; a
// missing value reads as "", 0, 0.0 or false. A loaded table whose 12 hues add up to 0 comes from a
// file written before the table existed: the table and iKeepWhite return to their defaults.
void saveBitmapInfoToXML(ProcessXML& xml, const BitmapInfo& layer);
void loadBitmapInfoFromXML(const ProcessXML& xml, BitmapInfo& layer);

// The colour preset: brightness, colour shifts, overlay, keep-white and the selective table. Loading
// also reads iSaturationDelta, iIntensityDelta, iHueDelta and bBlackAndWhite, which presets never
// hold (so they become 0 and false), and makes no hue check.
void saveBitmapColorInfoToXML(ProcessXML& xml, const BitmapInfo& layer);
void loadBitmapColorInfoFromXML(const ProcessXML& xml, BitmapInfo& layer);

}  // namespace plovik
