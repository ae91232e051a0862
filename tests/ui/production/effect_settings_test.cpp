// The texture, frame, silhouette, reflection and lighting panels and the selective-colour and
// colour-overlay panels, through their real forms. After each action: the field, one request and no
// change flag (these effects are applied in every pass).
#include <QColorDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <mutex>

#include "ProFeaturesFixture.h"
#include "model/SettingsLock.h"
#include "support/LogCapture.h"
#include "ui/panels/ColorPanel.h"
#include "ui/view/MainViewController.h"
#include "ui/menus/WindowFileActionPanels.h"
#include "workflows/files/FileActionFakes.h"
#include "workflows/files/FileActions.h"

namespace plovik::test {
namespace {

// The floating panels these tests search and open. A panel missing here is neither searched for
// outlets nor tried through its opener button.
constexpr EffectPanel kSettingPanels[] = {
    EffectPanel::Silhouette, EffectPanel::Frame1,       EffectPanel::Frame2,
    EffectPanel::Reflections, EffectPanel::Texture,     EffectPanel::TextureFrame,
    EffectPanel::TextureFrameOverlay, EffectPanel::Lighting, EffectPanel::TextureReflection};

// Joins the controller under test to real file actions with faked dialogs, so a button click
// travels through the picker callback, the file action and the panel refresh. Most checks go
// through expectRequests, which ties each action to its number of requested passes.
class EffectSettingsTest : public ProFeaturesFixture {
 protected:
  void SetUp() override {
    // The base class goes first, because the lines below use its home folder, controller,
    // composition and pro.
    ProFeaturesFixture::SetUp();
    picture = (home.root() / "texture.png").string();
    // The 4:3 shape matters to the view test, which expects this picture scaled to 120 by 90.
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(QColor(90, 120, 150));
    ASSERT_TRUE(image.save(QString::fromStdString(picture)));
    mainWindow = std::make_unique<MainViewController>();
    panels = std::make_unique<WindowFileActionPanels>(*controller, *mainWindow, pro.get());
    actions = std::make_unique<FileActions>(*composition, dialogs, *panels);
    // The callback looks up actions when it is called, so it is usable only between this setup and
    // the reset in TearDown.
    pro->pickEffectImage = [this](EffectImage image) { actions->loadEffectImage(image); };
    // Building the objects may leave flags raised, so they are lowered last to give each test a
    // clean start.
    lowerFlags();
  }
  void TearDown() override {
    // Taken down in order of use: actions refers to panels, and panels refers to the controller,
    // mainWindow and pro. Both must be gone before the base class tears down its part, and
    // mainWindow goes last.
    actions.reset();
    panels.reset();
    ProFeaturesFixture::TearDown();
    mainWindow.reset();
  }
  // Widens the fixture's list of search roots to the panels under test, which are windows of their
  // own and not children of the control window.
  std::vector<QWidget*> roots() const override {
    std::vector<QWidget*> all{controller->window(), pro->selectiveColorPanel(), pro->selectiveColorSettingsPanel(),
                              pro->overlayColorPanel()};
    for (EffectPanel p : kSettingPanels) all.push_back(pro->effectPanel(p));
    return all;
  }

  // Plain pointers into the composition, which keeps ownership; they are valid only as long as its
  // layers are not replaced.
  std::array<BitmapInfo*, 3> layers() const {
    return {composition->pForegroundBitmapInfo.get(), composition->pBackgroundBitmapInfo.get(),
            composition->pCombinedBitmapInfo.get()};
  }
  // Lowers ten flags, three for each of the three layers and one for the composition.
  // anyFlagRaised reads the same ten, so a flag added to one belongs in the other.
  void lowerFlags() {
    for (BitmapInfo* layer : layers()) layer->bOrgFileChange = layer->bScaleChange = layer->bHiResScaleChange = false;
    composition->bChangeImageSize = false;
  }
  bool anyFlagRaised() const {
    bool raised = composition->bChangeImageSize;
    for (BitmapInfo* layer : layers())
      raised = raised || layer->bOrgFileChange || layer->bScaleChange || layer->bHiResScaleChange;
    return raised;
  }
  // Runs action and checks that it requested exactly `passes` passes and raised no flag.
  template <class Action>
  void expectRequests(int passes, Action action) {
    // Compares a difference, so requests made earlier in the test do not matter. Flags are
    // different: they are not lowered here, so one raised by an earlier step also fails this
    // check.
    const int before = requests();
    action();
    EXPECT_EQ(requests(), before + passes);
    EXPECT_FALSE(anyFlagRaised());
  }
  // A null pixmap is what an empty view holds, both before a load and after a clear.
  bool showsPicture(const char* view) const { return !label(view)->pixmap().isNull(); }
  // A radio control of the panel whose key names no cell.
  QRadioButton* strayCell(const char* key) {
    // The cell is connected to nothing, so tests pass it to a slot by hand. The panel is its
    // parent and would own it; tests delete it right after use so it does not linger among the
    // real cells.
    auto* cell = new QRadioButton(pro->effectPanel(EffectPanel::Lighting));
    // The slots tell cells apart by this property and not by object name.
    cell->setProperty("keyEquivalent", key);
    return cell;
  }
  // Picks colour in the shared colour panel, as the user would after the button brought it forward.
  static void pick(const QColor& colour) { colorPanel().setCurrentColor(colour); }

