#pragma once
// The ranges of the persisted numbers, named by what they hold; the field tables give one to every
// number. A field whose control exists takes that control's range (the forms hold the same numbers);
// kSlider and kChoice stand for controls not built yet: wide enough for any setting such a control
// would make, narrow enough that no sum or product of loaded values overflows.
#include "model/xml/FieldTable.h"

namespace plovik::ranges {

inline constexpr Range kPercent{0, 100};
inline constexpr Range kByte{0, 255};
inline constexpr Range kUnit{0, 1};     // colour components of labels, opacity
inline constexpr Range kIntFlag{0, 1};  // a check box stored as an int
inline constexpr Range kSlider{-10000, 10000};
inline constexpr Range kChoice{0, 100};
inline constexpr Range kCarried{-1000000, 1000000};  // carried in the files only; nothing uses it
inline constexpr Range kPackedColor{0, 4294967295.0};
inline constexpr Range kInches{0, 1000};
inline constexpr Range kInchPosition{-1000, 1000};
inline constexpr Range kHundredthsOfInch{0, 100000};
inline constexpr Range kPoints{-100000, 100000};  // label rectangles in points
inline constexpr Range kDpi{0, 10000};
inline constexpr Range kPixels{0, 1000000};
inline constexpr Range kScale{0, 1000};
inline constexpr Range kDegrees{-360, 360};
// Placement on the page in thousandths of its size: ten pages either way, far beyond any drag, and
// small enough that a pixel position computed from it fits an int.
inline constexpr Range kPageOffset{-10000, 10000};
// The layer zoom: the scale slider reaches 5, a drag in the view further.
inline constexpr Range kZoom{0.01, 100};
inline constexpr Range kTilt{-90, 90};
inline constexpr Range kTableIndex{-1, 99};   // an entry of the size or template table, or none
inline constexpr Range kLabelIndex{-1, 199};  // a free label, or none
inline constexpr Range kLabelCount{0, 200};
inline constexpr Range kPrintCount{0, 100};
inline constexpr Range kFontSize{0, 10000};
inline constexpr Range kGreenProtectMode{0, 2};
inline constexpr Range kFrameType{0, 4};
inline constexpr Range kFrameMode{0, 4};
inline constexpr Range kOutputType{0, 3};   // 0 before the first choice, then 1 JPEG, 2 PNG, 3 TIFF
inline constexpr Range kOutputStyle{0, 3};  // 0 before the first choice, then the three naming styles

// Brightness and colour pages: the sliders' range less the offset the page shows them with.
inline constexpr Range kBrightness{-100, 100};
inline constexpr Range kColorDelta{-200, 200};
inline constexpr Range kHueShift{-180, 180};
// Keying page.
inline constexpr Range kBackdropLevel{50, 150};
inline constexpr Range kKeyingWide{0, 200};
inline constexpr Range kGreenTint{0, 190};
// Keying macro choices.
inline constexpr Range kHairColor{1, 6};
inline constexpr Range kMacroChoice{1, 3};
// Cast shadow sliders.
inline constexpr Range kShadow{0, 1000};
// Selective colour sectors: hue, saturation (50 neutral), intensity (100 neutral), contrast (50 neutral).
inline constexpr Range kSelectiveHue{0, 360};
inline constexpr Range kSelectiveSaturation{0, 100};
inline constexpr Range kSelectiveIntensity{0, 200};
inline constexpr Range kSelectiveContrast{0, 100};

}  // namespace plovik::ranges
