// The label tab and its text and image dialogs, through their real forms: after each action the
// composition's labels, the list's columns and the pass requests.
#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <atomic>
#include <thread>

#include "ProFeaturesFixture.h"
#include "engine/effects/LabelLayout.h"
#include "model/looks/FontObjectList.h"
#include "support/PumpEvents.h"
#include "support/FixtureFiles.h"
#include "ui/panels/ColorPanel.h"

namespace plovik::test {
namespace {

// Drives the label tab and its dialogs by widget name and checks what lands in the composition.
// The list's labels are shared objects reached by index through labelAt, while title and note are
// fixed slots of a separate array. A typical test puts labels in with addLabel, opens one with
// editRow, works the dialog's controls and closes it with OK or Cancel. It then compares the
// stored label, the table rows and the change in requests(), so that counter has to be read right
// before the action under test.
class LabelPanelsTest : public ProFeaturesFixture {
 protected:
  std::vector<QWidget*> roots() const override {
    // The two dialogs stand beside the tab's window because a name search from one root reaches
    // just that root's own descendants.
    return {controller->window(), pro->textPanel(), pro->imagePanel()};
  }
  QTableWidget* table() const { return find<QTableWidget>("myTableView"); }
  QTextEdit* textView() const { return find<QTextEdit>("myTextView"); }
  QComboBox* combo(const char* name) const { return find<QComboBox>(name); }