  std::string picture;
  FakeDialogs dialogs;
  std::unique_ptr<MainViewController> mainWindow;
  std::unique_ptr<WindowFileActionPanels> panels;
  std::unique_ptr<FileActions> actions;
};

TEST_F(EffectSettingsTest, EveryOutletIsFoundByName) {
  // The names are spelled exactly as in the forms, odd spellings included, because the lookup is
  // by exact text. Correcting one here alone would break the match.
  const char* const kOutlets[] = {
      // Textures.
      "imageTextureFile", "buttonTextureWhite", "buttonTextureBlack", "sliderTextureBrightness",
      "sliderTextureContrast", "sliderTexturePercentTexture", "sliderTexturePercentDistort", "imageTextureFileFrame",
      "buttonTextureWhiteFrame", "buttonTextureBlackFrame", "sliderTextureBrightnessFrame",
      "sliderTextureContrastFrame", "sliderTexturePercentTextureFrame", "imageTextureFileFrameOverlay",
      "buttonTextureWhiteFrameOverlay", "buttonTextureBlackFrameOverlay", "sliderTextureBrightnessFrameOverlay",
      "sliderTextureContrastFrameOverlay", "sliderTexturePercentTextureFrameOverlay", "imageTextureFileReflection",
      "buttonTextureWhiteReflection", "buttonTextureBlackReflection", "sliderTextureBrightnessReflection",
      "sliderTextureContrastReflection", "sliderTexturePercentTextureReflection",
      "sliderTexturePercentDistortReflection",
      // Frames.
      "sliderFrameAmountOfBlur", "sliderFrameFrameThickness", "sliderFrameAmountofFeathering",
      "sliderFrameTransparency", "checkButtonArchStyle", "colorWellFrame", "radioButtonFrameNone",
      "radioButtonFrameSquare", "radioButtonFrameOval", "radioButtonFrameHeart", "radioButtonFrameJagged",
      "radioButtonColorFrame", "radioButtonBlurFrame", "radioButtonBackgroundFrame", "radioButtonImageFrame",
      "sliderFrameAmountOfBlurOverlay", "sliderFrameFrameThicknessOverlay", "sliderFrameAmountofFeatheringOverlay",
      "sliderFrameTransparencyOverlay", "checkButtonArchStyleOverlay", "colorWellFrameOverlay",
      "radioButtonFrameNoneOverlay", "radioButtonFrameSquareOverlay", "radioButtonFrameOvalOverlay",
      "radioButtonFrameHeartOverlay", "radioButtonFrameJaggedOverlay", "radioButtonColorFrameOverlay",
      "radioButtonBlurFrameOverlay", "radioButtonBackgroundFrameOverlay", "radioButtonImageFrameOverlay",
      // Silhouette, reflection, lighting.
      "sliderSilhouetteX", "sliderSilhouetteY", "colorWellSilhouette", "imageSilhouetteFile",
      "buttonSilhouetteCheckbox", "sliderReflectionsScale", "sliderReflectionsSkew",
      "sliderReflectionsReflectionBase", "sliderReflectionsRippleHeight", "sliderReflectionsTransparency",
      "buttonReflectionCheckbox", "sliderLightingXLoc", "sliderLightingYLoc", "sliderLightingAngle",
      "sliderLightingSize", "sliderLightingStartLight", "sliderLightingEndLight", "buttonLightingModeNone",
      "buttonLightingModeSheet", "buttonLightingModeCircle", "buttonLightingModeCone", "buttonLightingModeGlow",
      "buttonLightingAppyForeground", "buttonLightingAppyBackground", "buttonLightingAppyBoth",
      // Selective colour and colour overlay.
      "MySelectiveColorPanel", "Hue0Text", "Hue30Text", "Hue60Text", "Hue90Text", "Hue120Text", "Hue150Text",
      "Hue180Text", "Hue210Text", "Hue240Text", "Hue270Text", "Hue300Text", "Hue330Text",
      "SliderSelectiveColorKeepWhite", "mySelectiveColorSettingsPanel", "SlideSelectiveSettingsHue",
      "SlideSelectiveSettingsSat", "SlideSelectiveSettingsInt", "SlideSelectiveSettingsContrast",
      "MyOverlayColorPanel", "OverlayColorWell", "SliderOvelayColorPercent"};
  for (const char* name : kOutlets) {
    bool found = false;
    // The root's own name is compared as well, since findChild searches only below a widget and
    // would miss a panel that is itself an outlet.
    for (QWidget* root : roots())
      found = found || root->objectName() == name || root->findChild<QWidget*>(name) != nullptr;
    EXPECT_TRUE(found) << name;
  }
  // Each floating panel opens from the control window's effects page.
  for (EffectPanel p : kSettingPanels) {
    QWidget* panel = pro->effectPanel(p);
    // Replaces the first nine characters of the panel's object name with the button prefix, so a
    // name ending in Frame1Panel after those nine leads to buttonOpenEffectsFrame1Panel. Renaming
    // a panel or its opener breaks this pairing.
    const std::string opener = "buttonOpenEffects" + panel->objectName().mid(9).toStdString();
    button(opener.c_str())->click();
    EXPECT_TRUE(panel->isVisible()) << opener;
    panel->hide();
  }
}

// ---- Textures ----

struct TextureCase {
  // The choice passed to the file actions, which decides which texture receives the picture.
  EffectImage image;
  // A function instead of a reference, because the table is static while each test has a
  // composition of its own.
  ImageTexture& (*object)(SystemInfo&);
  // Added to a common stem to form outlet names: sliderTextureContrast with Frame gives
  // sliderTextureContrastFrame. The main texture has an empty suffix.
  const char* suffix;
  // Whether the panel has a distortion slider; the two frame textures have none.
  bool distortion;
  void (ProFeaturesController::*refresher)();
};

// The four textures live in different places, two directly in the composition and two inside its
// frames. These accessors hide that from the table.
ImageTexture& imageTexture(SystemInfo& si) { return *si.oImageTexture; }
ImageTexture& frameTexture(SystemInfo& si) { return si.oFrame->oTexture; }
ImageTexture& frameOverlayTexture(SystemInfo& si) { return si.oFrameOverlay->oTexture; }
ImageTexture& reflectionTexture(SystemInfo& si) { return *si.oReflectionTexture; }

using P = ProFeaturesController;
// The order matters: the tone key test pairs these rows by index with its own list of slots.
const TextureCase kTextures[] = {
    {EffectImage::Texture, imageTexture, "", true, &P::updateTextureEffectsUI},
    {EffectImage::FrameTexture, frameTexture, "Frame", false, &P::updateTextureEffectsFrameUI},
    {EffectImage::FrameOverlayTexture, frameOverlayTexture, "FrameOverlay", false,
     &P::updateTextureEffectsFrameUIOverlay},
    {EffectImage::ReflectionTexture, reflectionTexture, "Reflection", true, &P::updateTextureEffectsReflectionUI}};

std::string named(const char* stem, const char* suffix) { return std::string(stem) + suffix; }

TEST_F(EffectSettingsTest, TextureSlidersAndToneCellsWriteTheirOwnTexture) {
  for (const TextureCase& t : kTextures) {
    SCOPED_TRACE(t.suffix);
    ImageTexture& texture = t.object(*composition);
    // Taken before the sliders move, so a texture without a distortion slider can be shown to keep
    // its value of 0.
    const int offset = texture.iTextureOffsetPercent;
    EXPECT_EQ(offset, t.distortion ? 10 : 0);
    // Each slider gets a different number, so a slider wired to the wrong field shows up in the
    // checks below.
    expectRequests(1, [&] { slider(named("sliderTextureBrightness", t.suffix).c_str())->setValue(11); });
    expectRequests(1, [&] { slider(named("sliderTextureContrast", t.suffix).c_str())->setValue(22); });
    expectRequests(1, [&] { slider(named("sliderTexturePercentTexture", t.suffix).c_str())->setValue(33); });
    if (t.distortion)
      expectRequests(1, [&] { slider(named("sliderTexturePercentDistort", t.suffix).c_str())->setValue(44); });
    EXPECT_EQ(texture.iTextureBrightness, 11);
    EXPECT_EQ(texture.iTextureContrast, 22);
    EXPECT_EQ(texture.iTexturePercent, 33);
    EXPECT_EQ(texture.iTextureOffsetPercent, t.distortion ? 44 : offset);

    // White before black makes both clicks visible: the flag has to become true and then false
    // again, whatever it was at the start.
    expectRequests(1, [&] { button(named("buttonTextureWhite", t.suffix).c_str())->click(); });
    EXPECT_TRUE(texture.bWhite);
    expectRequests(1, [&] { button(named("buttonTextureBlack", t.suffix).c_str())->click(); });
    EXPECT_FALSE(texture.bWhite);
  }
  // The other members kept their own values.
  EXPECT_EQ(composition->oImageTexture->iTextureOffsetPercent, 44);
  // Checked after the loop, when the later cases have run too, so a distortion written to the
  // wrong texture would show here.
  EXPECT_EQ(composition->oFrame->oTexture.iTextureOffsetPercent, 0);
}

TEST_F(EffectSettingsTest, UnknownToneKeysChangeNothingButRequestAPass) {
  using Radio = void (P::*)(const QObject*);
  // Listed in the same order as kTextures, since the loop uses one index for both.
  const Radio kRadios[] = {&P::clickedEffectsTextureRadiobutton, &P::clickedEffectsTextureRadiobuttonFrame,
                           &P::clickedEffectsTextureRadiobuttonFrameOverlay,
                           &P::clickedEffectsTextureRadiobuttonReflection};
  for (std::size_t i = 0; i < std::size(kRadios); ++i) {
    ImageTexture& texture = kTextures[i].object(*composition);
    // The order gives the unknown keys something to keep: 2 sets white, x and 3 must leave it
    // white, 1 sets black, and the empty key must leave it black.
    for (const char* key : {"2", "x", "3", "1", ""}) {
      SCOPED_TRACE(std::string(kTextures[i].suffix) + " key " + key);
      const bool before = texture.bWhite;
      QRadioButton* cell = strayCell(key);
      // The slot is called directly, because the stray cell has no connection. A pass is requested
      // even when the key matches no tone.
      expectRequests(1, [&] { (pro.get()->*kRadios[i])(cell); });
      delete cell;
      const std::string k = key;
      // Key 2 means white, key 1 means black, and with other keys the flag must equal its value
      // from before the call.
      EXPECT_EQ(texture.bWhite, k == "2" ? true : k == "1" ? false : before);
    }
  }
}

TEST_F(EffectSettingsTest, TexturesLoadThroughTheFileActionsAndClearOnlyTheirOwnView) {
  for (const TextureCase& t : kTextures) {
    SCOPED_TRACE(t.suffix);
    // One answer for each load; the file action takes it in place of a user's choice.
    dialogs.answers.push_back(picture);
    expectRequests(1, [&] { actions->loadEffectImage(t.image); });
    const ImageTexture& texture = t.object(*composition);
    EXPECT_EQ(texture.sTextureFileName, picture);
    EXPECT_TRUE(texture.bHaveTexture);
    EXPECT_TRUE(showsPicture(named("imageTextureFile", t.suffix).c_str()));
  }
  // A view shows the picture scaled to fit it.
  EXPECT_EQ(label("imageTextureFile")->pixmap().size(), QSize(120, 90));

  // Clears a texture from the middle of the table, so that a mix-up with a neighbour on either
  // side would empty one of the views checked below.
  expectRequests(1, [&] { button("buttonClearTextureFrame")->click(); });
  EXPECT_FALSE(composition->oFrame->oTexture.bHaveTexture);
  EXPECT_EQ(composition->oFrame->oTexture.sTextureFileName, "");
  EXPECT_FALSE(showsPicture("imageTextureFileFrame"));
  for (const char* other : {"imageTextureFile", "imageTextureFileFrameOverlay", "imageTextureFileReflection"})
    EXPECT_TRUE(showsPicture(other)) << other;
}

TEST_F(EffectSettingsTest, TheTextureRefresherShowsThePictureOnlyWhileTheTextureIsOn) {
  // A project with a reflection texture and no frame texture.
  setShared(composition->oReflectionTexture->sTextureFileName, picture);
  // Fields are set directly here, as if they came from a stored project, so the views can change
  // only through the refresher.
  composition->oReflectionTexture->bHaveTexture = true;
  composition->oReflectionTexture->bWhite = true;
  composition->oReflectionTexture->iTextureContrast = 64;
  // A file is named but the texture is off. The view must stay empty, which shows that the flag
  // decides and not the name.
  setShared(composition->oFrame->oTexture.sTextureFileName, picture);
  composition->oFrame->oTexture.bHaveTexture = false;
  pro->UpdateAllUI();
  EXPECT_TRUE(showsPicture("imageTextureFileReflection"));
  EXPECT_TRUE(button("buttonTextureWhiteReflection")->isChecked());
  EXPECT_FALSE(button("buttonTextureBlackReflection")->isChecked());
  EXPECT_EQ(slider("sliderTextureContrastReflection")->value(), 64);
  EXPECT_FALSE(showsPicture("imageTextureFileFrame"));
  EXPECT_TRUE(button("buttonTextureBlackFrame")->isChecked());

  // Switched off, the texture's view keeps what it shows; the cells and sliders follow the fields.
  composition->oReflectionTexture->bHaveTexture = false;
  composition->oReflectionTexture->bWhite = false;
  composition->oReflectionTexture->iTextureContrast = 12;
  // Calls a single refresher, so the checks below do not depend on what UpdateAllUI does for other
  // panels.
  pro->updateTextureEffectsReflectionUI();
  EXPECT_TRUE(showsPicture("imageTextureFileReflection"));
  EXPECT_TRUE(button("buttonTextureBlackReflection")->isChecked());
  EXPECT_FALSE(button("buttonTextureWhiteReflection")->isChecked());
  EXPECT_EQ(slider("sliderTextureContrastReflection")->value(), 12);
}

TEST_F(EffectSettingsTest, AnUnreadableTextureIsSwitchedOnWithAnEmptyView) {
  const std::string broken = (home.root() / "broken.png").string();
  // The file exists and has an image extension but holds plain text, so opening it works and
  // decoding it as a picture does not.
  std::FILE* file = std::fopen(broken.c_str(), "w");
  std::fputs("not an image", file);
  std::fclose(file);
  pro->updateTextureEffectsUI();
  dialogs.answers.push_back(picture);
  // A readable picture is loaded first. Without it, the empty view at the end could simply be one
  // that was never filled.
  actions->loadEffectImage(EffectImage::Texture);
  ASSERT_TRUE(showsPicture("imageTextureFile"));
  dialogs.answers.push_back(broken);
  expectRequests(1, [&] { actions->loadEffectImage(EffectImage::Texture); });
  // The flag follows the choice of a file and not the success of reading it, so code that uses the
  // texture cannot take the flag as proof of a picture.
  EXPECT_TRUE(composition->oImageTexture->bHaveTexture);
  EXPECT_FALSE(showsPicture("imageTextureFile"));
}

// ---- Frames ----

struct FrameCase {
  // Completes outlet names as in the texture table: empty for the main frame, Overlay for the
  // second one.
  const char* suffix;
  EffectImage image;
  ImageFrame& (*object)(SystemInfo&);
  // The title the shared colour panel must carry while it serves this frame's well. It is compared
  // literally, so the wording here has to match the panel's.
  const char* title;
};

ImageFrame& mainFrame(SystemInfo& si) { return *si.oFrame; }
ImageFrame& overlayFrame(SystemInfo& si) { return *si.oFrameOverlay; }

const FrameCase kFrames[] = {{"", EffectImage::Frame, mainFrame, "Select Font Outline Color"},
                             {"Overlay", EffectImage::FrameOverlay, overlayFrame, "Select Frame Overlay Color"}};

// Position plus one is the cell's key. The first five choose the shape and the last four the fill,
// and the key test relies on that split.
const char* const kFrameCells[] = {"radioButtonFrameNone",  "radioButtonFrameSquare", "radioButtonFrameOval",
                                   "radioButtonFrameHeart", "radioButtonFrameJagged", "radioButtonColorFrame",
                                   "radioButtonBlurFrame",  "radioButtonBackgroundFrame", "radioButtonImageFrame"};

TEST_F(EffectSettingsTest, FrameKeysChooseShapeAndFill) {
  for (const FrameCase& c : kFrames) {
    ImageFrame& frame = c.object(*composition);
    // With an image path already set, the image fill cell at key 9 has no reason to open the
    // picker, which keeps that key at one request.
    setShared(frame.sFrameImagePath, picture);
    for (int key = 1; key <= 9; ++key) {
      SCOPED_TRACE(std::string(c.suffix) + " key " + std::to_string(key));
      expectRequests(1, [&] { button(named(kFrameCells[key - 1], c.suffix).c_str())->click(); });
      // Keys 1 to 5 store shapes 0 to 4 and keys 6 to 9 store fills 1 to 4. Key 2 is the square,
      // type 1; key 7 is the blur, mode 2.
      if (key <= 5)
        EXPECT_EQ(frame.iFrameType, key - 1);
      else
        EXPECT_EQ(frame.iFrameMode, key - 5);
    }
    EXPECT_TRUE(dialogs.opened.empty()) << "an image was chosen already";
    // Values just outside the range on both sides and one that is no number. Shape and fill must
    // both stay at 4, where keys 5 and 9 left them.
    for (const char* key : {"0", "10", "x"}) {
      QRadioButton* cell = strayCell(key);
      // Each frame has a slot of its own, so the row's image tells which one to call.
      const auto radio = c.image == EffectImage::Frame ? &P::clickedEffectsFrameRadiobutton
                                                       : &P::clickedEffectsFrameRadiobuttonOverlay;
      expectRequests(1, [&] { (pro.get()->*radio)(cell); });
      delete cell;
      EXPECT_EQ(frame.iFrameType, 4);
      EXPECT_EQ(frame.iFrameMode, 4);
    }
  }
}

TEST_F(EffectSettingsTest, TheImageFillAsksForAnImageOnlyWhileTheFrameHasNone) {
  for (const FrameCase& c : kFrames) {
    SCOPED_TRACE(c.suffix);
    // The list of opened pickers grows across cases, so it is emptied to let each case count from
    // zero.
    dialogs.opened.clear();
    const std::string cell = named("radioButtonImageFrame", c.suffix);
    dialogs.answers.push_back(picture);
    // The chosen image's load requests a pass, and so does the cell.
    expectRequests(2, [&] { button(cell.c_str())->click(); });
    EXPECT_EQ(dialogs.opened.size(), 1u);
    EXPECT_EQ(c.object(*composition).sFrameImagePath, picture);
    EXPECT_EQ(c.object(*composition).iFrameMode, 4);
    // The second click finds the path stored by the first, so no picker opens and only the cell's
    // own request remains.
    expectRequests(1, [&] { button(cell.c_str())->click(); });
    EXPECT_EQ(dialogs.opened.size(), 1u);
  }
  // A cancelled picker leaves the image fill without an image.
  setShared(composition->oFrame->sFrameImagePath, "");
  dialogs.opened.clear();
  // No answer is queued, which the fake dialogs treat as a cancelled choice. Only the cell
  // requests a pass, because nothing is loaded.
  expectRequests(1, [&] { button("radioButtonImageFrame")->click(); });
  EXPECT_EQ(dialogs.opened.size(), 1u);
  EXPECT_EQ(composition->oFrame->sFrameImagePath, "");
}

TEST_F(EffectSettingsTest, FrameSlidersArchAndColourWriteTheirOwnFrame) {
  for (const FrameCase& c : kFrames) {
    SCOPED_TRACE(c.suffix);
    ImageFrame& frame = c.object(*composition);
    // The four values differ from one another, so a slider that writes a neighbouring field is
    // caught.
    expectRequests(1, [&] { slider(named("sliderFrameAmountOfBlur", c.suffix).c_str())->setValue(31); });
    expectRequests(1, [&] { slider(named("sliderFrameFrameThickness", c.suffix).c_str())->setValue(17); });
    expectRequests(1, [&] { slider(named("sliderFrameAmountofFeathering", c.suffix).c_str())->setValue(41); });
    expectRequests(1, [&] { slider(named("sliderFrameTransparency", c.suffix).c_str())->setValue(51); });
    EXPECT_EQ(frame.iFrameBlur, 31);
    EXPECT_EQ(frame.iFrameThickness, 17);
    EXPECT_EQ(frame.iFrameFeather, 41);
    EXPECT_EQ(frame.iFrameTransparency, 51);
    expectRequests(1, [&] { button(named("checkButtonArchStyle", c.suffix).c_str())->click(); });
    EXPECT_TRUE(frame.bFrameArch);

    const std::string well = named("colorWellFrame", c.suffix);
    // Opening the colour panel changes no setting and so must not cost a pass; the request comes
    // with the picked colour.
    expectRequests(0, [&] { button(well.c_str())->click(); });
    EXPECT_EQ(colorPanel().windowTitle(), c.title);
    EXPECT_TRUE(colorPanel().isVisible());
    // Every 8-bit colour of the panel comes back as its own bytes.
    expectRequests(1, [&] { pick(QColor(10, 20, 30)); });
    EXPECT_EQ(frame.iFrameColorRed, 10);
    EXPECT_EQ(frame.iFrameColorGreen, 20);
    EXPECT_EQ(frame.iFrameColorBlue, 30);
    EXPECT_EQ(wellColor(button(well.c_str())), QColor(10, 20, 30));
    // The panel is shared by both frames, so it is closed before the next case checks that its own
    // well opens it.
    colorPanel().hide();
  }
  // Components between two bytes are truncated.
  const QColor half = QColor::fromRgbF(0.5f, 0.25f, 1.0f);
  expectRequests(1, [&] { pro->colorChangedFrameColor(half); });
  EXPECT_EQ(composition->oFrame->iFrameColorRed, 127);
  EXPECT_EQ(composition->oFrame->iFrameColorGreen, 63);
  EXPECT_EQ(composition->oFrame->iFrameColorBlue, 255);
  // The well shows the colour it was given, not one rebuilt from the truncated bytes; QColor
  // compares finer than 8 bits, so the two would differ.
  EXPECT_EQ(wellColor(button("colorWellFrame")), half);
  // Still the 10 picked for the overlay in the loop, so the main frame's slot did not touch it.
  EXPECT_EQ(composition->oFrameOverlay->iFrameColorRed, 10);
}

TEST_F(EffectSettingsTest, EachFrameRefresherTurnsOnOnlyItsOwnCells) {
  ImageFrame& frame = *composition->oFrame;
  ImageFrame& overlay = *composition->oFrameOverlay;
  // The two frames get different shapes and fills, so a refresher that reads the wrong frame or
  // checks the wrong cells cannot pass.
  frame.iFrameType = 1, frame.iFrameMode = 1;
  overlay.iFrameType = 3, overlay.iFrameMode = 3, overlay.iFrameThickness = 23, overlay.bFrameArch = true;
  overlay.iFrameColorRed = 255, overlay.iFrameColorGreen = 0, overlay.iFrameColorBlue = 51;
  pro->UpdateAllUI();
  for (const char* name : kFrameCells) {
    const std::string own = name;
    // Type 1 and mode 1 stand for the square and the colour fill. The overlay's type 3 and mode 3
    // stand for the heart and the background fill.
    EXPECT_EQ(button(name)->isChecked(), own == "radioButtonFrameSquare" || own == "radioButtonColorFrame") << name;
    EXPECT_EQ(button(named(name, "Overlay").c_str())->isChecked(),
              own == "radioButtonFrameHeart" || own == "radioButtonBackgroundFrame")
        << name;
  }
  EXPECT_EQ(slider("sliderFrameFrameThicknessOverlay")->value(), 23);
  EXPECT_TRUE(button("checkButtonArchStyleOverlay")->isChecked());
  EXPECT_EQ(wellColor(button("colorWellFrameOverlay")), QColor(255, 0, 51));

  // Mode 4 of the overlay alone; values outside the cells turn every cell of their group off.
  overlay.iFrameMode = 4;
  // Only the overlay's refresher runs, so the main frame's cells must still show the colour fill.
  pro->updateFrameEffectsUIOverlay();
  EXPECT_TRUE(button("radioButtonImageFrameOverlay")->isChecked());
  EXPECT_FALSE(button("radioButtonBackgroundFrameOverlay")->isChecked());
  EXPECT_TRUE(button("radioButtonColorFrame")->isChecked());
  EXPECT_FALSE(button("radioButtonImageFrame")->isChecked());
  // Neither number has a cell: shapes end at 4 and fills start at 1. The refresher must uncheck
  // the old cells and not leave the last valid choice showing.
  frame.iFrameType = 9, frame.iFrameMode = 0;
  pro->updateFrameEffectsUI();
  for (const char* name : kFrameCells) EXPECT_FALSE(button(name)->isChecked()) << name;
}

TEST_F(EffectSettingsTest, AddingAFrameTextureBringsUpTheTexturePanel) {
  button("buttonOpenEffectsFrame1Panel")->click();
  // The button only leads to another panel, so no pass is requested.
  expectRequests(0, [&] { button("buttonEffectsAddFrameTexture")->click(); });
  // Activation reaches a window through the event loop, so the test waits for it instead of
  // checking at once.
  EXPECT_TRUE(QTest::qWaitForWindowActive(pro->effectPanel(EffectPanel::Texture)));
}

// ---- Silhouette and reflection ----

TEST_F(EffectSettingsTest, TheSilhouetteBoxLogsItsStateAndFileName) {
  std::vector<std::string> logged;
  {
    // The capture lives only in this block, so each list holds the lines of one click. They are
    // copied out before the capture ends.
    LogCapture capture;
    expectRequests(1, [&] { button("buttonSilhouetteCheckbox")->click(); });
    logged = LogCapture::lines();
  }
  EXPECT_TRUE(composition->bOutputSilhouette);
  // The brackets make an empty file name visible in the log.
  EXPECT_EQ(logged, (std::vector<std::string>{"BSill 1", "BSill []"}));

  dialogs.answers.push_back(picture);
  expectRequests(1, [&] { actions->loadEffectImage(EffectImage::Silhouette); });
  EXPECT_TRUE(showsPicture("imageSilhouetteFile"));
  {
    LogCapture capture;
    // The box toggles: this second click switches the silhouette off, yet the file name is still
    // logged because the picture stays chosen.
    expectRequests(1, [&] { button("buttonSilhouetteCheckbox")->click(); });
    logged = LogCapture::lines();
  }
  EXPECT_FALSE(composition->bOutputSilhouette);
  EXPECT_EQ(logged, (std::vector<std::string>{"BSill 0", "BSill [" + picture + "]"}));

  // Clearing removes both the stored name and the shown picture.
  expectRequests(1, [&] { button("buttonClearSilhouetteImage")->click(); });
  EXPECT_EQ(composition->sSilhouetteFileName, "");
  EXPECT_FALSE(showsPicture("imageSilhouetteFile"));
}

TEST_F(EffectSettingsTest, SilhouetteColourSlidersAndRefresher) {
  expectRequests(0, [&] { button("colorWellSilhouette")->click(); });
  EXPECT_EQ(colorPanel().windowTitle(), "Select Silhouette Color");
  expectRequests(1, [&] { pick(QColor(10, 20, 30)); });
  EXPECT_EQ(composition->iSilhouetteRed, 10);
  EXPECT_EQ(composition->iSilhouetteGreen, 20);
  EXPECT_EQ(composition->iSilhouetteBlue, 30);
  EXPECT_EQ(wellColor(button("colorWellSilhouette")), QColor(10, 20, 30));
  colorPanel().hide();
  expectRequests(1, [&] { slider("sliderSilhouetteX")->setValue(61); });
  expectRequests(1, [&] { slider("sliderSilhouetteY")->setValue(39); });
  EXPECT_EQ(composition->iSliderlSilhouetteX, 61);
  EXPECT_EQ(composition->iSliderlSilhouetteY, 39);

  // The refresher empties the view unless a file is named, then shows that file.
  dialogs.answers.push_back(picture);
  actions->loadEffectImage(EffectImage::Silhouette);
  composition->bOutputSilhouette = true;
  composition->iSliderlSilhouetteX = 5;
  // Only red is changed, so the well must combine the new 255 with the 20 and 30 picked earlier.
  // This shows that the refresher reads all three fields.
  composition->iSilhouetteRed = 255;
  pro->updateSilhouetteEffectsUI();
  EXPECT_TRUE(button("buttonSilhouetteCheckbox")->isChecked());
  EXPECT_TRUE(showsPicture("imageSilhouetteFile"));
  EXPECT_EQ(slider("sliderSilhouetteX")->value(), 5);
  EXPECT_EQ(wellColor(button("colorWellSilhouette")), QColor(255, 20, 30));
  // The output flag is still on here, so it is the missing name that empties the view.
  setShared(composition->sSilhouetteFileName, "");
  pro->updateSilhouetteEffectsUI();
  EXPECT_FALSE(showsPicture("imageSilhouetteFile"));
}

TEST_F(EffectSettingsTest, ReflectionSlidersAndBox) {
  struct Case {
    const char* slider;
    // A member pointer lets one loop check fields of the composition that share a type.
    Relaxed<int> SystemInfo::*field;
  };
  const Case kCases[] = {{"sliderReflectionsScale", &SystemInfo::iSliderReflectionScale},
                         {"sliderReflectionsSkew", &SystemInfo::iSliderReflectionSkew},
                         {"sliderReflectionsReflectionBase", &SystemInfo::iSliderReflectionSkewBase},
                         {"sliderReflectionsRippleHeight", &SystemInfo::iSliderReflectionRippleHeight},
                         {"sliderReflectionsTransparency", &SystemInfo::iSliderReflectionTransparency}};
  // Grows by 7 for each case, giving 3, 10, 17, 24 and 31. No two sliders share a number, so
  // crossed wiring is noticed.
  int value = 3;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.slider);
    expectRequests(1, [&] { slider(c.slider)->setValue(value); });
    EXPECT_EQ((*composition).*c.field, value);
    value += 7;
  }
  expectRequests(1, [&] { button("buttonReflectionCheckbox")->click(); });
  EXPECT_TRUE(composition->bHaveReflection);
  // The click left the box checked. Lowering the field directly means only the refresher can
  // uncheck it.
  composition->bHaveReflection = false;
  composition->iSliderReflectionSkew = 88;
  pro->updateReflectionEffectsUI();
  EXPECT_FALSE(button("buttonReflectionCheckbox")->isChecked());
  EXPECT_EQ(slider("sliderReflectionsSkew")->value(), 88);
}

