/*
 * Saves and loads a SystemInfo through one table that gives each field's element name, member and
 * range. The output size and the label indices also exist as separate structs, whose tables take
 * names and ranges from the main one. On saving, values from those structs can stand in for the
 * composition's own, in the same place in the file. On loading, the settings function passes over
 * these fields, and the two other loaders return them as structs for the caller to use. The
 * loaders read from the active element, which must be set first.
 */
#include "model/xml/SystemInfoElement.h"

#include <algorithm>
#include <cstring>

#include "model/xml/FieldRanges.h"
#include "model/xml/FieldTable.h"
#include "model/composition/SystemInfo.h"

namespace plovik {

namespace {

using S = SystemInfo;
using Flag = FlagAsInt<S>;
// Row order is the order of the lines in the saved file, but reading goes by name and does not
// depend on it. The strings are the file format, so spellings such as bStarFilerTurnOn and
// iSliderlSilhouetteX must stay for existing files to load. A leading b does not tell how a member
// is stored: bCheckShowBaseline has a range like the integer rows, bShowOrgImage has none, and
// bComputeSkinColor goes through Flag.
constexpr Field<S> kSystemInfoFields[] = {
    {"bAdvancedHairDetectionON", Flag{&S::bAdvancedHairDetectionON}},
    {"bAVPShadowRemoval", Flag{&S::bAVPShadowRemoval}},
    {"iGreenProtectMode", &S::iGreenProtectMode, ranges::kGreenProtectMode},
    {"iSliderBackgroundGreen", &S::iSliderBackgroundGreen, ranges::kSlider},
    {"iSliderProtectionRadius", &S::iSliderProtectionRadius, ranges::kSlider},
    {"iSliderShirtProtection", &S::iSliderShirtProtection, ranges::kSlider},
    {"bRemoveInsideBaseGreen", &S::bRemoveInsideBaseGreen},
    {"bShowGreenProtection", &S::bShowGreenProtection},
    {"iGlobalSmoothingLambda", &S::iGlobalSmoothingLambda, ranges::kSlider},
    {"iGlobalSmoothingMode", &S::iGlobalSmoothingMode, ranges::kChoice},
    {"bStarFilerTurnOn", &S::bStarFilerTurnOn},
    {"bStarFilterShowSelected", &S::bStarFilterShowSelected},
    {"iStarFilterBrightLightThreshold", &S::iStarFilterBrightLightThreshold, ranges::kSlider},
    {"iStarFilterMaxArea", &S::iStarFilterMaxArea, ranges::kSlider},
    {"iStarFilterWidth", &S::iStarFilterWidth, ranges::kSlider},
    {"iStarFilterSize", &S::iStarFilterSize, ranges::kSlider},
    {"iStarFilterNumberOfPoints", &S::iStarFilterNumberOfPoints, ranges::kSlider},
    {"iStarFilterStartingAngle", &S::iStarFilterStartingAngle, ranges::kSlider},

    {"dOutputImageWidthInInches", &S::dOutputImageWidthInInches, ranges::kInches},
    {"dOutputImageHeightInInches", &S::dOutputImageHeightInInches, ranges::kInches},
    {"sImageSizeName", &S::sImageSizeName},
    {"iSelecteImageSize", &S::iSelecteImageSize, ranges::kTableIndex},
    {"iOutputImageDPI", &S::iOutputImageDPI, ranges::kDpi},
    {"iOutputPixelWidth", &S::iOutputPixelWidth, ranges::kPixels},
    {"iOutputPixelHeight", &S::iOutputPixelHeight, ranges::kPixels},
    {"dOrgImageScale", &S::dOrgImageScale, ranges::kCarried},
    {"dImageSliderScale", &S::dImageSliderScale, ranges::kCarried},
    {"iOutputImageLowResDPI", &S::iOutputImageLowResDPI, ranges::kDpi},
    {"iOutputPixelLowResWidth", &S::iOutputPixelLowResWidth, ranges::kPixels},
    {"iOutputPixelLowResHeight", &S::iOutputPixelLowResHeight, ranges::kPixels},

    {"iMacroHairColor", &S::iMacroHairColor, ranges::kHairColor},
    {"iMacroTransparency", &S::iMacroTransparency, ranges::kMacroChoice},
    {"iMacroShadows", &S::iMacroShadows, ranges::kMacroChoice},
    {"bMacroRemoveBackgroundGreen", &S::bMacroRemoveBackgroundGreen},
    {"bMacroRemoveGreenTint", &S::bMacroRemoveGreenTint},
    {"bMacroRestoreGreen", &S::bMacroRestoreGreen},
    {"bMacroRestoreMoreGreen", &S::bMacroRestoreMoreGreen},
    {"iSelectedImageObject", &S::iSelectedImageObject, ranges::kLabelIndex},
    {"iSelectedFontObject", &S::iSelectedFontObject, ranges::kLabelIndex},
    {"dSliderBlur", &S::dSliderBlur, ranges::kSlider},
    {"dSliderForegroundBlur", &S::dSliderForegroundBlur, ranges::kSlider},
    {"iSliderForegroundThreshold", &S::iSliderForegroundThreshold, ranges::kSlider},
    {"iSliderNoise", &S::iSliderNoise, ranges::kCarried},
    {"iSliderClipTop", &S::iSliderClipTop, ranges::kPercent},
    {"iSliderClipBottom", &S::iSliderClipBottom, ranges::kPercent},
    {"iSliderClipRight", &S::iSliderClipRight, ranges::kPercent},
    {"iSliderClipLeft", &S::iSliderClipLeft, ranges::kPercent},

    {"iBackgroundOutputMode", &S::iBackgroundOutputMode, ranges::kChoice},
    {"iForegroundOutputMode", &S::iForegroundOutputMode, ranges::kChoice},

    {"iHaveShadow", &S::iHaveShadow, ranges::kChoice},
    {"iSliderShadowRightLeft", &S::iSliderShadowRightLeft, ranges::kShadow},
    {"iSliderShadowUpDown", &S::iSliderShadowUpDown, ranges::kShadow},
    {"iSliderShadowBase", &S::iSliderShadowBase, ranges::kShadow},
    {"iSliderFloorBaseAngle", &S::iSliderFloorBaseAngle, ranges::kShadow},
    {"iSliderShadowBlack", &S::iSliderShadowBlack, ranges::kShadow},
    {"iSliderFloorSkew", &S::iSliderFloorSkew, ranges::kShadow},
    {"iSliderShadowScale", &S::iSliderShadowScale, ranges::kShadow},
    {"iSliderShadowTransparency", &S::iSliderShadowTransparency, ranges::kShadow},
    {"iSliderShadowBlur", &S::iSliderShadowBlur, ranges::kShadow},
    {"iSliderVRoomRight", &S::iSliderVRoomRight, ranges::kShadow},
    {"iSliderVRoomLeft", &S::iSliderVRoomLeft, ranges::kShadow},
    {"iSliderVRoomTransparency", &S::iSliderVRoomTransparency, ranges::kShadow},
    {"bCheckShowBaseline", &S::bCheckShowBaseline, ranges::kIntFlag},
    {"iCheckShadowBehind", &S::iCheckShadowBehind, ranges::kIntFlag},
    {"iShadowMode", &S::iShadowMode, ranges::kCarried},

    {"bHaveFrameOverlay", &S::bHaveFrameOverlay},
    {"sFrameOverlay", &S::sFrameOverlay},
    {"bHaveForegroundOverlay", &S::bHaveForegroundOverlay},
    {"sForegroundOverlay", &S::sForegroundOverlay},
    {"bHaveBackgroundOverlay", &S::bHaveBackgroundOverlay},
    {"sBackgroundOverlay", &S::sBackgroundOverlay},

    {"iCartoonEffectType", &S::iCartoonEffectType, ranges::kChoice},
    {"iSliderCartoonEffectsWidth", &S::iSliderCartoonEffectsWidth, ranges::kSlider},
    {"iSliderCartoonEffectSmoothing", &S::iSliderCartoonEffectSmoothing, ranges::kSlider},
    {"bShowOrgImage", &S::bShowOrgImage},
    {"bShowBright", &S::bShowBright},
    {"bAdvancedBlending", &S::bAdvancedBlending},
    {"bOutputTransparency", &S::bOutputTransparency},
    {"bUseBlueLogic", &S::bUseBlueLogic},
    {"iBlendEdges", &S::iBlendEdges, ranges::kPercent},
    {"iEventSaveMode", &S::iEventSaveMode, ranges::kChoice},
    {"sEventEmail", &S::sEventEmail},
    {"iEventPrintCount", &S::iEventPrintCount, ranges::kPrintCount},
    {"iFontObjectCount", &S::iFontObjectCount, ranges::kLabelCount},

    {"iSmoothMode", &S::iSmoothMode, ranges::kChoice},
    {"iColorDelta", &S::iColorDelta, ranges::kSlider},
    {"iNumberOfSamples", &S::iNumberOfSamples, ranges::kSlider},
    {"iRedRequired", &S::iRedRequired, ranges::kSlider},
    {"iSmoothNoise", &S::iSmoothNoise, ranges::kSlider},
    {"iMakeup", &S::iMakeup, ranges::kSlider},
    {"bShowSkinSelection", &S::bShowSkinSelection, ranges::kIntFlag},
    {"bComputeSkinColor", Flag{&S::bComputeSkinColor}},

    {"iLightingMode", &S::iLightingMode, ranges::kChoice},
    {"iLightingSliderXLoc", &S::iLightingSliderXLoc, ranges::kSlider},
    {"iLightingSliderYLoc", &S::iLightingSliderYLoc, ranges::kSlider},
    {"iLightingSliderAngle", &S::iLightingSliderAngle, ranges::kSlider},
    {"iLightingSliderSize", &S::iLightingSliderSize, ranges::kSlider},
    {"iLightingSliderStartLight", &S::iLightingSliderStartLight, ranges::kSlider},
    {"iLightingSliderEndLight", &S::iLightingSliderEndLight, ranges::kSlider},
    {"iLightingApplyTo", &S::iLightingApplyTo, ranges::kChoice},

    {"bOutputSilhouette", &S::bOutputSilhouette},
    {"iSilhouetteRed", &S::iSilhouetteRed, ranges::kByte},
    {"iSilhouetteGreen", &S::iSilhouetteGreen, ranges::kByte},
    {"iSilhouetteBlue", &S::iSilhouetteBlue, ranges::kByte},
    {"sSilhouetteFileName", &S::sSilhouetteFileName},
    {"iSliderlSilhouetteX", &S::iSliderlSilhouetteX, ranges::kSlider},
    {"iSliderlSilhouetteY", &S::iSliderlSilhouetteY, ranges::kSlider},

    {"bHaveReflection", &S::bHaveReflection},
    {"iSliderReflectionScale", &S::iSliderReflectionScale, ranges::kSlider},
    {"iSliderReflectionSkew", &S::iSliderReflectionSkew, ranges::kSlider},
    {"iSliderReflectionSkewBase", &S::iSliderReflectionSkewBase, ranges::kSlider},
    {"iSliderReflectionRippleHeight", &S::iSliderReflectionRippleHeight, ranges::kSlider},
    {"iSliderReflectionTransparency", &S::iSliderReflectionTransparency, ranges::kSlider},
};
// A numeric row added without a range is meant to stop the build here rather than show up when a
// file is read.
static_assert(everyNumberBounded(kSystemInfoFields));
// Pins the number of rows, so one lost or doubled in an edit stops the build. Adding a field on
// purpose means raising this number too.
static_assert(std::size(kSystemInfoFields) == 113);

// Tables over the adopted values, named from the composition's table.
template <class T, class M, class V>
constexpr Field<T> named(M S::*composition, V T::*loaded) {
  // Finds the composition's row by its member and builds a row for the other struct with the same
  // name and range. For iOutputImageDPI the result is that name, the member of LoadedOutputSize
  // and ranges::kDpi. M and V are deduced separately, so the two members need not have the same
  // type. A name or range changed in the main table therefore carries over by itself.
  const Field<S> field = fieldOf<S>(kSystemInfoFields, composition);
  return {field.name, loaded, field.range};
}

using O = LoadedOutputSize;
// dOrgImageScale and dImageSliderScale stand among these fields in the main table but have no row
// here, so they are saved from the SystemInfo itself and loaded with the other settings.
constexpr Field<O> kOutputSizeFields[] = {
    named(&S::dOutputImageWidthInInches, &O::dOutputImageWidthInInches),
    named(&S::dOutputImageHeightInInches, &O::dOutputImageHeightInInches),
    named(&S::sImageSizeName, &O::sImageSizeName),
    named(&S::iSelecteImageSize, &O::iSelecteImageSize),
    named(&S::iOutputImageDPI, &O::iOutputImageDPI),
    named(&S::iOutputPixelWidth, &O::iOutputPixelWidth),
    named(&S::iOutputPixelHeight, &O::iOutputPixelHeight),
    named(&S::iOutputImageLowResDPI, &O::iOutputImageLowResDPI),
    named(&S::iOutputPixelLowResWidth, &O::iOutputPixelLowResWidth),
    named(&S::iOutputPixelLowResHeight, &O::iOutputPixelLowResHeight),
};
static_assert(everyNumberBounded(kOutputSizeFields));

using L = LoadedLabelIndices;
// The members named here must be plain int, because loadLabelIndicesFromXML fetches each pointer
// as that type.
constexpr Field<L> kLabelIndexFields[] = {
    named(&S::iFontObjectCount, &L::iFontObjectCount),
    named(&S::iSelectedFontObject, &L::iSelectedFontObject),
    named(&S::iSelectedImageObject, &L::iSelectedImageObject),
};
static_assert(everyNumberBounded(kLabelIndexFields));

template <class T, std::size_t N>
bool names(const Field<T> (&fields)[N], const char* name) {
  // strcmp compares the text; == on two char pointers would compare addresses, which need not
  // match for equal names.
  return std::any_of(std::begin(fields), std::end(fields),
                     [&](const Field<T>& field) { return std::strcmp(field.name, name) == 0; });
}

}  // namespace

namespace {

// Writes the field of fields named name from object; false when none is named so.
template <class T, std::size_t N>
bool writeNamed(ProcessXML& xml, const T& object, const Field<T> (&fields)[N], const char* name) {
  for (const Field<T>& field : fields)
    if (std::strcmp(field.name, name) == 0) {
      // A span over a single row lets the table writer handle one field, so its value is written
      // just as in a whole-table save.
      writeFields<T>(xml, object, std::span(&field, 1));
      return true;
    }
  return false;
}

}  // namespace

void saveSystemInfoToXML(ProcessXML& xml, const SystemInfo& si, const LoadedOutputSize* size,
                         const LoadedLabelIndices* indices) {
  // The main table drives the loop whichever struct supplies a value, so the order of lines is the
  // same with or without size and indices. The caller opens the surrounding element before this
  // call and closes it after.
  for (const Field<S>& field : kSystemInfoFields) {
    // A null size or indices means that the composition's own values are written. When size is
    // given, iOutputImageDPI comes from it and the continue skips the write below. Without that
    // skip the SystemInfo's value would follow under the same name, and since the reader takes the
    // last of several, the value from size would be lost.
    if (size != nullptr && writeNamed(xml, *size, kOutputSizeFields, field.name)) continue;
    if (indices != nullptr && writeNamed(xml, *indices, kLabelIndexFields, field.name)) continue;
    writeFields<S>(xml, si, std::span(&field, 1));
  }
}

void loadSystemInfoSettingsFromXML(const ProcessXML& xml, SystemInfo& si) {
  for (const Field<S>& field : kSystemInfoFields) {
    // Ten size fields and three label fields are passed over, so 100 of the 113 rows are read and
    // si keeps its own output size and label indices. A row added to either smaller table drops
    // out of this load by itself, and the caller must then take that value from the returned
    // struct.
    if (names(kOutputSizeFields, field.name) || names(kLabelIndexFields, field.name)) continue;
    readFields<S>(xml, si, std::span(&field, 1));
  }
}

LoadedOutputSize loadOutputSizeFromXML(const ProcessXML& xml) {
  LoadedOutputSize size;
  // Reads all ten rows, so a missing element does not leave a member at its initial value but
  // gives it the value for a missing one. The caller cannot tell from the result whether a field
  // was absent or stored as 0 or empty.
  readFields<O>(xml, size, kOutputSizeFields);
  return size;
}

LoadedLabelIndices loadLabelIndicesFromXML(const ProcessXML& xml) {
  // Read field by field: the generic reader's string branch trips GCC's bounds warning on a struct of
  // ints.
  LoadedLabelIndices indices;
  // field.member is a variant of member pointers, and std::get throws when it holds another type
  // than the one asked for. A row for a member that is not an int would compile but fail here at
  // run time, so it needs its own handling in this loop.
  for (const Field<L>& field : kLabelIndexFields)
    indices.*std::get<int L::*>(field.member) = readIntField(xml, field);
  return indices;
}

}  // namespace plovik
