/*
 * Turns typed texts into entries of the output size and print template tables, and removes or
 * copies such entries. The store functions parse the texts, keep the first error met, derive
 * inches or hundredths of an inch, check the limits, and write to the caller's table as the last
 * step, which is why a refused edit changes nothing. Each table comes with a separate count of its
 * used entries. Removing one shifts those behind it, so a remembered index must be looked up again
 * by name. Of these functions copyCatalogues alone takes the settings lock.
 */
#include "workflows/catalogues/CatalogueEdits.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "model/xml/FieldRanges.h"
#include "model/catalogues/OutputPixels.h"
#include "model/composition/SystemInfo.h"

namespace plovik {

namespace {

// What the list files keep: a round trip through them must give back what was stored.
constexpr double kLargestInches = ranges::kInches.max;
constexpr double kLargestDpi = ranges::kDpi.max;
constexpr std::int64_t kLargestHundredths = static_cast<std::int64_t>(ranges::kHundredthsOfInch.max);

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// A positive typed length, or none with the message to show.
std::optional<double> positive(const std::string& text, const char* what, std::string& error) {
  // An earlier message is kept, so the user sees the first field that is wrong. The result is
  // empty on failure even when no new message is written, so callers must test the error before
  // they dereference the value.
  const std::optional<double> value = parseNumber(text);
  if (value && *value > 0) return value;
  if (error.empty()) error = std::string(what) + " must be a positive number, not \"" + text + "\".";
  return std::nullopt;
}

std::optional<double> notNegative(const std::string& text, const char* what, std::string& error) {
  const std::optional<double> value = parseNumber(text);
  if (value && *value >= 0) return value;
  if (error.empty()) error = std::string(what) + " must be a number of 0 or more, not \"" + text + "\".";
  return std::nullopt;
}

// key is a pointer to member, which lets one search serve sName in the sizes and sPageTitle in the
// pages. The comparison is exact: case and blanks count.
template <class Table, class Key>
int firstCustom(const Table& table, int count, Key key, const std::string& wanted) {
  // The count is clamped to the table, so a negative or too large one cannot lead the loop outside
  // it.
  const int used = std::clamp(count, 0, static_cast<int>(table.size()));
  for (int i = 0; i < used; ++i) {
    const auto& entry = table[static_cast<std::size_t>(i)];
    if (entry.bCustom && entry.*key == wanted) return i;
  }
  return -1;
}

// Closes the gap left by one entry. With 5 used and index 1, entries 2 to 4 move to 1 to 3, entry
// 4 is reset to an empty one and count becomes 4. An index outside the used part changes neither
// the table nor the count.
template <class Table>
bool removeAt(Table& table, int& count, int index) {
  const int used = std::clamp(count, 0, static_cast<int>(table.size()));
  if (index < 0 || index >= used) return false;
  std::move(table.begin() + index + 1, table.begin() + used, table.begin() + index);
  table[static_cast<std::size_t>(used - 1)] = {};
  count = used - 1;
  return true;
}

// A length in hundredths of an inch that the list files keep; at least 1 unless zero is allowed.
bool fits(std::int64_t hundredths, bool zeroAllowed, const char* what, std::string& error) {
  // The value has already been truncated, so a positive text can still arrive here as 0: 0.004
  // inches gives 0.4 hundredths, then 0, and is refused unless zero is allowed.
  if (hundredths >= (zeroAllowed ? 0 : 1) && hundredths <= kLargestHundredths) return true;
  if (error.empty())
    error = std::string(what) + (hundredths > kLargestHundredths ? " may be at most 1000 inches."
                                                                 : " must be at least 0.01 inches.");
  return false;
}

}  // namespace

std::optional<double> parseNumber(const std::string& text) {
  const std::string t = trimmed(text);
  if (t.empty()) return std::nullopt;
  const char* begin = t.data();
  // std::from_chars does not accept a leading plus, so it is stepped over; a lone "+" then leaves
  // nothing to parse and yields no number.
  if (*begin == '+') ++begin;
  double value = 0;
  const auto [end, ec] = std::from_chars(begin, t.data() + t.size(), value);
  // Requiring end to reach the last character rejects "8 in" and also "8,5", because from_chars
  // knows only the point as decimal sign. It does read "inf" and "nan", which the finite test
  // turns away. Exponents such as "1e3" pass as 1000.
  if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::int64_t truncateTyped(double value) {
  return static_cast<std::int64_t>(std::trunc(std::round(value * 1e9) / 1e9));
}

// For 21 cm, 2100 / 2.54 is about 826.77, so the page length is 826: the fraction is cut off, not
// rounded up.
std::int64_t pageHundredths(double typed, bool centimeters) {
  return truncateTyped(centimeters ? typed * 100 / 2.54 : typed * 100);
}

// 10000 / 254 is the same ratio as 100 / 2.54; only the floating-point steps differ. 21 cm gives
// 826 here too.
std::int64_t slotHundredths(double typed, bool centimeters) {
  return truncateTyped(centimeters ? typed * 10000 / 254 : typed * 100);
}

// Width "4", height "6" and DPI "300" give "4x6 300 Vert **"; with the sides exchanged the name is
// "4x6 300 Horz **". The typed texts themselves go into the name, the parsed numbers only decide
// the order. Equal sides count as Horz, and a text that is no number counts as 0.
std::string proposedImageSizeName(const std::string& width, const std::string& height, const std::string& dpi,
                                  bool centimeters) {
  const double w = parseNumber(width).value_or(0), h = parseNumber(height).value_or(0);
  const bool upright = h > w;
  const std::string& first = upright ? width : height;
  const std::string& second = upright ? height : width;
  return first + "x" + second + " " + dpi + (upright ? " Vert" : " Horz") + (centimeters ? " CM" : "") +
         " **";
}

int customImageSizeNamed(const ImageSizeTable& sizes, int count, const std::string& name) {
  return firstCustom(sizes, count, &ImageSize::sName, name);
}

int customPrinterPageTitled(const PrinterPageTable& pages, int count, const std::string& title) {
  return firstCustom(pages, count, &PrinterPage::sPageTitle, title);
}

// Works in three stages: test the fields, build the size and perhaps a page as locals, then write
// both. The tables and counts are first touched after the last possible refusal, and that order
// must stay if a size is never to be stored without its page.
EditResult storeImageSize(ImageSizeTable& sizes, int& sizeCount, PrinterPageTable& pages, int& pageCount,
                          int index, const SizeFields& fields) {
  EditResult result;
  const bool adding = index == -1;
  if (adding && sizeCount >= kMaxImageSizes)
    result.error = "The list holds no more than 100 output sizes; delete one of your own first.";
  else if (!adding && (index < 0 || index >= sizeCount))
    result.error = "The output size being edited is no longer in the list.";
  const std::string name = trimmed(fields.name);
  if (result.error.empty() && name.empty()) result.error = "The output size needs a name.";
  const auto width = positive(fields.width, "The width", result.error);
  const auto height = positive(fields.height, "The height", result.error);
  const auto dpiValue = positive(fields.dpi, "The DPI", result.error);
  // An empty error here means that all three values are present, which makes the dereference
  // valid. The lower bound matters because the DPI is cut to a whole number below: 0.5 is positive
  // but would become 0.
  if (result.error.empty() && (*dpiValue < 1 || *dpiValue > kLargestDpi))
    result.error = "The DPI must be between 1 and 10000.";
  // The room for a new page is tested for edits as well as additions, since editing a size with
  // this choice also appends a template.
  const bool newPage = fields.defaultTemplate == kUseDefaultTemplate;
  if (result.error.empty() && newPage && pageCount >= kMaxPrinterPages)
    result.error = "The list holds no more than 100 print templates; delete one of your own first.";
  if (!result.ok()) return result;

  const bool cm = fields.centimeters;
  // The entry is built from scratch and later replaces the old one whole, so after an edit the
  // texts of the unit not in use are back at their defaults.
  ImageSize size;
  size.bCustom = true;
  size.sName = name;
  size.dotsPerInch = static_cast<int>(*dpiValue);
  size.bCentimeters = cm;
  (cm ? size.sCMWidth : size.sInchWidth) = fields.width;
  (cm ? size.sCMHeight : size.sInchHeight) = fields.height;
  // dWidth and dHeight are inches whichever unit was typed: 10 cm is stored as about 3.937, while
  // the text stays "10".
  size.dWidth = cm ? *width / 2.54 : *width;
  size.dHeight = cm ? *height / 2.54 : *height;
  size.sDefaultPrinterPage = fields.defaultTemplate;
  // The limits are tested in inches on the longer and shorter side, so they hold for both units
  // and both orientations. 0.009 inches passes the positive test but truncates to 0 hundredths and
  // is refused here.
  const double longest = std::max(size.dWidth, size.dHeight), shortest = std::min(size.dWidth, size.dHeight);
  if (longest > kLargestInches)
    result.error = "An output size may be at most 1000 inches a side.";
  else if (truncateTyped(shortest * 100) < 1)
    result.error = "An output size must be at least 0.01 inches a side.";
  else
    result.error = oversizeRefusal(size);
  if (!result.ok()) return result;

  if (newPage) {
    PrinterPage page;
    page.bCustom = true;
    page.sPageTitle = "One " + name;
    // The size refers to its template by title, so this replaces the placeholder choice copied
    // from the fields above.
    size.sDefaultPrinterPage = page.sPageTitle;
    // Upright: the shorter side is the page's width.
    const bool turned = size.dWidth > size.dHeight;
    // A 6 by 4 inch size gets a page 400 wide and 600 high. The texts below are exchanged by the
    // same test, so that text and number of a side keep belonging together.
    page.iPageWidth = truncateTyped(std::min(size.dWidth, size.dHeight) * 100);
    page.iPageHeight = truncateTyped(std::max(size.dWidth, size.dHeight) * 100);
    page.sPageWidthInch = turned ? size.sInchHeight : size.sInchWidth;
    page.sPageHeightInch = turned ? size.sInchWidth : size.sInchHeight;
    page.sPageWidthCM = turned ? size.sCMHeight : size.sCMWidth;
    page.sPageHeightCM = turned ? size.sCMWidth : size.sCMHeight;
    page.bCentimeters = cm;
    // The single slot covers the page: origin 0 in both units, and the page's own width and
    // height.
    PrinterPageImage& slot = page.oPrinterPageImages[0];
    slot.iWidth = page.iPageWidth;
    slot.iHeight = page.iPageHeight;
    for (std::string* origin : {&slot.sXInch, &slot.sYInch, &slot.sXCM, &slot.sYCM})
      *origin = std::string("0");
    slot.sWidthInch = page.sPageWidthInch;
    slot.sHeightInch = page.sPageHeightInch;
    slot.sWidthCM = page.sPageWidthCM;
    slot.sHeightCM = page.sPageHeightCM;
    slot.bCentimeters = page.bCentimeters;
    page.iPrinterPageImageCount = 1;
    // This is the last refusal; up to here the page exists only as a local and neither count has
    // moved.
    result.error = templateOversizeRefusal(page);
    if (!result.ok()) return result;
    result.createdPage = pageCount;
    pages[static_cast<std::size_t>(pageCount++)] = std::move(page);
  }
  // When adding, the index is the old count, which is the first free entry; an edit leaves the
  // count alone.
  result.index = adding ? sizeCount++ : index;
  sizes[static_cast<std::size_t>(result.index)] = std::move(size);
  return result;
}

bool deleteImageSize(ImageSizeTable& sizes, int& count, int index, int& selected,
                     const std::string& selectedName) {
  if (!removeAt(sizes, count, index)) return false;
  if (selected == index) {
    selected = -1;
    return true;
  }
  // The entries behind the removed one have moved down, so the old selected index may point at a
  // neighbour. If entry 4 was selected and entry 1 goes, the search finds it at 3. The search runs
  // from the end, so among equal names the last is taken, and without a match the selection stays
  // -1.
  selected = -1;
  for (int i = count - 1; i >= 0; --i) {
    if (sizes[static_cast<std::size_t>(i)].sName == selectedName) {
      selected = i;
      break;
    }
  }
  return true;
}

EditResult addPrinterPage(PrinterPageTable& pages, int& count) {
  EditResult result;
  if (count >= kMaxPrinterPages) {
    result.error = "The list holds no more than 100 print templates; delete one of your own first.";
    return result;
  }
  PrinterPage page;
  page.sPageTitle = std::string(kNewTemplateTitle);
  // The texts and the numbers describe the same page: 8 by 10 inches is 800 by 1000 hundredths.
  // Whoever changes one pair must change the other.
  page.sPageWidthInch = std::string("8");
  page.sPageHeightInch = std::string("10");
  page.iPageWidth = 800;
  page.iPageHeight = 1000;
  page.bCustom = true;
  result.index = count;
  pages[static_cast<std::size_t>(count++)] = std::move(page);
  return result;
}

EditResult storePrinterPage(PrinterPage& page, const std::string& title, const std::string& width,
                            const std::string& height, bool centimeters) {
  EditResult result;
  if (trimmed(title).empty()) result.error = "The template needs a name.";
  const auto w = positive(width, "The page width", result.error);
  const auto h = positive(height, "The page height", result.error);
  if (!result.ok()) return result;
  const std::int64_t pageWidth = pageHundredths(*w, centimeters),
                     pageHeight = pageHundredths(*h, centimeters);
  if (!fits(pageWidth, false, "The page width", result.error) ||
      !fits(pageHeight, false, "The page height", result.error))
    return result;
  // The canvas test runs on a scratch page that has just the title and the new measures, so the
  // caller's page is still unchanged if it is refused.
  PrinterPage sized;
  sized.sPageTitle = trimmed(title);
  sized.iPageWidth = pageWidth;
  sized.iPageHeight = pageHeight;
  result.error = templateOversizeRefusal(sized);
  if (!result.ok()) return result;
  // The slots are not touched: after a change of unit they keep the unit and texts they were
  // stored with.
  page.sPageTitle = trimmed(title);
  page.bCentimeters = centimeters;
  (centimeters ? page.sPageWidthCM : page.sPageWidthInch) = width;
  (centimeters ? page.sPageHeightCM : page.sPageHeightInch) = height;
  page.iPageWidth = pageWidth;
  page.iPageHeight = pageHeight;
  return result;
}

bool deletePrinterPage(PrinterPageTable& pages, int& count, int index) {
  return removeAt(pages, count, index);
}

// index may equal the slot count, which means append; a larger or negative one is refused. Texts
// are read in the page's unit, and X and Y may be 0 while width and height may not.
EditResult storeSlot(PrinterPage& page, int index, const SlotFields& fields) {
  EditResult result;
  const int count = std::clamp(page.iPrinterPageImageCount, 0, PrinterPage::kMaxImages);
  // Tested before the general range, so that appending to a full template says it is full rather
  // than that the image is gone.
  if (index == count && count >= PrinterPage::kMaxImages)
    result.error = "A template holds no more than 30 images.";
  else if (index < 0 || index > count)
    result.error = "The image being edited is no longer in the template.";
  const auto x = notNegative(fields.x, "X", result.error);
  const auto y = notNegative(fields.y, "Y", result.error);
  const auto w = positive(fields.width, "The width", result.error);
  const auto h = positive(fields.height, "The height", result.error);
  if (!result.ok()) return result;
  const bool cm = page.bCentimeters;
  const std::array<std::int64_t, 4> hundredths{slotHundredths(*x, cm), slotHundredths(*y, cm),
                                               slotHundredths(*w, cm), slotHundredths(*h, cm)};
  if (!fits(hundredths[0], true, "X", result.error) || !fits(hundredths[1], true, "Y", result.error) ||
      !fits(hundredths[2], false, "The width", result.error) ||
      !fits(hundredths[3], false, "The height", result.error))
    return result;
  PrinterPageImage& slot = page.oPrinterPageImages[static_cast<std::size_t>(index)];
  // Only an appended slot is cleared first, which drops anything left behind the count. An edited
  // slot keeps its texts for the other unit.
  if (index == count) {
    slot = {};
    page.iPrinterPageImageCount = count + 1;
  }
  slot.iX = hundredths[0];
  slot.iY = hundredths[1];
  slot.iWidth = hundredths[2];
  slot.iHeight = hundredths[3];
  (cm ? slot.sXCM : slot.sXInch) = fields.x;
  (cm ? slot.sYCM : slot.sYInch) = fields.y;
  (cm ? slot.sWidthCM : slot.sWidthInch) = fields.width;
  (cm ? slot.sHeightCM : slot.sHeightInch) = fields.height;
  slot.bCentimeters = cm;
  result.index = index;
  return result;
}

bool deleteSlot(PrinterPage& page, int index) {
  // removeAt works on a clamped copy of the count, written back only after a removal; a refused
  // call leaves the page exactly as it was.
  int count = std::clamp(page.iPrinterPageImageCount, 0, PrinterPage::kMaxImages);
  if (!removeAt(page.oPrinterPageImages, count, index)) return false;
  page.iPrinterPageImageCount = count;
  return true;
}

SlotFields slotFields(const PrinterPage& page, int index) {
  // A negative count needs no clamp here, because no index from 0 up is below it.
  if (index < 0 || index >= std::min(page.iPrinterPageImageCount, PrinterPage::kMaxImages)) return {};
  const PrinterPageImage& s = page.oPrinterPageImages[static_cast<std::size_t>(index)];
  if (page.bCentimeters) return {s.sXCM, s.sYCM, s.sWidthCM, s.sHeightCM};
  return {s.sXInch, s.sYInch, s.sWidthInch, s.sHeightInch};
}

std::string slotCell(const PrinterPage& page, int row, const std::string& column) {
  if (row < 0 || row >= std::min(page.iPrinterPageImageCount, PrinterPage::kMaxImages)) return {};
  const PrinterPageImage& s = page.oPrinterPageImages[static_cast<std::size_t>(row)];
  // The cell goes by the slot's own unit, whereas slotFields goes by the page's. The two can
  // differ after storePrinterPage has changed the page's unit.
  const bool cm = s.bCentimeters;
  // The number shown is the row itself, so the first slot is 0.
  if (column == "Number") return std::to_string(row);
  if (column == "X") return cm ? s.sXCM : s.sXInch;
  if (column == "Y") return cm ? s.sYCM : s.sYInch;
  if (column == "Width") return cm ? s.sWidthCM : s.sWidthInch;
  if (column == "Height") return cm ? s.sHeightCM : s.sHeightInch;
  return "**";
}

void copyCatalogues(const SystemInfo& from, SystemInfo& to) {
  // Copying a composition onto itself would change nothing, so it returns before taking the lock.
  if (&from == &to) return;
  const std::lock_guard lock(settingsMutex());
  to.oImageSize = from.oImageSize;
  to.iImageSizeCount = from.iImageSizeCount;
  to.oPrinterPages = from.oPrinterPages;
  to.iPrinterPageCount = from.iPrinterPageCount;
  // Searched from the end, as in deleteImageSize, so the last of several equal names is chosen. If
  // no entry has the name, the index stays as it was.
  for (int i = std::clamp(to.iImageSizeCount, 0, kMaxImageSizes) - 1; i >= 0; --i) {
    if (to.oImageSize[static_cast<std::size_t>(i)].sName == to.sImageSizeName) {
      to.iSelecteImageSize = i;
      break;
    }
  }
}

}  // namespace plovik
