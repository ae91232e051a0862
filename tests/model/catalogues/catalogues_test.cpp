/*
 * Loads, saves and selects image sizes and printer templates through XML files in a temporary
 * support directory. Tests write the lists they need or fill the in-memory tables directly, call a
 * loader, writer or selector, then read back tables, counts or file bytes. Sizes load custom
 * entries before standard ones and templates the other way round, and many of the expected indices
 * rest on that order. The last test passes the shipped lists through loader and writer and
 * compares the bytes.
 */
#include "model/catalogues/Catalogues.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>

#include "model/composition/SystemInfo.h"
#include "support/Files.h"
#include "support/RecordingAlerts.h"
#include "support/TempHome.h"

namespace plovik {
namespace {

namespace fs = std::filesystem;

// Leaves out width, height and the unit fields, so loading must also cope with entries that lack
// them. The name and page go in unescaped and must hold no markup.
std::string sizeElement(const std::string& name, int dpi, const std::string& page = "") {
  return "<ImageSize><sName>" + name + "</sName><dotsPerInch>" + std::to_string(dpi) +
         "</dotsPerInch><sDefaultPrinterPage>" + page + "</sDefaultPrinterPage></ImageSize>";
}

// Each slot's X is its own index, so a test can tell which slot landed where. No height is
// written.
std::string pageElement(const std::string& title, int slotCount) {
  std::string page = "<Page><Title>" + title + "</Title><PageWidth>500</PageWidth>";
  for (int i = 0; i < slotCount; ++i) page += "<Image><X>" + std::to_string(i) + "</X></Image>";
  return page + "</Page>";
}

struct CataloguesTest : test::TempHomeTest {
  std::unique_ptr<ImageSizeTable> sizes = std::make_unique<ImageSizeTable>();
  std::unique_ptr<PrinterPageTable> pages = std::make_unique<PrinterPageTable>();
  // Starting at -5 means a loader that never set its count would fail the check instead of passing
  // as an empty list.
  int sizeCount = -5, pageCount = -5;

