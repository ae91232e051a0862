// The size and template table edits: names, unit conversions, refused input and slot handling.
#include <gtest/gtest.h>

#include "model/composition/SystemInfo.h"
#include "support/TempHome.h"
#include "workflows/catalogues/CatalogueEdits.h"

namespace plovik {
namespace {

// Holds both tables with their counts, because storing a size can also append a template. A count
// says how many leading entries are in use, and index -1 passed to store appends instead of
// editing.
struct Tables {
  ImageSizeTable sizes{};
  int sizeCount = 0;
  PrinterPageTable pages{};
  int pageCount = 0;

  EditResult store(int index, const SizeFields& fields) {
    return storeImageSize(sizes, sizeCount, pages, pageCount, index, fields);
  }
};

// The sides are ordered by value, not as text: "10" by "9.5" gives "9.5x10", although "10" sorts
// first as a string. The typed order survives in Vert or Horz, and a square counts as Horz.
TEST(CatalogueEdits, ProposedNamePutsTheSmallerSideFirst) {
  struct Case {
    const char *width, *height;
    bool cm;
    const char* name;
  };
  for (const Case& c :
       {Case{"5", "7", false, "5x7 300 Vert **"}, Case{"7", "5", true, "5x7 300 Horz CM **"},
        Case{"7", "5", false, "5x7 300 Horz **"}, Case{"5", "7", true, "5x7 300 Vert CM **"},
        Case{"10", "9.5", false, "9.5x10 300 Horz **"}, Case{"6", "6", false, "6x6 300 Horz **"}})
    EXPECT_EQ(proposedImageSizeName(c.width, c.height, "300", c.cm), c.name) << c.width << "x" << c.height;
}

// Lengths become whole hundredths of an inch by truncation, so 1.999 gives 199 rather than 200.
// Plain truncation would also turn 0.29 into 28, since 0.29 * 100 is slightly below 29 in binary;
// the expected 29 rules that out. Centimetres are divided by 2.54 first: 20 cm is 7.874 inches,
// hence 787.
TEST(CatalogueEdits, TypedValuesTruncateWithoutTheirBinaryError) {
  struct Case {
    double typed;
    bool cm, slot;
    std::int64_t hundredths;
  };
  for (const Case& c : {Case{8.2, false, false, 820}, Case{8.2, false, true, 820}, Case{20, true, false, 787},
                        Case{25, true, false, 984}, Case{2.54, true, true, 100}, Case{2.54, true, false, 100},
                        Case{0.29, false, true, 29}, Case{1.999, false, false, 199}}) {
    const std::int64_t got = c.slot ? slotHundredths(c.typed, c.cm) : pageHundredths(c.typed, c.cm);
    EXPECT_EQ(got, c.hundredths) << c.typed << (c.cm ? " cm" : " in") << (c.slot ? " slot" : " page");
  }
  // Surrounding blanks are accepted, but trailing text is not, and neither are values that aren't
  // finite, such as 1e999, which is beyond the range of a double.
  EXPECT_EQ(parseNumber(" 2.54 "), 2.54);
  for (const char* bad : {"", "abc", "7x", "nan", "inf", "1e999"}) EXPECT_FALSE(parseNumber(bad)) << bad;
}

TEST(CatalogueEdits, DefaultTemplateIsAnUprightPageWithOneCoveringSlot) {
  Tables t;
  // kUseDefaultTemplate makes this one call append to both tables. The new template is titled "One
  // " plus the size name, and the size refers to it by that title.
  const EditResult r = t.store(-1, {"5x7 300 Horz **", "7", "5", "300", false, kUseDefaultTemplate});
  ASSERT_TRUE(r.ok()) << r.error;
  ASSERT_EQ(t.sizeCount, 1);
  ASSERT_EQ(t.pageCount, 1);
  const ImageSize& size = t.sizes[0];
  EXPECT_TRUE(size.bCustom);
  EXPECT_EQ(size.dWidth, 7);
  EXPECT_EQ(size.dHeight, 5);
  EXPECT_EQ(size.dotsPerInch, 300);
  EXPECT_EQ(size.sInchWidth, "7");
  // Just the strings of the typed unit are filled in; the other unit's stay empty.
  EXPECT_EQ(size.sCMWidth, "");
  EXPECT_EQ(size.sDefaultPrinterPage, "One 5x7 300 Horz **");
  const PrinterPage& page = t.pages[0];
  EXPECT_EQ(page.sPageTitle, "One 5x7 300 Horz **");
  EXPECT_TRUE(page.bCustom);
  // The 7 x 5 size is turned upright for its page, so the shorter side becomes the width: 500 by
  // 700 hundredths of an inch. The size entry itself keeps 7 x 5.
  EXPECT_EQ(page.iPageWidth, 500);
  EXPECT_EQ(page.iPageHeight, 700);
  EXPECT_EQ(page.sPageWidthInch, "5");
  EXPECT_EQ(page.sPageHeightInch, "7");
  ASSERT_EQ(page.iPrinterPageImageCount, 1);
  const PrinterPageImage& slot = page.oPrinterPageImages[0];
  // The single slot starts at the origin and takes the page's turned sides, so it covers the page
  // exactly.
  EXPECT_EQ(std::tie(slot.iX, slot.iY, slot.iWidth, slot.iHeight),
            std::make_tuple(std::int64_t{0}, std::int64_t{0}, std::int64_t{500}, std::int64_t{700}));
  EXPECT_EQ(slot.sXInch, "0");
  EXPECT_EQ(slot.sYCM, "0");
  EXPECT_EQ(slot.sWidthInch, "5");
  EXPECT_EQ(slot.sHeightInch, "7");

  // In centimetres the numbers are inches and the strings stay as typed.
  const EditResult cm = t.store(-1, {"Metric", "10", "15", "200", true, "Other"});
  ASSERT_TRUE(cm.ok()) << cm.error;
  // Naming a template other than the default creates no page, so the count stays at the one made
  // above.
  EXPECT_EQ(t.pageCount, 1);
  // Sizes keep the full quotient, about 3.937 inches, unlike page and slot lengths, which are cut
  // to hundredths.
  EXPECT_DOUBLE_EQ(t.sizes[1].dWidth, 10 / 2.54);
  EXPECT_EQ(t.sizes[1].sCMHeight, "15");
  EXPECT_EQ(t.sizes[1].sInchHeight, "");
  // The title is stored as given, even though no page in the table is called "Other".
  EXPECT_EQ(t.sizes[1].sDefaultPrinterPage, "Other");
}

TEST(CatalogueEdits, RefusedInputChangesNothing) {
  Tables t;
  // This entry gives the index 0 cases below something to edit, so a refused edit that wrote part
  // of its fields would show up in the name or height.
  ASSERT_TRUE(t.store(-1, {"Kept", "4", "6", "300", false, "x"}).ok());
  const Tables before = t;
  struct Case {
    int index;
    SizeFields fields;
  };
  // The rows cover a zero, negative or non-numeric side, a zero or empty dpi, an empty name,
  // oversized output and an index past the single stored entry. Oversize depends on dpi: 4 x 1000
  // inches at 300 dpi would be 1200 x 300000 pixels. The 1000 x 1000 row is in centimetres, which
  // still comes to about 118110 pixels a side.
  for (const Case& c :
       {Case{-1, {"A", "0", "6", "300", false, "x"}}, Case{-1, {"A", "4", "-6", "300", false, "x"}},
        Case{-1, {"A", "4", "six", "300", false, "x"}}, Case{-1, {"A", "4", "6", "0", false, "x"}},
        Case{-1, {"A", "4", "6", "", false, kUseDefaultTemplate}},
        Case{-1, {"", "4", "6", "300", false, "x"}}, Case{0, {"A", "4", "2000", "300", false, "x"}},
        Case{-1, {"A", "4", "1000", "300", false, "x"}}, Case{0, {"A", "1000", "1000", "300", true, "x"}},
        Case{5, {"A", "4", "6", "300", false, "x"}}}) {
    const EditResult r = t.store(c.index, c.fields);
    EXPECT_FALSE(r.ok()) << c.fields.width << " " << c.fields.height << " " << c.fields.dpi;
    EXPECT_EQ(t.sizeCount, 1);
    EXPECT_EQ(t.pageCount, 0);
    EXPECT_EQ(t.sizes[0].sName, "Kept");
    EXPECT_EQ(t.sizes[0].dHeight, 6);
  }

  EXPECT_NE(t.store(-1, {"Banner", "4", "1000", "300", false, "x"}).error.find("\"Banner\", 4 x 1000 inches"),
            std::string::npos);

  // Full tables: the 101st size, the 101st template (also one a size would make), the 31st slot.
  t.sizeCount = kMaxImageSizes;
  EXPECT_FALSE(t.store(-1, {"A", "4", "6", "300", false, "x"}).ok());
  EXPECT_EQ(t.sizeCount, kMaxImageSizes);
  // The size table gets room again so that the template table is the one that is full. The size
  // must then be refused as well, or it would name a template that was never made.
  t.sizeCount = 1;
  t.pageCount = kMaxPrinterPages;
  EXPECT_FALSE(t.store(-1, {"A", "4", "6", "300", false, kUseDefaultTemplate}).ok());
  EXPECT_FALSE(addPrinterPage(t.pages, t.pageCount).ok());
  EXPECT_EQ(t.sizeCount, 1);
  EXPECT_EQ(t.pageCount, kMaxPrinterPages);
  PrinterPage full;
  full.iPrinterPageImageCount = PrinterPage::kMaxImages;
  // An index equal to the count means append, and here that index is already one past the last
  // slot the page can hold.
  EXPECT_FALSE(storeSlot(full, PrinterPage::kMaxImages, {"0", "0", "1", "1"}).ok());
  EXPECT_EQ(full.iPrinterPageImageCount, PrinterPage::kMaxImages);

  PrinterPage page;
  page.sPageTitle = "Same";
  page.iPageWidth = 800;
  // The title and height are valid in these calls, so the width alone causes each refusal. Title
  // and width are checked afterwards to show that nothing was written before the width was
  // rejected.
  for (const char* width : {"0", "-1", "", "wide", "2000"})
    EXPECT_FALSE(storePrinterPage(page, "Changed", width, "10", false).ok()) << width;
  EXPECT_EQ(page.sPageTitle, "Same");
  EXPECT_EQ(page.iPageWidth, 800);
  // An offset may be zero but not negative, while a width or height must be above zero. Index 0
  // equals the count of this empty page, so an accepted slot would have raised the count to 1.
  for (const SlotFields& f : {SlotFields{"0", "0", "0", "1"}, SlotFields{"0", "0", "1", "-2"},
                              SlotFields{"x", "0", "1", "1"}, SlotFields{"0", "-1", "1", "1"}})
    EXPECT_FALSE(storeSlot(page, 0, f).ok()) << f.width << " " << f.height;
  EXPECT_EQ(page.iPrinterPageImageCount, 0);
}

// Every way a template is made in an editor keeps its canvas within the bound, refusing with the size
// before anything is stored (so before any canvas exists).
TEST(CatalogueEdits, ATemplateWhoseCanvasWouldBeTooLargeIsRefusedNamingItsSize) {
  // The canvas is reckoned at 600 dpi: 24 x 36 inches gives 14400 x 21600 pixels and is refused,
  // while 20 x 30 gives 12000 x 18000 and is stored. The last row is that same 20 x 30 page in
  // centimetres, so the bound applies after conversion.
  const struct {
    const char* width;
    const char* height;
    bool centimeters;
    std::string told;  // empty when the page is stored
  } pages[] = {
      {"4", "1000", false, "\"Banner\", 4 x 1000 inches, would be a canvas of 2400 x 600000 pixels"},
      {"24", "36", false, "\"Banner\", 24 x 36 inches, would be a canvas of 14400 x 21600 pixels"},
      {"60", "60", false, "36000 x 36000 pixels at 600 dpi (1296 megapixels)"},
      {"20", "30", false, ""},
      {"50.8", "76.2", true, ""},
  };
  for (const auto& c : pages) {
    SCOPED_TRACE(std::string(c.width) + " x " + c.height);
    PrinterPage page;
    page.sPageTitle = "Same";
    page.iPageWidth = 800;
    const EditResult result = storePrinterPage(page, "Banner", c.width, c.height, c.centimeters);
    // An empty text has to be handled apart, because searching for an empty string succeeds in any
    // message and the check below would prove nothing.
    if (c.told.empty()) {
      EXPECT_TRUE(result.ok()) << result.error;
      EXPECT_EQ(page.sPageTitle, "Banner");
      continue;
    }
    EXPECT_NE(result.error.find(c.told), std::string::npos) << result.error;
    EXPECT_EQ(page.sPageTitle, "Same");
    EXPECT_EQ(page.iPageWidth, 800);
  }

  // A size whose output is within its bound but whose own template's canvas would not be: refused
  // whole with "Use Default Template", stored without a template of its own otherwise.
  Tables t;
  // At its own 100 dpi this size is 6000 x 6000 pixels, but its template at 600 dpi would be 36000
  // x 36000. The message names the template's title, not the size's.
  const EditResult refused = t.store(-1, {"Sixty", "60", "60", "100", false, kUseDefaultTemplate});
  EXPECT_NE(refused.error.find("\"One Sixty\", 60 x 60 inches"), std::string::npos) << refused.error;
  EXPECT_EQ(t.sizeCount, 0);
  EXPECT_EQ(t.pageCount, 0);
  EXPECT_TRUE(t.store(-1, {"Sixty", "60", "60", "100", false, "x"}).ok());
  EXPECT_EQ(t.sizeCount, 1);
  EXPECT_EQ(t.pageCount, 0);
}

TEST(CatalogueEdits, CentimetreTemplateKeepsItsTypedSides) {
  Tables t;
  const EditResult added = addPrinterPage(t.pages, t.pageCount);
  ASSERT_TRUE(added.ok());
  PrinterPage& page = t.pages[static_cast<std::size_t>(added.index)];
  EXPECT_EQ(page.sPageTitle, kNewTemplateTitle);
  // A new template starts at 8 x 10 inches, held as hundredths.
  EXPECT_EQ(std::tie(page.iPageWidth, page.iPageHeight),
            std::make_tuple(std::int64_t{800}, std::int64_t{1000}));
  EXPECT_TRUE(page.bCustom);
  ASSERT_TRUE(storePrinterPage(page, "Metric", "20", "25", true).ok());
  // The numeric sides are hundredths of an inch even for a page typed in centimetres; the typed
  // text is kept in the CM strings.
  EXPECT_EQ(page.iPageWidth, 787);
  EXPECT_EQ(page.iPageHeight, 984);
  EXPECT_EQ(page.sPageWidthCM, "20");
  EXPECT_EQ(page.sPageHeightCM, "25");
  EXPECT_EQ(page.sPageWidthInch, "8");  // the other unit's strings stay
  EXPECT_TRUE(page.bCentimeters);

  // storeSlot takes no unit and follows the page's, so the page must be switched to centimetres
  // before this call. The 1 cm offset becomes 39 hundredths of an inch.
  ASSERT_TRUE(storeSlot(page, 0, {"0", "1", "2.54", "5"}).ok());
  const PrinterPageImage& slot = page.oPrinterPageImages[0];
  EXPECT_EQ(slot.iWidth, 100);
  EXPECT_EQ(slot.iY, 39);
  EXPECT_EQ(slot.sWidthCM, "2.54");
  EXPECT_EQ(slot.sWidthInch, "");
  EXPECT_TRUE(slot.bCentimeters);
  // Reading the fields back returns the typed strings, so an editor shows 2.54 again and not a
  // value recomputed from the truncated number.
  const SlotFields shown = slotFields(page, 0);
  EXPECT_EQ(shown.width, "2.54");
  EXPECT_EQ(shown.y, "1");
}

TEST(CatalogueEdits, DeletingASlotKeepsTheOthersInOrder) {
  Tables t;
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(addPrinterPage(t.pages, t.pageCount).ok());
  PrinterPage& page = t.pages[0];
  // Passing the current count as the index appends, so the four slots land at 0 to 3. Their X
  // values serve as labels for following them through the deletion.
  for (const char* x : {"1", "2", "3", "4"})
    ASSERT_TRUE(storeSlot(page, page.iPrinterPageImageCount, {x, "0", "1", "1"}).ok());
  // The second page has a slot of its own, so a deletion that reached beyond the first page would
  // be noticed.
  ASSERT_TRUE(storeSlot(t.pages[1], 0, {"9", "9", "1", "1"}).ok());
  const PrinterPage other = t.pages[1];

  // The add panel's index (the count) deletes nothing.
  EXPECT_FALSE(deleteSlot(page, 4));
  EXPECT_EQ(page.iPrinterPageImageCount, 4);
  // Removing index 1 takes out X "2" and moves the later slots down by one. The number moves with
  // its string: the slot now at index 1 has iX 300.
  EXPECT_TRUE(deleteSlot(page, 1));
  ASSERT_EQ(page.iPrinterPageImageCount, 3);
  std::vector<std::string> xs;
  for (int i = 0; i < 3; ++i) xs.push_back(page.oPrinterPageImages[static_cast<std::size_t>(i)].sXInch);
  EXPECT_EQ(xs, (std::vector<std::string>{"1", "3", "4"}));
  EXPECT_EQ(page.oPrinterPageImages[1].iX, 300);
  EXPECT_EQ(t.pages[1].oPrinterPageImages[0].sXInch, other.oPrinterPageImages[0].sXInch);
  EXPECT_EQ(t.pages[1].iPrinterPageImageCount, 1);
}

TEST(CatalogueEdits, SlotCells) {
  PrinterPage page;
  ASSERT_TRUE(storeSlot(page, 0, {"0.5", "1", "2", "3"}).ok());
  // Switching the unit between the two stores leaves one page with an inch slot and a centimetre
  // slot. The first keeps its inch strings, which is why row 0 still shows "0.5" below.
  page.bCentimeters = true;
  ASSERT_TRUE(storeSlot(page, 1, {"1", "2", "3", "4"}).ok());
  struct Case {
    int row;
    const char *column, *cell;
  };
  // Number is the zero-based row. An unknown column gives "**" on an existing row, but a row
  // outside the slots gives an empty cell whatever the column, so the row check takes precedence.
  for (const Case& c :
       {Case{0, "Number", "0"}, Case{1, "Number", "1"}, Case{0, "X", "0.5"}, Case{0, "Height", "3"},
        Case{1, "Width", "3"}, Case{1, "Y", "2"}, Case{0, "Other", "**"}, Case{2, "X", ""},
        Case{2, "Other", ""}, Case{-1, "Number", ""}})
    EXPECT_EQ(slotCell(page, c.row, c.column), c.cell) << c.row << " " << c.column;
  // Each row shows the strings of its own unit.
  EXPECT_EQ(page.oPrinterPageImages[1].sWidthInch, "");
}

TEST(CatalogueEdits, LookupsAndDeletesReachCustomEntriesOnly) {
  Tables t;
  // This entry is left as a standard one, while the page added next is custom and receives the
  // same title. The lookup must therefore skip index 0 and return 1.
  t.pages[0].sPageTitle = "4x6";
  t.pageCount = 1;
  ASSERT_TRUE(addPrinterPage(t.pages, t.pageCount).ok());
  ASSERT_TRUE(storePrinterPage(t.pages[1], "4x6", "4", "6", false).ok());
  EXPECT_EQ(customPrinterPageTitled(t.pages, t.pageCount, "4x6"), 1);
  EXPECT_EQ(customPrinterPageTitled(t.pages, t.pageCount, "none"), -1);

  // Standard "5x7", custom "Mine", standard "Std", custom "5x7"; current size: standard "Std".
  for (auto [name, custom] : {std::pair{"5x7", false}, {"Mine", true}, {"Std", false}, {"5x7", true}}) {
    t.sizes[static_cast<std::size_t>(t.sizeCount)].sName = name;
    // The count goes up in this second statement, so that the name and the flag are written to the
    // same entry.
    t.sizes[static_cast<std::size_t>(t.sizeCount++)].bCustom = custom;
  }
  EXPECT_EQ(customImageSizeNamed(t.sizes, t.sizeCount, "5x7"), 3);
  int selected = 2;
  // The selected index is updated in place: removing entry 1 moves "Std" from 2 to 1, and the
  // selection follows it.
  ASSERT_TRUE(deleteImageSize(t.sizes, t.sizeCount, 1, selected, "Std"));
  EXPECT_EQ(t.sizeCount, 3);
  EXPECT_EQ(selected, 1);
  EXPECT_EQ(t.sizes[1].sName, "Std");
  // Deleting the current entry leaves no entry selected.
  selected = 2;
  // A standard "5x7" remains at index 0, yet the selection becomes -1 instead of moving to that
  // namesake.
  ASSERT_TRUE(deleteImageSize(t.sizes, t.sizeCount, 2, selected, "5x7"));
  EXPECT_EQ(selected, -1);
  // Two entries are left, so index 2 is now past the end and nothing is removed.
  EXPECT_FALSE(deleteImageSize(t.sizes, t.sizeCount, 2, selected, "5x7"));
  EXPECT_EQ(t.sizeCount, 2);
}

TEST(CatalogueEdits, AnotherCompositionsCopyFollowsEachChange) {
  test::TempHome home;
  SystemInfo main, event;
  Tables t;
  for (const char* name : {"Mine", "4x6"}) ASSERT_TRUE(t.store(-1, {name, "4", "6", "300", false, "x"}).ok());
  ASSERT_TRUE(addPrinterPage(t.pages, t.pageCount).ok());
  main.oImageSize = t.sizes;
  main.iImageSizeCount = t.sizeCount;
  main.oPrinterPages = t.pages;
  main.iPrinterPageCount = t.pageCount;
  event.sImageSizeName = "4x6";
  // The index is deliberately out of step with the name. The copy must look up "4x6" in the copied
  // table and set 1, not keep 7.
  event.iSelecteImageSize = 7;
  copyCatalogues(main, event);
  EXPECT_EQ(event.iImageSizeCount, 2);
  EXPECT_EQ(event.iSelecteImageSize, 1);
  ASSERT_EQ(event.iPrinterPageCount, 1);
  EXPECT_EQ(event.oPrinterPages[0].sPageTitle, kNewTemplateTitle);

  int selected = 1;
  // Deleting "Mine" moves "4x6" to index 0 in main. The event's own table is brought up to date by
  // the copy that follows, which finds its selection again by name.
  ASSERT_TRUE(deleteImageSize(main.oImageSize, main.iImageSizeCount, 0, selected, "4x6"));
  copyCatalogues(main, event);
  EXPECT_EQ(event.iImageSizeCount, 1);
  EXPECT_EQ(event.iSelecteImageSize, 0);
  EXPECT_EQ(event.oImageSize[0].sName, "4x6");
}

}  // namespace
}  // namespace plovik
