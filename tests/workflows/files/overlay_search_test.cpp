/*
 * Follows one chosen overlay file to its matching overlays of the other kinds. The chosen name
 * loses its kind prefix, the remainder is looked up with each kind's prefix below a root folder,
 * and the hits are written into SystemInfo. The two functions for naming and searching are tested
 * alone first, then together through FileActions, with fakes in place of the dialogs and panels.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "model/composition/SystemInfo.h"
#include "support/Files.h"
#include "support/TempHome.h"
#include "workflows/files/FileActionFakes.h"
#include "workflows/files/FileActions.h"
#include "workflows/files/OverlaySearch.h"

namespace plovik {
namespace {

namespace fs = std::filesystem;

// For example fg_beach.png loses fg_ and becomes BEACH.PNG, while ab is too short to hold a prefix
// and a name, so the result is empty.
TEST(AutomaticOverlayName, DropsTheKindPrefixAndUpperCases) {
  EXPECT_EQ(automaticOverlayName("/any/where/fg_beach.png"), "BEACH.PNG");
  EXPECT_EQ(automaticOverlayName("/any/where/ab"), "");
}

class OverlaySearchTest : public test::TempHomeTest {
 protected:
  // The tree lies below the temporary home because loadAutomaticOverlays takes no root argument
  // and must find it there. BEACH.PNG without a prefix and FG_MOUNTAIN.PNG are near misses that
  // must not be returned, and BG_BEACH.PNG becomes a folder through the file written inside it.
  void SetUp() override {
    root = temp_.home() / "Pictures" / "Plovik";
    for (const char* file : {"Frames/Beach/FR_BEACH.PNG", "Overlays/deep/more/fg_beach.png",
                             "Overlays/BEACH.PNG", "Overlays/FG_MOUNTAIN.PNG", "BG_BEACH.PNG/inside.txt"})
      test::writeFileBytes(root / file, "x");
  }
  fs::path root;
};

TEST_F(OverlaySearchTest, FindsEachKindAtAnyDepthAndSkipsFolders) {
  const OverlayMatches found = findAutomaticOverlays(root.string(), "BEACH.PNG");
  EXPECT_EQ(found.frame, (root / "Frames/Beach/FR_BEACH.PNG").string());
  // The match ignores case: the search name is BEACH.PNG, the file is fg_beach.png.
  EXPECT_EQ(found.foreground, (root / "Overlays/deep/more/fg_beach.png").string());
  EXPECT_FALSE(found.background) << "a folder named like an overlay is no overlay";
}

TEST_F(OverlaySearchTest, AnEmptyNameMatchesNothing) {
  const OverlayMatches found = findAutomaticOverlays(root.string(), "");
  EXPECT_FALSE(found.frame || found.foreground || found.background);
}

TEST_F(OverlaySearchTest, TheActionSetsTheKindsFoundAndKeepsTheOthers) {
  SystemInfo si;
  si.bHaveBackgroundOverlay = true;
  si.sBackgroundOverlay = "/kept/bg.png";
  test::FakeDialogs dialogs;
  test::RecordingPanels panels;
  FileActions actions(si, dialogs, panels);
  // The queued answer is what the fake dialog returns. No such file is created, as only its name
  // matters for the search.
  dialogs.answers.push_back("/elsewhere/bg_beach.png");
  // Read before the action so that the check below measures the increase, whatever the starting
  // value is.
  const int requests = si.iNewThreadCount;

  actions.loadAutomaticOverlays();

  EXPECT_EQ(dialogs.opened.at(0).title, "Select Overlay");
  EXPECT_EQ(actions.automaticName(), "BEACH.PNG");
  EXPECT_TRUE(si.bHaveFrameOverlay);
  EXPECT_EQ(si.sFrameOverlay, (root / "Frames/Beach/FR_BEACH.PNG").string());
  EXPECT_TRUE(si.bHaveForegroundOverlay);
  EXPECT_EQ(si.sForegroundOverlay, (root / "Overlays/deep/more/fg_beach.png").string());
  // The only background candidate is a folder, so nothing is found for that kind and the earlier
  // overlay stays.
  EXPECT_EQ(si.sBackgroundOverlay, "/kept/bg.png");
  // The whole chosen path is stored here, file name included.
  EXPECT_EQ(si.oPLVInfo->sOverlayDir, "/elsewhere/bg_beach.png");
  EXPECT_EQ(panels.overlayUpdates, 1);
  EXPECT_EQ(si.iNewThreadCount, requests + 1);
}

TEST_F(OverlaySearchTest, ATooShortChosenNameSetsNoOverlay) {
  SystemInfo si;
  test::FakeDialogs dialogs;
  test::RecordingPanels panels;
  FileActions actions(si, dialogs, panels);
  // The name ab yields an empty search name, which must match nothing rather than every prefixed
  // file.
  dialogs.answers.push_back((root / "Overlays/ab").string());

  actions.loadAutomaticOverlays();

  EXPECT_FALSE(si.bHaveFrameOverlay || si.bHaveForegroundOverlay || si.bHaveBackgroundOverlay);
}

}  // namespace
}  // namespace plovik