  // Puts a label in the list directly (as a project load would) and refreshes the tab.
  std::shared_ptr<FontObject> addLabel(const std::string& text, bool image = false) {
    auto label = std::make_shared<FontObject>();
    label->sText = text;
    label->isImage = image;
    // This is an EXPECT because the ASSERT macros return without a value and so do not compile in
    // a function that returns one. A negative index means the label was not taken.
    EXPECT_GE(addFontObject(*composition, label), 0);
    // The label went in past the controller, so the table must be refreshed before a row of it can
    // be read or clicked.
    pro->updateTextUI();
    return label;
  }
  // Looks the label up anew on each call. A replace puts another object at the index, so a pointer
  // kept from before it would show old values.
  std::shared_ptr<FontObject> labelAt(int index) const { return fontObjectAt(*composition, index); }
  int count() const { return composition->iFontObjectCount; }
  // The list's two columns, row by row, as "text|type".
  std::vector<std::string> rows() const {
    std::vector<std::string> all;
    // item() gives null for a cell that was never filled, so this relies on both columns of each
    // row having an item. A text label without text reads "|TEXT".
    for (int row = 0; row < table()->rowCount(); ++row)
      all.push_back(table()->item(row, 0)->text().toStdString() + "|" + table()->item(row, 1)->text().toStdString());
    return all;
  }
  int selectedRow() const {
    // selectedRows() lists rows selected across all their columns; with none the result is -1, the
    // same value the composition uses for no selection.
    const auto selected = table()->selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.front().row();
  }
  void clickRow(int row) {
    // visualRect() is in viewport coordinates, so the click must go to the viewport and not to the
    // table itself. The row has to be in sight: for one scrolled away the point would lie outside
    // the viewport.
    const QRect cell = table()->visualRect(table()->model()->index(row, 0));
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, cell.center());
  }
  void editRow(int row) {
    // The Edit button works on the selected row, so the click on the row has to come first.
    clickRow(row);
    button("buttonEditLabel")->click();
  }
  void typeInDialog(const QString& text) {
    // Selecting everything first makes the typed keys replace the old text instead of joining it.
    textView()->selectAll();
    QTest::keyClicks(textView(), text);
  }
  // Returned by reference, so each use reads the slot as it is at that moment; a test that needs
  // the earlier state must copy it.
  const FontObject& title() const { return composition->oFontLabelObject[0]; }
  const FontObject& note() const { return composition->oFontLabelObject[1]; }
};

TEST_F(LabelPanelsTest, EveryOutletIsFoundByName) {
  const char* const kOutlets[] = {
      "titleText", "titleFont", "titleSize", "titleLocation", "titleDropShadow", "titleColorBlack",
      "titleColorWhite", "noteText", "noteFont", "noteSize", "noteLocation", "noteDropShadow", "noteColorBlack",
      "noteColorWhite", "myTableView", "buttonAddTextLabel", "buttonAddImageLabel", "buttonEditLabel",
      "buttonRemoveLabel", "sliderTextScaleX", "sliderTextScaleY", "myTextScaleView", "MyTextPanel",
      "myTextView", "buttonTextFont", "buttonTextFillColor", "buttonTextOutlineColor", "buttonTextShadowColor",
      "buttonFill", "buttonOutline", "buttonFillandOutline", "buttonLeft", "buttonCenter", "buttonRight",
      "comboTextLevel", "sliderFontDropShadowHorz", "sliderFontDropShadowVert", "sliderFontDropShadowRadius",
      "buttonTextOK", "buttonTextCancel", "MyImagePanel", "imageView", "buttonChooseLabelImage",
      "sliderImageTransparency", "comboImageLevel", "buttonImageOK", "buttonImageCancel"};
  for (const char* name : kOutlets) {
    bool found = false;
    for (QWidget* root : roots())
      found = found || root->objectName() == name || root->findChild<QWidget*>(name) != nullptr;
    EXPECT_TRUE(found) << name;
  }
  EXPECT_TRUE(textView()->document()->isEmpty());
  // With rich text refused, pasted text loses its formatting and the document stays plain.
  EXPECT_FALSE(textView()->acceptRichText());
}

TEST_F(LabelPanelsTest, SizeNamesSetThePointSizeAndOtherNamesKeepIt) {
  struct Case {
    const char* size;
    int points;
  };
  // The order matters, because an unknown name keeps the size set by the case before it: "Huge"
  // follows "Large" and stays at 40, "tiny" follows "Medium" and stays at 25. The name itself is
  // stored either way.
  const Case kCases[] = {{"X-Large", 60}, {"Small", 12}, {"Large", 40}, {"Huge", 40}, {"Medium", 25}, {"tiny", 25}};
  for (const Case& c : kCases) {
    const int before = requests();
    combo("titleSize")->setCurrentText(c.size);
    EXPECT_EQ(title().sLabelSize, c.size);
    EXPECT_EQ(title().iFontSize, c.points) << c.size;
    EXPECT_GT(requests(), before) << c.size;
  }
  combo("noteSize")->setCurrentText("X-Large");
  EXPECT_EQ(note().iFontSize, 60);
  // The title still has the 25 of the last case, so the note's combo wrote to its own slot alone.
  EXPECT_EQ(title().iFontSize, 25);
}

TEST_F(LabelPanelsTest, BlackAndWhiteSetTheFill) {
  struct Case {
    const char* cell;
    int label;
    const char* color;
    double fill;
  };
  const Case kCases[] = {{"titleColorBlack", 0, "Black", 0.0}, {"titleColorWhite", 0, "White", 1.0},
                         {"noteColorWhite", 1, "White", 1.0}, {"noteColorBlack", 1, "Black", 0.0}};
  for (const Case& c : kCases) {
    const int before = requests();
    button(c.cell)->click();
    const FontObject& label = composition->oFontLabelObject[static_cast<std::size_t>(c.label)];
    EXPECT_EQ(label.sFontColor, c.color) << c.cell;
    EXPECT_EQ(label.dFontFillRed, c.fill) << c.cell;
    EXPECT_EQ(label.dFontFillGreen, c.fill) << c.cell;
    EXPECT_EQ(label.dFontFillBlue, c.fill) << c.cell;
    // Exactly one pass for a click: the other button of the pair being released must not ask for a
    // second.
    EXPECT_EQ(requests(), before + 1) << c.cell;
  }
  // The refresher shows what is stored.
  pro->updateLabelUI();
  // The last case stored Black for the note, which is what the refreshed buttons are compared
  // with.
  EXPECT_TRUE(button("noteColorBlack")->isChecked());
  EXPECT_FALSE(button("noteColorWhite")->isChecked());
}

TEST_F(LabelPanelsTest, TypingInTitleOrNoteSetsItsTextAndNothingElseDoes) {
  const int before = requests();
  QTest::keyClicks(find<QLineEdit>("titleText"), "Ann");
  EXPECT_EQ(title().sText, "Ann");
  // Each key is a change of its own, so the three letters of "Ann" ask for three passes.
  EXPECT_EQ(requests(), before + 3);
  QTest::keyClicks(find<QLineEdit>("noteText"), "B");
  EXPECT_EQ(note().sText, "B");

  QLineEdit other;
  other.setText("elsewhere");
  const int after = requests();
  // The handler is called directly with a foreign line edit and with the dialog's text view. It
  // has to tell its own fields by the sender, or "elsewhere" would end up in a label.
  pro->controlTextDidChange(&other);
  pro->controlTextDidChange(textView());
  EXPECT_EQ(title().sText, "Ann");
  EXPECT_EQ(note().sText, "B");
  EXPECT_EQ(requests(), after);

  // The other controls of the line take all of it.
  const bool shadow = title().bDropShadow;
  combo("titleLocation")->setCurrentText("Bottom Left");
  find<QAbstractButton>("titleDropShadow")->click();
  EXPECT_EQ(title().sLocation, "Bottom Left");
  // Compared with the value read before the click, so the check does not depend on the default.
  EXPECT_EQ(title().bDropShadow, !shadow);
  EXPECT_EQ(title().sText, "Ann");
}

TEST_F(LabelPanelsTest, AddingAndCancellingLeavesTheListAsItWas) {
  addLabel("first");
  const std::vector<std::string> before = rows();
  for (const char* add : {"buttonAddTextLabel", "buttonAddImageLabel"}) {
    button(add)->click();
    // The new label is in the list from the moment its dialog opens, not from OK on; Cancel
    // therefore has to take it out again.
    EXPECT_EQ(count(), 2) << add;
    EXPECT_EQ(rows().size(), 2u) << add;
    button(std::string(add) == "buttonAddTextLabel" ? "buttonTextCancel" : "buttonImageCancel")->click();
    EXPECT_EQ(count(), 1) << add;
    EXPECT_EQ(rows(), before) << add;
    EXPECT_FALSE(composition->bTextPanelOpen) << add;
    EXPECT_FALSE(pro->textPanel()->isVisible());
    EXPECT_FALSE(pro->imagePanel()->isVisible());
  }
}

TEST_F(LabelPanelsTest, AddingTextAndOkStoresTheTypedTextAndItsBox) {
  button("buttonAddTextLabel")->click();
  EXPECT_TRUE(composition->bTextPanelOpen);
  EXPECT_TRUE(pro->textPanel()->isVisible());
  EXPECT_EQ(rows(), (std::vector<std::string>{"|TEXT"}));
  pro->fontChanged(QFont("Liberation Sans", 40));
  typeInDialog("Ag");
  const int before = requests();
  button("buttonTextOK")->click();
  // Typing and the font change come before the counter is read, so this one request belongs to OK.
  EXPECT_EQ(requests(), before + 1);
  EXPECT_FALSE(composition->bTextPanelOpen);
  EXPECT_EQ(rows(), (std::vector<std::string>{"Ag|TEXT"}));
  EXPECT_EQ(selectedRow(), 0);
  const auto label = labelAt(0);
  ASSERT_TRUE(label);
  EXPECT_EQ(label->sText, "Ag");
  EXPECT_EQ(label->sFontName, "Liberation Sans");
  EXPECT_EQ(label->iFontSize, 40);
  // The box of the line the renderer lays the text out in: points, unwrapped, from the origin.
  const auto document = labelDocument(layOutLabel(*label, {}, QDateTime()));
  // lineAt(0) stands for the whole text just when there is a single line, hence the ASSERT before
  // it is used.
  ASSERT_EQ(document->begin().layout()->lineCount(), 1);
  const QRectF line = document->begin().layout()->lineAt(0).naturalTextRect();
  EXPECT_DOUBLE_EQ(label->rectSizeX, 0);
  EXPECT_DOUBLE_EQ(label->rectSizeY, 0);
  EXPECT_DOUBLE_EQ(label->rectSizeWidth, line.width());
  EXPECT_DOUBLE_EQ(label->rectSizeHeight, line.height());
  EXPECT_NEAR(label->rectSizeWidth, document->idealWidth(), 0.01);
  // The bounds fit a 40 point line measured in points: somewhat higher than the font size, but
  // less than one and a half times it.
  EXPECT_GT(label->rectSizeHeight, 40);
  EXPECT_LT(label->rectSizeHeight, 60);
}

TEST_F(LabelPanelsTest, EmptyTextOkStoresTheUntouchedCorners) {
  button("buttonAddTextLabel")->click();
  button("buttonTextOK")->click();
  const auto label = labelAt(0);
  ASSERT_TRUE(label);
  // Without a line to measure, the box keeps its starting corners. Left 1'000'000 with width
  // -1'000'000 puts the right edge at 0, and top 100'000 with height -100'000 puts the bottom edge
  // at 0. Code that reads the box of an empty label must expect a negative size.
  EXPECT_EQ(label->rectSizeX, 1'000'000);
  EXPECT_EQ(label->rectSizeY, 100'000);
  EXPECT_EQ(label->rectSizeWidth, -1'000'000);
  EXPECT_EQ(label->rectSizeHeight, -100'000);
}

TEST_F(LabelPanelsTest, CancellingAnEditRestoresTheLooksAndKeepsTextFontAndSize) {
  addLabel("zero");
  addLabel("one");
  editRow(1);
  ASSERT_TRUE(pro->textPanel()->isVisible());
  EXPECT_EQ(textView()->toPlainText(), "one");
  // A copy, not a reference, so that the edits below cannot change what the label is later
  // compared with.
  const FontObject before = *labelAt(1);
  const int requestsBefore = requests();

  typeInDialog("changed <<date>>");
  pro->fontChanged(QFont("Liberation Serif", 30));
  // The colour button picks which colour of the label the shared panel sets; the panel's change
  // signal then carries the value there. The button must therefore be clicked before the colour is
  // set.
  button("buttonTextFillColor")->click();
  colorPanel().setCurrentColor(QColor(255, 0, 0));
  button("buttonTextOutlineColor")->click();
  colorPanel().setCurrentColor(QColor(0, 0, 255));
  button("buttonTextShadowColor")->click();
  colorPanel().setCurrentColor(QColor(0, 255, 0));
  button("buttonFillandOutline")->click();
  button("buttonRight")->click();
  find<QSlider>("sliderFontDropShadowHorz")->setValue(4);
  combo("comboTextLevel")->setCurrentText("Background");
  // setCurrentText() does not emit textActivated, which Qt keeps for a choice made by the user, so
  // the signal is sent by hand.
  emit combo("comboTextLevel")->textActivated("Background");
  const FontObject& edited = *labelAt(1);
  // Channels are stored from 0 to 1, so 255 in the panel becomes 1.0 in the label.
  EXPECT_EQ(edited.dFontFillRed, 1.0);
  EXPECT_EQ(edited.dFontFillGreen, 0.0);
  EXPECT_EQ(edited.dFontOutlineBlue, 1.0);
  EXPECT_EQ(edited.dFontDropshadowGlowGreen, 1.0);
  EXPECT_EQ(edited.iFontOutlineThickness, -3);
  EXPECT_EQ(edited.iJustify, 2);
  EXPECT_EQ(edited.iFontDropShadowHorz, 4);
  EXPECT_EQ(edited.sLevel, "Background");
  // The dialog shows the placeholders as typed; the handlers request no pass.
  EXPECT_EQ(textView()->toPlainText(), "changed <<date>>");
  EXPECT_EQ(requests(), requestsBefore);

  button("buttonTextCancel")->click();
  const FontObject& after = *labelAt(1);
  EXPECT_EQ(after.sText, "changed <<date>>");
  EXPECT_EQ(after.sFontName, "Liberation Serif");
  EXPECT_EQ(after.iFontSize, 30);
  // Text, font name and size survive Cancel. Setting these three back to their earlier values in a
  // copy lets one comparison of whole labels cover the looks that Cancel must restore.
  FontObject looks = after;
  looks.sText = before.sText;
  looks.sFontName = before.sFontName;
  looks.iFontSize = before.iFontSize;
  EXPECT_EQ(looks, before);
  EXPECT_EQ(labelAt(0)->sText, "zero");
  EXPECT_EQ(count(), 2);
  EXPECT_FALSE(composition->bTextPanelOpen);
  EXPECT_EQ(requests(), requestsBefore);
}

TEST_F(LabelPanelsTest, RadioCellsSetOutlineAndJustifyByTheirKey) {
  addLabel("keys");
  editRow(0);
  struct Case {
    const char* cell;
    // A pointer to member lets one table check two different fields.
    int FontObject::*field;
    int value;
  };
  // Within each group the button for 0 comes last, after -3 or 2 was stored, so the 0 is a real
  // change and not a leftover default.
  const Case kCases[] = {{"buttonOutline", &FontObject::iFontOutlineThickness, 3},
                         {"buttonFillandOutline", &FontObject::iFontOutlineThickness, -3},
                         {"buttonFill", &FontObject::iFontOutlineThickness, 0},
                         {"buttonCenter", &FontObject::iJustify, 1},
                         {"buttonRight", &FontObject::iJustify, 2},
                         {"buttonLeft", &FontObject::iJustify, 0}};
  for (const Case& c : kCases) {
    button(c.cell)->click();
    EXPECT_EQ((*labelAt(0)).*c.field, c.value) << c.cell;
    EXPECT_TRUE(button(c.cell)->isChecked()) << c.cell;
  }
  // A cell with another key changes nothing.
  button("buttonOutline")->click();
  QPushButton stranger;
  stranger.setProperty("keyEquivalent", "7");
  pro->clickedFillRadiobutton(&stranger);
  pro->clickedJustifyRadiobutton(&stranger);
  EXPECT_EQ(labelAt(0)->iFontOutlineThickness, 3);
  EXPECT_EQ(labelAt(0)->iJustify, 0);
}

TEST_F(LabelPanelsTest, TheVerticalShadowIsStoredNegatedAndShownAsSet) {
  addLabel("shadow");
  editRow(0);
  QSlider* vertical = find<QSlider>("sliderFontDropShadowVert");
  vertical->setValue(5);
  find<QSlider>("sliderFontDropShadowRadius")->setValue(2);
  EXPECT_EQ(labelAt(0)->iFontDropShadowVert, -5);
  EXPECT_EQ(labelAt(0)->iFontDropShadowRadius, 2);
  button("buttonTextOK")->click();
  editRow(0);
  // Loading the dialog has to negate once more: the stored -5 shows as 5. Without that the slider
  // would turn the shadow round at each reopening.
  EXPECT_EQ(vertical->value(), 5);
  EXPECT_EQ(find<QSlider>("sliderFontDropShadowRadius")->value(), 2);
}

TEST_F(LabelPanelsTest, DeletingSelectsTheNextRowOrNone) {
  addLabel("a");
  addLabel("b");
  addLabel("c");
  clickRow(2);
  const int before = requests();
  button("buttonRemoveLabel")->click();
  EXPECT_EQ(rows(), (std::vector<std::string>{"a|TEXT", "b|TEXT"}));
  // Row 2 was the last of three, so no row follows it and the selection moves to the new last row,
  // 1.
  EXPECT_EQ(selectedRow(), 1);
  EXPECT_EQ(composition->iSelectedFontObject, 1);
  EXPECT_EQ(requests(), before + 1);

  pro->deleteTextItemRow(0);
  // The same index again: after the first call "b" has moved up to row 0.
  pro->deleteTextItemRow(0);
  EXPECT_EQ(count(), 0);
  EXPECT_TRUE(rows().empty());
  EXPECT_EQ(selectedRow(), -1);
  EXPECT_EQ(composition->iSelectedFontObject, -1);
  EXPECT_EQ(composition->iSelectedImageObject, -1);
}

TEST_F(LabelPanelsTest, TheMainViewOpensTheEditorOnARowAndShowsItsScales) {
  addLabel("zero");
  addLabel("one");
  pro->editLabel(1);
  EXPECT_EQ(selectedRow(), 1);
  EXPECT_TRUE(pro->textPanel()->isVisible());
  EXPECT_EQ(textView()->toPlainText(), "one");
  EXPECT_TRUE(composition->bTextPanelOpen);
  // Closes the dialog first, so that the final check shows that row 7 opened nothing.
  button("buttonTextOK")->click();
  pro->labelScaleChanged(0.5, 2.0);
  // The sliders count in percent: a scale of 0.5 shows as 50 and 2.0 as 200.
  EXPECT_EQ(find<QSlider>("sliderTextScaleX")->value(), 50);
  EXPECT_EQ(find<QSlider>("sliderTextScaleY")->value(), 200);
  pro->editLabel(7);
  EXPECT_FALSE(pro->textPanel()->isVisible());
}

TEST_F(LabelPanelsTest, AStaleRowDeletesNothing) {
  const auto a = addLabel("a");
  const auto b = addLabel("b");
  const int before = requests();
  // With two labels, 2 is just past the end, 5 is far past it and -1 is the value for no
  // selection.
  for (int stale : {2, 5, -1}) pro->deleteTextItemRow(stale);
  // This compares pointers, so the very same two objects must still be listed in the same order;
  // equal copies would fail.
  EXPECT_EQ(fontObjectsSnapshot(*composition), (std::vector{a, b}));
  EXPECT_EQ(rows().size(), 2u);
  EXPECT_EQ(requests(), before);
}

TEST_F(LabelPanelsTest, SelectingARowShowsItsScalesAndTheSlidersScaleIt) {
  addLabel("text");
  const auto image = addLabel("/missing.png", true);
  // The scale goes into a copy that then takes the old object's place; the listed object itself is
  // not written to.
  auto scaled = std::make_shared<FontObject>(*image);
  scaled->dGlobalScaleX = 2.5;
  replaceFontObject(*composition, image, scaled);
  clickRow(1);
  EXPECT_EQ(composition->iSelectedImageObject, 1);
  // One selection is held in two indices, one for images and one for text labels; choosing a row
  // of one kind sets the other index to -1.
  EXPECT_EQ(composition->iSelectedFontObject, -1);
  EXPECT_EQ(find<QSlider>("sliderTextScaleX")->value(), 250);
  clickRow(0);
  EXPECT_EQ(composition->iSelectedFontObject, 0);
  const int before = requests();
  find<QSlider>("sliderTextScaleY")->setValue(150);
  // 150 percent is stored as 1.5, for the selected label and this axis alone: its X scale and the
  // image's 2.5 stay.
  EXPECT_DOUBLE_EQ(labelAt(0)->dGlobalScaleY, 1.5);
  EXPECT_DOUBLE_EQ(labelAt(0)->dGlobalScaleX, 1.0);
  EXPECT_EQ(labelAt(1)->dGlobalScaleX, 2.5);
  EXPECT_EQ(requests(), before + 1);
}

// The event tab's guest name joins the list as a selected text label, with the box of its lines; the
// image label is deselected and the sliders show the new label's scale.
TEST_F(LabelPanelsTest, AGuestNameIsListedSelectedAndBoxedByItsLines) {
  const auto image = addLabel("/missing.png", true);
  auto scaled = std::make_shared<FontObject>(*image);
  scaled->dGlobalScaleX = 2.5;
  replaceFontObject(*composition, image, scaled);
  pro->updateTextUI();
  // Asserted as the starting point: without the image selected and its 250 on the slider, the
  // later -1 and 100 would prove nothing.
  ASSERT_EQ(find<QSlider>("sliderTextScaleX")->value(), 250);
  ASSERT_EQ(composition->iSelectedImageObject, 0);

  find<QLineEdit>("textFieledEventUserName")->setText("Ada Lovelace");
  find<QComboBox>("evenSize")->setCurrentText("Large");
  button("evenColorBlack")->click();
  const int before = requests();
  button("buttonAddText")->click();

  EXPECT_EQ(rows(), (std::vector<std::string>{"/missing.png|IMAGE", "Ada Lovelace|TEXT"}));
  EXPECT_EQ(selectedRow(), 1);
  EXPECT_EQ(composition->iSelectedFontObject, 1);
  EXPECT_EQ(composition->iSelectedImageObject, -1);
  EXPECT_EQ(find<QSlider>("sliderTextScaleX")->value(), 100);
  EXPECT_EQ(find<QLineEdit>("textFieledEventUserName")->text(), "");
  EXPECT_EQ(requests(), before + 1);
  const auto guest = labelAt(1);
  ASSERT_TRUE(guest);
  EXPECT_EQ(guest->iFontSize, 40);
  EXPECT_EQ(guest->dFontFillRed, 0.0);
  const QRectF lines = labelLineBox(typedLabelText(*guest));
  // Rules out two empty boxes, which would also compare equal.
  EXPECT_GT(lines.width(), 0);
  EXPECT_EQ(QRectF(guest->rectSizeX, guest->rectSizeY, guest->rectSizeWidth, guest->rectSizeHeight), lines);
}

TEST_F(LabelPanelsTest, TheEventColourRadiosSetTheThirdFixedLabelsColour) {
  // White comes twice, since the first click might just match the default; the last one has to
  // change Black back.
  const struct {
    const char* radio;
    const char* colour;
  } cases[] = {{"evenColorWhite", "White"}, {"evenColorBlack", "Black"}, {"evenColorWhite", "White"}};
  for (const auto& c : cases) {
    button(c.radio)->click();
    EXPECT_EQ(composition->oFontLabelObject[2].sFontColor, c.colour) << c.radio;
  }
  EXPECT_EQ(composition->iFontObjectCount, 0) << "only a guest name adds a label";
}

TEST_F(LabelPanelsTest, TheImageIsLoadedWithItsSizeOrZeroWhenUnreadable) {
  const std::string path = (home.root() / "logo.png").string();
  QImage logo(30, 20, QImage::Format_RGB32);
  logo.fill(Qt::red);
  ASSERT_TRUE(testimages::writeImageFile(logo, QString::fromStdString(path)));
  QLabel* view = find<QLabel>("imageView");
  struct Case {
    std::string file;
    double width, height;
    bool shown;
  };
  // The readable file goes first, so the second case also shows that the earlier picture is taken
  // off the view.
  const Case kCases[] = {{path, 30, 20, true}, {path + ".missing", 0, 0, false}};
  for (const Case& c : kCases) {
    button("buttonAddImageLabel")->click();
    // What the file action does once a file is chosen.
    const auto label = labelAt(count() - 1);
    auto chosen = std::make_shared<FontObject>(*label);
    chosen->sText = c.file;
    ASSERT_GE(replaceFontObject(*composition, label, chosen), 0);
    pro->labelImageChosen(*chosen);
    // Looked up again, because the label held above has been replaced in the list by the chosen
    // one.
    EXPECT_EQ(labelAt(count() - 1)->imageSizeWidth, c.width) << c.file;
    EXPECT_EQ(labelAt(count() - 1)->imageSizeHeight, c.height) << c.file;
    EXPECT_EQ(!view->pixmap().isNull(), c.shown) << c.file;
    find<QSlider>("sliderImageTransparency")->setValue(40);
    EXPECT_NEAR(labelAt(count() - 1)->dTransparency, 0.4, 1e-6);
    button("buttonImageOK")->click();
    // An unreadable file keeps its label: it is listed under its path with a size of 0 by 0.
    EXPECT_EQ(rows().back(), c.file + "|IMAGE");
    EXPECT_EQ(composition->iSelectedImageObject, count() - 1);
  }
}

TEST_F(LabelPanelsTest, ARowClickedWhileTheDialogIsOpenLeavesItsEditsOnItsLabel) {
  addLabel("zero");
  addLabel("one");
  editRow(0);
  const FontObject zero = *labelAt(0), one = *labelAt(1);
  // Moves the list's selection to "one" while the dialog still edits "zero". The dialog has to
  // hold on to the label it was opened for and not ask for the selected row, or the black fill
  // would land on "one".
  clickRow(1);
  EXPECT_EQ(composition->iSelectedFontObject, 1);
  button("buttonTextFillColor")->click();
  colorPanel().setCurrentColor(QColor(0, 0, 0));
  EXPECT_EQ(labelAt(0)->dFontFillRed, 0.0);
  EXPECT_EQ(*labelAt(1), one);
  button("buttonTextCancel")->click();
  EXPECT_EQ(*labelAt(0), zero);
  EXPECT_EQ(*labelAt(1), one);
  EXPECT_EQ(count(), 2);

  // A new label's cancel removes that label, not the last one.
  button("buttonAddTextLabel")->click();
  // Kept as a pointer so the label can be searched for by identity after Cancel, whatever index
  // the others then have.
  const auto added = labelAt(2);
  clickRow(0);
  button("buttonTextCancel")->click();
  EXPECT_EQ(count(), 2);
  EXPECT_EQ(indexOfFontObject(*composition, added), -1);
  EXPECT_EQ(labelAt(1)->sText, "one");
}

TEST_F(LabelPanelsTest, ARenderingHandOffMidDialogLeavesTheDialogAlone) {
  addLabel("typed");
  editRow(0);
  typeInDialog("<<filename>> typed");
  button("buttonCenter")->click();
  SystemInfo event;
  event.pForegroundBitmapInfo->sSourceImageFullPath = "/shots/IMG_0042.jpg";
  auto other = std::make_shared<FontObject>();
  other->sText = "<<filenumber>> <<date>>";
  // A fixed clock makes the date predictable: 4 March 2026 is written day first, as "04/03/2026".
  pro->setLabelClock([] { return QDateTime(QDate(2026, 3, 4), QTime(15, 5)); });
  other->iJustify = 2;
  // Set before the thread starts, because the wait below ends when the hand-off clears it; set
  // later, it could overwrite that answer.
  event.bWaitForTextupdate = true;
  std::thread renderer([&] {
    pro->updateAttributsForSelectedFontObject(other, event, ProFeaturesController::LabelRequest::Rendering);
  });
  // The main thread is blocked here and serves no events, so the hand-off must queue its work and
  // return. If it waited for the main thread, the two would hang; the queued part runs in
  // pumpUntil below.
  renderer.join();
  EXPECT_TRUE(pumpUntil([&] { return !event.bWaitForTextupdate.load(); }));
  // The number comes from the file name, "IMG_0042.jpg" giving "0042". The text goes into the
  // storage of the SystemInfo passed in, not into the open dialog.
  EXPECT_EQ(event.myTextStorage.load().text, "0042 04/03/2026");
  EXPECT_EQ(textView()->toPlainText(), "<<filename>> typed");
  EXPECT_TRUE(button("buttonCenter")->isChecked());
  // The handed-off label has iJustify 2, so Right would be checked here if the dialog had taken
  // over its values.
  EXPECT_FALSE(button("buttonRight")->isChecked());
}

TEST_F(LabelPanelsTest, TheOutlineColourStaysTheTargetUntilAnotherButton) {
  addLabel("outline");
  editRow(0);
  button("buttonTextOutlineColor")->click();
  EXPECT_EQ(colorPanel().windowTitle(), "Select Font Outline Color");
  colorPanel().setCurrentColor(QColor(255, 0, 0));
  // A second colour without another button click: it too goes to the outline, so red falls back to
  // 0 and green rises to 1 while the fill stays white.
  colorPanel().setCurrentColor(QColor(0, 255, 0));
  EXPECT_EQ(labelAt(0)->dFontOutlineRed, 0.0);
  EXPECT_EQ(labelAt(0)->dFontOutlineGreen, 1.0);
  EXPECT_EQ(labelAt(0)->dFontFillRed, 1.0);
  EXPECT_EQ(labelAt(0)->dFontFillBlue, 1.0);
  button("buttonTextShadowColor")->click();
  EXPECT_EQ(colorPanel().windowTitle(), "Select Font Shadow Color");
  button("buttonTextFillColor")->click();
  EXPECT_EQ(colorPanel().windowTitle(), "Select Font Fill Color");
  colorPanel().setCurrentColor(QColor(0, 0, 255));
  EXPECT_EQ(labelAt(0)->dFontFillRed, 0.0);
  EXPECT_EQ(labelAt(0)->dFontOutlineGreen, 1.0);
}

TEST_F(LabelPanelsTest, TheAddButtonsRefuseAt200Labels) {
  // Stops one short of the limit, so the next add through the button is the last one allowed.
  for (int i = 0; i < kMaxFontObjects - 1; ++i) ASSERT_GE(addFontObject(*composition, std::make_shared<FontObject>()), 0);
  pro->updateTextUI();
  EXPECT_TRUE(button("buttonAddTextLabel")->isEnabled());
  button("buttonAddTextLabel")->click();
  button("buttonTextOK")->click();
  EXPECT_EQ(count(), kMaxFontObjects);
  EXPECT_FALSE(button("buttonAddTextLabel")->isEnabled());
  EXPECT_FALSE(button("buttonAddImageLabel")->isEnabled());
  // Called directly, since click() on a disabled button does nothing; the methods have to check
  // the limit themselves.
  pro->addText();
  pro->addImage();
  EXPECT_EQ(count(), kMaxFontObjects);
  EXPECT_EQ(table()->rowCount(), kMaxFontObjects);
  EXPECT_FALSE(pro->textPanel()->isVisible());
  pro->deleteTextItemRow(0);
  EXPECT_TRUE(button("buttonAddTextLabel")->isEnabled());
}

}  // namespace
}  // namespace plovik::test
