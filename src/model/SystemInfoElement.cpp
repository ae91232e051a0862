/*
 * Ties a composition's settings to named values in a project file through one table of name and
 * member pairs, which saving, loading and the walk over plain fields share. Loading comes in three
 * parts: most settings go straight into the composition, while the output size and the label
 * indices are returned in structs of their own, leaving the composition untouched. The two smaller
 * tables take their names from the main one, and the direct load skips those names, so a value
 * takes one route or the other.
 */
#include "model/SystemInfoElement.h"

#include <algorithm>
#include <cstring>

#include "model/FieldTable.h"
#include "model/SystemInfo.h"

namespace plovik {

namespace {

using S = SystemInfo;
using Flag = FlagAsInt<S>;
// The strings are the keys the project file is written and read by, so they stay as spelled, odd
// ones such as iSelecteImageSize included: under a changed key, a value saved earlier would no
// longer be found. A new entry is saved and loaded without further code, unless its name also
// stands in one of the two smaller tables below.
constexpr Field<S> kSystemInfoFields[] = {
    {"bAdvancedHairDetectionON", Flag{&S::bAdvancedHairDetectionON}},
    {"bAVPShadowRemoval", Flag{&S::bAVPShadowRemoval}},
    {"iGreenProtectMode", &S::iGreenProtectMode},
    {"iSliderBackgroundGreen", &S::iSliderBackgroundGreen},
    {"iSliderProtectionRadius", &S::iSliderProtectionRadius},
    {"iSliderShirtProtection", &S::iSliderShirtProtection},
    {"bRemoveInsideBaseGreen", &S::bRemoveInsideBaseGreen},
    {"bShowGreenProtection", &S::bShowGreenProtection},
    {"iGlobalSmoothingLambda", &S::iGlobalSmoothingLambda},
    {"iGlobalSmoothingMode", &S::iGlobalSmoothingMode},
    {"bStarFilerTurnOn", &S::bStarFilerTurnOn},
    {"bStarFilterShowSelected", &S::bStarFilterShowSelected},
    {"iStarFilterBrightLightThreshold", &S::iStarFilterBrightLightThreshold},
    {"iStarFilterMaxArea", &S::iStarFilterMaxArea},
    {"iStarFilterWidth", &S::iStarFilterWidth},
    {"iStarFilterSize", &S::iStarFilterSize},
    {"iStarFilterNumberOfPoints", &S::iStarFilterNumberOfPoints},
    {"iStarFilterStartingAngle", &S::iStarFilterStartingAngle},

    {"dOutputImageWidthInInches", &S::dOutputImageWidthInInches},
    {"dOutputImageHeightInInches", &S::dOutputImageHeightInInches},
    {"sImageSizeName", &S::sImageSizeName},
    {"iSelecteImageSize", &S::iSelecteImageSize},
    {"iOutputImageDPI", &S::iOutputImageDPI},
    {"iOutputPixelWidth", &S::iOutputPixelWidth},
    {"iOutputPixelHeight", &S::iOutputPixelHeight},
    {"dOrgImageScale", &S::dOrgImageScale},
    {"dImageSliderScale", &S::dImageSliderScale},
    {"iOutputImageLowResDPI", &S::iOutputImageLowResDPI},
    {"iOutputPixelLowResWidth", &S::iOutputPixelLowResWidth},
    {"iOutputPixelLowResHeight", &S::iOutputPixelLowResHeight},

    {"iMacroHairColor", &S::iMacroHairColor},
    {"iMacroTransparency", &S::iMacroTransparency},
    {"iMacroShadows", &S::iMacroShadows},
    {"bMacroRemoveBackgroundGreen", &S::bMacroRemoveBackgroundGreen},
    {"bMacroRemoveGreenTint", &S::bMacroRemoveGreenTint},
    {"bMacroRestoreGreen", &S::bMacroRestoreGreen},
    {"bMacroRestoreMoreGreen", &S::bMacroRestoreMoreGreen},
    {"iSelectedImageObject", &S::iSelectedImageObject},
    {"iSelectedFontObject", &S::iSelectedFontObject},
    {"dSliderBlur", &S::dSliderBlur},
    {"dSliderForegroundBlur", &S::dSliderForegroundBlur},
    {"iSliderForegroundThreshold", &S::iSliderForegroundThreshold},
    {"iSliderNoise", &S::iSliderNoise},
    {"iSliderClipTop", &S::iSliderClipTop},
    {"iSliderClipBottom", &S::iSliderClipBottom},
    {"iSliderClipRight", &S::iSliderClipRight},
    {"iSliderClipLeft", &S::iSliderClipLeft},

    {"iBackgroundOutputMode", &S::iBackgroundOutputMode},
    {"iForegroundOutputMode", &S::iForegroundOutputMode},

    {"iHaveShadow", &S::iHaveShadow},
    {"iSliderShadowRightLeft", &S::iSliderShadowRightLeft},
    {"iSliderShadowUpDown", &S::iSliderShadowUpDown},
    {"iSliderShadowBase", &S::iSliderShadowBase},
    {"iSliderFloorBaseAngle", &S::iSliderFloorBaseAngle},
    {"iSliderShadowBlack", &S::iSliderShadowBlack},
    {"iSliderFloorSkew", &S::iSliderFloorSkew},
    {"iSliderShadowScale", &S::iSliderShadowScale},
    {"iSliderShadowTransparency", &S::iSliderShadowTransparency},
    {"iSliderShadowBlur", &S::iSliderShadowBlur},
    {"iSliderVRoomRight", &S::iSliderVRoomRight},
    {"iSliderVRoomLeft", &S::iSliderVRoomLeft},
    {"iSliderVRoomTransparency", &S::iSliderVRoomTransparency},
    {"bCheckShowBaseline", &S::bCheckShowBaseline},
    {"iCheckShadowBehind", &S::iCheckShadowBehind},
    {"iShadowMode", &S::iShadowMode},

    {"bHaveFrameOverlay", &S::bHaveFrameOverlay},
    {"sFrameOverlay", &S::sFrameOverlay},
    {"bHaveForegroundOverlay", &S::bHaveForegroundOverlay},
    {"sForegroundOverlay", &S::sForegroundOverlay},
    {"bHaveBackgroundOverlay", &S::bHaveBackgroundOverlay},
    {"sBackgroundOverlay", &S::sBackgroundOverlay},

    {"iCartoonEffectType", &S::iCartoonEffectType},
    {"iSliderCartoonEffectsWidth", &S::iSliderCartoonEffectsWidth},
    {"iSliderCartoonEffectSmoothing", &S::iSliderCartoonEffectSmoothing},
    {"bShowOrgImage", &S::bShowOrgImage},
    {"bShowBright", &S::bShowBright},
    {"bAdvancedBlending", &S::bAdvancedBlending},
    {"bOutputTransparency", &S::bOutputTransparency},
    {"bUseBlueLogic", &S::bUseBlueLogic},
    {"iBlendEdges", &S::iBlendEdges},
    {"iEventSaveMode", &S::iEventSaveMode},
    {"sEventEmail", &S::sEventEmail},
    {"iEventPrintCount", &S::iEventPrintCount},
    {"iFontObjectCount", &S::iFontObjectCount},

    {"iSmoothMode", &S::iSmoothMode},
    {"iColorDelta", &S::iColorDelta},
    {"iNumberOfSamples", &S::iNumberOfSamples},
    {"iRedRequired", &S::iRedRequired},
    {"iSmoothNoise", &S::iSmoothNoise},
    {"iMakeup", &S::iMakeup},
    {"bShowSkinSelection", &S::bShowSkinSelection},
    {"bComputeSkinColor", Flag{&S::bComputeSkinColor}},

    {"iLightingMode", &S::iLightingMode},
    {"iLightingSliderXLoc", &S::iLightingSliderXLoc},
    {"iLightingSliderYLoc", &S::iLightingSliderYLoc},
    {"iLightingSliderAngle", &S::iLightingSliderAngle},
    {"iLightingSliderSize", &S::iLightingSliderSize},
    {"iLightingSliderStartLight", &S::iLightingSliderStartLight},
    {"iLightingSliderEndLight", &S::iLightingSliderEndLight},
    {"iLightingApplyTo", &S::iLightingApplyTo},

    {"bOutputSilhouette", &S::bOutputSilhouette},
    {"iSilhouetteRed", &S::iSilhouetteRed},
    {"iSilhouetteGreen", &S::iSilhouetteGreen},
    {"iSilhouetteBlue", &S::iSilhouetteBlue},
    {"sSilhouetteFileName", &S::sSilhouetteFileName},
    {"iSliderlSilhouetteX", &S::iSliderlSilhouetteX},
    {"iSliderlSilhouetteY", &S::iSliderlSilhouetteY},

    {"bHaveReflection", &S::bHaveReflection},
    {"iSliderReflectionScale", &S::iSliderReflectionScale},
    {"iSliderReflectionSkew", &S::iSliderReflectionSkew},
    {"iSliderReflectionSkewBase", &S::iSliderReflectionSkewBase},
    {"iSliderReflectionRippleHeight", &S::iSliderReflectionRippleHeight},
    {"iSliderReflectionTransparency", &S::iSliderReflectionTransparency},
};
// An entry added or dropped must change this number too, so a line lost by accident stops the
// build instead of silently leaving a setting out of project files.
static_assert(std::size(kSystemInfoFields) == 113);

// Tables over the adopted values, named from the composition's table.
template <class T, class M>
constexpr Field<T> named(M S::*composition, M T::*loaded) {
  // The key is looked up by member, so it is spelled once and cannot differ between saving and
  // loading: the pair for iOutputImageDPI yields the name "iOutputImageDPI" with the member of the
  // loaded struct. Both members share the type M, so a pair of different types does not compile.
  return {fieldOf<S>(kSystemInfoFields, composition).name, loaded};
}

using O = LoadedOutputSize;
// This table both says what loadOutputSizeFromXML reads and what the direct load leaves out.
// dOrgImageScale and dImageSliderScale stand among these fields in the main table but not here, so
// they are loaded straight into the composition.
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

using L = LoadedLabelIndices;
// Every member here has to be an int, because loadLabelIndicesFromXML takes each one out as an int
// member pointer.
constexpr Field<L> kLabelIndexFields[] = {
    named(&S::iFontObjectCount, &L::iFontObjectCount),
    named(&S::iSelectedFontObject, &L::iSelectedFontObject),
    named(&S::iSelectedImageObject, &L::iSelectedImageObject),
};

// Compares the text of the names, not their addresses, so the answer does not depend on two tables
// sharing the same string literals. It works for a table over any struct, as only the name is
// looked at.
template <class T, std::size_t N>
bool names(const Field<T> (&fields)[N], const char* name) {
  return std::any_of(std::begin(fields), std::end(fields),
                     [&](const Field<T>& field) { return std::strcmp(field.name, name) == 0; });
}

}  // namespace

// Writes the whole main table, including the output size and label indices that the direct load
// skips. The table holds strings, and no lock is taken in this function: by the rule in
// model/SettingsLock.h the settings lock is held while a project is written out.
void saveSystemInfoToXML(ProcessXML& xml, const SystemInfo& si) {
  writeFields<S>(xml, si, kSystemInfoFields);
}

// Fills only the fields that need no handover. A project load therefore also needs
// loadOutputSizeFromXML and loadLabelIndicesFromXML, or the size and the label indices stay as
// they were.
void loadSystemInfoSettingsFromXML(const ProcessXML& xml, SystemInfo& si) {
  for (const Field<S>& field : kSystemInfoFields) {
    // Assigning these here would change the size while a rendering thread may still be working
    // with buffers of the old one. For example, "iOutputPixelWidth" is found in the first table
    // and skipped, "iFontObjectCount" in the second, and "iSmoothMode" in neither, so it is read.
    if (names(kOutputSizeFields, field.name) || names(kLabelIndexFields, field.name)) continue;
    // The reader takes a range of fields, so a span of one lets the loop choose field by field.
    readFields<S>(xml, si, std::span(&field, 1));
  }
}

// Passes the whole main table on, so the plain size and label fields are covered as well. The
// addresses given to mark point into si and mean nothing once it is gone.
void forEachPlainSystemInfoField(SystemInfo& si, const std::function<void(void*, std::size_t)>& mark) {
  forEachPlainField<S>(si, kSystemInfoFields, mark);
}

// Works without a composition, so the size can be read in full before anything in use changes.
LoadedOutputSize loadOutputSizeFromXML(const ProcessXML& xml) {
  LoadedOutputSize size;
  readFields<O>(xml, size, kOutputSizeFields);
  return size;
}

LoadedLabelIndices loadLabelIndicesFromXML(const ProcessXML& xml) {
  // Read field by field: the generic reader's string branch trips GCC's bounds warning on a struct of
  // ints.
  LoadedLabelIndices indices;
  // std::get throws if the entry holds a member pointer of another type, so a label field that is
  // not an int needs its own way of reading.
  for (const Field<L>& field : kLabelIndexFields)
    indices.*std::get<int L::*>(field.member) = clampToInt(xml.IntValue(field.name));
  return indices;
}

}  // namespace plovik
