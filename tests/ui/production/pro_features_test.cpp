// The production controller's overlay, looks, blur, cartoon and cast-shadow panels, through the
// control window's real form and the floating panels' own forms.
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <climits>

#include "ProFeaturesFixture.h"
#include "ui/view/MainViewController.h"
#include "ui/production/ProFeaturesController.h"
#include "ui/menus/WindowFileActionPanels.h"
#include "workflows/files/FileActionFakes.h"
#include "workflows/files/FileActions.h"

namespace plovik::test {
namespace {

// Drives the production controller's panels through their real widgets and checks both directions.
// Going in, a click or slider move must store the right values in composition, request the right
// number of render passes, and mark the background for redraw only where that is due. Going out, a
// test writes fields directly and calls a refresher such as updateEffectsUI(), then reads the
// widgets. requests() is a running count, so tests compare it with a baseline taken just before
// the action. The background mark stays set until cleared, so tests that expect or rule out a new
// one clear it first.
class ProFeaturesTest : public ProFeaturesFixture {
 protected:
  // The control window and either floating panel.
  std::vector<QWidget*> roots() const override {
    // EveryOutletIsFoundByName spells out the same three roots in its own loop, so a further panel
    // has to be added in both places.
    return {controller->window(), pro->effectsBWPanel(), pro->effectsCartoonPanel()};
  }
  // The tests read bScaleChange as the sign that the background has to be drawn again; a pass can
  // be requested without it.
  bool backgroundMarked() const { return composition->pBackgroundBitmapInfo->bScaleChange.load(); }
  void clearBackgroundMark() { composition->pBackgroundBitmapInfo->bScaleChange = false; }
};

TEST_F(ProFeaturesTest, EveryOutletIsFoundByName) {
  // findChild() matches the object name exactly, so the spelling here has to equal the form's, as
  // in sliderCartoonEffectsSmothing. A renamed widget still compiles and shows up only when the
  // lookup fails at run time.
  const char* const kOutlets[] = {
      // Overlays.
      "pageOverlays", "imageOverlayFrame", "textOverlayFrame", "imageOverlayForeground",
      "textOverlayForeground", "imageOverlayBackground", "textOverlayBackground",
      // Looks and blurs.
      "MyEffectsBWPanel", "buttonFGColor", "buttonFGBW", "buttonFGSEPIA", "buttonFGSIL", "buttonBGColor",
      "buttonBGBW", "buttonBGSEPIA", "sliderBackgroundBlur", "sliderForegroundBlur",
      "sliderForegroundThreshold",
      // Cartoon.
      "MyEffectsCartoonPanel", "radioCartoonNone", "radioCartoonEffect", "radioGraySketch",
      "radioPencilSketch", "radioPencilSketchOnParchment", "sliderCartoonEffectsWidth",
      "sliderCartoonEffectsSmothing", "sliderCartoonSketchContrast", "sliderCartoonDespeckle",
      // Cast shadow.
      "pageShadow", "sliderShadowRightLeft", "sliderShadowUpDown", "sliderShadowBase", "sliderFloorBaseAngle",
      "sliderShadowBlack", "sliderFloorSkew", "sliderShadowScale", "sliderShadowTransparency",
      "sliderShadowBlur", "sliderVRoomRight", "sliderVRoomLeft", "sliderVRoomTransparency",
      "buttonShadowBehind", "textShadowType"};
  for (const char* name : kOutlets) {
    bool found = false;
    // findChild() looks at descendants only, so each root's own name is compared as well;
    // otherwise a listed name that belongs to a root itself would be missed.
    for (QWidget* root : {controller->window(), pro->effectsBWPanel(), pro->effectsCartoonPanel()})
      found = found || root->objectName() == name || root->findChild<QWidget*>(name) != nullptr;
    EXPECT_TRUE(found) << name;
  }
  // The floor skew slider shows from the start.
  EXPECT_FALSE(slider("sliderFloorSkew")->isHidden());
}

// ---- Looks ----

TEST_F(ProFeaturesTest, LookCellsStoreByKeyAndEachRequestsAPass) {
  // The two numbers are what the fields must hold after the click. A cell sets one side only:
  // buttonFGSEPIA takes the foreground from 9 to 2 and leaves the background at 9.
  struct Case {
    const char* cell;  // nullptr: a control whose key names no look
    int foreground, background;
  };
  // Has to stay outside the values the cells store (0 to 3), or a wrong write to the other side
  // could go unnoticed.
  constexpr int kUntouched = 9;
  const Case kCases[] = {{"buttonFGColor", 0, kUntouched}, {"buttonFGBW", 1, kUntouched},
                         {"buttonFGSEPIA", 2, kUntouched}, {"buttonFGSIL", 3, kUntouched},
                         {"buttonBGColor", kUntouched, 0}, {"buttonBGBW", kUntouched, 1},
                         {"buttonBGSEPIA", kUntouched, 2}, {nullptr, kUntouched, kUntouched}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.cell ? c.cell : "unknown key");
    // Both sides are reset for each row, so a value left by the previous click cannot pass for
    // this one's result.
    composition->iForegroundOutputMode = composition->iBackgroundOutputMode = kUntouched;
    const int before = requests();
    if (c.cell) {
      button(c.cell)->click();
    } else {
      // The handler takes any QObject as sender, so a bare one carrying a key that no cell uses
      // reaches the fall-through case: neither field changes, yet a pass is still requested.
      QObject stranger;
      stranger.setProperty("keyEquivalent", "8");
      pro->clickedEffectsRadiobutton(&stranger);
    }
    EXPECT_EQ(composition->iForegroundOutputMode, c.foreground);
    EXPECT_EQ(composition->iBackgroundOutputMode, c.background);
    EXPECT_EQ(requests(), before + 1);
    // Holds for the background cells too: a look change asks for a pass but does not mark the
    // background.
    EXPECT_FALSE(backgroundMarked());
  }
}

TEST_F(ProFeaturesTest, TheRefresherShowsTheCellOfEachLook) {
  const char* const kForeground[] = {"buttonFGColor", "buttonFGBW", "buttonFGSEPIA", "buttonFGSIL"};
  const char* const kBackground[] = {"buttonBGColor", "buttonBGBW", "buttonBGSEPIA"};
  // Compares every cell in the row, not just the expected one, so a value with no cell must leave
  // the whole row unchecked.
  const auto checkedOnly = [&](auto& cells, int value) {
    for (int i = 0; i < static_cast<int>(std::size(cells)); ++i)
      EXPECT_EQ(button(cells[i])->isChecked(), i == value) << cells[i] << " for " << value;
  };
  // The rows differ in length. Value 3 checks buttonFGSIL but no background cell, while 4 and -1
  // leave both rows empty.
  for (int value : {0, 1, 2, 3, 4, -1}) {
    composition->iForegroundOutputMode = value;
    composition->iBackgroundOutputMode = value;
    pro->updateEffectsUI();
    checkedOnly(kForeground, value);
    checkedOnly(kBackground, value);
  }
}

// The two rows have to be exclusive separately. If they shared one exclusive group, the second
// click would uncheck the subject's cell.
TEST_F(ProFeaturesTest, ABackgroundChoiceKeepsTheSubjectsCell) {
  button("buttonFGBW")->click();
  button("buttonBGSEPIA")->click();
  EXPECT_TRUE(button("buttonFGBW")->isChecked());
  EXPECT_TRUE(button("buttonBGSEPIA")->isChecked());
  EXPECT_EQ(composition->iForegroundOutputMode, 1);
  EXPECT_EQ(composition->iBackgroundOutputMode, 2);
}

TEST_F(ProFeaturesTest, BlurSlidersStoreFactorsAndOnlyTheBackgroundOneRedrawsTheBackground) {
  // The blur sliders count in thousandths, so 125 is stored as 0.125. That number is exact in
  // binary, which is why the strict comparison works here.
  slider("sliderBackgroundBlur")->setValue(125);
  EXPECT_DOUBLE_EQ(composition->dSliderBlur, 0.125);
  EXPECT_TRUE(backgroundMarked());
  clearBackgroundMark();
  const int before = requests();
  slider("sliderForegroundThreshold")->setValue(40);
  // 50 becomes 0.05, which has no exact binary form, so the check below allows a small tolerance.
  slider("sliderForegroundBlur")->setValue(50);
  EXPECT_EQ(composition->iSliderForegroundThreshold, 40);
  EXPECT_NEAR(composition->dSliderForegroundBlur, 0.05, 1e-6);
  EXPECT_EQ(requests(), before + 2);
  EXPECT_FALSE(backgroundMarked());

  // The way back multiplies by 1000: 0.3 shows as 300 and 2.5 as 2500, while the threshold is
  // shown unscaled. QSlider clamps to its range, so the foreground blur slider must reach at least
  // 2500.
  composition->dSliderBlur = 0.3;
  composition->dSliderForegroundBlur = 2.5;
  composition->iSliderForegroundThreshold = 200;
  pro->updateEffectsUI();
  EXPECT_EQ(slider("sliderBackgroundBlur")->value(), 300);
  EXPECT_EQ(slider("sliderForegroundBlur")->value(), 2500);
  EXPECT_EQ(slider("sliderForegroundThreshold")->value(), 200);
}

// ---- Cartoon and sketch ----

TEST_F(ProFeaturesTest, CartoonPresetsFromSeveralPriorStates) {
  // The state before the click. The rows differ in every field, so a look that leaves a value
  // behind is caught by at least one of them.
  struct Prior {
    int type, width, smoothing, despeckle, contrast;
  };
  const Prior kPriors[] = {{0, 77, 33, 9, 7}, {1, 15, 95, 5, 0}, {3, 40, 20, 0, 12}};
  struct Expected {
    const char* radio;
    int type, despeckle, contrast, width, smoothing;  // width, smoothing -1: the prior's
  };
  const Expected kLooks[] = {{"radioCartoonNone", 0, 0, 0, -1, -1},
                             {"radioCartoonEffect", 1, 5, 0, 15, 95},
                             {"radioGraySketch", 2, 0, 0, 40, 20},
                             {"radioPencilSketch", 3, 0, 0, 40, 20},
                             {"radioPencilSketchOnParchment", 4, 0, 0, 40, 20}};
  // Runs all 15 pairs, including a click on the look that is already on. Type 3 with contrast 12
  // followed by radioPencilSketch must still bring the contrast back to 0.
  for (const Prior& p : kPriors) {
    for (const Expected& e : kLooks) {
      SCOPED_TRACE(std::string(e.radio) + " after type " + std::to_string(p.type));
      SystemInfo& si = *composition;
      si.iCartoonEffectType = p.type;
      si.iSliderCartoonEffectsWidth = p.width;
      si.iSliderCartoonEffectSmoothing = p.smoothing;
      si.iSliderCartoonDespeckle = p.despeckle;
      si.iSliderCartoonSketchContrast = p.contrast;
      // Moves the radios and sliders to the prior state first, so the slider checks after the
      // click measure what the click itself changed.
      pro->updateEffectsUI();
      const int before = requests();
      // Clicking a radio that is already checked emits clicked() but not toggled(), so the presets
      // cannot depend on a change of checked state.
      button(e.radio)->click();
      // Turning the look off keeps these two: radioCartoonNone after the first prior leaves width
      // 77 and smoothing 33, after the third 40 and 20.
      const int width = e.width < 0 ? p.width : e.width;
      const int smoothing = e.smoothing < 0 ? p.smoothing : e.smoothing;
      EXPECT_EQ(si.iCartoonEffectType, e.type);
      EXPECT_EQ(si.iSliderCartoonDespeckle, e.despeckle);
      EXPECT_EQ(si.iSliderCartoonSketchContrast, e.contrast);
      EXPECT_EQ(si.iSliderCartoonEffectsWidth, width);
      EXPECT_EQ(si.iSliderCartoonEffectSmoothing, smoothing);
      EXPECT_EQ(slider("sliderCartoonDespeckle")->value(), e.despeckle);
      EXPECT_EQ(slider("sliderCartoonSketchContrast")->value(), e.contrast);
      EXPECT_EQ(slider("sliderCartoonEffectsWidth")->value(), width);
      EXPECT_EQ(slider("sliderCartoonEffectsSmothing")->value(), smoothing);
      // One pass per click, however many sliders the preset moves. From the first prior,
      // radioCartoonEffect changes all four (77 to 15, 33 to 95, 9 to 5, 7 to 0), and none of
      // those moves may add a request of its own.
      EXPECT_EQ(requests(), before + 1);
    }
  }
}

TEST_F(ProFeaturesTest, WidthAndSmoothingRequestAPassOnlyWhileALookIsOn) {
  // With no look on, the two values are stored for later use but no pass is requested.
  composition->iCartoonEffectType = 0;
  int before = requests();
  slider("sliderCartoonEffectsWidth")->setValue(61);
  slider("sliderCartoonEffectsSmothing")->setValue(62);
  EXPECT_EQ(composition->iSliderCartoonEffectsWidth, 61);
  EXPECT_EQ(composition->iSliderCartoonEffectSmoothing, 62);
  EXPECT_EQ(requests(), before);

  // Only the field is written, with no refresh of the radios, so the decision to request a pass
  // has to follow composition. The next values differ from 61 and 62 because QSlider emits
  // valueChanged() only on a real change.
  composition->iCartoonEffectType = 2;
  slider("sliderCartoonEffectsWidth")->setValue(63);
  slider("sliderCartoonEffectsSmothing")->setValue(64);
  EXPECT_EQ(requests(), before + 2);

  // Despeckle and contrast request one whatever the look.
  composition->iCartoonEffectType = 0;
  before = requests();
  slider("sliderCartoonDespeckle")->setValue(7);
  slider("sliderCartoonSketchContrast")->setValue(8);
  EXPECT_EQ(composition->iSliderCartoonDespeckle, 7);
  EXPECT_EQ(composition->iSliderCartoonSketchContrast, 8);
  EXPECT_EQ(requests(), before + 2);
}

TEST_F(ProFeaturesTest, TheRefresherShowsTheCartoonLookOrNone) {
  const char* const kRadios[] = {"radioCartoonNone", "radioCartoonEffect", "radioGraySketch",
                                 "radioPencilSketch", "radioPencilSketchOnParchment"};
  // 5 and -1 match no radio, so all five must end up unchecked, radioCartoonNone included.
  for (int type : {0, 1, 2, 3, 4, 5, -1}) {
    composition->iCartoonEffectType = type;
    pro->updateEffectsUI();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(button(kRadios[i])->isChecked(), i == type) << type;
  }
}

// ---- Overlays ----

class OverlayTest : public ProFeaturesTest {
 protected:
  // gtest calls only the most derived SetUp(), so the base one has to be called here, and first,
  // since the lines below use home.
  void SetUp() override {
    ProFeaturesTest::SetUp();
    for (const char* name : {"frame.png", "subject.png", "scene.png"}) {
      // Twice as wide as high; the clear test relies on this ratio to check that thumbnails keep
      // their proportions.
      QImage image(800, 400, QImage::Format_RGBA8888);
      image.fill(QColor(10, 200, 30, 128));
      const std::string path = (home.root() / name).string();
      ASSERT_TRUE(image.save(QString::fromStdString(path)));
      paths.push_back(path);
    }
  }
  // In the order frame, subject, scene. The clear test pairs them with its rows by index, and
  // paths[2] is the scene.png that the file action test expects.
  std::vector<std::string> paths;
};

TEST_F(OverlayTest, EachClearTurnsItsOverlayOffKeepsThePathAndOnlyTheBackgroundRedrawsIt) {
  struct Case {
    const char* clear;
    const char* image;
    const char* text;
    // Pointers to members let each row name its own flag and path in SystemInfo, so one loop body
    // serves all three overlays.
    Relaxed<bool> SystemInfo::*flag;
    std::string SystemInfo::*path;
    bool marksBackground;
  };
  const Case kCases[] = {{"buttonClearFrameOverlay", "imageOverlayFrame", "textOverlayFrame",
                          &SystemInfo::bHaveFrameOverlay, &SystemInfo::sFrameOverlay, false},
                         {"buttonClearForegroundOverlay", "imageOverlayForeground", "textOverlayForeground",
                          &SystemInfo::bHaveForegroundOverlay, &SystemInfo::sForegroundOverlay, false},
                         {"buttonClearBackgroundOverlay", "imageOverlayBackground", "textOverlayBackground",
                          &SystemInfo::bHaveBackgroundOverlay, &SystemInfo::sBackgroundOverlay, true}};
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    const Case& c = kCases[i];
    SCOPED_TRACE(c.clear);
    SystemInfo& si = *composition;
    si.*c.flag = true;
    si.*c.path = paths[i];
    pro->updateOverlayUI();
    const QString name = QString::fromStdString(std::filesystem::path(paths[i]).filename().string());
    EXPECT_EQ(label(c.text)->text(), name);
    // The thumbnail is decoded to fit its view.
    const QPixmap thumbnail = label(c.image)->pixmap();
    ASSERT_FALSE(thumbnail.isNull());
    EXPECT_LE(thumbnail.width(), label(c.image)->width());
    EXPECT_LE(thumbnail.height(), label(c.image)->height());
    // Fitting must scale both sides alike: a thumbnail 120 wide has to be 60 high. Merely staying
    // inside the view would not prove that.
    EXPECT_EQ(thumbnail.width(), 2 * thumbnail.height());

    // Drops any mark left by the steps before, so the check below sees only what the click did.
    clearBackgroundMark();
    const int before = requests();
    button(c.clear)->click();
    EXPECT_FALSE(si.*c.flag);
    // The path survives a clear; the flag alone says whether the overlay is in use.
    EXPECT_EQ(si.*c.path, paths[i]);
    EXPECT_EQ(backgroundMarked(), c.marksBackground);
    EXPECT_EQ(requests(), before + 1);
    EXPECT_EQ(label(c.text)->text(), "No frame overlay loaded");
    EXPECT_TRUE(label(c.image)->pixmap().isNull());
  }
}

