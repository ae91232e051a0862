#pragma once
// One text or image label: font, colours, outline, shadow, justification, rectangle, position in
// inches, scale, transparency and the level it is drawn at. The member names are the element names of
// the label element. The rectangle and an image label's picture size are kept as their element values.
#include <cstdint>
#include <string>

namespace plovik {

// A composition holds three fixed labels and up to 200 free ones.
constexpr int kFixedLabels = 3;
constexpr int kMaxFontObjects = 200;

struct FontObject {
  std::string sFontName = "Arial";
  bool isImage = false;  // sText is an image file, drawn instead of text
  int iFontSize = 40;    // points
  double rectSizeX = 0, rectSizeY = 0, rectSizeWidth = 100, rectSizeHeight = 100;
  std::string sLabelSize = "Medium";
  std::string sLabelJust = "Left";
  std::string sLocation = "Top Center";  // a named place on the page, or "ABSOLUTE" for xPos, yPos
  bool bDropShadow = false;
  double dFontFillRed = 1, dFontFillGreen = 1, dFontFillBlue = 1;
  double dFontOutlineRed = 0, dFontOutlineGreen = 0, dFontOutlineBlue = 0;
  double dFontDropshadowGlowRed = 0, dFontDropshadowGlowGreen = 0, dFontDropshadowGlowBlue = 0;
  bool isItallic = false, isBold = false;
  // "Background", "Background Layer", "Foreground", "Foreground Layer" or "Frame Layer".
  std::string sLevel = "Frame Layer";
  int iFontDropShadowRadius = 0, iFontDropShadowVert = 0, iFontDropShadowHorz = 0;
  int iFontOutlineThickness = 0;
  // May hold "<<filename>>", "<<filenumber>>", "<<date>>" and "<<time>>"; an image label's file path.
  std::string sText;
  int iJustify = 0;
  std::string sFontColor = "White";
  std::int64_t lFontColor = 0;
  std::string sFontOutlineColor;
  std::int64_t lFontOutlineColor = 0;
  std::string sFontShadowColor;
  std::int64_t lFontShadowColor = 0;
  std::string sFontGlowColor;
  std::int64_t lFontGlowColor = 0;
  double dHorzSizeScale = 0, dVertSizeScale = 0, dTextBackgroundSize = 0;
  double dGlobalScaleX = 1.0, dGlobalScaleY = 1.0;
  double xPos = 0, yPos = 0;  // inches, used when sLocation is "ABSOLUTE"
  double dInchWidth = 0, dInchHeight = 0, dInchBitmapWidth = 0, dInchBitmapHeight = 0;
  double dInchXPos = 0, dInchYPos = 0, dInchXOffset = 0, dInchYOffset = 0;
  int iAngle = 0;
  double imageSizeWidth = 0, imageSizeHeight = 0;  // an image label's picture
  double dTransparency = 1.0;                      // opacity of an image label: 0 invisible, 1 opaque

  bool operator==(const FontObject&) const = default;
};

}  // namespace plovik
