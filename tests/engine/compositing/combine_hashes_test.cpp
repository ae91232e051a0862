// The compositor's output, byte for byte, under a table of settings: each row holds the hashes of the
// combined buffer and of the matte (the background buffer's alpha) of a generated 8 x 10 portrait at
// full resolution and at its preview, recorded from the compositor as it stands. Every change that is
// not meant to change a rule must keep every hash; a row may change only with a deliberate change of
// the rule it exercises. The inputs are hashed too, so that a change of the image generator is told
// apart from a change of the compositor. The cast shadow has a table of its own on the same inputs.
// Every row holds on each vector target the processor has, and at eight threads as at one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/keying/BackdropEstimate.h"
#include "engine/compositing/Combine.h"
#include "engine/compositing/CombinePass.h"
#include "engine/OutputHashes.h"
#include "engine/effects/Shadow.h"
#include "support/CompositeFixture.h"
#include "support/TestImages.h"

namespace plovik {
namespace {

// 8 x 10 inches at 30 dpi, and its preview at the application's ratio.
constexpr int kWidth = 240, kHeight = 300, kPreviewWidth = 49, kPreviewHeight = 61;
// Portrait and scene are both generated from this seed, and the sweep uses the same scene, so
// another seed invalidates every recorded hash.
constexpr std::uint32_t kSeed = 23;

// Hashes every byte of the buffer, alpha included.
std::uint64_t hashOf(const PixelBuffer& b) { return test::fnv1a(b.data(), b.byteCount()); }
// Starts at the first alpha byte and steps by four, so only bytes 3, 7, 11 and so on count. The
// length is cut by the same 3 bytes to keep the walk inside the buffer. Hashing the matte apart
// from the colours shows whether a change reached the keying or only a colour step: the overlay,
// selective colour and light map rows all share the matte hash of AdaptiveBackdrop.
std::uint64_t matteHashOf(const PixelBuffer& b) { return test::fnv1a(b.data() + 3, b.byteCount() - 3, 4); }

// A generated portrait over a generated scene at both resolutions, with the backdrop grid taken from
// the portrait's true mask in working order (red, key, other).
std::unique_ptr<SystemInfo> portraitOverScene(testimages::Screen screen) {
  auto si = test::compositeComposition(kWidth, kHeight, kPreviewWidth, kPreviewHeight);
  const testimages::Portrait portrait = testimages::portrait(kWidth, kHeight, kSeed, screen);
  const QImage scene = testimages::scene(kWidth, kHeight, kSeed);
  test::setBackdropFromMask(*si, portrait.image, portrait.mask);
  // On a blue screen the key channel is blue, while working order wants the key in the green slot.
  // The single base colour and the grid must be swapped together, or the two would describe
  // different backdrops. The pixels themselves stay in their own order.
  if (screen == testimages::Screen::Blue) {
    std::swap(si->baseGreen, si->baseBlue);
    std::swap(si->iBaseGreenArray, si->iBaseBlueArray);
  }
  // Both sizes are filled straight from the generated image, so the preview does not depend on
  // what is in the full buffer.
  for (const PixelBufferPtr& b :
       {si->pForegroundBitmapInfo->pBitmapData, si->pForegroundBitmapInfo->pBitmapDataLowRes})
    test::fillBuffer(*b, portrait.image);
  for (const PixelBufferPtr& b :
       {si->pBackgroundBitmapInfo->pBitmapData, si->pBackgroundBitmapInfo->pBitmapDataLowRes})
    test::fillBuffer(*b, scene);
  // Set before a row's own setUp runs, so a row can still replace it, as
  // KeyingSlidersAndShowBright does with 70.
  si->pCombinedBitmapInfo->sliderWhiteAdjust = 40;
  return si;
}

// Colours on a lattice through the whole cube and colours scattered about the line of the backdrop's
// colour through black, over a backdrop grid that changes from cell to cell: every keying test meets
// pixels on both sides of its threshold.
void fillSweep(PixelBuffer& buffer) {
  // A linear congruential generator that relies on unsigned wrap-around at 32 bits. The shift
  // drops the lowest bits, which repeat with short periods in such a generator. The state is
  // local, so the full buffer and the preview each start the same sequence again, and no run
  // depends on an earlier one.
  std::uint32_t state = 12345;
  const auto next = [&state] { return (state = state * 1664525u + 1013904223u) >> 8; };
  for (int y = 0; y < buffer.height(); ++y)
    for (int x = 0; x < buffer.width(); ++x) {
      std::uint8_t* p = buffer.row(y) + 4 * x;
      const int i = y * buffer.width() + x;
      // Even pixels take the lattice and odd ones the scatter. At the even full width this makes
      // alternate columns; at the odd preview width of 49 it makes a checkerboard.
      if (i % 2 == 0) {
        const int cell = i / 2;
        // The cell number is read as digits in base 37, each scaled by 7 to a level from 0 to 252.
        // Cell 1500, for example, gives 1500 % 37 = 20, 40 % 37 = 3 and 1500 / 1369 = 1, hence the
        // colour (140, 21, 7).
        p[0] = std::uint8_t(cell % 37 * 7);
        p[1] = std::uint8_t(cell / 37 % 37 * 7);
        p[2] = std::uint8_t(cell / 1369 % 37 * 7);
      } else {
        // The draws come in a fixed order: scale, spread, then one for each channel. Adding,
        // dropping or moving a draw changes every later scattered pixel, and with it the hashes of
        // the Sweep rows. The first draw is 342300, so the first scattered pixel has scale 300 /
        // 1000 = 0.3 and is centred on (15, 45, 13).
        const double scale = double(next() % 2000) / 1000;
        const int spread = int(next() % 90);
        // The same colour that sweepOverScene passes to setUniformBackdrop; the two must stay
        // equal for the scatter to lie about the backdrop's own line.
        const double base[3] = {50, 150, 45};
        // The noise runs from -spread to +spread; a spread of 0 makes the modulus 1 and the noise
        // 0. The clamp must come before the cast to a byte, because 150 * 1.999 plus noise passes
        // 255 and would wrap round to a dark value.
        for (int c = 0; c < 3; ++c)
          p[c] = std::uint8_t(std::clamp(
              int(base[c] * scale) + int(next() % std::uint32_t(2 * spread + 1)) - spread, 0, 255));
      }
      p[3] = 255;
    }
}

std::unique_ptr<SystemInfo> sweepOverScene() {
  auto si = test::compositeComposition(kWidth, kHeight, kPreviewWidth, kPreviewHeight);
  fillSweep(*si->pForegroundBitmapInfo->pBitmapData);
  fillSweep(*si->pForegroundBitmapInfo->pBitmapDataLowRes);
  const QImage scene = testimages::scene(kWidth, kHeight, kSeed);
  for (const PixelBufferPtr& b :
       {si->pBackgroundBitmapInfo->pBitmapData, si->pBackgroundBitmapInfo->pBitmapDataLowRes})
    test::fillBuffer(*b, scene);
  test::setUniformBackdrop(*si, 50, 150, 45);
  // Runs after setUniformBackdrop so that these values are the ones left in the grid. Red changes
  // along a run of 20 cells, green from run to run, and blue with a period of 7 that does not line
  // up with the runs. Cell 45, for example, gets (10 + 5 * 4, 110 + 2 * 6, 12 + 3 * 8) = (30, 122,
  // 36).
  for (int cell = 0; cell < kBackdropGridCells; ++cell) {
    si->iBaseRedArray[cell] = 10 + cell % 20 * 4;
    si->iBaseGreenArray[cell] = 110 + cell / 20 * 6;
    si->iBaseBlueArray[cell] = 12 + cell % 7 * 8;
  }
  si->pCombinedBitmapInfo->sliderWhiteAdjust = 40;
  return si;
}

// The hair model's result as the compositor reads it: two hair colours and a fixed texture level
// pattern at preview size, so that the row depends on the compositor's rules alone.
void hairModelOn(SystemInfo& si, CombineOptions&) {
  // The options parameter is unused, but it gives the function the signature of HashRow::setUp, so
  // it can stand in the table directly.
  si.bAdvancedHairDetectionON = si.bFoundHair = true;
  si.bAVPShadowRemoval = true;
  // Matches the three entries given in each of the colour lists below.
  si.iHairColorCount = 3;
  si.iHairColorBinRed = {90, 200, 60};
  si.iHairColorBinGreen = {60, 160, 50};
  si.iHairColorBinBlue = {40, 90, 45};
  // Four bytes to a pixel, of which only the first carries a level. Since 37 and 200 share no
  // factor, the levels pass through all of 0 to 199 before they repeat; pixel 6, for example, gets
  // 222 % 200 = 22.
  si.pHairDetectBitmap.assign(std::size_t(kPreviewWidth) * kPreviewHeight * 4, 0);
  for (std::size_t i = 0; i < si.pHairDetectBitmap.size(); i += 4)
    si.pHairDetectBitmap[i] = std::uint8_t((i / 4) * 37 % 200);
}

// A protection map that cycles through every code and plain pixels in small diagonal bands.
void protectionMode1(SystemInfo& si, CombineOptions& options) {
  si.iGreenProtectMode = 1;
  si.bRemoveInsideBaseGreen = false;
  // Supplies a map that ignores the pixels, so a row using it does not depend on how protection is
  // detected. The size comes from the caller, so the one hook serves the preview and the full
  // pass.
  options.hooks.protectionMap = [](PassContext&, const PixelBuffer&, int w, int h) {
    constexpr std::uint8_t kCodes[] = {0,
                                       kProtectBorderBackdrop,
                                       kProtectInsideBackdrop,
                                       kProtectShirt,
                                       kProtectRing,
                                       kProtectEdge,
                                       kProtectSubject};
    ProtectionMap map;
    map.codes.resize(std::size_t(w) * std::size_t(h));
    // Bands are 3 pixels wide and move on by one code every 5 rows. Pixel (4, 12), for example,
    // has index (1 + 2) % 7 = 3, which is kProtectShirt.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        map.codes[std::size_t(y) * std::size_t(w) + std::size_t(x)] = kCodes[(x / 3 + y / 5) % 7];
    map.shirt = {180, 40, 60};
    return std::optional<ProtectionMap>(map);
  };
}

// The rows pass applyTo as 0 for the composite, 1 for the foreground and 2 for the background.
void lightMap(SystemInfo& si, CombineOptions& options, int applyTo) {
  si.iLightingMode = 1;
  si.iLightingApplyTo = applyTo;
  options.hooks.lightMap = [](SystemInfo&, const LightingSettings&, std::vector<int>& map, int w, int h, Resolution) {
    // Writes by index without resizing, so the map must arrive with w * h entries. The ramp rises
    // to the right and falls downwards, taking both signs: at full size pixel (120, 150) gets 150
    // - 100 = 50 and the bottom left corner gets -199. Dividing by w and h keeps the ramp alike at
    // both resolutions.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        map[std::size_t(y) * std::size_t(w) + std::size_t(x)] = (300 * x) / w - (200 * y) / h;
  };
}

// The sign turns round brightness, hue and the blue delta only. Callers pass 1 for the background
// and -1 for the foreground, so that the two layers get different settings and mixing them up
// would alter the result.
void hsvSteps(BitmapInfo& layer, int sign) {
  layer.iBrightness = 12 * sign;
  layer.iBrightnessSat = 20;
  layer.iContrast = 58;
  layer.iEnhanseShadows = 30;
  layer.iReduceHighlights = 25;
  layer.iBrightnessSharpen = 15;
  layer.iVibrance = 35;
  layer.iHueSlider = 20 * sign;
  layer.iRedDelta = 6;
  layer.iGreenDelta = -4;
  layer.iBlueDelta = 9 * sign;
}

void selectiveColour(BitmapInfo& layer) {
  // The array holds four values for each colour range: hue, saturation, brightness and contrast,
  // at index 4 * range + component. The greens' brightness, for example, is at 4 * 4 + 2 = 18. The
  // four writes cover each component once, each in a different range.
  layer.iSelectiveHSI[4 * 0 + 0] = 10;   // reds shifted in hue
  layer.iSelectiveHSI[4 * 1 + 1] = 80;   // oranges more saturated
  layer.iSelectiveHSI[4 * 4 + 2] = 130;  // greens brighter
  layer.iSelectiveHSI[4 * 8 + 3] = 70;   // blues with more contrast
  layer.iKeepWhite = 5;
}

void overlay(BitmapInfo& layer, int percent) {
  layer.iOverlayColorRed = 230;
  layer.iOverlayColorGreen = 120;
  layer.iOverlayColorBlue = 40;
  layer.iOverlayColorPercent = percent;
}

enum class Input { GreenPortrait, BluePortrait, Sweep };

// One setting and its recorded result. The name becomes part of the test's name, so it must be
// unique and hold only letters, digits and underscores. The hashes stand in the order that asRow
// prints.
struct HashRow {
  const char* name;
  Input input;
  std::function<void(SystemInfo&, CombineOptions&)> setUp;
  std::uint64_t full, fullMatte, preview, previewMatte;
};

// Names the row in failure messages instead of its bytes.
void PrintTo(const HashRow& row, std::ostream* os) { *os << row.name; }

// clang-format off
const HashRow kRows[] = {
    {"AdaptiveBackdrop", Input::GreenPortrait, [](SystemInfo&, CombineOptions&) {},
     0x6a7447dbbe488b1d, 0x713ac4712367057e, 0x0b0d8209c89a0de5, 0x6301fdbad0c1728d},
    {"GlobalBackdrop", Input::GreenPortrait, [](SystemInfo& si, CombineOptions&) { si.bUseAdaptiveBackgroundGreen = false; },
     0x1f5cd83840a51a35, 0x595508812c2117df, 0x940596fef2ae6975, 0xf55def02938a8c5e},
    {"BlueLogic", Input::BluePortrait, [](SystemInfo& si, CombineOptions&) { si.bUseBlueLogic = true; },
     0x5cab98695097a9f8, 0x8c980ce1abd9dc0a, 0xc5489a2a98f79be0, 0x154f11231b164e4e},
    {"TransparentOutput", Input::GreenPortrait, [](SystemInfo& si, CombineOptions&) { si.bOutputTransparency = true; },
     0xccc3eccea1363f67, 0x713ac4712367057e, 0x9d7e060daa478d81, 0x6301fdbad0c1728d},
    {"WhiteBalanceAndBackdropScale", Input::GreenPortrait,
     [](SystemInfo& si, CombineOptions&) {
       si.pCombinedBitmapInfo->sliderWhiteBalance = 112;
       si.pCombinedBitmapInfo->sliderAdjustBaseGreen = 94;
     },
     0x797012872689a81b, 0xc86ffea8df37ad76, 0x8c8426144dc5b52c, 0xe2407a7d44bf5bf9},
    {"KeyingSlidersAndShowBright", Input::GreenPortrait,
     [](SystemInfo& si, CombineOptions&) {
       BitmapInfo& c = *si.pCombinedBitmapInfo;
       c.sliderRestoredDarkAreas = 20;
       c.sliderGreenTintAreas = 130;
       c.sliderTransparentcyAdjustment = 90;
       c.sliderRemoveGreenAreas = 140;
       c.sliderWhiteAdjust = 70;
       si.bShowBright = true;
     },
     0x0baa9cd991754bbb, 0x85f9618876a20b52, 0x40bb71ec3e50db04, 0x257c76a4dff3f4b4},
    {"BackgroundAndForegroundHsvSteps", Input::GreenPortrait,
     [](SystemInfo& si, CombineOptions&) {
       hsvSteps(*si.pBackgroundBitmapInfo, 1);
       hsvSteps(*si.pForegroundBitmapInfo, -1);
     },
     0x2faee9b83faa4d21, 0x713ac4712367057e, 0x0031ba3d40d86582, 0x6301fdbad0c1728d},
    {"OverlayColour", Input::GreenPortrait,
     [](SystemInfo& si, CombineOptions&) {
       overlay(*si.pBackgroundBitmapInfo, 35);
       overlay(*si.pForegroundBitmapInfo, 20);
     },
     0x5970214130e7d308, 0x713ac4712367057e, 0x0a03b70394799d9d, 0x6301fdbad0c1728d},
    {"SelectiveColour", Input::GreenPortrait,
     [](SystemInfo& si, CombineOptions&) {
       selectiveColour(*si.pBackgroundBitmapInfo);
       selectiveColour(*si.pForegroundBitmapInfo);
     },
     0x04e2b8ef4766bed7, 0x713ac4712367057e, 0xeeb43f7c7de9d888, 0x6301fdbad0c1728d},
    {"GreyForegroundSepiaBackground", Input::GreenPortrait,
     [](SystemInfo& si, CombineOptions&) {
       // This row and the next exchange the two modes, so each mode is exercised on each layer.
       si.iForegroundOutputMode = 1;
       si.iBackgroundOutputMode = 2;
     },
     0xcf4d77f81c07fbe6, 0x713ac4712367057e, 0x67ab1508b6234545, 0x6301fdbad0c1728d},
    {"SepiaForegroundGreyBackground", Input::GreenPortrait,
     [](SystemInfo& si, CombineOptions&) {
       si.iForegroundOutputMode = 2;
       si.iBackgroundOutputMode = 1;
     },
     0x78221cfb4908f4c3, 0x713ac4712367057e, 0xe05248cd5cce2528, 0x6301fdbad0c1728d},
    {"FlatSilhouette", Input::GreenPortrait,
     [](SystemInfo& si, CombineOptions&) {
       si.bOutputSilhouette = true;
       si.iSilhouetteRed = 30;
       si.iSilhouetteGreen = 60;
       si.iSilhouetteBlue = 200;
     },
     0x0b3c8d3acb34033e, 0x713ac4712367057e, 0x4c5556d9007b74fb, 0x6301fdbad0c1728d},
    {"HairModelOn", Input::GreenPortrait, hairModelOn,
     0xdad26a5888c23d58, 0x691aaf7d566d9368, 0xd9570e254f7bbfd1, 0x09106dcfe0549064},
    {"ProtectionMode1", Input::GreenPortrait, protectionMode1,
     0x7ac6f8112ee35267, 0x921ee2b6a911dc5e, 0x49ce298d797a56e0, 0x5e1c955a302cc1d7},
    {"ProtectionMode1Displayed", Input::GreenPortrait,
     [](SystemInfo& si, CombineOptions& o) {
       // The two helpers touch different fields, and hairModelOn leaves the options alone, so the
       // order of these calls does not matter.
       hairModelOn(si, o);
       protectionMode1(si, o);
       si.bShowGreenProtection = true;
     },
     0x398108eda5581d66, 0x757662ac5e67e2e5, 0xad9784a2777863bc, 0x9503f341f2ae1dc2},
    {"LightMapOnComposite", Input::GreenPortrait, [](SystemInfo& si, CombineOptions& o) { lightMap(si, o, 0); },
     0x3be96b3b44fa3c23, 0x713ac4712367057e, 0x59a4c17aaaa51b54, 0x6301fdbad0c1728d},
    {"LightMapOnForeground", Input::GreenPortrait, [](SystemInfo& si, CombineOptions& o) { lightMap(si, o, 1); },
     0xf46136b80c0b3f38, 0x713ac4712367057e, 0x99d55b7852cff65b, 0x6301fdbad0c1728d},
    {"LightMapOnBackground", Input::GreenPortrait, [](SystemInfo& si, CombineOptions& o) { lightMap(si, o, 2); },
     0x9d0c9ce286f885b9, 0x713ac4712367057e, 0x6884296297e77d3a, 0x6301fdbad0c1728d},
    {"ShowOriginal", Input::GreenPortrait,
     [](SystemInfo& si, CombineOptions&) {
       si.bShowOrgImage = true;
       // Gives the foreground an alpha that changes from pixel to pixel, so that any use of it
       // shows in the hashes. Pixel (10, 70), for example, gets (50 + 210) % 256 = 4.
       for (const PixelBufferPtr& b : {si.pForegroundBitmapInfo->pBitmapData, si.pForegroundBitmapInfo->pBitmapDataLowRes})
         for (int y = 0; y < b->height(); ++y)
           for (int x = 0; x < b->width(); ++x) b->row(y)[4 * x + 3] = std::uint8_t((x * 5 + y * 3) % 256);
     },
     0x17210f1283076ddf, 0x305c298591ddf2b5, 0xf7cee384f63df4e2, 0x59c358276505804b},
    {"ClipMargins", Input::GreenPortrait,
     [](SystemInfo& si, CombineOptions& o) {
       // Four different margins, so that exchanging two sides would change the output.
       si.iSliderClipLeft = 8;
       si.iSliderClipTop = 5;
       si.iSliderClipRight = 12;
       si.iSliderClipBottom = 20;
       protectionMode1(si, o);
     },
     0x19781e9fac52d4c7, 0x9d0d1106f8eeffdf, 0x076995b2403903ff, 0xfd61f729c029752b},
    {"ShowSelectedAreas", Input::GreenPortrait,
     [](SystemInfo& si, CombineOptions&) { si.pCombinedBitmapInfo->bShowSelectedAreas = true; },
     0xbb08c6e40fb32fd1, 0x757662ac5e67e2e5, 0x793295bde5bd993e, 0x9503f341f2ae1dc2},
    {"SweepAdaptive", Input::Sweep, [](SystemInfo&, CombineOptions&) {},
     0x555ec508ab8b0eb1, 0xf67635c2fed067d8, 0xaffd4e4bd2c6d699, 0x76a5ee63e3cc07da},
    {"SweepWhiteBalanceAndDarkAreas", Input::Sweep,
     [](SystemInfo& si, CombineOptions&) {
       si.pCombinedBitmapInfo->sliderWhiteBalance = 90;
       si.pCombinedBitmapInfo->sliderRestoredDarkAreas = 25;
       si.pCombinedBitmapInfo->sliderAdjustBaseGreen = 104;
     },
     0xae1ed8481d12d3f3, 0x42ac88563a268a48, 0x3348cbb77b809f14, 0xf34b6235d9fdac71},
    {"SweepEveryStep", Input::Sweep,
     [](SystemInfo& si, CombineOptions& o) {
       BitmapInfo& c = *si.pCombinedBitmapInfo;
       c.sliderWhiteBalance = 112;
       c.sliderRestoredDarkAreas = 25;
       c.sliderGreenTintAreas = 130;
       c.sliderTransparentcyAdjustment = 90;
       c.sliderRemoveGreenAreas = 140;
       c.sliderWhiteAdjust = 70;
       si.bShowBright = true;
       for (BitmapInfo* layer : {si.pBackgroundBitmapInfo.get(), si.pForegroundBitmapInfo.get()}) {
         hsvSteps(*layer, layer == si.pBackgroundBitmapInfo.get() ? 1 : -1);
         selectiveColour(*layer);
         overlay(*layer, 15);
       }
       // Must follow the loop, in which hsvSteps has already set the foreground's hue slider to
       // -20.
       si.pForegroundBitmapInfo->iHueSlider = 170;
       hairModelOn(si, o);
       lightMap(si, o, 1);
     },
     0x5b111ceed09317e4, 0x332dc129136c4944, 0x02965c5c56f1c885, 0x1099068c9ea6303d},
    {"SweepBlueLogicTransparent", Input::Sweep,
     [](SystemInfo& si, CombineOptions&) {
       // The sweep keeps its backdrop grid as it is here; only portraitOverScene swaps green and
       // blue for a blue screen.
       si.bUseBlueLogic = true;
       si.bOutputTransparency = true;
     },
     0xa63f695ab1c8ad5f, 0x03d6f12d42d432c0, 0x4b57ac7f9411a833, 0x5f84f4ea5033092f},
};
// clang-format on

struct Hashes {
  // The zero defaults matter to the shadow rows, which record no matte: both the expected and the
  // computed side then print zeros there.
  std::uint64_t full = 0, fullMatte = 0, preview = 0, previewMatte = 0;
  bool operator==(const Hashes&) const = default;
};

// Builds a new composition on every call, because the passes write into it; a run on one target or
// thread count therefore cannot pass its buffers on to the next.
Hashes combineAt(const HashRow& row, int threads) {
  auto si = row.input == Input::Sweep
                ? sweepOverScene()
                : portraitOverScene(row.input == Input::BluePortrait ? testimages::Screen::Blue
                                                                     : testimages::Screen::Green);
  CombineOptions options;
  row.setUp(*si, options);
  // Set after setUp, so a row cannot override the thread count under test.
  options.threads = threads;
  PassContext context{*si};
  Hashes h;
  // Both passes share one composition and one context, so the full pass runs on whatever state the
  // preview left. The checks are EXPECT_TRUE because the fatal assertions of GoogleTest need a
  // function that returns void.
  EXPECT_TRUE(Combine(context, Resolution::Preview, options));
  EXPECT_TRUE(Combine(context, Resolution::Full, options));
  // All hashes are taken after both passes, so a full pass that disturbed the preview's buffers
  // would show as well.
  h.full = hashOf(*si->pCombinedBitmapInfo->pBitmapData);
  h.fullMatte = matteHashOf(*si->pBackgroundBitmapInfo->pBitmapData);
  h.preview = hashOf(*si->pCombinedBitmapInfo->pBitmapDataLowRes);
  h.previewMatte = matteHashOf(*si->pBackgroundBitmapInfo->pBitmapDataLowRes);
  return h;
}

// Prints the hashes in the form of a table row, so the output of a failing test can be compared
// with the table, or copied into it after a deliberate change of a rule. The text takes 4 * 18 + 3
// * 2 = 78 characters and fits the array.
std::string asRow(const Hashes& h) {
  char text[128];
  // The casts are needed because std::uint64_t is unsigned long on some platforms, while the
  // format asks for unsigned long long.
  std::snprintf(text, sizeof text, "0x%016llx, 0x%016llx, 0x%016llx, 0x%016llx", (unsigned long long)h.full,
                (unsigned long long)h.fullMatte, (unsigned long long)h.preview,
                (unsigned long long)h.previewMatte);
  return text;
}

class CombineHashes : public ::testing::TestWithParam<HashRow> {};

TEST_P(CombineHashes, EveryTargetAndEightThreadsGiveTheRecordedBytes) {
  const HashRow& row = GetParam();
  // Expected and computed hashes are compared as text, so a mismatch shows all four values at
  // once. The braces fill Hashes by position and depend on the order of its members.
  test::expectEverywhere(
      asRow({row.full, row.fullMatte, row.preview, row.previewMatte}),
      [&](int threads) { return asRow(combineAt(row, threads)); }, combineTarget);
}

INSTANTIATE_TEST_SUITE_P(Settings, CombineHashes, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The cast shadow baked into the background of the same portrait over the same scene, under the
// floor-and-wall geometry and without it, at a small and a large blur. The preview carries the room's
// tint and the base line too. Each row: hashes of the background buffer at full resolution and at its
// preview.
struct ShadowRow {
  const char* name;
  testimages::Screen screen;
  bool floorLine;
  // In the recorded rows the blur changes only the full result: blur 50 and blur 600 share one
  // preview hash without the floor line, and another with it.
  int blur;
  std::function<void(SystemInfo&)> setUp;
  std::uint64_t full, preview;
};

void PrintTo(const ShadowRow& row, std::ostream* os) { *os << row.name; }

constexpr auto kGreen = testimages::Screen::Green;

// clang-format off
const ShadowRow kShadowRows[] = {
    {"NoFloorBlur50", kGreen, false, 50, [](SystemInfo&) {}, 0xe7f712a6ded53a10, 0x50ce67e95510bae9},
    {"NoFloorBlur600", kGreen, false, 600, [](SystemInfo&) {}, 0x15af127ad9d73f3f, 0x50ce67e95510bae9},
    {"FloorBlur50", kGreen, true, 50, [](SystemInfo&) {}, 0x2da0def8d91fb6cf, 0xcb6b0ad84a2ef834},
    {"FloorBlur600", kGreen, true, 600, [](SystemInfo&) {}, 0xd772e128b8377f93, 0xcb6b0ad84a2ef834},
    {"FloorInFrontBlueLogic", testimages::Screen::Blue, true, 600,
     [](SystemInfo& si) {
       // These replace the values shadowAt has already set, 1 for iCheckShadowBehind and 500 for
       // iSliderShadowUpDown.
       si.iCheckShadowBehind = 0;
       si.iSliderShadowUpDown = 380;
       si.bUseBlueLogic = true;
     },
     0x4d0dad385e7538e5, 0x49605a9a3cf8d257},
};
// clang-format on

Hashes shadowAt(const ShadowRow& row, int threads) {
  auto si = portraitOverScene(row.screen);
  si->iHaveShadow = 2;
  si->iSliderShadowRightLeft = 550, si->iSliderShadowUpDown = 500, si->iSliderShadowBase = 520;
  si->iSliderShadowScale = 540, si->iSliderFloorSkew = 550, si->iSliderFloorBaseAngle = 480;
  si->iSliderShadowBlack = 10, si->iSliderShadowTransparency = 600;
  // Without the floor line both sliders are 0, which is what separates the NoFloor rows from the
  // Floor rows.
  si->iSliderVRoomLeft = row.floorLine ? 300 : 0;
  si->iSliderVRoomRight = row.floorLine ? 360 : 0;
  si->iSliderVRoomTransparency = 300;
  si->iCheckShadowBehind = 1;
  si->iSliderShadowBlur = row.blur;
  si->pCombinedBitmapInfo->sliderRemoveGreenAreas = 40;
  // Comes after the common settings, so that a row can replace them, and before the base colours
  // are copied out below.
  row.setUp(*si);
  // These variables live outside the composition and outlast the call. Setting them on every run
  // keeps a blue row, whose green and blue are swapped, from leaving its colours to the next row.
  baseRed = si->baseRed, baseGreen = si->baseGreen, baseBlue = si->baseBlue;
  PassContext context{*si};
  AddShadow(context, Resolution::Preview, threads);
  AddShadow(context, Resolution::Full, threads);
  Hashes h;
  // The shadow is baked into the background, so that buffer is hashed rather than the combined
  // one.
  h.full = hashOf(*si->pBackgroundBitmapInfo->pBitmapData);
  h.preview = hashOf(*si->pBackgroundBitmapInfo->pBitmapDataLowRes);
  return h;
}

class ShadowHashes : public ::testing::TestWithParam<ShadowRow> {};

TEST_P(ShadowHashes, EveryTargetAndEightThreadsGiveTheRecordedBytes) {
  const ShadowRow& row = GetParam();
  // The matte fields stay 0, as they do in the result of shadowAt.
  Hashes expected;
  expected.full = row.full;
  expected.preview = row.preview;
  test::expectEverywhere(
      asRow(expected), [&](int threads) { return asRow(shadowAt(row, threads)); }, combineTarget);
}

INSTANTIATE_TEST_SUITE_P(Settings, ShadowHashes, ::testing::ValuesIn(kShadowRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The generated inputs themselves: when these change, the table above must be recorded anew from a
// compositor known to be unchanged.
TEST(CombineHashes, GeneratedInputsAreThoseTheTableWasRecordedFrom) {
  // Each hash is the starting value of the next, so one number covers four buffers and three grids
  // for both screens, and their order is part of the result.
  std::uint64_t h = test::kFnvBasis;
  for (testimages::Screen screen : {testimages::Screen::Green, testimages::Screen::Blue}) {
    auto si = portraitOverScene(screen);
    for (const PixelBufferPtr& b :
         {si->pForegroundBitmapInfo->pBitmapData, si->pForegroundBitmapInfo->pBitmapDataLowRes,
          si->pBackgroundBitmapInfo->pBitmapData, si->pBackgroundBitmapInfo->pBitmapDataLowRes})
      h = test::fnv1a(b->data(), b->byteCount(), 1, h);
    // The grids are hashed as the raw bytes of their doubles, so a difference in the last bit of a
    // single cell counts as a change of the inputs.
    for (const auto* grid : {&si->iBaseRedArray, &si->iBaseGreenArray, &si->iBaseBlueArray})
      h = test::fnv1a(reinterpret_cast<const std::uint8_t*>(grid->data()), grid->size() * sizeof(double), 1,
                      h);
  }
  EXPECT_EQ(h, 8142736325308028965u);
}

}  // namespace
}  // namespace plovik