TEST_F(OverlayTest, AnOverlayChosenThroughTheFileActionsShowsItsName) {
  MainViewController mainWindow;
  FakeDialogs dialogs;
  // Forwards the file actions' refreshes to the panels. Locals are destroyed in reverse order, so
  // actions, declared last, goes before the dialogs and panels it was given.
  WindowFileActionPanels panels(*controller, mainWindow, pro.get());
  FileActions actions(*composition, dialogs, panels);
  for (const char* text : {"textOverlayFrame", "textOverlayForeground", "textOverlayBackground"})
    EXPECT_EQ(label(text)->text(), "No frame overlay loaded");
  // Stands in for the user's pick in the file dialog and has to be queued before loadOverlay()
  // asks for it.
  dialogs.answers.push_back(paths[2]);
  actions.loadOverlay(OverlayKind::Background);
  EXPECT_EQ(label("textOverlayBackground")->text(), "scene.png");
  EXPECT_FALSE(label("imageOverlayBackground")->pixmap().isNull());
  EXPECT_EQ(label("textOverlayFrame")->text(), "No frame overlay loaded");
}

TEST_F(ProFeaturesTest, AFileActionRefreshOfEveryPanelReachesBothControllers) {
  MainViewController mainWindow;
  WindowFileActionPanels panels(*controller, mainWindow, pro.get());
  // One field for the control window's slider and two for the production panels, written directly
  // so that only updateAllUI() can bring them to the widgets.
  composition->iBlendEdges = 3;
  composition->iHaveShadow = 2;
  composition->iCartoonEffectType = 1;
  panels.updateAllUI();
  EXPECT_EQ(outlet<QSlider>("sliderBlendEdges")->value(), 3);
  EXPECT_EQ(label("textShadowType")->text(), "Floor Shadow");
  EXPECT_TRUE(button("radioCartoonEffect")->isChecked());
}

