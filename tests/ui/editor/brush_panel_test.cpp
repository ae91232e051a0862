/*
 * Drives the brush panel against a view with a small composition and checks both directions: a key
 * or a control changes the editor's active brush, and a refresh shows that brush's settings in the
 * controls. The tests find controls by object name and compare them with the editor state behind
 * the view. The order of steps inside a test matters, since the active brush, the armed
 * eye-dropper and the colour in the well carry over from one step to the next. The colour dialog
 * is shared, so the test that opens it also hides it again.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QColorDialog>
#include <QGroupBox>
#include <QLabel>
#include <QSlider>
#include <memory>
#include <stdexcept>
#include <string>

#include "support/SizedComposition.h"
#include "ui/panels/ColorPanel.h"
#include "ui/view/PLVView.h"
#include "ui/editor/BrushPanel.h"

namespace plovik::test {
namespace {

// Members are destroyed in reverse order, so the panel goes before the view it was built on, and
// the view before the input and the system info it was given.
class BrushPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The view gets its composition first, so the panel is built on a view that already has its
    // system info.
    si = compositionWithBuffers(40, 30, 4, 3);
    view.setSystemInfo(*si, input);
    panel = std::make_unique<BrushPanel>(view);
  }

  template <class T>
  T* outlet(const char* name) const {
    T* control = panel->findChild<T*>(name);
    // A misspelt name or a wrong control type ends the test with the name in the message instead
    // of a null dereference.
    if (control == nullptr) throw std::runtime_error(std::string("no outlet ") + name);
    return control;
  }
  // isVisibleTo asks whether the control would show if the panel did, so the tests need not put
  // the panel on screen.
  bool shown(const char* name) const { return outlet<QWidget>(name)->isVisibleTo(panel.get()); }
  BrushEditor& editor() { return view.editor(); }

  std::unique_ptr<SystemInfo> si;
  ViewInput input;
  PLVView view;
  std::unique_ptr<BrushPanel> panel;
};

const char* const kBrushButtons[] = {
    "bBLEND_BUTTON",  "bPAINT_BUTTON",         "bERASE_BUTTON",      "bRESTORE_FOURGROUND_BUTTON",
    "bBRIGHTNESS_BUTTON", "bCONTRAST_BUTTON",  "bSPILL_BUTTON",      "bRESTORE_BLACK_BUTTON",
    "bMAKE_WHITE_BUTTON", "bBLEND_EDGE_BUTTON", "bFILTER_BUTTON",    "bBLUR_BUTTON",
    "bSMOOTH_BUTTON", "bCOPY_BUTTON",          "bHAIR_BUTTON",       "bSELECT_BUTTON"};

TEST_F(BrushPanelTest, EachKeyLightsOnlyItsButtonAndMakesItsSlotActive) {
  // Slots are indexes into oBrushInfo. The table goes from 11 straight to 13, so a slot can't be
  // derived from its row.
  const struct {
    char key;
    int slot;
    const char* button;
  } cases[] = {{'b', 1, "bBLEND_BUTTON"},          {'p', 2, "bPAINT_BUTTON"},
               {'e', 3, "bERASE_BUTTON"},          {'r', 4, "bRESTORE_FOURGROUND_BUTTON"},
               {'6', 5, "bBRIGHTNESS_BUTTON"},     {'7', 6, "bCONTRAST_BUTTON"},
               {'s', 7, "bSPILL_BUTTON"},          {'3', 8, "bRESTORE_BLACK_BUTTON"},
               {'w', 9, "bMAKE_WHITE_BUTTON"},     {'2', 10, "bBLEND_EDGE_BUTTON"},
               {'f', 11, "bFILTER_BUTTON"},        {'4', 13, "bBLUR_BUTTON"},
               {'5', 14, "bSMOOTH_BUTTON"},        {'c', 15, "bCOPY_BUTTON"},
               {'h', 16, "bHAIR_BUTTON"},          {'8', 17, "bSELECT_BUTTON"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    panel->selectBrushRedu(c.key);
    EXPECT_EQ(editor().iActiveButton, c.slot);
    // Walking the full button list also catches a previous button that stayed checked, not just a
    // new one that failed to light.
    for (const char* name : kBrushButtons)
      EXPECT_EQ(outlet<QAbstractButton>(name)->isChecked(), std::string(name) == c.button) << name;
    EXPECT_EQ(outlet<QGroupBox>("editBox")->title().toStdString(),
              editor().oBrushInfo[static_cast<std::size_t>(c.slot)].sBrushName);
  }
  // A key without a brush clears the lit button but keeps the last slot, 17 from the table's final
  // row.
  panel->selectBrushRedu('x');
  EXPECT_EQ(editor().iActiveButton, 17);
  for (const char* name : kBrushButtons) EXPECT_FALSE(outlet<QAbstractButton>(name)->isChecked()) << name;

  // A click goes the same way.
  outlet<QAbstractButton>("bBLUR_BUTTON")->click();
  EXPECT_EQ(editor().iActiveButton, 13);
  EXPECT_TRUE(outlet<QAbstractButton>("bBLUR_BUTTON")->isChecked());
}

TEST_F(BrushPanelTest, RefreshShowsTheControlsTheActiveBrushUses) {
  // Each row gives the expected visibility by group; colour covers the well and its eye-dropper
  // together. The brush of the last row stays active after the loop, and the checks that follow it
  // depend on that.
  const struct {
    char key;
    bool radio, checkbox, colour, general, minText, sizing;
    const char* checkboxTitle;
  } cases[] = {
      {'p', false, true, true, false, false, true, "Keep Grayscale"},
      {'s', false, false, false, false, false, true, ""},
      {'c', false, true, false, false, false, true, "Lock Anchor"},
      {'8', true, true, true, true, true, false, "Invert Selection"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    panel->selectBrushRedu(c.key);
    EXPECT_EQ(shown("radioSelectGroup"), c.radio);
    EXPECT_EQ(shown("genEditCheckbox"), c.checkbox);
    EXPECT_EQ(shown("genEditColor"), c.colour);
    EXPECT_EQ(shown("genEditEyeDropper"), c.colour);
    for (const char* general : {"editSliderGen", "editMaxTextGen", "editLabelTextGen"})
      EXPECT_EQ(shown(general), c.general) << general;
    EXPECT_EQ(shown("editMinTextGen"), c.minText);
    for (const char* sizing : {"editSliderRadius", "editLabelTextRadius", "editSliderHard", "editMaxTextTrans"})
      EXPECT_EQ(shown(sizing), c.sizing) << sizing;
    if (c.checkbox) {
      EXPECT_EQ(outlet<QCheckBox>("genEditCheckbox")->text().toStdString(), c.checkboxTitle);
    }
  }
  // The selection brush: its colour in the well, its texts and its general slider in hundredths.
  EXPECT_EQ(panel->wellColor(), QColor(40, 40, 150));
  EXPECT_EQ(outlet<QLabel>("editMinTextGen")->text(), "Low");
  EXPECT_EQ(outlet<QLabel>("editLabelTextGen")->text(), "Tolerance");
  EXPECT_EQ(outlet<QSlider>("editSliderGen")->value(), 25);
  EXPECT_EQ(outlet<QSlider>("editSliderRadius")->value(), 25);
}

TEST_F(BrushPanelTest, SlidersSetTheActiveBrushInHundredths) {
  panel->selectBrushRedu('b');
  outlet<QSlider>("editSliderGen")->setValue(37);
  outlet<QSlider>("editSliderRadius")->setValue(25);
  outlet<QSlider>("editSliderHard")->setValue(50);
  outlet<QSlider>("editSliderTrans")->setValue(100);
  const GUI_BrushInfo& brush = editor().oBrushInfo[1];
  EXPECT_DOUBLE_EQ(brush.dBrushSlider, 0.37);
  EXPECT_DOUBLE_EQ(brush.dRadius, 0.25);
  EXPECT_DOUBLE_EQ(brush.dHardness, 0.5);
  EXPECT_DOUBLE_EQ(brush.dTransparency, 1.0);
  // iRadius follows the slider at once: 0.25 gives 50 and 0.40 gives 80, which is 200 times
  // dRadius both times.
  EXPECT_EQ(editor().iRadius, 50);
  outlet<QSlider>("editSliderRadius")->setValue(40);
  EXPECT_EQ(editor().iRadius, 80);
  EXPECT_DOUBLE_EQ(editor().oBrushInfo[2].dRadius, 0.25);  // other brushes keep theirs
}

TEST_F(BrushPanelTest, RefreshRunsNoHandler) {
  panel->selectBrushRedu('b');
  // Writing to the brush directly bypasses the sliders, so the brush and the controls disagree
  // until the refresh copies the values over. It also brings iRadius up to date, from 0.4 to 80.
  GUI_BrushInfo& brush = editor().oBrushInfo[1];
  brush.dBrushSlider = 0.6;
  brush.dRadius = 0.4;
  brush.dHardness = 0.7;
  brush.dTransparency = 0.3;
  brush.bCheckBoxValue = false;
  panel->UpdateEditorUI();
  // A handler run by any one slider would have read the others before they were set.
  EXPECT_DOUBLE_EQ(brush.dBrushSlider, 0.6);
  EXPECT_DOUBLE_EQ(brush.dRadius, 0.4);
  EXPECT_DOUBLE_EQ(brush.dHardness, 0.7);
  EXPECT_DOUBLE_EQ(brush.dTransparency, 0.3);
  EXPECT_EQ(outlet<QSlider>("editSliderGen")->value(), 60);
  EXPECT_EQ(outlet<QSlider>("editSliderTrans")->value(), 30);
  EXPECT_EQ(editor().iRadius, 80);
}

TEST_F(BrushPanelTest, CheckboxAndEyeDropperSetTheBrushAndArmThePick) {
  panel->selectBrushRedu('c');
  outlet<QCheckBox>("genEditCheckbox")->click();
  EXPECT_TRUE(editor().oBrushInfo[15].bCheckBoxValue);
  panel->selectBrushRedu('p');
  // The tick set on slot 15 stays with that brush; the paint brush shows its own value, which is
  // still off.
  EXPECT_FALSE(outlet<QCheckBox>("genEditCheckbox")->isChecked());
  outlet<QAbstractButton>("genEditEyeDropper")->click();
  // One click arms the pick and the next disarms it, with no pick in between.
  EXPECT_TRUE(editor().bSelectColorMode);
  outlet<QAbstractButton>("genEditEyeDropper")->click();
  EXPECT_FALSE(editor().bSelectColorMode);
}

TEST_F(BrushPanelTest, TheWellBringsTheSharedColourPanelForwardAndTakesItsColour) {
  panel->selectBrushRedu('p');
  outlet<QAbstractButton>("genEditColor")->click();
  QColorDialog& colours = colorPanel();
  EXPECT_TRUE(colours.isVisible());
  EXPECT_EQ(colours.windowTitle(), "Brush Color");
  EXPECT_EQ(colours.currentColor(), QColor(40, 40, 150));
  // Changing the dialog's current colour is enough for the well to follow; nothing has to be
  // accepted first.
  colours.setCurrentColor(QColor(10, 200, 30));
  EXPECT_EQ(panel->wellColor(), QColor(10, 200, 30));

  // Another colour button takes the panel over: the well no longer follows it.
  QObject other;
  QColor otherColour;
  showColorPanel("Label Color", Qt::white, &other, [&](const QColor& c) { otherColour = c; });
  colours.setCurrentColor(QColor(1, 2, 3));
  EXPECT_EQ(otherColour, QColor(1, 2, 3));
  EXPECT_EQ(panel->wellColor(), QColor(10, 200, 30));
  colours.hide();
}

}  // namespace
}  // namespace plovik::test
