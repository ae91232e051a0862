/*
 * Checks how labels, frames and textures are stored as XML elements inside a project file. Each
 * test writes a file through writeProject or as raw text, then inspects its bytes or child names,
 * or loads it into a fresh object and compares. Labels and textures are written into an element
 * that the caller opens and read from the element the caller activates. Frames differ: they are
 * saved and loaded by name, and the functions handle the elements themselves.
 */
#include <gtest/gtest.h>

#include <vector>

#include "model/xml/ObjectElements.h"
#include "support/Files.h"
#include "support/TempHome.h"

namespace plovik {
namespace {

namespace fs = std::filesystem;

struct ObjectElementsTest : test::TempHomeTest {
  std::string path() const { return (temp_.root() / "project.plv").string(); }

  // Writes <ImageState> with whatever body() writes inside it.
  template <class Body>
  void writeProject(Body body) {
    // A failed ASSERT returns from this helper only; the calling test goes on and then works with
    // a missing or incomplete file.
    ProcessXML xml;
    ASSERT_TRUE(xml.StartXMLSave(path()));
    xml.OpenNode("ImageState");
    body(xml);
    xml.CloseNode("ImageState");
    ASSERT_TRUE(xml.EndXMLSave());
  }

  // Gives the names of the direct child elements in document order. If the path matches several
  // elements, their children follow one another in one list.
  std::vector<std::string> childNames(const std::string& xpath) {
    ProcessXML xml;
    EXPECT_TRUE(xml.OpenXMLFile(path()));
    std::vector<std::string> names;
    for (const auto& element : xml.FindNodesForPath(xpath))
      for (const auto& child : element.children())
        if (child.type() == pugi::node_element) names.push_back(child.name());
    return names;
  }
};

// Sets many members to distinct values, so that two swapped fields are likely to show up in the
// comparison. Others, such as sFontOutlineColor, keep their defaults; the test relies on that one
// being empty.
FontObject unusualLabel() {
  FontObject label;
  label.sFontName = "DejaVu Sans";
  label.isImage = true;
  label.iFontSize = 72;
  label.rectSizeX = 1.5;
  label.rectSizeY = -2;
  label.rectSizeWidth = 300;
  label.rectSizeHeight = 40.25;
  label.sLabelSize = "Large";
  label.sLabelJust = "Right";
  label.sLocation = "ABSOLUTE";
  label.bDropShadow = true;
  label.dFontFillRed = 0.5;
  label.dFontOutlineGreen = 0.25;
  label.dFontDropshadowGlowBlue = 0.75;
  label.isItallic = true;
  label.sLevel = "Foreground Layer";
  label.iFontDropShadowRadius = 3;
  label.iFontDropShadowHorz = -4;
  label.iFontOutlineThickness = 2;
  // The angle brackets and the line break cannot stand literally in a value, so this text also
  // exercises the escaping on the way out and back.
  label.sText = "Hello <<filename>>\nsecond line";
  label.iJustify = 2;
  label.sFontColor = "Red";
  label.lFontColor = 16711680;
  label.sFontGlowColor = "Blue";
  label.dGlobalScaleX = 0.5;
  label.xPos = 2.5;
  label.yPos = 3.125;
  label.dInchYOffset = 0.125;
  label.iAngle = 45;
  label.imageSizeWidth = 640;
  label.imageSizeHeight = 480;
  label.dTransparency = 0.5;
  return label;
}

TEST_F(ObjectElementsTest, LabelElementHoldsEveryValueInOrderAndReadsBack) {
  const FontObject original = unusualLabel();
  writeProject([&](ProcessXML& xml) {
    // saveFontObjectToXML writes only the values, so the enclosing element has to be opened and
    // closed here.
    xml.OpenNode("FontLabel0");
    saveFontObjectToXML(xml, original);
    xml.CloseNode("FontLabel0");
  });
  // The whole list is compared, so a missing, additional, renamed or moved element fails. A new
  // label field needs its name here, at the place where it is written.
  const std::vector<std::string> expected{"sFontName",
                                          "isImage",
                                          "iFontSize",
                                          "rectSizeX",
                                          "rectSizeY",
                                          "rectSizeWidth",
                                          "rectSizeHeight",
                                          "sLabelSize",
                                          "sLabelJust",
                                          "sLocation",
                                          "bDropShadow",
                                          "dFontFillRed",
                                          "dFontFillGreen",
                                          "dFontFillBlue",
                                          "dFontOutlineRed",
                                          "dFontOutlineGreen",
                                          "dFontOutlineBlue",
                                          "dFontDropshadowGlowRed",
                                          "dFontDropshadowGlowGreen",
                                          "dFontDropshadowGlowBlue",
                                          "isItallic",
                                          "isBold",
                                          "sLevel",
                                          "iFontDropShadowRadius",
                                          "iFontDropShadowVert",
                                          "iFontDropShadowHorz",
                                          "iFontOutlineThickness",
                                          "sText",
                                          "iJustify",
                                          "sFontColor",
                                          "lFontColor",
                                          "sFontOutlineColor",
                                          "lFontOutlineColor",
                                          "sFontShadowColor",
                                          "lFontShadowColor",
                                          "sFontGlowColor",
                                          "lFontGlowColor",
                                          "dHorzSizeScale",
                                          "dVertSizeScale",
                                          "dTextBackgroundSize",
                                          "dGlobalScaleX",
                                          "dGlobalScaleY",
                                          "xPos",
                                          "yPos",
                                          "dInchWidth",
                                          "dInchHeight",
                                          "dInchBitmapWidth",
                                          "dInchBitmapHeight",
                                          "dInchXPos",
                                          "dInchYPos",
                                          "dInchXOffset",
                                          "dInchYOffset",
                                          "iAngle",
                                          "imageSizeWidth",
                                          "imageSizeHeight",
                                          "dTransparency"};
  EXPECT_EQ(childNames(".//ImageState/FontLabel0"), expected);
  const std::string bytes = test::readFileBytes(path());
  // The eight spaces are two levels of four: ImageState, then FontLabel0. An empty string still
  // gets its element, as an opening and a closing tag on one line.
  EXPECT_NE(bytes.find("        <sFontOutlineColor></sFontOutlineColor>\n"), std::string::npos);
  EXPECT_NE(bytes.find("        <dTransparency>0.500000</dTransparency>\n"), std::string::npos);

  ProcessXML xml;
  ASSERT_TRUE(xml.OpenXMLFile(path()));
  // front() needs a non-empty list; the comparison of child names above has already looked up the
  // same path.
  xml.SetActiveElement(xml.FindNodesForPath(".//ImageState/FontLabel0").front());
  FontObject loaded;
  // A value that the file holds as empty must replace what was there. Without this stale text, a
  // loader that skipped empty strings would pass unnoticed.
  loaded.sFontOutlineColor = "stale";
  loadFontObjectFromXML(xml, loaded);
  EXPECT_EQ(loaded, original);
  EXPECT_EQ(loaded.sFontOutlineColor, "");
}

TEST_F(ObjectElementsTest, AnImageLabelWithoutTransparencyLoadsInvisible) {
  // Only isImage is present, so every other value the loader reads is absent from the file.
  test::writeFileBytes(path(), "<ImageState><FontObject><isImage>YES</isImage></FontObject></ImageState>");
  ProcessXML xml;
  ASSERT_TRUE(xml.OpenXMLFile(path()));
  xml.SetActiveElement(xml.FindNodesForPath(".//ImageState/FontObject").front());
  FontObject label;
  loadFontObjectFromXML(xml, label);
  EXPECT_TRUE(label.isImage);
  // An absent number reads as 0 and replaces the member, so the label ends up with transparency 0
  // and not with whatever a new FontObject starts with.
  EXPECT_EQ(label.dTransparency, 0.0);
  EXPECT_EQ(label.sFontName, "");
}

TEST_F(ObjectElementsTest, FramesWriteTheirTextureAsAFollowingSibling) {
  ImageFrame frame;
  frame.iFrameType = 3;
  frame.iFrameColorRed = 255;
  frame.bFrameArch = true;
  frame.sFrameImagePath = "/pics/frame_1.png";
  frame.oTexture.bHaveTexture = true;
  frame.oTexture.sTextureFileName = "canvas.jpg";
  // No OpenNode is needed around the call: the function writes the Frame element and, after
  // closing it, the texture element next to it.
  writeProject([&](ProcessXML& xml) { saveFrameObjectToXML(xml, frame, "Frame"); });
  // Members not set above appear with their defaults, so changing a default in ImageFrame or its
  // texture changes this text. In frame#0951.png the escape takes exactly three digits: #095 is
  // the underscore and the 1 after it belongs to the name.
  EXPECT_EQ(test::readFileBytes(path()),
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
            "<ImageState>\n"
            "    <Frame>\n"
            "        <iFrameType>3</iFrameType>\n"
            "        <iFrameColorRed>255</iFrameColorRed>\n"
            "        <iFrameColorGreen>0</iFrameColorGreen>\n"
            "        <iFrameColorBlue>0</iFrameColorBlue>\n"
            "        <iFrameMode>1</iFrameMode>\n"
            "        <iFrameBlur>20</iFrameBlur>\n"
            "        <bFrameArch>1</bFrameArch>\n"
            "        <iFrameFeather>25</iFrameFeather>\n"
            "        <iFrameTransparency>0</iFrameTransparency>\n"
            "        <sFrameImagePath>/pics/frame#0951.png</sFrameImagePath>\n"
            "    </Frame>\n"
            "    <FrameTextureObject>\n"
            "        <bHaveTexture>1</bHaveTexture>\n"
            "        <sTextureFileName>canvas.jpg</sTextureFileName>\n"
            "        <iTextureBrightness>60</iTextureBrightness>\n"
            "        <iTextureContrast>50</iTextureContrast>\n"
            "        <iTexturePercent>70</iTexturePercent>\n"
            "        <iTextureOffsetPercent>0</iTextureOffsetPercent>\n"
            "        <bWhite>0</bWhite>\n"
            "        <bBackgroundOnly>0</bBackgroundOnly>\n"
            "        <iTextureType>1</iTextureType>\n"
            "    </FrameTextureObject>\n"
            "</ImageState>\n");
}

// Both frames go into one file, with the one whose name merely begins with "Frame" placed first. A
// lookup by prefix, or one that took the first frame it met, would return type 4 instead of 1.
TEST_F(ObjectElementsTest, FrameLoadFindsItsOwnElementsAndKeepsTheThickness) {
  ImageFrame frame, overlay;
  frame.iFrameType = 1;
  frame.oTexture.iTexturePercent = 33;
  overlay.iFrameType = 4;
  overlay.oTexture.iTexturePercent = 99;
  writeProject([&](ProcessXML& xml) {
    saveFrameObjectToXML(xml, overlay, "FrameOverlay");
    saveFrameObjectToXML(xml, frame, "Frame");
  });

  ProcessXML xml;
  ASSERT_TRUE(xml.OpenXMLFile(path()));
  ImageFrame loaded;
  loaded.iFrameThickness = 55;
  // No element is activated beforehand; the loader finds the frame by its name in the opened
  // document.
  loadFrameObjectFromXML(xml, loaded, "Frame");
  EXPECT_EQ(loaded.iFrameType, 1);
  EXPECT_EQ(loaded.oTexture.iTexturePercent, 33);
  // The thickness has no element in the file, as the exact text in the previous test shows, so
  // loading must leave the 55 alone instead of clearing it to 0.
  EXPECT_EQ(loaded.iFrameThickness, 55);

  ImageFrame untouched;
  untouched.iFrameType = 2;
  // For a name that is not in the file the loader changes nothing. This differs from a present
  // element with missing children, whose values are replaced by empty or zero ones.
  loadFrameObjectFromXML(xml, untouched, "MissingFrame");
  // The expected object is a default frame with only the type changed, so the comparison also
  // covers the members that the test never touched.
  EXPECT_EQ(untouched, [] {
    ImageFrame expected;
    expected.iFrameType = 2;
    return expected;
  }());
}

TEST_F(ObjectElementsTest, TextureRoundTripsAndDefaultsDifferForFrames) {
  // A texture on its own starts with an offset of 10, but a frame gives its texture 0. Code that
  // resets a frame's texture by assigning ImageTexture{} would therefore bring in the wrong
  // default.
  EXPECT_EQ(ImageTexture{}.iTextureOffsetPercent, 10);
  EXPECT_EQ(ImageFrame{}.oTexture.iTextureOffsetPercent, 0);
  ImageTexture texture;
  texture.bWhite = true;
  texture.bBackgroundOnly = true;
  texture.iTextureType = 3;
  // The path is saved with its tilde as it stands; only reading expands it.
  texture.sTextureFileName = "~/tex/paper.png";
  writeProject([&](ProcessXML& xml) {
    xml.OpenNode("ReflectionTexture");
    saveTextureObjectToXML(xml, texture);
    xml.CloseNode("ReflectionTexture");
  });
  ProcessXML xml;
  ASSERT_TRUE(xml.OpenXMLFile(path()));
  xml.SetActiveElement(xml.FindNodesForPath(".//ImageState/ReflectionTexture").front());
  ImageTexture loaded;
  loadTextureObjectFromXML(xml, loaded);
  // The loaded path has the test's home folder in place of the tilde, so the expected object is
  // adjusted before comparing. This path is therefore not the same after a round trip, while the
  // other values are.
  texture.sTextureFileName = temp_.home().string() + "/tex/paper.png";
  EXPECT_EQ(loaded, texture);
}

}  // namespace
}  // namespace plovik
