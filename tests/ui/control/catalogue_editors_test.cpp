// The output-size and print-template editors through their real panels: typing, the lists they refill,
// the custom list files, and the standard entries they must leave alone.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <filesystem>

#include "model/xml/SupportXml.h"
#include "support/Files.h"
#include "support/RecordingAlerts.h"
#include "ui/control/ControlWindowFixture.h"
#include "workflows/catalogues/CatalogueEdits.h"

namespace fs = std::filesystem;

namespace plovik::test {
namespace {

// Adds panel helpers to the control window fixture. They go through clicks and key strokes, so the
// editors' own signal handlers do the work and the tests never call the editors directly.
class CatalogueEditorsTest : public ControlWindowTest {
 protected:
  void click(const char* button) { outlet<QPushButton>(button)->click(); }
  // Key strokes make a line edit emit textEdited, which setting its text from code does not, so a
  // handler on either text signal runs as it does for a user.
  void type(const char* field, const QString& text) {
    QLineEdit* edit = outlet<QLineEdit>(field);
    edit->clear();
    QTest::keyClicks(edit, text);
  }
  QString textOf(const char* field) { return outlet<QLineEdit>(field)->text(); }
  bool shown(const char* panel) { return outlet<QDialog>(panel)->isVisible(); }
  // The log is not emptied between steps, so a test that acts more than once compares this count
  // before and after.
  int refills() const {
    return static_cast<int>(std::count(peers.calls.begin(), peers.calls.end(), "refillTemplateLists"));
  }
  QStringList items(const char* list) {
    QStringList found;
    QComboBox* box = outlet<QComboBox>(list);
    for (int i = 0; i < box->count(); ++i) found << box->itemText(i);
    return found;
  }
  // A size through the size panel: width, height, centimetres, then Done.
  void addSize(const QString& width, const QString& height, bool cm, const QString& defaultTemplate) {
    click("buttonAddImageSizes");
    type("textImageSizeWidth", width);
    type("textImageSizeHeight", height);
    // The box is clicked only when its state differs, so the result does not depend on what it
    // showed when the panel opened.
    if (outlet<QCheckBox>("checkboxCM")->isChecked() != cm) outlet<QCheckBox>("checkboxCM")->click();
    // This box is editable, so setCurrentText puts the text in even when no list entry matches it.
    // The size name is not typed: it is left to the panel's proposal.
    outlet<QComboBox>("comboBoxImageSizeDefaultTemplate")->setCurrentText(defaultTemplate);
    click("buttonImageSizesCreateDone");
  }
  // A template through the template panels: Add, the fields, Done.
  void addTemplate(const QString& name, const QString& width, const QString& height, bool cm) {
    // Unlike a size, a template gets its name from the caller. The panel that lists the templates
    // is left as it was.
    click("buttonAddCustomTemplate");
    type("textTemplateName", name);
    type("textTemplateWidth", width);
    type("textTemplateHeight", height);
    if (outlet<QCheckBox>("checkboxTemplateCM")->isChecked() != cm)
      outlet<QCheckBox>("checkboxTemplateCM")->click();
    click("buttonHideAddEditTemplate");
  }
  // Fills the fields of the slot panel that is already open. Pressing Done is left to the caller,
  // so that a refused slot can be tested as well.
  void setSlotFields(const char* x, const char* y, const char* w, const char* h) {
    type("textImageLocationX", x);
    type("textImageLocationY", y);
    type("textImageLocationWidth", w);
    type("textImageLocationHeight", h);
  }

