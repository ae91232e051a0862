/*
 * Moves labels, textures and frames between their structs and XML by walking constant tables, in
 * which a row pairs an element name with a member pointer and, for numbers, a range. Saving and
 * loading go through the same table, so the two directions cannot disagree about a name. The label
 * and texture functions work on the element that is already open or active, while the frame
 * functions open or select their own elements and hand the texture part to the texture functions.
 */
#include "model/xml/ObjectElements.h"

#include "model/xml/FieldRanges.h"
#include "model/xml/FieldTable.h"

namespace plovik {

namespace {

using F = FontObject;
// The strings are the file format, odd spellings such as isItallic included. Changing one makes
// the value in files saved before read as missing, while renaming only the C++ member changes
// nothing in a file. Rows are independent of each other on reading, since values are looked up by
// name.
constexpr Field<F> kFontObjectFields[] = {
    {"sFontName", &F::sFontName},
    {"isImage", &F::isImage},
    {"iFontSize", &F::iFontSize, ranges::kFontSize},
    {"rectSizeX", &F::rectSizeX, ranges::kPoints},
    {"rectSizeY", &F::rectSizeY, ranges::kPoints},
    {"rectSizeWidth", &F::rectSizeWidth, ranges::kPoints},
    {"rectSizeHeight", &F::rectSizeHeight, ranges::kPoints},
    {"sLabelSize", &F::sLabelSize},
    {"sLabelJust", &F::sLabelJust},
    {"sLocation", &F::sLocation},
    {"bDropShadow", &F::bDropShadow},
    {"dFontFillRed", &F::dFontFillRed, ranges::kUnit},
    {"dFontFillGreen", &F::dFontFillGreen, ranges::kUnit},
    {"dFontFillBlue", &F::dFontFillBlue, ranges::kUnit},
    {"dFontOutlineRed", &F::dFontOutlineRed, ranges::kUnit},
    {"dFontOutlineGreen", &F::dFontOutlineGreen, ranges::kUnit},
    {"dFontOutlineBlue", &F::dFontOutlineBlue, ranges::kUnit},
    {"dFontDropshadowGlowRed", &F::dFontDropshadowGlowRed, ranges::kUnit},
    {"dFontDropshadowGlowGreen", &F::dFontDropshadowGlowGreen, ranges::kUnit},
    {"dFontDropshadowGlowBlue", &F::dFontDropshadowGlowBlue, ranges::kUnit},
    {"isItallic", &F::isItallic},
    {"isBold", &F::isBold},
    {"sLevel", &F::sLevel},
    {"iFontDropShadowRadius", &F::iFontDropShadowRadius, ranges::kSlider},
    {"iFontDropShadowVert", &F::iFontDropShadowVert, ranges::kSlider},
    {"iFontDropShadowHorz", &F::iFontDropShadowHorz, ranges::kSlider},
    {"iFontOutlineThickness", &F::iFontOutlineThickness, ranges::kSlider},
    {"sText", &F::sText},
    {"iJustify", &F::iJustify, ranges::kChoice},
    {"sFontColor", &F::sFontColor},
    {"lFontColor", &F::lFontColor, ranges::kPackedColor},
    {"sFontOutlineColor", &F::sFontOutlineColor},
    {"lFontOutlineColor", &F::lFontOutlineColor, ranges::kPackedColor},
    {"sFontShadowColor", &F::sFontShadowColor},
    {"lFontShadowColor", &F::lFontShadowColor, ranges::kPackedColor},
    {"sFontGlowColor", &F::sFontGlowColor},
    {"lFontGlowColor", &F::lFontGlowColor, ranges::kPackedColor},
    {"dHorzSizeScale", &F::dHorzSizeScale, ranges::kCarried},
    {"dVertSizeScale", &F::dVertSizeScale, ranges::kCarried},
    {"dTextBackgroundSize", &F::dTextBackgroundSize, ranges::kCarried},
    {"dGlobalScaleX", &F::dGlobalScaleX, ranges::kScale},
    {"dGlobalScaleY", &F::dGlobalScaleY, ranges::kScale},
    {"xPos", &F::xPos, ranges::kInchPosition},
    {"yPos", &F::yPos, ranges::kInchPosition},
    {"dInchWidth", &F::dInchWidth, ranges::kCarried},
    {"dInchHeight", &F::dInchHeight, ranges::kCarried},
    {"dInchBitmapWidth", &F::dInchBitmapWidth, ranges::kCarried},
    {"dInchBitmapHeight", &F::dInchBitmapHeight, ranges::kCarried},
    {"dInchXPos", &F::dInchXPos, ranges::kCarried},
    {"dInchYPos", &F::dInchYPos, ranges::kCarried},
    {"dInchXOffset", &F::dInchXOffset, ranges::kCarried},
    {"dInchYOffset", &F::dInchYOffset, ranges::kCarried},
    {"iAngle", &F::iAngle, ranges::kCarried},
    {"imageSizeWidth", &F::imageSizeWidth, ranges::kPoints},
    {"imageSizeHeight", &F::imageSizeHeight, ranges::kPoints},
    {"dTransparency", &F::dTransparency, ranges::kUnit},
};
// The build stops here when the check rejects the table, so a new numeric row needs its range as
// the third entry.
static_assert(everyNumberBounded(kFontObjectFields));

using T = ImageTexture;
constexpr Field<T> kTextureFields[] = {
    {"bHaveTexture", &T::bHaveTexture},
    {"sTextureFileName", &T::sTextureFileName},
    {"iTextureBrightness", &T::iTextureBrightness, ranges::kSlider},
    {"iTextureContrast", &T::iTextureContrast, ranges::kSlider},
    {"iTexturePercent", &T::iTexturePercent, ranges::kPercent},
    {"iTextureOffsetPercent", &T::iTextureOffsetPercent, ranges::kPercent},
    {"bWhite", &T::bWhite},
    {"bBackgroundOnly", &T::bBackgroundOnly},
    {"iTextureType", &T::iTextureType, ranges::kCarried},
};
static_assert(everyNumberBounded(kTextureFields));

using R = ImageFrame;
// The frame's oTexture has no row because it is written as an element of its own. A member without
// a row is neither saved nor loaded, so after a load it still holds what the caller's struct had.
constexpr Field<R> kFrameFields[] = {
    {"iFrameType", &R::iFrameType, ranges::kFrameType},
    {"iFrameColorRed", &R::iFrameColorRed, ranges::kByte},
    {"iFrameColorGreen", &R::iFrameColorGreen, ranges::kByte},
    {"iFrameColorBlue", &R::iFrameColorBlue, ranges::kByte},
    {"iFrameMode", &R::iFrameMode, ranges::kFrameMode},
    {"iFrameBlur", &R::iFrameBlur, ranges::kSlider},
    {"bFrameArch", &R::bFrameArch},
    {"iFrameFeather", &R::iFrameFeather, ranges::kSlider},
    {"iFrameTransparency", &R::iFrameTransparency, ranges::kPercent},
    {"sFrameImagePath", &R::sFrameImagePath},
};
static_assert(everyNumberBounded(kFrameFields));

}  // namespace

void saveFontObjectToXML(ProcessXML& xml, const FontObject& label) {
  writeFields<FontObject>(xml, label, kFontObjectFields);
}

// An element must be active before this call. With none, each lookup finds no child and the label
// is filled with the values for missing ones instead of being left alone.
void loadFontObjectFromXML(const ProcessXML& xml, FontObject& label) {
  readFields<FontObject>(xml, label, kFontObjectFields);
}

void saveTextureObjectToXML(ProcessXML& xml, const ImageTexture& texture) {
  writeFields<ImageTexture>(xml, texture, kTextureFields);
}

void loadTextureObjectFromXML(const ProcessXML& xml, ImageTexture& texture) {
  readFields<ImageTexture>(xml, texture, kTextureFields);
}

void saveFrameObjectToXML(ProcessXML& xml, const ImageFrame& frame, const std::string& frameName) {
  // The frame element is closed before the texture element opens, which makes them siblings:
  // frameName "Frame" gives Frame, then FrameTextureObject. The loader looks for both directly
  // under ImageState, so a nested texture would not be found, and the caller must have ImageState
  // open as the innermost element.
  xml.OpenNode(frameName);
  writeFields<ImageFrame>(xml, frame, kFrameFields);
  xml.CloseNode(frameName);
  const std::string textureName = frameName + "TextureObject";
  xml.OpenNode(textureName);
  saveTextureObjectToXML(xml, frame.oTexture);
  xml.CloseNode(textureName);
}

void loadFrameObjectFromXML(ProcessXML& xml, ImageFrame& frame, const std::string& frameName) {
  // The search starts at the document, not at the active element. Each successful lookup moves the
  // active element and nothing restores it, so a caller that reads more afterwards must select its
  // own element again.
  if (activateFirst(xml, ".//ImageState/" + frameName)) readFields<ImageFrame>(xml, frame, kFrameFields);
  // Without this test a missing texture element would leave the frame element active, and the
  // texture would be overwritten from there.
  if (activateFirst(xml, ".//ImageState/" + frameName + "TextureObject"))
    loadTextureObjectFromXML(xml, frame.oTexture);
}

}  // namespace plovik
