#pragma once
// The output-size and print-template catalogues: each is a standard list shipped with Plovik plus a
// custom list of the user's own entries, both in the support folder's PLVXML folder. Only the custom
// lists are ever written. Full tables ignore further entries; missing files contribute nothing.
#include <array>
#include <string>

#include "model/catalogues/ImageSize.h"

namespace plovik {

using ImageSizeTable = std::array<ImageSize, kMaxImageSizes>;
using PrinterPageTable = std::array<PrinterPage, kMaxPrinterPages>;

// Reads "CustomImageSize.xml" (marked custom) and then "ImageSize.xml" from index 0 on and sets count.
// selectedIndex becomes the index of the last entry named selectedName, so a standard entry wins over a
// custom one of the same name; with no such entry it keeps its value.
void LoadImageSizes(ImageSizeTable& sizes, int& count, const std::string& selectedName, int& selectedIndex);
// Rewrites "CustomImageSize.xml" with the custom entries among the first count, in table order.
bool SaveCustomImageSizes(const ImageSizeTable& sizes, int count);

// Reads "Printer.xml" and then "PrinterCustom.xml" (marked custom), at most 30 slots a template.
void LoadPrinterTemplates(PrinterPageTable& pages, int& count);
// Rewrites "PrinterCustom.xml" with the custom templates among the first count, in table order.
bool SaveCustomPrinterTemplates(const PrinterPageTable& pages, int count);

struct TemplateSelection {
  int index = 0;      // a template index; with no templates still 0, so callers check the count
  std::string title;  // the size's default page title, kept even when no template has it
};
// The interactive template: the first whose title is the default page of the selected size (the first
// size when selectedSize is outside the table, no title without sizes), else template 0.
TemplateSelection SelectPrinterTemplate(const ImageSizeTable& sizes, int sizeCount, int selectedSize,
                                        const PrinterPageTable& pages, int pageCount);

}  // namespace plovik