// ---- Lighting ----

const char* const kLightingSliders[] = {"sliderLightingXLoc",      "sliderLightingYLoc",
                                        "sliderLightingAngle",     "sliderLightingSize",
                                        "sliderLightingStartLight", "sliderLightingEndLight"};

TEST_F(EffectSettingsTest, EachLightEnablesItsOwnSliders) {
  struct Case {
    const char* cell;
    int mode;
    // One character for each slider in the order of kLightingSliders, 1 for enabled. The glow's
    // 000101 enables the size and the end light only.
    const char* enabled;  // x, y, angle, size, start, end
  };
  // The none cell comes last on purpose, so the mode is 0 when the stray key is tried after the
  // loop.
  const Case kCases[] = {{"buttonLightingModeSheet", 1, "001011"}, {"buttonLightingModeCircle", 2, "110111"},
                         {"buttonLightingModeCone", 3, "111111"},  {"buttonLightingModeGlow", 4, "000101"},
                         {"buttonLightingModeNone", 0, "000000"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.cell);
    expectRequests(1, [&] { button(c.cell)->click(); });
    EXPECT_EQ(composition->iLightingMode, c.mode);
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(slider(kLightingSliders[i])->isEnabled(), c.enabled[i] == '1') << kLightingSliders[i];
  }
  // An unknown key keeps the mode; a stored mode outside the cells turns every cell and slider off.
  QRadioButton* stray = strayCell("6");
  expectRequests(1, [&] { pro->clickedEffectsLightingModeRadiobutton(stray); });
  delete stray;
  EXPECT_EQ(composition->iLightingMode, 0);
  // No cell stands for mode 7, so the refresher has to cope with a stored value that a click could
  // not have produced.
  composition->iLightingMode = 7;
  // Set together with the bad mode to show that a slider's value is refreshed separately from its
  // enabled state.
  composition->iLightingSliderSize = 140;
  pro->updateLightingEffectsUI();
  for (const char* cell : {"buttonLightingModeNone", "buttonLightingModeSheet", "buttonLightingModeCircle",
                           "buttonLightingModeCone", "buttonLightingModeGlow"})
    EXPECT_FALSE(button(cell)->isChecked()) << cell;
  for (const char* name : kLightingSliders) EXPECT_FALSE(slider(name)->isEnabled()) << name;
  EXPECT_EQ(slider("sliderLightingSize")->value(), 140) << "disabled sliders still show their field";
}

