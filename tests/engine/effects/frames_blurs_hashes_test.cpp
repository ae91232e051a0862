// The output of the frames, BlurBitmap, the star filter and the hair colour model, byte for byte, on an
// 8 x 10 inch page at 300 dpi (2400 x 3000), in each case their benchmarks run: hashes recorded from the
// effects as they stand. At this size every pass of these effects is worth the whole team to the row
// loop, so the run at eight threads really shares each pass among eight. A change that is not meant to
// change a rule must keep every hash.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "engine/OutputHashes.h"
#include "engine/effects/Blurs.h"
#include "engine/effects/Frames.h"
#include "engine/effects/HairModel.h"
#include "engine/effects/StarFilter.h"
#include "platform/RowTeam.h"
#include "support/CompositeFixture.h"
#include "support/FrameFixture.h"
#include "support/TestImages.h"

namespace plovik {
namespace {

constexpr int kWidth = 2400, kHeight = 3000, kDpi = 300;

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(const QImage& image) {
  const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
  Bytes bytes(std::size_t(rgba.width()) * std::size_t(rgba.height()) * 4);
  for (int y = 0; y < rgba.height(); ++y)
    std::memcpy(bytes.data() + std::size_t(y) * std::size_t(rgba.width()) * 4, rgba.constScanLine(y),
                std::size_t(rgba.width()) * 4);
  return bytes;
}

const Bytes& scene() {
  static const Bytes bytes = bytesOf(testimages::scene(kWidth, kHeight, 11));
  return bytes;
}

const Bytes& portrait() {
  static const Bytes bytes = bytesOf(testimages::portrait(kWidth, kHeight, 11).image);
  return bytes;
}

// The scene with 50 small white lights for the star filter to find.
const Bytes& lights() {
  static const Bytes bytes = [] {
    constexpr int kLights = 50, kSide = 12;
    Bytes b = bytesOf(testimages::scene(kWidth, kHeight, 7));
    std::mt19937 random(5);
    for (int n = 0; n < kLights; ++n) {
      const int x0 = int(random() % (kWidth - kSide)), y0 = int(random() % (kHeight - kSide));
      for (int y = y0; y < y0 + kSide; ++y)
        std::memset(b.data() + (std::size_t(y) * kWidth + std::size_t(x0)) * 4, 255, std::size_t(kSide) * 4);
    }
    return b;
  }();
  return bytes;
}

std::string hashText(const Bytes& bytes) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%016llx", (unsigned long long)test::fnv1a(bytes.data(), bytes.size()));
  return text;
}

// Runs body at the given thread count, for the effects that take theirs from the row team's default.
template <typename Body>
void atThreads(int threads, Body&& body) {
  const int before = rowThreads();
  setRowThreads(threads);
  body();
  setRowThreads(before);
}

Bytes framed(int feather, int threads) {
  const PixelBufferPtr page = PixelBuffer::create(kWidth, kHeight);
  std::memcpy(page->data(), scene().data(), page->byteCount());
  atThreads(threads, [&] { AddFrame(test::colouredOval(feather), *page, kDpi, {}, nullptr, threads); });
  return Bytes(page->data(), page->data() + page->byteCount());
}

Bytes blurred(Bytes bitmap, int threshold, double factor, int threads) {
  atThreads(threads, [&] { BlurBitmap(bitmap.data(), kWidth, kHeight, kDpi, threshold, factor); });
  return bitmap;
}

Bytes ovalMask(int threads = 0) {
  const PixelBufferPtr mask = PixelBuffer::create(kWidth, kHeight);
  DrawOvalFrame(test::colouredOval(25), *mask, threads);
  return Bytes(mask->data(), mask->data() + mask->byteCount());
}

// BlurBitmap of the oval's mask, as the feathered frame once blurred it.
std::string featherBlurred(int threads) {
  static const Bytes mask = ovalMask();
  return hashText(blurred(mask, 1000, 25 / 500.0, threads));
}

Bytes starred(bool showSelected, int threads) {
  StarSettings settings;
  settings.showSelected = showSelected;
  settings.threshold = 200, settings.maxArea = 10, settings.width = 50, settings.size = 100;
  settings.points = 8, settings.angle = 0;
  Bytes pixels = lights();
  atThreads(threads, [&] { EXPECT_TRUE(starFilter(settings, pixels.data(), kWidth, kHeight, kDpi)); });
  return pixels;
}

// The bitmap and the bins, as the compositor reads them.
std::string hairHashes(const Bytes& detect, const HairBins& bins) {
  Bytes all = detect;
  all.push_back(std::uint8_t(bins.found));
  for (int i = 0; i < bins.count; ++i)
    for (const int level : {bins.colours[std::size_t(i)].red, bins.colours[std::size_t(i)].green,
                            bins.colours[std::size_t(i)].blue})
      all.push_back(std::uint8_t(level));
  return hashText(all);
}

// The model of the benchmark's composition, from its 490 x 612 preview.
std::string hairOfPreview(int threads) {
  static const std::unique_ptr<SystemInfo> si = [] {
    auto made = test::compositeComposition(kWidth, kHeight, 490, 612);
    test::placePortraitOverScene(*made, 11);
    made->bAdvancedHairDetectionON = true;
    made->iMacroHairColor = 6;
    return made;
  }();
  std::fill(si->pHairDetectBitmap.begin(), si->pHairDetectBitmap.end(), 0);
  si->bFoundHair = false, si->iHairColorCount = 0;
  ::testing::internal::CaptureStderr();
  atThreads(threads, [&] { ComputeHairColor(*si); });
  ::testing::internal::GetCapturedStderr();
  HairBins bins;
  bins.found = si->bFoundHair;
  bins.count = si->iHairColorCount;
  for (std::size_t i = 0; i < std::size_t(bins.count); ++i)
    bins.colours[i] = {si->iHairColorBinRed[i], si->iHairColorBinGreen[i], si->iHairColorBinBlue[i]};
  return hairHashes(si->pHairDetectBitmap, bins);
}

// The model of the whole portrait, for every pass at a size that opens the whole team (the preview's
// row holds the vector targets: the model's vector loop is the same at any size).
std::string hairOfPortrait(int threads) {
  HairModelInput in;
  in.foreground = portrait().data();
  in.width = kWidth, in.height = kHeight;
  in.backdrop = {40, 180, 60};
  in.automatic = true;
  Bytes detect(portrait().size(), 0);
  SkinModel model;
  HairModelResult result;
  ::testing::internal::CaptureStderr();
  atThreads(threads, [&] { result = hairColorModel(model, in, detect.data()); });
  ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(result.complete && result.bins);
  return hairHashes(detect, result.bins.value_or(HairBins{}));
}

struct HashRow {
  const char* name;
  bool vectors;  // the effect's pixel loops dispatch to a vector target
  std::function<std::string(int threads)> compute;
  const char* recorded;
};

void PrintTo(const HashRow& row, std::ostream* os) { *os << row.name; }

// clang-format off
const HashRow kRows[] = {
    {"OvalFrame", false, [](int t) { return hashText(framed(0, t)); }, "0x9c2b431b18792a77"},
    {"OvalFrameFeather25", true, [](int t) { return hashText(framed(25, t)); }, "0x7772325741a25fc4"},
    {"BlurBitmapFactor2", true, [](int t) { return hashText(blurred(portrait(), 10000, 0.02, t)); }, "0x2c1a534091c9fedc"},
    {"BlurBitmapFactor10", true, [](int t) { return hashText(blurred(portrait(), 10000, 0.1, t)); }, "0xa2b241a155732510"},
    {"BlurBitmapThreshold40", true, [](int t) { return hashText(blurred(portrait(), 40, 0.1, t)); }, "0x5f3427896b6e8227"},
    {"OvalMask", false, [](int t) { return hashText(ovalMask(t)); }, "0x9c712b5cc3cb047c"},
    {"FeatherBlur", true, featherBlurred, "0xe34d8fd5343a9b3c"},
    {"StarFilter", true, [](int t) { return hashText(starred(false, t)); }, "0xa74621d8a4223d6e"},
    {"StarFilterShowSelected", true, [](int t) { return hashText(starred(true, t)); }, "0x24cfde003f9c1f05"},
    {"HairModelPreview", true, hairOfPreview, "0xf7adf346c23c3cf1"},
    {"HairModelFullSize", false, hairOfPortrait, "0xacc7e824200f2995"},
};
// clang-format on

class FramesBlursHashes : public ::testing::TestWithParam<HashRow> {};

TEST_P(FramesBlursHashes, EveryTargetAndEightThreadsGiveTheRecordedBytes) {
  const HashRow& row = GetParam();
  if (row.vectors) {
    test::expectEverywhere(row.recorded, row.compute);
  } else {
    EXPECT_EQ(row.compute(1), row.recorded) << "one thread";
    EXPECT_EQ(row.compute(8), row.recorded) << "eight threads";
  }
}

INSTANTIATE_TEST_SUITE_P(Effects, FramesBlursHashes, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The oval's mask on a smaller page under thicknesses inside and outside 0-100, arched and not: the
// steps that run side by side must stop where the steps one after another did.
struct OvalRow {
  int thickness;
  bool arched;
  const char* recorded;
};

void PrintTo(const OvalRow& row, std::ostream* os) { *os << row.thickness << (row.arched ? " arched" : ""); }

std::string ovalMaskHash(const OvalRow& row, int threads) {
  ImageFrame frame = test::colouredOval(0);
  frame.iFrameThickness = row.thickness;
  frame.bFrameArch = row.arched;
  const PixelBufferPtr mask = PixelBuffer::create(601, 750);
  DrawOvalFrame(frame, *mask, threads);
  return hashText(Bytes(mask->data(), mask->data() + mask->byteCount()));
}

class OvalMaskHashes : public ::testing::TestWithParam<OvalRow> {};

TEST_P(OvalMaskHashes, OneAndEightThreadsGiveTheRecordedBytes) {
  EXPECT_EQ(ovalMaskHash(GetParam(), 1), GetParam().recorded) << "one thread";
  EXPECT_EQ(ovalMaskHash(GetParam(), 8), GetParam().recorded) << "eight threads";
}

INSTANTIATE_TEST_SUITE_P(
    Thicknesses, OvalMaskHashes,
    ::testing::Values(OvalRow{-300, false, "0x562804590e6fdc85"}, OvalRow{-20, false, "0x876064307b8ca2e5"},
                      OvalRow{0, false, "0xafe15589f3dd1f7c"}, OvalRow{35, false, "0x40f579651ab1655c"},
                      OvalRow{35, true, "0x9cf23e7aa3ef1e65"}, OvalRow{100, false, "0x3ee4eec47b72e215"},
                      OvalRow{100, true, "0x3ee4eec47b72e215"}, OvalRow{180, false, "0x562804590e6fdc85"},
                      OvalRow{400, true, "0x562804590e6fdc85"}),
    [](const auto& info) {
      const int t = info.param.thickness;
      return (t < 0 ? "Minus" + std::to_string(-t) : std::to_string(t)) + (info.param.arched ? "Arched" : "");
    });

// The generated inputs themselves: when these change, the table above must be recorded anew from
// effects known to be unchanged.
TEST(FramesBlursHashes, GeneratedInputsAreThoseTheTableWasRecordedFrom) {
  EXPECT_EQ(hashText(scene()), "0x099ebd5244c64d6b");
  EXPECT_EQ(hashText(portrait()), "0x1787c79986230e17");
  EXPECT_EQ(hashText(lights()), "0xdce36c28021dd487");
}

}  // namespace
}  // namespace plovik