// ---- Cast shadow ----

constexpr int kKeep = INT_MIN;

struct ShadowField {
  Relaxed<int> SystemInfo::*field;
  const char* slider;  // nullptr: no slider of its own
};

// The order is a contract with Preset::values, which is matched by index: a row added or moved
// here needs the same change in every preset.
const ShadowField kShadowFields[] = {
    {&SystemInfo::iHaveShadow, nullptr},
    {&SystemInfo::bCheckShowBaseline, nullptr},
    {&SystemInfo::iSliderShadowRightLeft, "sliderShadowRightLeft"},
    {&SystemInfo::iSliderShadowUpDown, "sliderShadowUpDown"},
    {&SystemInfo::iSliderShadowBase, "sliderShadowBase"},
    {&SystemInfo::iSliderFloorBaseAngle, "sliderFloorBaseAngle"},
    {&SystemInfo::iSliderShadowBlack, "sliderShadowBlack"},
    {&SystemInfo::iSliderFloorSkew, "sliderFloorSkew"},
    {&SystemInfo::iSliderShadowScale, "sliderShadowScale"},
    {&SystemInfo::iSliderShadowTransparency, "sliderShadowTransparency"},
    {&SystemInfo::iSliderShadowBlur, "sliderShadowBlur"},
    {&SystemInfo::iSliderVRoomRight, "sliderVRoomRight"},
    {&SystemInfo::iSliderVRoomLeft, "sliderVRoomLeft"},
    {&SystemInfo::iSliderVRoomTransparency, "sliderVRoomTransparency"},
    {&SystemInfo::iCheckShadowBehind, nullptr},
};

