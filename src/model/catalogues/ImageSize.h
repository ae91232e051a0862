#pragma once
// Entries of the output-size and print-template catalogues.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace plovik {

// One output size: a page in inches with its resolution.
struct ImageSize {
  double dWidth = 0, dHeight = 0;
  std::string sInchWidth, sInchHeight, sCMWidth, sCMHeight;
  int dotsPerInch = 0;
  bool bCentimeters = false;
  std::string sName;
  std::string sDefaultPrinterPage;
  bool bCustom = false;
};

// One image slot of a print template, in hundredths of an inch.
struct PrinterPageImage {
  std::int64_t iX = 0, iY = 0, iWidth = 0, iHeight = 0;
  std::string sXInch, sYInch, sWidthInch, sHeightInch, sXCM, sYCM, sWidthCM, sHeightCM;
  bool bCentimeters = false;
};

// One print template: a page in hundredths of an inch with up to 30 slots.
struct PrinterPage {
  static constexpr int kMaxImages = 30;
  std::string sPageTitle;
  std::int64_t iPageWidth = 0, iPageHeight = 0;
  int iPrinterPageImageCount = 0;
  std::array<PrinterPageImage, kMaxImages> oPrinterPageImages{};
  bool bCentimeters = false;
  std::string sPageWidthInch, sPageHeightInch, sPageWidthCM, sPageHeightCM;
  bool bCustom = false;
};

constexpr int kMaxImageSizes = 100;
constexpr int kMaxPrinterPages = 100;

}  // namespace plovik