  // An empty name gives the directory itself, which the shipped-lists test uses to create it.
  fs::path list(const std::string& name) const { return temp_.supportDir() / "PLVXML" / name; }
  void writeSizes(const std::string& name, const std::string& body) {
    test::writeFileBytes(list(name), "<ImageSizeList>" + body + "</ImageSizeList>");
  }
  void writePages(const std::string& name, const std::string& body) {
    test::writeFileBytes(list(name), "<AllPages>" + body + "</AllPages>");
  }
};

TEST_F(CataloguesTest, CustomSizesComeFirstAndAStandardNameShadowsThem) {
  writeSizes("CustomImageSize.xml", sizeElement("Mine", 150) + sizeElement("5x7 200 Vert", 250));
  writeSizes("ImageSize.xml", sizeElement("4x6 200 Vert", 200) + sizeElement("5x7 200 Vert", 200));
  int selected = -1;
  LoadImageSizes(*sizes, sizeCount, "5x7 200 Vert", selected);
  ASSERT_EQ(sizeCount, 4);
  const std::pair<std::string, bool> expected[] = {
      {"Mine", true}, {"5x7 200 Vert", true}, {"4x6 200 Vert", false}, {"5x7 200 Vert", false}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ((*sizes)[i].sName, expected[i].first);
    EXPECT_EQ((*sizes)[i].bCustom, expected[i].second);
  }
  // The wanted name stands at index 1 (custom, 250 dpi) and index 3 (standard, 200 dpi). The
  // standard one is selected, and its dpi confirms which of the two it is.
  EXPECT_EQ(selected, 3);
  EXPECT_EQ((*sizes)[selected].dotsPerInch, 200);
}

TEST_F(CataloguesTest, AnUnknownSizeNameKeepsTheSelectionAndMissingFilesGiveNothing) {
  int selected = -1;
  LoadImageSizes(*sizes, sizeCount, "5x7 200 Vert", selected);
  // Neither list exists yet, so the count goes from -5 to 0 and the load simply finds nothing.
  EXPECT_EQ(sizeCount, 0);
  writeSizes("ImageSize.xml", sizeElement("4x6 200 Vert", 200, "4x6 Vert"));
  LoadImageSizes(*sizes, sizeCount, "Nowhere", selected);
  EXPECT_EQ(sizeCount, 1);
  EXPECT_EQ(selected, -1);
}

TEST_F(CataloguesTest, FullTablesIgnoreFurtherEntries) {
  const auto name = [](char prefix, int i) { return std::string(1, prefix).append(std::to_string(i)); };
  std::string custom, standard, manyPages;
  // 60 custom and 41 standard sizes make 101 for a table of 100. Entry s39 lands at 60 + 39 = 99,
  // the last place, and s40 is dropped, so asking for it by name selects nothing.
  for (int i = 0; i < 60; ++i) custom += sizeElement(name('c', i), 1);
  for (int i = 0; i < 41; ++i) standard += sizeElement(name('s', i), 2);
  for (int i = 0; i < 101; ++i) manyPages += pageElement(name('p', i), 1);
  writeSizes("CustomImageSize.xml", custom);
  writeSizes("ImageSize.xml", standard);
  // One slot more than a page holds: 30 are kept, the last with X 29. This standard page takes
  // index 0, so of the 101 custom pages p0 to p98 fill 1 to 99 and the last two are dropped.
  writePages("Printer.xml", pageElement("31 slots", 31));
  writePages("PrinterCustom.xml", manyPages);
  int selected = -1;
  LoadImageSizes(*sizes, sizeCount, "s40", selected);
  EXPECT_EQ(sizeCount, 100);
  EXPECT_EQ((*sizes)[99].sName, "s39");
  EXPECT_EQ(selected, -1);

  LoadPrinterTemplates(*pages, pageCount);
  EXPECT_EQ(pageCount, 100);
  EXPECT_EQ((*pages)[0].iPrinterPageImageCount, 30);
  EXPECT_EQ((*pages)[0].oPrinterPageImages[29].iX, 29);
  EXPECT_EQ((*pages)[99].sPageTitle, "p98");
}

// The list keeps a page too large for a canvas as it reads it; only its canvas is refused, and the
// canvas of the template before it stays.
TEST_F(CataloguesTest, ATemplateTooLargeForACanvasIsKeptAsReadAndItsCanvasRefused) {
  writePages("Printer.xml", pageElement("Standard", 1));
  writePages("PrinterCustom.xml",
             "<Page><Title>Banner</Title><PageWidth>400</PageWidth>"
             "<PageHeight>100000</PageHeight><Image><X>0</X></Image></Page>");
  // Must exist before the canvas calls, since it is what collects the alerts they raise.
  test::RecordingAlerts alerts;
  // Constructing the composition loads the template lists, so both files have to be written before
  // this line.
  auto si = std::make_unique<SystemInfo>();
  ASSERT_EQ(si->iPrinterPageCount, 2);
  EXPECT_EQ(si->oPrinterPages[1].iPageHeight, 100000);
  // The file gave this page no height. With 700 it is 5 x 7 inches and gets the canvas that the
  // later refusal must leave in place.
  si->oPrinterPages[0].iPageHeight = 700;
  si->ChangeTemplateBitmap(0);
  const PixelBufferPtr canvas = si->pBitmapTemplateData;
  ASSERT_TRUE(canvas);

  si->ChangeTemplateBitmap(1);
  EXPECT_EQ(si->iCurrentTemplateIndex, 0);
  EXPECT_EQ(si->pBitmapTemplateData, canvas);
  ASSERT_EQ(alerts.shown().size(), 1u);
  // Page sizes are in hundredths of an inch, so 400 x 100000 is told as 4 x 1000 inches.
  EXPECT_NE(alerts.shown()[0].message.find("\"Banner\", 4 x 1000 inches"), std::string::npos);

  ASSERT_TRUE(SaveCustomPrinterTemplates(si->oPrinterPages, si->iPrinterPageCount));
  EXPECT_NE(test::readFileBytes(list("PrinterCustom.xml")).find("100000"), std::string::npos);
}

TEST_F(CataloguesTest, StandardTemplatesComeFirstAndReloadingClearsOldSlots) {
  writePages("Printer.xml", pageElement("Standard", 2));
  writePages("PrinterCustom.xml", pageElement("Mine", 1));
  (*pages)[1].oPrinterPageImages[1].iX = 77;
  LoadPrinterTemplates(*pages, pageCount);
  ASSERT_EQ(pageCount, 2);
  EXPECT_EQ((*pages)[0].sPageTitle, "Standard");
  EXPECT_FALSE((*pages)[0].bCustom);
  EXPECT_EQ((*pages)[0].iPageWidth, 500);
  EXPECT_EQ((*pages)[1].sPageTitle, "Mine");
  EXPECT_TRUE((*pages)[1].bCustom);
  EXPECT_EQ((*pages)[1].iPrinterPageImageCount, 1);
  // This slot held 77 before the load. The page read has only slot 0, so the 0 here shows that
  // slots beyond the new count are cleared too.
  EXPECT_EQ((*pages)[1].oPrinterPageImages[1].iX, 0);
}

TEST_F(CataloguesTest, TheTemplateFollowsTheSelectedSizesDefaultPage) {
  (*sizes)[0].sDefaultPrinterPage = "B";
  (*sizes)[1].sDefaultPrinterPage = "C";
  (*sizes)[2].sDefaultPrinterPage = "Unknown";
  (*pages)[0].sPageTitle = "A";
  (*pages)[1].sPageTitle = "B";
  (*pages)[2].sPageTitle = "C";
  (*pages)[3].sPageTitle = "C";
  // The rows share the tables above: sizes 0 to 2 ask for pages B, C and Unknown, and the pages
  // are titled A, B, C, C. In the first row size 1 asks for C, found at 2 before 3.
  struct Case {
    int sizeCount, selectedSize, pageCount, index;
    std::string title;
  } cases[] = {
      {3, 1, 4, 2, "C"},        // the first template of that title
      {3, 0, 4, 1, "B"},        //
      {3, -1, 4, 1, "B"},       // outside the table: the first size
      {3, 7, 4, 1, "B"},        //
      {3, 2, 4, 0, "Unknown"},  // no such template: template 0, the title kept
      {0, 0, 4, 0, ""},         // no sizes: no title
      {3, 1, 0, 0, "C"},        // no templates: index 0, which callers check against the count
  };
  // The counts, not the table contents, bound the lookup: with no sizes the title is empty
  // although entry 0 still names B, and with no pages the index is 0 although C is in the table.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selectedSize);
    const TemplateSelection selection =
        SelectPrinterTemplate(*sizes, c.sizeCount, c.selectedSize, *pages, c.pageCount);
    EXPECT_EQ(selection.index, c.index);
    EXPECT_EQ(selection.title, c.title);
  }
}

TEST_F(CataloguesTest, CustomSavesWriteOnlyCustomEntries) {
  (*sizes)[0].sName = "Standard";
  ImageSize& wallet = (*sizes)[1];
  wallet.dWidth = 2.5;
  wallet.dHeight = 3.5;
  wallet.sInchWidth = "2.5";
  wallet.sCMWidth = "6.35";
  wallet.dotsPerInch = 300;
  wallet.bCentimeters = true;
  // The underscore has character code 95 and is expected in the file as #095, which makes the
  // written name Wallet#0951.
  wallet.sName = "Wallet_1";
  wallet.sDefaultPrinterPage = "Wallet";
  wallet.bCustom = true;
  // The count covers both entries, but only the second is marked custom, so a single element is
  // expected.
  ASSERT_TRUE(SaveCustomImageSizes(*sizes, 2));
  // The exact text fixes the element order, six decimals for the dimensions, 1 for a set flag, and
  // an empty element for each string left unset.
  EXPECT_EQ(test::readFileBytes(list("CustomImageSize.xml")),
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
            "<ImageSizeList>\n"
            "    <ImageSize>\n"
            "        <dWidth>2.500000</dWidth>\n"
            "        <dHeight>3.500000</dHeight>\n"
            "        <sName>Wallet#0951</sName>\n"
            "        <sDefaultPrinterPage>Wallet</sDefaultPrinterPage>\n"
            "        <dotsPerInch>300</dotsPerInch>\n"
            "        <sInchWidth>2.5</sInchWidth>\n"
            "        <sInchHeight></sInchHeight>\n"
            "        <sCMHeight></sCMHeight>\n"
            "        <sCMWidth>6.35</sCMWidth>\n"
            "        <bCentimeters>1</bCentimeters>\n"
            "    </ImageSize>\n"
            "</ImageSizeList>\n");
  // Having a standard entry in the table must not make the save write the standard list.
  EXPECT_FALSE(fs::exists(list("ImageSize.xml")));

  (*pages)[0].sPageTitle = "Standard";
  (*pages)[1].sPageTitle = "Two up";
  (*pages)[1].bCustom = true;
  (*pages)[1].iPageWidth = 400;
  (*pages)[1].iPrinterPageImageCount = 2;
  PrinterPageImage& slot = (*pages)[1].oPrinterPageImages[1];
  slot.iX = 200;
  slot.iWidth = 200;
  slot.sWidthCM = "5.08";
  slot.bCentimeters = true;
  ASSERT_TRUE(SaveCustomPrinterTemplates(*pages, 2));
  // With no standard list on disk, the saved page comes back at index 0, though it was saved from
  // index 1, and replaces the title "Standard" there.
  LoadPrinterTemplates(*pages, pageCount);
  ASSERT_EQ(pageCount, 1);
  EXPECT_EQ((*pages)[0].sPageTitle, "Two up");
  EXPECT_EQ((*pages)[0].iPageWidth, 400);
  EXPECT_EQ((*pages)[0].iPrinterPageImageCount, 2);
  EXPECT_EQ((*pages)[0].oPrinterPageImages[1].iX, 200);
  EXPECT_EQ((*pages)[0].oPrinterPageImages[1].sWidthCM, "5.08");
  EXPECT_TRUE((*pages)[0].oPrinterPageImages[1].bCentimeters);
}

TEST_F(CataloguesTest, TheShippedListsMatchEachOtherAndTheWriter) {
  const fs::path resources = test::sourceResourcesDir();
  // Copying a file does not create its parent directory, so this has to come first.
  fs::create_directories(list(""));
  fs::copy_file(resources / "ImageSize.xml", list("ImageSize.xml"));
  fs::copy_file(resources / "Printer.xml", list("Printer.xml"));
  int selected = -1;
  LoadImageSizes(*sizes, sizeCount, "5x7 200 Vert", selected);
  LoadPrinterTemplates(*pages, pageCount);
  ASSERT_EQ(sizeCount, 20);
  ASSERT_EQ(pageCount, 10);
  ASSERT_GE(selected, 0);
  EXPECT_EQ((*sizes)[selected].dWidth, 5.0);
  EXPECT_EQ((*sizes)[selected].dHeight, 7.0);
  EXPECT_EQ((*sizes)[selected].dotsPerInch, 200);

  std::set<std::string> names;
  for (int i = 0; i < sizeCount; ++i) {
    const ImageSize& size = (*sizes)[i];
    names.insert(size.sName);
    const TemplateSelection selection = SelectPrinterTemplate(*sizes, sizeCount, i, *pages, pageCount);
    const PrinterPage& page = (*pages)[selection.index];
    // A size whose page is missing falls back to template 0, so comparing titles catches a default
    // page that names no template.
    EXPECT_EQ(page.sPageTitle, size.sDefaultPrinterPage) << size.sName;
    // Sizes are in inches and pages in hundredths of an inch: 8.5 gives 850.
    EXPECT_EQ(page.iPageWidth, static_cast<std::int64_t>(size.dWidth * 100)) << size.sName;
    EXPECT_EQ(page.iPageHeight, static_cast<std::int64_t>(size.dHeight * 100)) << size.sName;
  }
  // Five prints, two resolutions and two orientations make 20 names, equal to the size count
  // checked above, so the list holds these and no others.
  for (const char* print : {"4x6", "5x7", "8x10", "8.5x11", "11x14"})
    for (const char* dpi : {"200", "300"})
      for (const char* orientation : {"Vert", "Horz"})
        EXPECT_EQ(names.count(std::string(print) + " " + dpi + " " + orientation), 1u);

  // Written back through the writer, both lists come out byte for byte as shipped.
  for (int i = 0; i < sizeCount; ++i) (*sizes)[i].bCustom = true;
  // The writers skip entries that are not custom, so each one is marked before saving. The output
  // goes to the custom files.
  for (int i = 0; i < pageCount; ++i) (*pages)[i].bCustom = true;
  ASSERT_TRUE(SaveCustomImageSizes(*sizes, sizeCount));
  ASSERT_TRUE(SaveCustomPrinterTemplates(*pages, pageCount));
  EXPECT_EQ(test::readFileBytes(list("CustomImageSize.xml")),
            test::readFileBytes(resources / "ImageSize.xml"));
  EXPECT_EQ(test::readFileBytes(list("PrinterCustom.xml")), test::readFileBytes(resources / "Printer.xml"));
}

}  // namespace
}  // namespace plovik
