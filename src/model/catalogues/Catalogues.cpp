/*
 * Loads the output-size and print-template lists from XML into fixed arrays, saves the user's own
 * entries back and picks the template that belongs to a size. Each entry type has one field table
 * that both readFields and writeFields use, so loading and saving agree on names and members.
 * Loading appends one file after the other through a shared count. The file an entry is read from
 * decides its bCustom flag, and saving goes by that flag to choose what it writes.
 */
#include "model/catalogues/Catalogues.h"

#include <algorithm>

#include "model/xml/FieldRanges.h"
#include "model/xml/FieldTable.h"
#include "model/xml/ProcessXML.h"
#include "model/xml/SupportXml.h"

namespace plovik {

namespace {

using S = ImageSize;
// bCustom has no row here because it is not stored: readImageSizes sets it from the file being
// read.
constexpr Field<S> kImageSizeFields[] = {
    {"dWidth", &S::dWidth, ranges::kInches},
    {"dHeight", &S::dHeight, ranges::kInches},
    {"sName", &S::sName},
    {"sDefaultPrinterPage", &S::sDefaultPrinterPage},
    {"dotsPerInch", &S::dotsPerInch, ranges::kDpi},
    {"sInchWidth", &S::sInchWidth},
    {"sInchHeight", &S::sInchHeight},
    {"sCMHeight", &S::sCMHeight},
    {"sCMWidth", &S::sCMWidth},
    {"bCentimeters", &S::bCentimeters},
};
static_assert(everyNumberBounded(kImageSizeFields));

using P = PrinterPage;
// The slot count and bCustom have no rows: the count grows with the Image elements read, and the
// flag depends on the file.
constexpr Field<P> kPrinterPageFields[] = {
    {"Title", &P::sPageTitle},
    {"sPageWidthInch", &P::sPageWidthInch},
    {"sPageHeightInch", &P::sPageHeightInch},
    {"sPageWidthCM", &P::sPageWidthCM},
    {"sPageHeightCM", &P::sPageHeightCM},
    {"PageWidth", &P::iPageWidth, ranges::kHundredthsOfInch},
    {"PageHeight", &P::iPageHeight, ranges::kHundredthsOfInch},
    {"bCentimeters", &P::bCentimeters},
};
static_assert(everyNumberBounded(kPrinterPageFields));

using I = PrinterPageImage;
constexpr Field<I> kPrinterPageImageFields[] = {
    {"X", &I::iX, ranges::kHundredthsOfInch},
    {"Y", &I::iY, ranges::kHundredthsOfInch},
    {"Width", &I::iWidth, ranges::kHundredthsOfInch},
    {"Height", &I::iHeight, ranges::kHundredthsOfInch},
    {"sXInch", &I::sXInch},
    {"sYInch", &I::sYInch},
    {"sWidthInch", &I::sWidthInch},
    {"sHeightInch", &I::sHeightInch},
    {"sXCM", &I::sXCM},
    {"sYCM", &I::sYCM},
    {"sWidthCM", &I::sWidthCM},
    {"sHeightCM", &I::sHeightCM},
    {"bCentimeters", &I::bCentimeters},
};
static_assert(everyNumberBounded(kPrinterPageImageFields));

// Brings a count passed in by a caller within its array before a loop relies on it: with capacity
// 100, -1 becomes 0 and 130 becomes 100.
int clampCount(int count, int capacity) { return std::clamp(count, 0, capacity); }

// Appends from the current count on, so a second call continues behind the first file's entries. A
// file that does not open leaves the table, count and selectedIndex as they were.
void readImageSizes(const char* file, bool custom, ImageSizeTable& sizes, int& count,
                    const std::string& selectedName, int& selectedIndex) {
  ProcessXML xml;
  if (!xml.OpenXMLFile(supportXmlPath(file))) return;
  for (XmlElement element : xml.FindNodesForPath(".//ImageSizeList/ImageSize")) {
    if (count >= kMaxImageSizes) return;
    ImageSize& size = sizes[count];
    // The slot may still hold an entry of an earlier load, so it starts from the defaults and
    // keeps nothing of it.
    size = ImageSize();
    // readFields is given no element, so the active one has to be set before the call.
    xml.SetActiveElement(element);
    readFields<ImageSize>(xml, size, kImageSizeFields);
    size.bCustom = custom;
    if (size.sName == selectedName) selectedIndex = count;
    ++count;
  }
}

void readPrinterPages(const char* file, bool custom, PrinterPageTable& pages, int& count) {
  ProcessXML xml;
  if (!xml.OpenXMLFile(supportXmlPath(file))) return;
  for (XmlElement element : xml.FindNodesForPath(".//AllPages/Page")) {
    if (count >= kMaxPrinterPages) return;
    PrinterPage& page = pages[count++];
    // This also sets the page's image count back to 0, from which the slot loop below counts up.
    page = PrinterPage();
    xml.SetActiveElement(element);
    readFields<PrinterPage>(xml, page, kPrinterPageFields);
    page.bCustom = custom;
    // The Image elements are looked up once, while the page is still the active element. The loop
    // then makes each slot active, so the page's own fields have to be read before it.
    for (XmlElement image : xml.FindNodesForName("Image")) {
      // Only the slots of this page end here; the next page is still read, whereas a full page
      // table ends the whole file.
      if (page.iPrinterPageImageCount >= PrinterPage::kMaxImages) break;
      xml.SetActiveElement(image);
      readFields<PrinterPageImage>(xml, page.oPrinterPageImages[page.iPrinterPageImageCount++],
                                   kPrinterPageImageFields);
    }
  }
}

// Writes root with one element per custom entry; write(xml, entry) writes the entry's element.
template <class Table, class Write>
bool saveCustom(const char* file, const char* root, const Table& table, int count, Write write) {
  ProcessXML xml;
  if (!startSupportXmlSave(xml, file)) return false;
  xml.OpenNode(root);
  for (int i = 0; i < clampCount(count, static_cast<int>(table.size())); ++i)
    if (table[i].bCustom) write(xml, table[i]);
  xml.CloseNode(root);
  return xml.EndXMLSave();
}

}  // namespace

void LoadImageSizes(ImageSizeTable& sizes, int& count, const std::string& selectedName, int& selectedIndex) {
  // readImageSizes only appends, so without this a second load would add its entries behind the
  // old ones.
  count = 0;
  // The custom sizes go first and so keep their places when the table fills up: with 10 custom and
  // 95 standard sizes, the last 5 standard ones are left out.
  readImageSizes("CustomImageSize.xml", true, sizes, count, selectedName, selectedIndex);
  readImageSizes("ImageSize.xml", false, sizes, count, selectedName, selectedIndex);
}

bool SaveCustomImageSizes(const ImageSizeTable& sizes, int count) {
  return saveCustom("CustomImageSize.xml", "ImageSizeList", sizes, count,
                    [](ProcessXML& xml, const ImageSize& size) {
                      xml.OpenNode("ImageSize");
                      writeFields<ImageSize>(xml, size, kImageSizeFields);
                      xml.CloseNode("ImageSize");
                    });
}

void LoadPrinterTemplates(PrinterPageTable& pages, int& count) {
  count = 0;
  // The standard templates take the first indices: with 12 of them, the first custom template is
  // at index 12.
  readPrinterPages("Printer.xml", false, pages, count);
  readPrinterPages("PrinterCustom.xml", true, pages, count);
}

bool SaveCustomPrinterTemplates(const PrinterPageTable& pages, int count) {
  return saveCustom(
      "PrinterCustom.xml", "AllPages", pages, count, [](ProcessXML& xml, const PrinterPage& page) {
        xml.OpenNode("Page");
        writeFields<PrinterPage>(xml, page, kPrinterPageFields);
        for (int i = 0; i < clampCount(page.iPrinterPageImageCount, PrinterPage::kMaxImages); ++i) {
          xml.OpenNode("Image");
          writeFields<PrinterPageImage>(xml, page.oPrinterPageImages[i], kPrinterPageImageFields);
          xml.CloseNode("Image");
        }
        xml.CloseNode("Page");
      });
}

TemplateSelection SelectPrinterTemplate(const ImageSizeTable& sizes, int sizeCount, int selectedSize,
                                        const PrinterPageTable& pages, int pageCount) {
  TemplateSelection selection;
  // Without sizes the default selection goes back, so sizes[0] is never taken for a real entry.
  sizeCount = clampCount(sizeCount, kMaxImageSizes);
  if (sizeCount == 0) return selection;
  const int size = selectedSize >= 0 && selectedSize < sizeCount ? selectedSize : 0;
  selection.title = sizes[size].sDefaultPrinterPage;
  pageCount = clampCount(pageCount, kMaxPrinterPages);
  for (int i = 0; i < pageCount; ++i) {
    // The comparison is exact, case included. Stopping at the first match gives the lowest index
    // when titles repeat.
    if (pages[i].sPageTitle == selection.title) {
      selection.index = i;
      break;
    }
  }
  return selection;
}

}  // namespace plovik
