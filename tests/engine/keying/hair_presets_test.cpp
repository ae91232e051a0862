/*
 * Checks the preset hair colours and the step that combines them with the hair model.
 * buildHairModel runs against recording operations, whose hook stands in for the model by writing
 * its findings into the composition, while the event log tells whether the model ran. The outcome
 * is read back from the found flag, the colour count and the first bin.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/keying/HairPresets.h"
#include "engine/RecordingOperations.h"
#include "engine/passes/RenderPasses.h"

namespace plovik::test {
namespace {

TEST(HairPresets, EachMacroChoiceHasItsColour) {
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(macroHairColor(1), (HairColor{150, 100, 60}));
  EXPECT_EQ(macroHairColor(2), (HairColor{30, 30, 30}));
  EXPECT_EQ(macroHairColor(3), (HairColor{190, 170, 110}));
  EXPECT_EQ(macroHairColor(4), (HairColor{100, 65, 10}));
  EXPECT_EQ(macroHairColor(5), (HairColor{245, 245, 245}));
  for (const int automaticOrUnknown : {-1, 0, 6, 7}) EXPECT_FALSE(macroHairColor(automaticOrUnknown));
}

struct HairCase {
  std::string name;
  bool modelOn;
  int macro;
  bool expectedModelRun;
  bool expectedFound;
  int expectedCount;
  HairColor expectedFirstBin;
};

// Lets GoogleTest name the case in a failure message instead of dumping the bytes of the struct.
void PrintTo(const HairCase& c, std::ostream* os) { *os << c.name; }

class HairModelStep : public ::testing::TestWithParam<HairCase> {};

// The model, when it runs, finds two colours; before the pass the bins hold three old ones.
TEST_P(HairModelStep, ForgetsFoundHairRunsTheModelThenAppliesThePreset) {
  const HairCase& c = GetParam();
  auto si = std::make_unique<SystemInfo>();
  si->bAdvancedHairDetectionON = c.modelOn;
  si->iMacroHairColor = c.macro;
  // Starts as true so that a false afterwards proves the step cleared it. The old count is not
  // cleared: it stays 3 when neither model nor preset applies.
  si->bFoundHair = true;
  si->iHairColorCount = 3;
  si->iHairColorBinRed[0] = 1, si->iHairColorBinGreen[0] = 2, si->iHairColorBinBlue[0] = 3;
  EventLog log;
  RecordingOperations operations(log);
  operations.onStage = [](const std::string&, PassContext& context) {
    SystemInfo& s = context.composition;
    s.bFoundHair = true;
    s.iHairColorCount = 2;
    s.iHairColorBinRed[0] = 10, s.iHairColorBinGreen[0] = 20, s.iHairColorBinBlue[0] = 30;
  };
  PassContext context{*si};

  buildHairModel(operations, context);

  EXPECT_EQ(count(log.snapshot(), "hair"), c.expectedModelRun ? 1u : 0u);
  EXPECT_EQ(si->bFoundHair, c.expectedFound);
  EXPECT_EQ(si->iHairColorCount, c.expectedCount);
  EXPECT_EQ((HairColor{si->iHairColorBinRed[0], si->iHairColorBinGreen[0], si->iHairColorBinBlue[0]}),
            c.expectedFirstBin);
}

// PresetReplacesTheModel pins the order: the model leaves two colours starting with (10, 20, 30),
// then preset 1 reduces them to the single (150, 100, 60). Applied the other way round, the
// model's colours would remain.
INSTANTIATE_TEST_SUITE_P(Cases, HairModelStep,
                         ::testing::Values(
                             // Automatic without the model: nothing found, the old bins stay unused.
                             HairCase{"AutomaticModelOff", false, 6, false, false, 3, {1, 2, 3}},
                             HairCase{"AutomaticModelOn", true, 6, true, true, 2, {10, 20, 30}},
                             HairCase{"PresetModelOff", false, 2, false, true, 1, {30, 30, 30}},
                             HairCase{"PresetReplacesTheModel", true, 1, true, true, 1, {150, 100, 60}},
                             HairCase{"UnknownChoice", false, 0, false, false, 3, {1, 2, 3}}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace plovik::test
