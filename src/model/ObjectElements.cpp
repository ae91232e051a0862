/*
 * Turns labels, textures and frames into XML value lines and back, each type through one constant
 * table that writeFields and readFields both walk. The label and texture functions work on the
 * element the caller has opened or made active, while the frame functions open and find their
 * elements by name. A frame carries a texture, which goes through the same texture functions but
 * is stored beside the frame's element, not inside it.
 */
#include "model/ObjectElements.h"

#include "model/FieldTable.h"

namespace plovik {

namespace {

using F = FontObject;
// The names are the file's spelling, odd ones such as isItallic included; changing one would make
// existing files read that setting as zero or empty.
constexpr Field<F> kFontObjectFields[] = {
    {"sFontName", &F::sFontName},
    {"isImage", &F::isImage},
    {"iFontSize", &F::iFontSize},
    {"rectSizeX", &F::rectSizeX},
    {"rectSizeY", &F::rectSizeY},
    {"rectSizeWidth", &F::rectSizeWidth},
    {"rectSizeHeight", &F::rectSizeHeight},
    {"sLabelSize", &F::sLabelSize},
    {"sLabelJust", &F::sLabelJust},
    {"sLocation", &F::sLocation},
    {"bDropShadow", &F::bDropShadow},
    {"dFontFillRed", &F::dFontFillRed},
    {"dFontFillGreen", &F::dFontFillGreen},
    {"dFontFillBlue", &F::dFontFillBlue},
    {"dFontOutlineRed", &F::dFontOutlineRed},
    {"dFontOutlineGreen", &F::dFontOutlineGreen},
    {"dFontOutlineBlue", &F::dFontOutlineBlue},
    {"dFontDropshadowGlowRed", &F::dFontDropshadowGlowRed},
    {"dFontDropshadowGlowGreen", &F::dFontDropshadowGlowGreen},
    {"dFontDropshadowGlowBlue", &F::dFontDropshadowGlowBlue},
    {"isItallic", &F::isItallic},
    {"isBold", &F::isBold},
    {"sLevel", &F::sLevel},
    {"iFontDropShadowRadius", &F::iFontDropShadowRadius},
    {"iFontDropShadowVert", &F::iFontDropShadowVert},
    {"iFontDropShadowHorz", &F::iFontDropShadowHorz},
    {"iFontOutlineThickness", &F::iFontOutlineThickness},
    {"sText", &F::sText},
    {"iJustify", &F::iJustify},
    {"sFontColor", &F::sFontColor},
    {"lFontColor", &F::lFontColor},
    {"sFontOutlineColor", &F::sFontOutlineColor},
    {"lFontOutlineColor", &F::lFontOutlineColor},
    {"sFontShadowColor", &F::sFontShadowColor},
    {"lFontShadowColor", &F::lFontShadowColor},
    {"sFontGlowColor", &F::sFontGlowColor},
    {"lFontGlowColor", &F::lFontGlowColor},
    {"dHorzSizeScale", &F::dHorzSizeScale},
    {"dVertSizeScale", &F::dVertSizeScale},
    {"dTextBackgroundSize", &F::dTextBackgroundSize},
    {"dGlobalScaleX", &F::dGlobalScaleX},
    {"dGlobalScaleY", &F::dGlobalScaleY},
    {"xPos", &F::xPos},
    {"yPos", &F::yPos},
    {"dInchWidth", &F::dInchWidth},
    {"dInchHeight", &F::dInchHeight},
    {"dInchBitmapWidth", &F::dInchBitmapWidth},
    {"dInchBitmapHeight", &F::dInchBitmapHeight},
    {"dInchXPos", &F::dInchXPos},
    {"dInchYPos", &F::dInchYPos},
    {"dInchXOffset", &F::dInchXOffset},
    {"dInchYOffset", &F::dInchYOffset},
    {"iAngle", &F::iAngle},
    {"imageSizeWidth", &F::imageSizeWidth},
    {"imageSizeHeight", &F::imageSizeHeight},
    {"dTransparency", &F::dTransparency},
};

using T = ImageTexture;
// A missing line does not keep the struct's default: iTextureBrightness starts at 60 but reads as
// 0 when its line is absent.
constexpr Field<T> kTextureFields[] = {
    {"bHaveTexture", &T::bHaveTexture},
    {"sTextureFileName", &T::sTextureFileName},
    {"iTextureBrightness", &T::iTextureBrightness},
    {"iTextureContrast", &T::iTextureContrast},
    {"iTexturePercent", &T::iTexturePercent},
    {"iTextureOffsetPercent", &T::iTextureOffsetPercent},
    {"bWhite", &T::bWhite},
    {"bBackgroundOnly", &T::bBackgroundOnly},
    {"iTextureType", &T::iTextureType},
};

using R = ImageFrame;
// oTexture has no entry because a Field holds a single value; the frame functions store it
// separately.
constexpr Field<R> kFrameFields[] = {
    {"iFrameType", &R::iFrameType},
    {"iFrameColorRed", &R::iFrameColorRed},
    {"iFrameColorGreen", &R::iFrameColorGreen},
    {"iFrameColorBlue", &R::iFrameColorBlue},
    {"iFrameMode", &R::iFrameMode},
    {"iFrameBlur", &R::iFrameBlur},
    {"bFrameArch", &R::bFrameArch},
    {"iFrameFeather", &R::iFrameFeather},
    {"iFrameTransparency", &R::iFrameTransparency},
    {"sFrameImagePath", &R::sFrameImagePath},
};

}  // namespace

void saveFontObjectToXML(ProcessXML& xml, const FontObject& label) {
  writeFields<FontObject>(xml, label, kFontObjectFields);
}

// Overwrites every listed member, so a label read from an element without sFontName ends with an
// empty font name, not Arial.
void loadFontObjectFromXML(const ProcessXML& xml, FontObject& label) {
  readFields<FontObject>(xml, label, kFontObjectFields);
}

void saveTextureObjectToXML(ProcessXML& xml, const ImageTexture& texture) {
  writeFields<ImageTexture>(xml, texture, kTextureFields);
}

void loadTextureObjectFromXML(const ProcessXML& xml, ImageTexture& texture) {
  readFields<ImageTexture>(xml, texture, kTextureFields);
}

// Leaves two sibling elements: frameName "Abc" gives Abc and AbcTextureObject. ImageState must be
// the open element, since the load looks for both directly under it.
void saveFrameObjectToXML(ProcessXML& xml, const ImageFrame& frame, const std::string& frameName) {
  xml.OpenNode(frameName);
  writeFields<ImageFrame>(xml, frame, kFrameFields);
  xml.CloseNode(frameName);
  const std::string textureName = frameName + "TextureObject";
  xml.OpenNode(textureName);
  saveTextureObjectToXML(xml, frame.oTexture);
  xml.CloseNode(textureName);
}

// Moves the reader's active element, so a caller must activate its own element again before
// reading more from it.
void loadFrameObjectFromXML(ProcessXML& xml, ImageFrame& frame, const std::string& frameName) {
  // The two elements are looked up independently. One that is not found leaves its part of the
  // frame as it was, while one that is found sets all its listed members, with zeros or empty text
  // for missing lines.
  if (activateFirst(xml, ".//ImageState/" + frameName)) readFields<ImageFrame>(xml, frame, kFrameFields);
  if (activateFirst(xml, ".//ImageState/" + frameName + "TextureObject"))
    loadTextureObjectFromXML(xml, frame.oTexture);
}

}  // namespace plovik