TEST_F(ProFeaturesTest, ShadowPresetsSetTheirColumnAndKeepTheBlanks) {
  struct Preset {
    const char* button;
    // An initializer with fewer than 15 entries still compiles and fills the rest with 0, so a
    // forgotten column is checked as 0 and not as kept.
    std::array<int, 15> values;  // in the order of kShadowFields
    const char* text;
  };
  const int K = kKeep;
  // K marks a column that the preset leaves alone. The wall row has it for the base, the floor
  // base angle and the skew, so those three must still read 777 after the click.
  const Preset kPresets[] = {
      {"buttonShadowWall", {5, 0, 550, 480, K, K, 20, K, 520, 500, 300, 0, 0, 0, 1}, "Wall Shadow"},
      {"buttonShadowFloor",
       {2, 1, 500, 500, 520, 500, 20, 525, 300, 500, 250, 1000, 1000, 0, 1},
       "Floor Shadow"},
      {"buttonShadowFloorAndWall",
       {3, 1, 500, 500, 600, 500, 20, 700, 500, 500, 250, 300, 300, 800, K},
       "Wall and Floor Shadow"},
      {"buttonShadowRemove", {1, K, K, K, K, K, K, K, K, K, K, K, K, K, K}, "No Shadow Active"}};
  // Appears in no preset, so a kept field can be told from a written one. It must also lie within
  // the range of each shadow slider, since a clamped slider would fail the comparison with a kept
  // field.
  constexpr int kSentinel = 777;
  for (const Preset& p : kPresets) {
    SCOPED_TRACE(p.button);
    SystemInfo& si = *composition;
    for (const ShadowField& f : kShadowFields) si.*f.field = kSentinel;
    pro->updateShadowEffectsUI();
    clearBackgroundMark();
    const int before = requests();
    button(p.button)->click();
    for (std::size_t i = 0; i < std::size(kShadowFields); ++i) {
      const ShadowField& f = kShadowFields[i];
      const int expected = p.values[i] == kKeep ? kSentinel : p.values[i];
      EXPECT_EQ(si.*f.field, expected) << "field " << i;
      if (f.slider) {
        EXPECT_EQ(slider(f.slider)->value(), expected) << f.slider;
      }
    }
    // Where the preset keeps this field it is still 777, and any value other than 0 has to show as
    // checked.
    EXPECT_EQ(button("buttonShadowBehind")->isChecked(), si.iCheckShadowBehind != 0);
    EXPECT_EQ(label("textShadowType")->text(), p.text);
    EXPECT_TRUE(backgroundMarked());
    EXPECT_EQ(requests(), before + 1);
  }
}