TEST_F(EffectSettingsTest, LightingSlidersAndApplyCells) {
  // The cone is the mode that enables all six sliders, so each one is tried in a state where a
  // user could move it.
  button("buttonLightingModeCone")->click();
  // The order is that of kLightingSliders, because one index picks both the slider and the field
  // it must write.
  const Relaxed<int> SystemInfo::*fields[] = {
      &SystemInfo::iLightingSliderXLoc,       &SystemInfo::iLightingSliderYLoc,
      &SystemInfo::iLightingSliderAngle,      &SystemInfo::iLightingSliderSize,
      &SystemInfo::iLightingSliderStartLight, &SystemInfo::iLightingSliderEndLight};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(kLightingSliders[i]);
    expectRequests(1, [&] { slider(kLightingSliders[i])->setValue(20 + i); });
    EXPECT_EQ((*composition).*fields[i], 20 + i);
  }
  struct Case {
    const char* cell;
    int applyTo;
  };
  // The foreground comes last, so the value 1 is in place when the stray key 4 must leave it
  // alone.
  for (const Case& c : {Case{"buttonLightingAppyBackground", 2}, Case{"buttonLightingAppyBoth", 3},
                        Case{"buttonLightingAppyForeground", 1}}) {
    expectRequests(1, [&] { button(c.cell)->click(); });
    EXPECT_EQ(composition->iLightingApplyTo, c.applyTo);
  }
  QRadioButton* stray = strayCell("4");
  expectRequests(1, [&] { pro->clickedEffectsLightingApplyRadiobutton(stray); });
  delete stray;
  EXPECT_EQ(composition->iLightingApplyTo, 1);
  // Written past the cells, so the checked cell has to come from the refresher and not from a
  // click.
  composition->iLightingApplyTo = 2;
  pro->updateLightingEffectsUI();
  EXPECT_TRUE(button("buttonLightingAppyBackground")->isChecked());
  EXPECT_FALSE(button("buttonLightingAppyForeground")->isChecked() || button("buttonLightingAppyBoth")->isChecked());
}

