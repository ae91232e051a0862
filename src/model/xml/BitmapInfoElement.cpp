/*
 * Translates one image layer between memory and XML, either whole or as the smaller set of colour
 * values that a preset carries. Constant tables pair element names with members and ranges, and
 * the generic field reader and writer walk them, so the four public functions mostly choose which
 * tables to apply. The preset tables are built from the layer table, which keeps names and ranges
 * the same in both forms. The selective colour array has no row in these tables; two helpers
 * handle it with names computed from a prefix and a sector number. Values are clamped when read,
 * not when written.
 */
#include "model/xml/BitmapInfoElement.h"

#include <string>

#include "model/xml/FieldRanges.h"
#include "model/xml/FieldTable.h"

namespace plovik {

namespace {

using B = BitmapInfo;
// Row order is the order of the written elements, and the strings are the file format: after a
// rename, older files would read as if that element were missing. The range also decides what a
// missing number becomes, namely the allowed value nearest 0. Without its element fScale loads as
// 0.01 and sliderAdjustBaseGreen as 50, while an iContrast of 140 loads as 100.
constexpr Field<B> kBitmapInfoFields[] = {
    {"sSourceImageFullPath", &B::sSourceImageFullPath},
    {"dOrgScale", &B::dOrgScale, ranges::kCarried},
    {"dOrgXOrg", &B::dOrgXOrg, ranges::kCarried},
    {"dOrgYOrg", &B::dOrgYOrg, ranges::kCarried},
    {"dImageScale", &B::dImageScale, ranges::kCarried},
    {"dImageXOrg", &B::dImageXOrg, ranges::kCarried},
    {"dImageYOrg", &B::dImageYOrg, ranges::kCarried},
    {"iOrgXoff", &B::iOrgXoff, ranges::kPageOffset},
    {"iOrgYoff", &B::iOrgYoff, ranges::kPageOffset},
    {"iOrgHeight", &B::iOrgHeight, ranges::kPixels},
    {"iOrgWidth", &B::iOrgWidth, ranges::kPixels},
    {"fOrgScale", &B::fOrgScale, ranges::kScale},
    {"fScale", &B::fScale, ranges::kZoom},
    {"iOrgScaleSlider", &B::iOrgScaleSlider, ranges::kCarried},
    {"iScaleViewScale", &B::iScaleViewScale, ranges::kCarried},
    {"iContrast", &B::iContrast, ranges::kPercent},
    {"iBrightness", &B::iBrightness, ranges::kBrightness},
    {"iBrightnessSat", &B::iBrightnessSat, ranges::kBrightness},
    {"iEnhanseShadows", &B::iEnhanseShadows, ranges::kPercent},
    {"iReduceHighlights", &B::iReduceHighlights, ranges::kPercent},
    {"iBrightnessSharpen", &B::iBrightnessSharpen, ranges::kPercent},
    {"bLimitBloom", &B::bLimitBloom},
    {"bDynamicColors", &B::bDynamicColors},
    {"iExpScaleSlider", &B::iExpScaleSlider, ranges::kCarried},
    {"bHaveColorChange", &B::bHaveColorChange},
    {"iRedDelta", &B::iRedDelta, ranges::kColorDelta},
    {"iGreenDelta", &B::iGreenDelta, ranges::kColorDelta},
    {"iBlueDelta", &B::iBlueDelta, ranges::kColorDelta},
    {"iHueSlider", &B::iHueSlider, ranges::kHueShift},
    {"iVibrance", &B::iVibrance, ranges::kPercent},
    {"iSaturationDelta", &B::iSaturationDelta, ranges::kCarried},
    {"iIntensityDelta", &B::iIntensityDelta, ranges::kCarried},
    {"iHueDelta", &B::iHueDelta, ranges::kCarried},
    {"bBlackAndWhite", &B::bBlackAndWhite},
    {"bPreserveLuminosity", &B::bPreserveLuminosity},
    {"iColorScaleSlider", &B::iColorScaleSlider, ranges::kCarried},
    {"iComboXoff", &B::iComboXoff, ranges::kCarried},
    {"iComboYoff", &B::iComboYoff, ranges::kCarried},
    {"iComboZoom", &B::iComboZoom, ranges::kCarried},
    {"fComboScale", &B::fComboScale, ranges::kCarried},
    {"iComboScaleSlider", &B::iComboScaleSlider, ranges::kCarried},
    {"sliderAdjustBaseGreen", &B::sliderAdjustBaseGreen, ranges::kBackdropLevel},
    {"sliderRemoveGreenAreas", &B::sliderRemoveGreenAreas, ranges::kKeyingWide},
    {"sliderRestoredDarkAreas", &B::sliderRestoredDarkAreas, ranges::kPercent},
    {"sliderWhiteAdjust", &B::sliderWhiteAdjust, ranges::kPercent},
    {"sliderGreenTintAreas", &B::sliderGreenTintAreas, ranges::kGreenTint},
    {"sliderTransparentcyAdjustment", &B::sliderTransparentcyAdjustment, ranges::kKeyingWide},
    {"sliderWhiteBalance", &B::sliderWhiteBalance, ranges::kKeyingWide},
    {"sliderSolidColor", &B::sliderSolidColor, ranges::kSlider},
    {"sliderAlphaAdd", &B::sliderAlphaAdd, ranges::kSlider},
    {"sliderAlphaRemove", &B::sliderAlphaRemove, ranges::kSlider},
    {"bFlipHorz", &B::bFlipHorz},
    {"bFlipVert", &B::bFlipVert},
    {"fTilt", &B::fTilt, ranges::kTilt},
    {"fRotate", &B::fRotate, ranges::kDegrees},
    {"iOverlayColorRed", &B::iOverlayColorRed, ranges::kByte},
    {"iOverlayColorGreen", &B::iOverlayColorGreen, ranges::kByte},
    {"iOverlayColorBlue", &B::iOverlayColorBlue, ranges::kByte},
    {"iOverlayColorPercent", &B::iOverlayColorPercent, ranges::kPercent},
    {"iKeepWhite", &B::iKeepWhite, ranges::kPercent},
};
// Stops the build when a numeric row is added without a range; flags and strings need none.
static_assert(everyNumberBounded(kBitmapInfoFields));

// Copies the whole layer row, range included, so a range changed there reaches the presets too.
template <class M>
constexpr Field<B> presetField(M B::*member) {
  // B is given explicitly because the template could not deduce its span parameter from a plain
  // array. A member absent from the layer table reaches the throw in fieldOf, which is a compile
  // error inside these constexpr tables.
  return fieldOf<B>(kBitmapInfoFields, member);
}

// The preset's values, in its own order, named as in the layer element.
constexpr Field<B> kColorPresetFields[] = {
    presetField(&B::iContrast),
    presetField(&B::iBrightness),
    presetField(&B::iBrightnessSat),
    presetField(&B::iEnhanseShadows),
    presetField(&B::iReduceHighlights),
    presetField(&B::iBrightnessSharpen),
    presetField(&B::iRedDelta),
    presetField(&B::iGreenDelta),
    presetField(&B::iBlueDelta),
    presetField(&B::iHueSlider),
    presetField(&B::iVibrance),
    presetField(&B::iOverlayColorRed),
    presetField(&B::iOverlayColorGreen),
    presetField(&B::iOverlayColorBlue),
    presetField(&B::iOverlayColorPercent),
    presetField(&B::iKeepWhite),
};
static_assert(everyNumberBounded(kColorPresetFields));

// Read from a preset although no preset holds them: a loaded preset clears them.
constexpr Field<B> kColorPresetClearedFields[] = {
    presetField(&B::iSaturationDelta),
    presetField(&B::iIntensityDelta),
    presetField(&B::iHueDelta),
    presetField(&B::bBlackAndWhite),
};
// All three numeric ranges here contain 0, which clearing depends on: a missing number would
// otherwise load as the nearest bound.
static_assert(everyNumberBounded(kColorPresetClearedFields));

// The four values of a sector, named by prefix and sector number, each with the range of its slider in
// the selective colour panel.
struct SelectivePart {
  const char* prefix;
  Range range;
};
// The row position is the value's offset within its sector, so the order must match the array:
// contrast of sector 3 is SELECTIVE_CONTRAST_3 at index 4 * 3 + 3 = 15. Hue has to stay first,
// because the check after a layer load sums the entries at 4 * sector. The loops below count to a
// literal 4, the number of rows here.
constexpr SelectivePart kSelectiveParts[] = {
    {"SELECTIVE_HUE_", ranges::kSelectiveHue},
    {"SELECTIVE_SATURATION_", ranges::kSelectiveSaturation},
    {"SELECTIVE_INTENSITY_", ranges::kSelectiveIntensity},
    {"SELECTIVE_CONTRAST_", ranges::kSelectiveContrast},
};

void saveSelectiveTable(ProcessXML& xml, const BitmapInfo& layer) {
  for (int sector = 0; sector < kSelectiveSectors; ++sector)
    for (int part = 0; part < 4; ++part)
      xml.SaveIntValue(kSelectiveParts[part].prefix + std::to_string(sector),
                       layer.iSelectiveHSI[4 * sector + part]);
}

// Clamps while the value is still 64 bits wide and narrows it afterwards, so a huge number ends at
// its bound instead of wrapping. A hue of 400 becomes 360 and one of -5 becomes 0. A missing
// element gives 0 in all four parts, which for saturation is the low end and not the neutral 50.
void loadSelectiveTable(const ProcessXML& xml, BitmapInfo& layer) {
  for (int sector = 0; sector < kSelectiveSectors; ++sector)
    for (int part = 0; part < 4; ++part)
      layer.iSelectiveHSI[4 * sector + part] = clampToInt(clampToRange(
          xml.IntValue(kSelectiveParts[part].prefix + std::to_string(sector)), kSelectiveParts[part].range));
}

}  // namespace

void saveBitmapInfoToXML(ProcessXML& xml, const BitmapInfo& layer) {
  writeFields<BitmapInfo>(xml, layer, kBitmapInfoFields);
  saveSelectiveTable(xml, layer);
}

void loadBitmapInfoFromXML(const ProcessXML& xml, BitmapInfo& layer) {
  readFields<BitmapInfo>(xml, layer, kBitmapInfoFields);
  loadSelectiveTable(xml, layer);
  // The hues are already clamped to 0 to 360, so negative ones cannot cancel positive ones: the
  // sum is 0 exactly when every hue is 0. Stored hues of -30 and 30 load as 0 and 30, and the
  // table is kept. The reset must follow both reads, since it replaces values they have just
  // stored.
  int hueSum = 0;
  for (int sector = 0; sector < kSelectiveSectors; ++sector) hueSum += layer.iSelectiveHSI[4 * sector];
  if (hueSum == 0) layer.ResetSelectiveColor();
}

void saveBitmapColorInfoToXML(ProcessXML& xml, const BitmapInfo& layer) {
  writeFields<BitmapInfo>(xml, layer, kColorPresetFields);
  saveSelectiveTable(xml, layer);
}

// Changes just the colour values of the layer: its image path, placement, zoom and keying sliders
// stay as they were, so a preset can be applied to a layer already in use.
void loadBitmapColorInfoFromXML(const ProcessXML& xml, BitmapInfo& layer) {
  readFields<BitmapInfo>(xml, layer, kColorPresetFields);
  readFields<BitmapInfo>(xml, layer, kColorPresetClearedFields);
  loadSelectiveTable(xml, layer);
}

}  // namespace plovik
