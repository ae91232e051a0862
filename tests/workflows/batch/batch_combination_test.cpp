/*
 * Checks in which order a batch picks its combinations of foreground, background and settings, and
 * when it stops. Each call to a chooser gets the full lists and a history of keys, and returns the
 * next combination whose key is not in that history. The caller must therefore insert each key
 * before it asks again, as runPlain and the subfolder test both do.
 */
#include <gtest/gtest.h>

#include "workflows/batch/BatchCombination.h"

namespace plovik {
namespace {

using Names = std::vector<std::string>;

// Every combination the batch renders, in order: each chosen key enters the history before the next
// choice, as a saved result does.
std::vector<BatchCombination> runPlain(const Names& foregrounds, const Names& backgrounds,
                                       const Names& settings, BatchHistory history = {}) {
  std::vector<BatchCombination> chosen;
  // An empty optional ends the loop. The history is the only argument that changes between calls,
  // so without the insert the same combination would come back.
  while (auto next = nextPlainCombination(orUseCurrent(foregrounds), orUseCurrent(backgrounds),
                                          orUseCurrent(settings), history)) {
    history.insert(next->key);
    chosen.push_back(*next);
  }
  return chosen;
}

std::vector<std::string> keys(const std::vector<BatchCombination>& chosen) {
  std::vector<std::string> result;
  for (const auto& combination : chosen) result.push_back(combination.key);
  return result;
}

TEST(BatchCombination, SettingsOutermostThenBackgroundsThenForegrounds) {
  const auto chosen = runPlain({"f1.jpg", "f2.jpg"}, {"b.jpg"}, {"s1.plv", "s2.plv"});
  EXPECT_EQ(keys(chosen),
            (Names{"f1.jpgb.jpgs1.plv", "f2.jpgb.jpgs1.plv", "f1.jpgb.jpgs2.plv", "f2.jpgb.jpgs2.plv"}));
  EXPECT_EQ(chosen[2].foreground, "f1.jpg");
  EXPECT_EQ(chosen[2].background, "b.jpg");
  EXPECT_EQ(chosen[2].settings, "s2.plv");
}

// orUseCurrent turns an empty list into the single entry kUseCurrent, which then appears in the
// key like a file name.
TEST(BatchCombination, EmptyListsStandForTheCurrentOnes) {
  const auto chosen = runPlain({"f.jpg"}, {}, {});
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen[0].key, "f.jpgUseCurrentUseCurrent");
  EXPECT_EQ(chosen[0].background, kUseCurrent);
  EXPECT_EQ(chosen[0].settings, kUseCurrent);
}

// A key joins all three names, so f.jpg done with old.jpg does not count as done with new.jpg.
TEST(BatchCombination, AForegroundInTheHistoryUnderAnotherBackgroundIsRenderedAgain) {
  const auto chosen = runPlain({"f.jpg"}, {"old.jpg", "new.jpg"}, {}, {"f.jpgold.jpgUseCurrent"});
  EXPECT_EQ(keys(chosen), Names{"f.jpgnew.jpgUseCurrent"});
}

TEST(BatchCombination, PlainTotals) {
  struct Case {
    size_t foregrounds, backgrounds, settings;
    int32_t total;
  };
  // An empty list counts as one entry, so 3, 4 and 0 give 3 x 4 x 1 = 12, yet three empty lists
  // give 0 rather than 1.
  for (const Case& c : {Case{0, 0, 0, 0}, Case{1, 0, 0, 1}, Case{0, 3, 0, 3}, Case{2, 1, 2, 4},
                        Case{0, 2, 5, 10}, Case{3, 4, 0, 12}}) {
    EXPECT_EQ(plainBatchTotal(c.foregrounds, c.backgrounds, c.settings), c.total)
        << c.foregrounds << " x " << c.backgrounds << " x " << c.settings;
    // The total is what the chooser then renders.
    const auto names = [](size_t n, const char* prefix) {
      Names list;
      for (size_t i = 0; i < n; ++i) list.push_back(prefix + std::to_string(i));
      return list;
    };
    // For three empty lists runPlain would still choose the combination made of kUseCurrent alone,
    // so a total of 0 cannot be compared with it.
    if (c.total > 0) {
      EXPECT_EQ(
          int32_t(
              runPlain(names(c.foregrounds, "f"), names(c.backgrounds, "b"), names(c.settings, "s")).size()),
          c.total);
    }
  }
}

TEST(BatchCombination, SubfolderModeTakesTheLastMatchingBackgroundAndSkipsUnmatched) {
  const Names foregrounds{"Beach/IMG_1.JPG", "Forest/IMG_2.JPG", "Beach/IMG_3.JPG"};
  // Beach.jpg and Beach.old.png both match the folder Beach, and the later one wins. Beachy.jpg
  // shows that a shared prefix is not enough.
  const Names backgrounds{"Beach.jpg", "Beach.old.png", "Beachy.jpg", "City.jpg"};
  BatchHistory history;
  std::vector<BatchCombination> chosen;
  while (auto next = nextSubfolderCombination(foregrounds, backgrounds, history)) {
    history.insert(next->key);
    chosen.push_back(*next);
  }
  // The key holds the file name without its subfolder, while the foreground field keeps the whole
  // entry.
  EXPECT_EQ(keys(chosen), (Names{"IMG_1.JPGBeach.old.pngUseCurrent", "IMG_3.JPGBeach.old.pngUseCurrent"}));
  EXPECT_EQ(chosen[0].foreground, "Beach/IMG_1.JPG");
  EXPECT_EQ(chosen[0].settings, kUseCurrent);
}

// Without a slash the folder name is empty and the whole entry is the file name.
TEST(BatchCombination, SubfolderEntriesSplitAtTheFirstSlash) {
  EXPECT_EQ(subfolderName("Beach/IMG_1.JPG"), "Beach");
  EXPECT_EQ(subfolderFileName("Beach/IMG_1.JPG"), "IMG_1.JPG");
  EXPECT_EQ(subfolderName("IMG_1.JPG"), "");
  EXPECT_EQ(subfolderFileName("IMG_1.JPG"), "IMG_1.JPG");
}

}  // namespace
}  // namespace plovik