  // Constructed with the fixture, so it is in place before SetUp builds the window.
  RecordingAlerts alerts;
};

TEST_F(CatalogueEditorsTest, TypingProposesTheNameAndDoneListsTheSize) {
  click("buttonSettingsImageSizes");
  EXPECT_TRUE(shown("panelInspectImageSizes"));
  click("buttonAddImageSizes");
  ASSERT_TRUE(shown("panelAddEditImageSizes"));
  QComboBox* dpi = outlet<QComboBox>("comboBoxDPI");
  EXPECT_TRUE(dpi->isEditable());
  EXPECT_TRUE(outlet<QComboBox>("comboBoxImageSizeDefaultTemplate")->isEditable());
  EXPECT_EQ(dpi->itemText(1), "300");
  EXPECT_GE(dpi->findText("200"), 0);
  // The name is proposed as soon as the panel opens, from a width of 1 and a height of 2, before
  // anything is typed.
  EXPECT_EQ(textOf("textImageSizeName"), "1x2 300 Vert **");
  EXPECT_EQ(items("comboBoxImageSizeDefaultTemplate"),
            (QStringList{"Use Default Template", "One Up", "Two Up"}));

  type("textImageSizeWidth", "7");
  // The smaller side comes first in the name whatever field it was typed in. Width 7 and height 2
  // give 2x7, and Horz because the width is the larger side; with height 9 further down the same
  // width gives 7x9 and Vert.
  EXPECT_EQ(textOf("textImageSizeName"), "2x7 300 Horz **");
  outlet<QCheckBox>("checkboxCM")->click();
  EXPECT_EQ(textOf("textImageSizeName"), "2x7 300 Horz CM **");
  dpi->setCurrentIndex(dpi->findText("200"));
  EXPECT_EQ(textOf("textImageSizeName"), "2x7 200 Horz CM **");
  type("textImageSizeHeight", "9");
  EXPECT_EQ(textOf("textImageSizeName"), "7x9 200 Vert CM **");

  click("buttonImageSizesCreateDone");
  EXPECT_FALSE(shown("panelAddEditImageSizes"));
  EXPECT_TRUE(items("comboBoxImageSizes").contains("7x9 200 Vert CM **"));
  EXPECT_EQ(items("comboBoxImageSizesCustom"), QStringList{"7x9 200 Vert CM **"});
  EXPECT_EQ(outlet<QComboBox>("comboBoxImageSizes")->currentText(), "4x6");  // the output size stays
  // The size's own template: made, listed everywhere and saved.
  EXPECT_EQ(refills(), 1);
  // No template was chosen in the panel, so storing the size also made one, titled with the size's
  // name after "One ".
  EXPECT_EQ(items("comboBoxCustomEditTemplates"), QStringList{"One 7x9 200 Vert CM **"});
  EXPECT_TRUE(items("comboBoxImageSizeDefaultTemplate").contains("One 7x9 200 Vert CM **"));
  // A new composition knows nothing of the live one, so the checks on it prove what was saved and
  // not just what is in memory.
  SystemInfo reloaded;
  const int custom =
      customImageSizeNamed(reloaded.oImageSize, reloaded.iImageSizeCount, "7x9 200 Vert CM **");
  ASSERT_GE(custom, 0);
  // The height was typed in centimetres and is kept in inches: 9 / 2.54 is about 3.5433.
  EXPECT_NEAR(reloaded.oImageSize[static_cast<std::size_t>(custom)].dHeight, 9 / 2.54, 1e-6);
  EXPECT_EQ(reloaded.oImageSize[static_cast<std::size_t>(custom)].sDefaultPrinterPage,
            "One 7x9 200 Vert CM **");
  const int page =
      customPrinterPageTitled(reloaded.oPrinterPages, reloaded.iPrinterPageCount, "One 7x9 200 Vert CM **");
  ASSERT_GE(page, 0);
  // Page widths are whole hundredths of an inch. 7 cm is 2.7559 inches, or 275.59 hundredths, and
  // the fraction is dropped instead of rounded up to 276.
  EXPECT_EQ(reloaded.oPrinterPages[static_cast<std::size_t>(page)].iPageWidth, 275);

  // Editing it shows what was stored, its template in the default-template list.
  click("buttonEditImageSizes");
  // The stored width is in inches, so showing 7 again means it was converted back to the unit the
  // size was entered in.
  EXPECT_EQ(textOf("textImageSizeWidth"), "7");
  EXPECT_TRUE(outlet<QCheckBox>("checkboxCM")->isChecked());
  EXPECT_EQ(dpi->currentText(), "200");
  EXPECT_EQ(outlet<QComboBox>("comboBoxImageSizeDefaultTemplate")->currentText(), "One 7x9 200 Vert CM **");
}

// A refusal has to leave no half-done work: one alert, the panel still open for correction, both
// lists at their old length and no custom list file written. The template count matters because
// storing a size can also create a template.
TEST_F(CatalogueEditorsTest, BadInputIsToldAndChangesNothing) {
  click("buttonAddImageSizes");
  type("textImageSizeWidth", "abc");
  click("buttonImageSizesCreateDone");
  EXPECT_EQ(alerts.titles(), std::vector<std::string>{"The output size was not stored"});
  EXPECT_TRUE(shown("panelAddEditImageSizes"));
  EXPECT_EQ(composition->iImageSizeCount, 3);
  EXPECT_EQ(composition->iPrinterPageCount, 2);
  EXPECT_FALSE(fs::exists(supportXmlPath("CustomImageSize.xml")));
}

TEST_F(CatalogueEditorsTest, CustomListsSurviveANewCompositionAndStandardFilesStayAsTheyAre) {
  // The composition from SetUp was made before these files existed, so both files are written
  // first and the composition and window are then built anew to load them.
  writeFileBytes(supportXmlPath("ImageSize.xml"),
                 "<?xml version=\"1.0\"?>\n<ImageSizeList><ImageSize><sName>Std</sName><dWidth>4</dWidth>"
                 "<dHeight>6</dHeight><dotsPerInch>300</dotsPerInch></ImageSize></ImageSizeList>\n");
  writeFileBytes(supportXmlPath("Printer.xml"),
                 "<?xml version=\"1.0\"?>\n<AllPages><Page><Title>Std Page</Title><PageWidth>400</PageWidth>"
                 "<PageHeight>600</PageHeight></Page></AllPages>\n");
  const std::string standardSizes = readFileBytes(supportXmlPath("ImageSize.xml"));
  const std::string standardPages = readFileBytes(supportXmlPath("Printer.xml"));
  // The window has to go before its composition is replaced, because its destruction still clears
  // the save button pointer held there.
  controller.reset();
  composition = std::make_unique<SystemInfo>();
  controller = std::make_unique<AdjustmentControler>();
  controller->setPeers(&peers);
  controller->setSystemInfo(*composition);

  addSize("5", "7", false, "Std Page");
  addSize("8", "10", false, "Std Page");
  addSize("4", "4", false, "Std Page");
  // The middle one of the three new sizes is deleted, so the reload also shows that the entries on
  // either side of it survive.
  outlet<QComboBox>("comboBoxImageSizesCustom")->setCurrentText("8x10 300 Vert **");
  click("buttonDeleteImageSizes");
  click("buttonSettingsPrintTemplates");
  addTemplate("First", "8.2", "10", false);
  addTemplate("Second", "20", "25", true);
  click("buttonHideEditTemplate");

  SystemInfo reloaded;
  std::vector<std::string> sizes, pages;
  for (int i = 0; i < reloaded.iImageSizeCount; ++i)
    sizes.push_back(reloaded.oImageSize[static_cast<std::size_t>(i)].sName);
  for (int i = 0; i < reloaded.iPrinterPageCount; ++i)
    pages.push_back(reloaded.oPrinterPages[static_cast<std::size_t>(i)].sPageTitle);
  // Custom sizes come before the standard ones after a reload, while custom templates come after
  // the standard pages. A square size such as 4x4 counts as Horz.
  EXPECT_EQ(sizes, (std::vector<std::string>{"5x7 300 Vert **", "4x4 300 Horz **", "Std"}));
  EXPECT_EQ(pages, (std::vector<std::string>{"Std Page", "First", "Second"}));
  // In double arithmetic 8.2 * 100 comes out just below 820, so plain truncation would give 819;
  // the page must still be 820 wide.
  EXPECT_EQ(reloaded.oPrinterPages[1].iPageWidth, 820);
  // 25 cm is 984.25 hundredths of an inch, which is stored as 984.
  EXPECT_EQ(reloaded.oPrinterPages[2].iPageHeight, 984);
  // The files are compared byte by byte, so even a rewrite with the same entries in another layout
  // would fail.
  EXPECT_EQ(readFileBytes(supportXmlPath("ImageSize.xml")), standardSizes);
  EXPECT_EQ(readFileBytes(supportXmlPath("Printer.xml")), standardPages);
}

TEST_F(CatalogueEditorsTest, DeletingASizeBeforeTheCurrentOneKeepsTheCurrentSize) {
  setSizes({{"Mine", "One Up"}, {"4x6", "One Up"}, {"5x7", "One Up"}});
  // Equal dimensions of 4 by 6 at 100 dots per inch make the expected output 400 pixels wide. The
  // last size is then made 5 wide, so an index that wrongly stayed at 1 after the deletion would
  // give 500.
  for (ImageSize& size : composition->oImageSize) size.dWidth = 4, size.dHeight = 6, size.dotsPerInch = 100;
  // Being the only custom size, this is the one the delete button acts on.
  composition->oImageSize[0].bCustom = true;
  composition->oImageSize[2].dWidth = 5;
  composition->iSelecteImageSize = 1;
  composition->ChangeImageSize();
  const int pixelWidth = composition->iOutputPixelWidth;
  ASSERT_EQ(pixelWidth, 400);
  // The lists were changed behind the window's back, so it is given the composition again to show
  // them.
  controller->setSystemInfo(*composition);
  ASSERT_EQ(outlet<QComboBox>("comboBoxImageSizes")->currentText(), "4x6");

  click("buttonDeleteImageSizes");
  EXPECT_EQ(items("comboBoxImageSizes"), (QStringList{"4x6", "5x7"}));
  EXPECT_EQ(outlet<QComboBox>("comboBoxImageSizes")->currentText(), "4x6");
  // Deleting entry 0 moves 4x6 from index 1 to 0, and the selected index has to follow it.
  EXPECT_EQ(composition->iSelecteImageSize, 0);
  // The selected size is still the same one, so no size change may be announced.
  EXPECT_FALSE(composition->bChangeImageSize);
  composition->ChangeImageSize();
  EXPECT_EQ(composition->iOutputPixelWidth, pixelWidth);
}

TEST_F(CatalogueEditorsTest, TemplateEditorReachesTheCustomTemplateOfAStandardTitle) {
  click("buttonSettingsPrintTemplates");
  ASSERT_TRUE(shown("panelEditTemplate"));
  addTemplate("One Up", "4", "6", false);
  // A custom template may share its title with a standard one, so the title alone does not
  // identify an entry. The new one is appended at index 2.
  ASSERT_EQ(composition->iPrinterPageCount, 3);
  EXPECT_EQ(items("comboBoxCustomEditTemplates"), QStringList{"One Up"});

  click("buttonEditCustomTemplate");
  EXPECT_EQ(textOf("textTemplateWidth"), "4");
  EXPECT_EQ(textOf("textTemplateName"), "One Up");
  type("textTemplateWidth", "5");
  click("buttonHideAddEditTemplate");
  // The new width of 5 inches reaches the custom entry as 500. The standard entry of the same
  // title never had a width set and stays at 0.
  EXPECT_EQ(composition->oPrinterPages[2].iPageWidth, 500);
  EXPECT_EQ(composition->oPrinterPages[0].iPageWidth, 0);

  const int before = refills();
  click("buttonDeleteTemplate");
  EXPECT_EQ(refills(), before + 1);  // the print choices follow at once
  ASSERT_EQ(composition->iPrinterPageCount, 2);
  // The deletion took the custom entry, although the standard one with the same title comes first
  // in the list.
  EXPECT_EQ(composition->oPrinterPages[0].sPageTitle, "One Up");
  EXPECT_FALSE(composition->oPrinterPages[0].bCustom);
  EXPECT_TRUE(items("comboBoxCustomEditTemplates").isEmpty());
  // Nothing left to delete or edit: the standard one is out of reach.
  click("buttonDeleteTemplate");
  click("buttonEditCustomTemplate");
  EXPECT_EQ(composition->iPrinterPageCount, 2);
}

TEST_F(CatalogueEditorsTest, SlotPanelAddsEditsAndDeletesOnlyRealSlots) {
  click("buttonSettingsPrintTemplates");
  addTemplate("Sheet", "20", "25", true);
  click("buttonAddImagesToTemplate");
  ASSERT_TRUE(shown("panelAddEditImagesForTemplate"));
  QTableView* table = outlet<QTableView>("myImagesForTemplateTableView");
  // In centimetres these are 0, 1 and 2 inches, which gives each slot a position that tells it
  // apart after a deletion.
  for (const char* x : {"0", "2.54", "5.08"}) {
    click("buttonAddImageLocationToTemplate");
    setSlotFields(x, "1", "2.54", "2.54");
    click("buttonDoneChangingImageLocation");
  }
  ASSERT_EQ(controller->numberOfRowsInTableView(), 3);
  EXPECT_EQ(table->model()->rowCount(), 3);
  // Column 1 shows the horizontal position as typed, in centimetres, and column 0 the zero-based
  // slot number.
  EXPECT_EQ(table->model()->index(1, 1).data().toString(), "2.54");
  EXPECT_EQ(table->model()->index(2, 0).data().toString(), "2");
  const PrinterPage& page = composition->oPrinterPages[2];
  // The position is stored in hundredths of an inch too: 2.54 cm becomes 100.
  EXPECT_EQ(page.oPrinterPageImages[1].iX, 100);

  // Delete on the add panel deletes nothing and closes it.
  click("buttonAddImageLocationToTemplate");
  click("buttonDeleteTemplateImageLocation");
  EXPECT_FALSE(shown("panelImageLocations"));
  EXPECT_EQ(page.iPrinterPageImageCount, 3);

  // Edit the second slot: its fields; delete it; the panel closes so Done cannot touch the next one.
  table->setCurrentIndex(table->model()->index(1, 0));
  click("buttonEditTemplateImageLocation");
  ASSERT_TRUE(shown("panelImageLocations"));
  EXPECT_EQ(textOf("textImageLocationX"), "2.54");
  click("buttonDeleteTemplateImageLocation");
  EXPECT_FALSE(shown("panelImageLocations"));
  ASSERT_EQ(page.iPrinterPageImageCount, 2);
  // The third slot has moved into the place of the deleted one and kept the text of its position.
  EXPECT_EQ(page.oPrinterPageImages[1].sXCM, "5.08");
  EXPECT_EQ(table->model()->rowCount(), 2);

  // A refused slot keeps the panel open and the slots as they were.
  click("buttonAddImageLocationToTemplate");
  // A width of zero is what gets this slot refused; the other fields hold ordinary numbers.
  setSlotFields("0", "0", "0", "1");
  click("buttonDoneChangingImageLocation");
  EXPECT_TRUE(shown("panelImageLocations"));
  EXPECT_EQ(page.iPrinterPageImageCount, 2);
  // One alert for the whole test, so none of the earlier additions and deletions raised any.
  EXPECT_EQ(alerts.titles().size(), 1u);
}

}  // namespace
}  // namespace plovik::test
