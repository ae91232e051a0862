/*
 * Writes a layer's settings as XML value lines and reads them back, in two sizes: the whole layer,
 * and the colour part that makes up a preset. Both walk constant field tables through writeFields
 * and readFields, then handle the selective colour array in loops of its own, because a Field has
 * no array form. The caller opens the element before a save and makes it active before a load. The
 * preset tables take their entries from the layer table.
 */
#include "model/BitmapInfoElement.h"

#include <string>

#include "model/FieldTable.h"

namespace plovik {

namespace {

using B = BitmapInfo;
// The table order is the order of the lines in the file. Renaming an entry makes existing files
// read that setting as 0, false or empty text. State that is not listed, such as iBitmapType, the
// buffers, decodedSourcePath and the atomic change flags, keeps its value through a load.
constexpr Field<B> kBitmapInfoFields[] = {
    {"sSourceImageFullPath", &B::sSourceImageFullPath},
    {"dOrgScale", &B::dOrgScale},
    {"dOrgXOrg", &B::dOrgXOrg},
    {"dOrgYOrg", &B::dOrgYOrg},
    {"dImageScale", &B::dImageScale},
    {"dImageXOrg", &B::dImageXOrg},
    {"dImageYOrg", &B::dImageYOrg},
    {"iOrgXoff", &B::iOrgXoff},
    {"iOrgYoff", &B::iOrgYoff},
    {"iOrgHeight", &B::iOrgHeight},
    {"iOrgWidth", &B::iOrgWidth},
    {"fOrgScale", &B::fOrgScale},
    {"fScale", &B::fScale},
    {"iOrgScaleSlider", &B::iOrgScaleSlider},
    {"iScaleViewScale", &B::iScaleViewScale},
    {"iContrast", &B::iContrast},
    {"iBrightness", &B::iBrightness},
    {"iBrightnessSat", &B::iBrightnessSat},
    {"iEnhanseShadows", &B::iEnhanseShadows},
    {"iReduceHighlights", &B::iReduceHighlights},
    {"iBrightnessSharpen", &B::iBrightnessSharpen},
    {"bLimitBloom", &B::bLimitBloom},
    {"bDynamicColors", &B::bDynamicColors},
    {"iExpScaleSlider", &B::iExpScaleSlider},
    {"bHaveColorChange", &B::bHaveColorChange},
    {"iRedDelta", &B::iRedDelta},
    {"iGreenDelta", &B::iGreenDelta},
    {"iBlueDelta", &B::iBlueDelta},
    {"iHueSlider", &B::iHueSlider},
    {"iVibrance", &B::iVibrance},
    {"iSaturationDelta", &B::iSaturationDelta},
    {"iIntensityDelta", &B::iIntensityDelta},
    {"iHueDelta", &B::iHueDelta},
    {"bBlackAndWhite", &B::bBlackAndWhite},
    {"bPreserveLuminosity", &B::bPreserveLuminosity},
    {"iColorScaleSlider", &B::iColorScaleSlider},
    {"iComboXoff", &B::iComboXoff},
    {"iComboYoff", &B::iComboYoff},
    {"iComboZoom", &B::iComboZoom},
    {"fComboScale", &B::fComboScale},
    {"iComboScaleSlider", &B::iComboScaleSlider},
    {"sliderAdjustBaseGreen", &B::sliderAdjustBaseGreen},
    {"sliderRemoveGreenAreas", &B::sliderRemoveGreenAreas},
    {"sliderRestoredDarkAreas", &B::sliderRestoredDarkAreas},
    {"sliderWhiteAdjust", &B::sliderWhiteAdjust},
    {"sliderGreenTintAreas", &B::sliderGreenTintAreas},
    {"sliderTransparentcyAdjustment", &B::sliderTransparentcyAdjustment},
    {"sliderWhiteBalance", &B::sliderWhiteBalance},
    {"sliderSolidColor", &B::sliderSolidColor},
    {"sliderAlphaAdd", &B::sliderAlphaAdd},
    {"sliderAlphaRemove", &B::sliderAlphaRemove},
    {"bFlipHorz", &B::bFlipHorz},
    {"bFlipVert", &B::bFlipVert},
    {"fTilt", &B::fTilt},
    {"fRotate", &B::fRotate},
    {"iOverlayColorRed", &B::iOverlayColorRed},
    {"iOverlayColorGreen", &B::iOverlayColorGreen},
    {"iOverlayColorBlue", &B::iOverlayColorBlue},
    {"iOverlayColorPercent", &B::iOverlayColorPercent},
    {"iKeepWhite", &B::iKeepWhite},
};

// The entry is looked up by member, so a preset list repeats no element name. The lists use int
// and bool members; a double or string member needs an overload of its own.
constexpr Field<B> presetField(int B::*member) { return fieldOf<B>(kBitmapInfoFields, member); }
constexpr Field<B> presetField(bool B::*member) { return fieldOf<B>(kBitmapInfoFields, member); }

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

// Read from a preset although no preset holds them: a loaded preset clears them.
constexpr Field<B> kColorPresetClearedFields[] = {
    presetField(&B::iSaturationDelta),
    presetField(&B::iIntensityDelta),
    presetField(&B::iHueDelta),
    presetField(&B::bBlackAndWhite),
};

// The position here is the offset inside a sector's four entries, so the order must stay hue,
// saturation, intensity, contrast.
constexpr const char* kSelectiveNames[] = {"SELECTIVE_HUE_", "SELECTIVE_SATURATION_", "SELECTIVE_INTENSITY_",
                                           "SELECTIVE_CONTRAST_"};

// Goes sector by sector with the sector number as suffix: sector 3, part 1 is entry 4 * 3 + 1 =
// 13, written as SELECTIVE_SATURATION_3.
void saveSelectiveTable(ProcessXML& xml, const BitmapInfo& layer) {
  for (int sector = 0; sector < kSelectiveSectors; ++sector)
    for (int part = 0; part < 4; ++part)
      xml.SaveIntValue(kSelectiveNames[part] + std::to_string(sector),
                       layer.iSelectiveHSI[4 * sector + part]);
}

// Fills all 48 entries whatever the element holds; a missing value is stored as 0, which the layer
// load relies on to notice an absent table.
void loadSelectiveTable(const ProcessXML& xml, BitmapInfo& layer) {
  for (int sector = 0; sector < kSelectiveSectors; ++sector)
    for (int part = 0; part < 4; ++part)
      layer.iSelectiveHSI[4 * sector + part] =
          clampToInt(xml.IntValue(kSelectiveNames[part] + std::to_string(sector)));
}

}  // namespace

void saveBitmapInfoToXML(ProcessXML& xml, const BitmapInfo& layer) {
  writeFields<BitmapInfo>(xml, layer, kBitmapInfoFields);
  saveSelectiveTable(xml, layer);
}

void loadBitmapInfoFromXML(const ProcessXML& xml, BitmapInfo& layer) {
  readFields<BitmapInfo>(xml, layer, kBitmapInfoFields);
  loadSelectiveTable(xml, layer);
  // The default hues add up to 30 * (0 + 1 + ... + 11) = 1980, so a sum of 0 is taken as a file
  // without the table. The reset comes after the reads because it also sets iKeepWhite to 10,
  // replacing the value just loaded.
  int hueSum = 0;
  for (int sector = 0; sector < kSelectiveSectors; ++sector) hueSum += layer.iSelectiveHSI[4 * sector];
  if (hueSum == 0) layer.ResetSelectiveColor();
}

void forEachPlainBitmapInfoField(BitmapInfo& layer, const std::function<void(void*, std::size_t)>& mark) {
  forEachPlainField<BitmapInfo>(layer, kBitmapInfoFields, mark);
  // The array is not in the field table, so it is handed to mark separately, as one block of 48
  // ints.
  mark(layer.iSelectiveHSI.data(), sizeof(layer.iSelectiveHSI));
}

void saveBitmapColorInfoToXML(ProcessXML& xml, const BitmapInfo& layer) {
  writeFields<BitmapInfo>(xml, layer, kColorPresetFields);
  saveSelectiveTable(xml, layer);
}

// Unlike the layer load, this keeps a table of zeros as it is. Settings outside the two lists,
// such as placement and the keying sliders, stay untouched.
void loadBitmapColorInfoFromXML(const ProcessXML& xml, BitmapInfo& layer) {
  readFields<BitmapInfo>(xml, layer, kColorPresetFields);
  readFields<BitmapInfo>(xml, layer, kColorPresetClearedFields);
  loadSelectiveTable(xml, layer);
}

}  // namespace plovik