TEST_F(ProFeaturesTest, TheShadowRefresherEnablesTheControlsOfTheKind) {
  const std::vector<const char*> floor = {
      "sliderShadowRightLeft", "sliderShadowUpDown", "sliderShadowBase",  "sliderFloorBaseAngle",
      "sliderShadowBlack",     "sliderFloorSkew",    "sliderShadowScale", "sliderShadowTransparency",
      "sliderShadowBlur",      "buttonShadowBehind"};
  // Holds all 13 controls. Each row checks the full list, so controls that must be disabled are
  // tested along with the enabled ones.
  std::vector<const char*> all = floor;
  for (const char* more : {"sliderVRoomRight", "sliderVRoomLeft", "sliderVRoomTransparency"})
    all.push_back(more);
  const std::vector<const char*> wall = {"sliderShadowRightLeft", "sliderShadowUpDown",
                                         "sliderShadowScale",     "sliderShadowTransparency",
                                         "sliderShadowBlur",      "sliderShadowBlack"};
  struct Case {
    int kind;
    const char* text;
    std::vector<const char*> enabled;
  };
  const Case kCases[] = {{2, "Floor Shadow", floor},
                         {3, "Wall and Floor Shadow", all},
                         {5, "Wall Shadow", wall},
                         {1, "No Shadow Active", {}},
                         {7, "No Shadow Active", {}}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.kind);
    // Nothing is reset between rows, so each also tests switching off: kind 3 enables all 13
    // controls, and kind 5 after it must disable seven of them. Kind 7 is unknown and has to act
    // like kind 1.
    composition->iHaveShadow = c.kind;
    pro->updateShadowEffectsUI();
    EXPECT_EQ(label("textShadowType")->text(), c.text);
    for (const char* control : all) {
      // The string_view makes std::find compare characters. Two plain const char* would be
      // compared by address, and equal literals need not share one.
      const bool expected =
          std::find(c.enabled.begin(), c.enabled.end(), std::string_view(control)) != c.enabled.end();
      EXPECT_EQ(find<QWidget>(control)->isEnabled(), expected) << control;
    }
  }
}