// ---- Selective colour ----

class SelectiveColorTest : public EffectSettingsTest {
 protected:
  // Reads the text of one sector; hue must be a multiple of 30 from 0 to 330, since only those
  // fields exist.
  QString text(int hue) const { return find<QLineEdit>(("Hue" + std::to_string(hue) + "Text").c_str())->text(); }
  BitmapInfo& foreground() { return *composition->pForegroundBitmapInfo; }
  BitmapInfo& background() { return *composition->pBackgroundBitmapInfo; }
};

TEST_F(SelectiveColorTest, ANeutralTableReadsItsNominalHuesFollowedByZeros) {
  expectRequests(0, [&] { button("buttonOpenSelectiveColorDialog")->click(); });
  EXPECT_TRUE(QTest::qWaitForWindowActive(pro->selectiveColorPanel()));
  // Twelve sectors, 30 degrees apart. The first number is the stored hue itself and the other
  // three are distances from neutral, so an untouched sector reads as its own hue and three zeros.
  for (int hue = 0; hue < 360; hue += 30) EXPECT_EQ(text(hue), QString("%1,0,0,0").arg(hue));
  EXPECT_EQ(text(30), "30,0,0,0");
  EXPECT_EQ(slider("SliderSelectiveColorKeepWhite")->value(), 10);
  expectRequests(0, [&] { button("buttonCloseSelectiveColorDialog")->click(); });
  EXPECT_FALSE(pro->selectiveColorPanel()->isVisible());
}

