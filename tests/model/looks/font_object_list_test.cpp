/*
 * Checks the operations on a composition's label list: adding, deleting, replacing, finding and
 * taking a snapshot. The list is an array of shared pointers with a separate count and selection
 * indices, and the tests watch that these stay in step. Labels are compared by pointer, so equal
 * text is not enough to match.
 */
#include <gtest/gtest.h>

#include <memory>

#include "model/looks/FontObjectList.h"
#include "support/RecordingAlerts.h"

namespace plovik::test {
namespace {

class FontObjectList : public ::testing::Test {
 protected:
  void SetUp() override {
    si = std::make_unique<SystemInfo>();
    for (int i = 0; i < 4; ++i) {
      labels.push_back(std::make_shared<FontObject>());
      labels.back()->sText = "label " + std::to_string(i);
      // Slots are filled directly, without addFontObject, so the count is set by hand below and no
      // selection is made. The labels vector keeps a second owner of each label for later
      // comparison.
      si->oFontObject[static_cast<std::size_t>(i)] = labels.back();
    }
    si->iFontObjectCount = 4;
  }
  std::unique_ptr<SystemInfo> si;
  std::vector<std::shared_ptr<FontObject>> labels;
};

TEST_F(FontObjectList, AddingStopsAtTwoHundredLabelsWithAnAlert) {
  RecordingAlerts alerts;
  for (int i = 4; i < kMaxFontObjects; ++i) ASSERT_EQ(addFontObject(*si, std::make_shared<FontObject>()), i);
  EXPECT_EQ(si->iSelectedFontObject, kMaxFontObjects - 1);
  EXPECT_TRUE(alerts.titles().empty());
  // Kept to show that the refused add did not overwrite the last slot.
  const auto last = si->oFontObject[kMaxFontObjects - 1];
  EXPECT_EQ(addFontObject(*si, std::make_shared<FontObject>()), -1);
  EXPECT_EQ(si->iFontObjectCount, kMaxFontObjects);
  EXPECT_EQ(si->oFontObject[kMaxFontObjects - 1], last);
  EXPECT_EQ(alerts.titles(), std::vector<std::string>{"Too many labels"});
}

// Image labels and text labels have separate selections: adding an image at index 4 leaves the
// text selection at 1.
TEST_F(FontObjectList, AnAddedImageLabelBecomesTheSelectedImageLabel) {
  si->iSelectedFontObject = 1;
  auto image = std::make_shared<FontObject>();
  image->isImage = true;
  EXPECT_EQ(addFontObject(*si, image), 4);
  EXPECT_EQ(si->iSelectedImageObject, 4);
  EXPECT_EQ(si->iSelectedFontObject, 1);
}

// Removing index 1 moves 2 to 1 and 3 to 2, and the freed last slot becomes null. The selection
// follows its label from 3 to 2.
TEST_F(FontObjectList, DeleteMovesTheLaterLabelsDown) {
  si->iSelectedFontObject = 3;
  ASSERT_TRUE(deleteFontObject(*si, 1));
  EXPECT_EQ(si->iFontObjectCount, 3);
  EXPECT_EQ(fontObjectsSnapshot(*si), (std::vector{labels[0], labels[2], labels[3]}));
  EXPECT_EQ(si->oFontObject[3], nullptr);
  EXPECT_EQ(si->iSelectedFontObject, 2);  // still the same label
}

// The selection is cleared to -1 and does not pass to a neighbouring label.
TEST_F(FontObjectList, DeletingTheSelectedLabelClearsTheSelection) {
  si->iSelectedFontObject = 3;
  ASSERT_TRUE(deleteFontObject(*si, 3));
  EXPECT_EQ(si->iSelectedFontObject, -1);
  EXPECT_EQ(si->iFontObjectCount, 3);
}

TEST_F(FontObjectList, AnIndexOutsideTheListChangesNothing) {
  // With four labels, 4 is the first index past the end.
  for (int index : {-1, 4, 200}) EXPECT_FALSE(deleteFontObject(*si, index));
  EXPECT_EQ(si->iFontObjectCount, 4);
  EXPECT_EQ(fontObjectsSnapshot(*si), labels);
}

TEST_F(FontObjectList, AnEditedCopyTakesItsLabelsPlaceWhileItIsInTheList) {
  // The snapshot shares the label objects but has its own list, so a replacement in the
  // composition does not reach it.
  const auto taken = fontObjectsSnapshot(*si);
  auto edited = std::make_shared<FontObject>(*labels[2]);
  edited->sText = "edited";
  EXPECT_EQ(replaceFontObject(*si, labels[2], edited), 2);
  EXPECT_EQ(fontObjectAt(*si, 2), edited);
  EXPECT_EQ(indexOfFontObject(*si, edited), 2);
  EXPECT_EQ(indexOfFontObject(*si, labels[2]), -1);
  // Whoever took the list before keeps drawing the label unchanged.
  EXPECT_EQ(taken[2]->sText, "label 2");
  // The replaced label, a removed one, or no copy: nothing changes.
  ASSERT_TRUE(deleteFontObject(*si, 3));
  // Neither label is in the list any more: the first was replaced by the edited copy, the second
  // just deleted. A late edit therefore cannot bring one back.
  for (const auto& gone : {labels[2], labels[3]})
    EXPECT_EQ(replaceFontObject(*si, gone, std::make_shared<FontObject>()), -1);
  EXPECT_EQ(replaceFontObject(*si, labels[0], nullptr), -1);
  EXPECT_EQ(fontObjectsSnapshot(*si), (std::vector{labels[0], labels[1], edited}));
}

TEST_F(FontObjectList, ATakenLabelOutlivesItsDeletion) {
  const auto taken = fontObjectsSnapshot(*si);
  std::weak_ptr<FontObject> watched = labels[0];
  // Drops the fixture's owners, so that after the deletion the snapshot is what keeps the label
  // alive. The weak pointer observes this without owning it.
  labels.clear();
  ASSERT_TRUE(deleteFontObject(*si, 0));
  ASSERT_FALSE(watched.expired());
  EXPECT_EQ(taken[0]->sText, "label 0");
}

}  // namespace
}  // namespace plovik::test