TEST_F(ProFeaturesTest, MovingOneShadowSliderReadsAllTwelveAndChangesOnlyItsOwnField) {
  // Gives every slider and its field a known, matching value. If they disagreed, a handler that
  // stores all sliders at once would change fields other than the moved one.
  button("buttonShadowFloorAndWall")->click();
  EXPECT_EQ(slider("sliderVRoomRight")->value(), 300);
  EXPECT_EQ(slider("sliderVRoomLeft")->value(), 300);
  clearBackgroundMark();
  const int before = requests();
  slider("sliderVRoomLeft")->setValue(640);
  EXPECT_EQ(composition->iSliderVRoomLeft, 640);
  EXPECT_EQ(composition->iSliderVRoomRight, 300);
  EXPECT_EQ(composition->iSliderFloorSkew, 700);
  EXPECT_EQ(composition->iSliderShadowBase, 600);
  EXPECT_TRUE(backgroundMarked());
  EXPECT_EQ(requests(), before + 1);

  clearBackgroundMark();
  button("buttonShadowBehind")->click();
  // This preset does not set the field, so the button's starting state is not fixed here; the test
  // compares field and button and assumes neither 0 nor 1.
  EXPECT_EQ(composition->iCheckShadowBehind, button("buttonShadowBehind")->isChecked() ? 1 : 0);
  EXPECT_TRUE(backgroundMarked());
  // Counted from the same baseline as the slider move: one pass for the slider and one for the
  // button.
  EXPECT_EQ(requests(), before + 2);
}

// ---- Floating panels ----

TEST_F(ProFeaturesTest, BothPanelsOpenFromTheLooksPageAndClose) {
  struct Case {
    const char* open;
    const char* close;
    QWidget* panel;
  };
  const Case kCases[] = {
      {"buttonOpenEffectsBWPanel", "buttonCloseEffectsBWPanel", pro->effectsBWPanel()},
      {"buttonOpenEffectsCartoonPanel", "buttonCloseEffectsCartoonPanel", pro->effectsCartoonPanel()}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.open);
    EXPECT_FALSE(c.panel->isVisible());
    button(c.open)->click();
    EXPECT_TRUE(c.panel->isVisible());
    // Showing a window is asynchronous on many platforms; this runs the event loop until the panel
    // is active or the wait times out.
    EXPECT_TRUE(QTest::qWaitForWindowActive(c.panel));
    // Closing may only hide the panel. The pointer in the row is used again right after, so a
    // panel that deleted itself on close would leave it dangling.
    button(c.close)->click();
    EXPECT_FALSE(c.panel->isVisible());
  }
}

}  // namespace
}  // namespace plovik::test