TEST_F(SelectiveColorTest, EachSliderOfASectorWritesItsValue) {
  pro->openSelectiveColorDialog();
  // Choosing a sector only selects what the settings sliders will edit, so no pass is requested.
  expectRequests(0, [&] { button("buttonEditHue120")->click(); });
  EXPECT_EQ(pro->iSelectedSelectiveColorHue, 120);
  EXPECT_TRUE(QTest::qWaitForWindowActive(pro->selectiveColorSettingsPanel()));
  EXPECT_EQ(slider("SlideSelectiveSettingsSat")->value(), 50);
  expectRequests(1, [&] { slider("SlideSelectiveSettingsSat")->setValue(80); });
  // Saturation is neutral at 50, so a slider at 80 reads as 30.
  EXPECT_EQ(text(120), "120,30,0,0");
  // Each sector takes four values in the order hue, saturation, intensity, contrast. Hue 120 is
  // sector 4, so its saturation sits at 4 * 4 + 1 = 17.
  EXPECT_EQ(foreground().iSelectiveHSI[4 * 4 + 1], 80);
  expectRequests(1, [&] { slider("SlideSelectiveSettingsHue")->setValue(135); });
  expectRequests(1, [&] { slider("SlideSelectiveSettingsInt")->setValue(90); });
  expectRequests(1, [&] { slider("SlideSelectiveSettingsContrast")->setValue(65); });
  // The hue is shown as stored, 135. The rest are differences: 80 - 50 = 30, 90 - 100 = -10
  // because intensity is neutral at 100, and 65 - 50 = 15.
  EXPECT_EQ(text(120), "135,30,-10,15");
  // The neighbouring sector is unchanged, so the edits stayed within their own four values.
  EXPECT_EQ(text(90), "90,0,0,0");
  expectRequests(1, [&] { slider("SliderSelectiveColorKeepWhite")->setValue(25); });
  EXPECT_EQ(foreground().iKeepWhite, 25);
  expectRequests(0, [&] { button("buttonSelectiveColorSettingsDone")->click(); });
  EXPECT_FALSE(pro->selectiveColorSettingsPanel()->isVisible());
  // The selected sector stays for the next opening, which shows it as stored.
  pro->showColorSelectionDialog();
  // The sliders are filled from the layer's table on opening, not reset to neutral.
  EXPECT_EQ(slider("SlideSelectiveSettingsHue")->value(), 135);
  EXPECT_EQ(slider("SlideSelectiveSettingsInt")->value(), 90);
}

