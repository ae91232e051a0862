#pragma once
// The user's own output sizes and print templates: every change the two editors make to the size and
// template tables, as functions of the tables and the typed texts. Each either makes its whole change
// or, with a message for the user, none at all. Typed values keep their text; the numbers are derived
// from it.
#include <optional>
#include <string>

#include "model/catalogues/Catalogues.h"

namespace plovik {

class SystemInfo;

inline constexpr const char* kUseDefaultTemplate = "Use Default Template";
inline constexpr const char* kNewTemplateTitle = "Name of Template";

// The text as a number; none for an empty text, trailing characters or a value that is not finite.
std::optional<double> parseNumber(const std::string& text);
// value truncated toward zero after rounding to 1e-9, so a typed 8.2 × 100 is 820 and not 819.
std::int64_t truncateTyped(double value);
// A typed page length in hundredths of an inch; slots use their own centimetre factor.
std::int64_t pageHundredths(double typed, bool centimeters);
std::int64_t slotHundredths(double typed, bool centimeters);

// The size name the editor proposes: smaller side first, orientation, unit.
std::string proposedImageSizeName(const std::string& width, const std::string& height, const std::string& dpi,
                                  bool centimeters);

// An edit's outcome: empty error when it was made.
struct EditResult {
  std::string error;
  int index = -1;        // the entry made or changed
  int createdPage = -1;  // a template made with it, or -1
  bool ok() const { return error.empty(); }
};

// What the size panel holds.
struct SizeFields {
  std::string name, width, height, dpi;
  bool centimeters = false;
  std::string defaultTemplate;
};

// The first custom entry with this name or title, or -1. Standard entries stand beside custom ones of
// the same name; the editors only ever change the user's own.
int customImageSizeNamed(const ImageSizeTable& sizes, int count, const std::string& name);
int customPrinterPageTitled(const PrinterPageTable& pages, int count, const std::string& title);

// Stores the size: appended when index is -1, else entry index changed. With "Use Default Template" a
// one-slot upright template of the size's page is appended as well and becomes its default. A size
// whose output would exceed kMaxOutputPixels, or whose template's canvas would be too large, is refused
// with a message naming it.
EditResult storeImageSize(ImageSizeTable& sizes, int& sizeCount, PrinterPageTable& pages, int& pageCount,
                          int index, const SizeFields& fields);
// Deletes entry index; selected then names the last entry called selectedName, or -1 when the deleted
// entry was the selected one.
bool deleteImageSize(ImageSizeTable& sizes, int& count, int index, int& selected,
                     const std::string& selectedName);

// Appends the template an add starts from.
EditResult addPrinterPage(PrinterPageTable& pages, int& count);
// The template's title and page as typed; a page whose canvas would be too large is refused with a
// message naming its size.
EditResult storePrinterPage(PrinterPage& page, const std::string& title, const std::string& width,
                            const std::string& height, bool centimeters);
bool deletePrinterPage(PrinterPageTable& pages, int& count, int index);

// What the slot panel holds.
struct SlotFields {
  std::string x, y, width, height;
};
// Stores slot index of page; index equal to the slot count appends one.
EditResult storeSlot(PrinterPage& page, int index, const SlotFields& fields);
// Removes slot index; an index past the last slot (the add panel's) removes nothing.
bool deleteSlot(PrinterPage& page, int index);
// The slot panel's fields for slot index, in the template's unit.
SlotFields slotFields(const PrinterPage& page, int index);
// The slot table's cell: "Number", "X", "Y", "Width", "Height"; "**" for any other column.
std::string slotCell(const PrinterPage& page, int row, const std::string& column);

// Another composition's copy of both tables (the event composition's) takes from's, under the settings
// lock; its output size keeps its name, the index following the entry that has it.
void copyCatalogues(const SystemInfo& from, SystemInfo& to);

}  // namespace plovik