TEST_F(SelectiveColorTest, TheSectorResetRestoresOneSectorAndThePanelResetAll) {
  // Twelve sectors of four values make 48. Moving them all off neutral lets a reset that touches
  // too much or too little be seen.
  for (int i = 0; i < 48; ++i) foreground().iSelectiveHSI[static_cast<std::size_t>(i)] += 7;
  foreground().iKeepWhite = 60;
  pro->EditHue(210);
  expectRequests(1, [&] { button("buttonSelectiveColorSettingsReset")->click(); });
  // The reset must reach the text, and the open settings sliders checked next, as well as the
  // table.
  EXPECT_EQ(text(210), "210,0,0,0");
  EXPECT_EQ(slider("SlideSelectiveSettingsHue")->value(), 210);
  EXPECT_EQ(slider("SlideSelectiveSettingsInt")->value(), 100);
  // An untouched sector still carries the shift: 180 + 7 = 187 for the hue, and 7 over neutral for
  // the rest.
  EXPECT_EQ(text(180), "187,7,7,7");
  // The keep-white value belongs to the whole layer, so a sector's reset leaves it; the panel's
  // reset below puts it back to 10.
  EXPECT_EQ(foreground().iKeepWhite, 60);

  expectRequests(1, [&] { button("buttonSelectiveColorReset")->click(); });
  for (int hue = 0; hue < 360; hue += 30) EXPECT_EQ(text(hue), QString("%1,0,0,0").arg(hue));
  EXPECT_EQ(foreground().iKeepWhite, 10);
  EXPECT_EQ(slider("SliderSelectiveColorKeepWhite")->value(), 10);
}

TEST_F(SelectiveColorTest, ActionsFollowTheLayerActiveAtTheirMoment) {
  // Sector 2 is hue 60. Giving the background a different hue there makes it plain which layer a
  // text or slider shows.
  background().iSelectiveHSI[4 * 2] = 75;
  pro->openSelectiveColorDialog();
  pro->EditHue(60);
  EXPECT_EQ(slider("SlideSelectiveSettingsHue")->value(), 60);

  // The layer radio refreshes the texts but not the open settings panel's sliders.
  button("bColorBackgroundRadiobutton")->click();
  EXPECT_EQ(composition->iActiveBitmap, 1);
  EXPECT_EQ(text(60), "75,0,0,0");
  // The slider still shows the foreground's 60 while the active layer stores 75, so an open
  // settings panel may differ from the layer its next move will write to.
  EXPECT_EQ(slider("SlideSelectiveSettingsHue")->value(), 60);
  expectRequests(1, [&] { slider("SlideSelectiveSettingsContrast")->setValue(70); });
  // The write goes to the layer active when the slider moves, not the one active when the panel
  // opened. Index 4 * 2 + 3 = 11 is the sector's contrast.
  EXPECT_EQ(background().iSelectiveHSI[4 * 2 + 3], 70);
  EXPECT_EQ(foreground().iSelectiveHSI[4 * 2 + 3], 50);
  // The hue keeps the background's own 75, so moving one slider did not write back the stale hue
  // slider. The contrast reads 70 - 50 = 20.
  EXPECT_EQ(text(60), "75,0,0,20");

  button("bColorForegroundRadiobutton")->click();
  EXPECT_EQ(text(60), "60,0,0,0");
}

// ---- Colour overlay ----

TEST_F(SelectiveColorTest, AnOverlayColourLandsOnTheActiveLayerOnly) {
  // Four different small values on the inactive layer, so a colour or percentage written to the
  // wrong layer is noticed.
  foreground().iOverlayColorRed = 1, foreground().iOverlayColorGreen = 2, foreground().iOverlayColorBlue = 3;
  foreground().iOverlayColorPercent = 4;
  button("bColorBackgroundRadiobutton")->click();
  expectRequests(0, [&] { button("buttonOpenOverlayColorDialog")->click(); });
  EXPECT_TRUE(QTest::qWaitForWindowActive(pro->overlayColorPanel()));
  // The background's overlay starts out blue, and the well shows it as soon as the panel opens.
  EXPECT_EQ(wellColor(button("OverlayColorWell")), QColor(0, 0, 255));

  // Opening the shared colour panel from the well requests nothing; the pick that follows does.
  expectRequests(0, [&] { button("OverlayColorWell")->click(); });
  expectRequests(1, [&] { pick(QColor(127, 0, 255)); });
  EXPECT_EQ(background().iOverlayColorRed, 127);
  EXPECT_EQ(background().iOverlayColorGreen, 0);
  EXPECT_EQ(background().iOverlayColorBlue, 255);
  colorPanel().hide();
  expectRequests(1, [&] { slider("SliderOvelayColorPercent")->setValue(50); });
  EXPECT_EQ(background().iOverlayColorPercent, 50);
  // The foreground keeps the values seeded at the top, so both the pick and the slider went to the
  // background alone.
  EXPECT_EQ(foreground().iOverlayColorRed, 1);
  EXPECT_EQ(foreground().iOverlayColorPercent, 4);

  // The layer radio shows the other layer's overlay.
  button("bColorForegroundRadiobutton")->click();
  // The panel is still open while the layer changes, so its slider and well must be refreshed in
  // place.
  EXPECT_EQ(slider("SliderOvelayColorPercent")->value(), 4);
  EXPECT_EQ(wellColor(button("OverlayColorWell")), QColor(1, 2, 3));
  expectRequests(0, [&] { button("buttonCloseOverlayColorPanel")->click(); });
  EXPECT_FALSE(pro->overlayColorPanel()->isVisible());
}

}  // namespace
}  // namespace plovik::test
