/*
 * Enumerates the combinations of foreground, background and settings that a batch still has to
 * make, leaving out those whose key is in the history. The forEach functions walk the lists and
 * call a visitor; the next functions use them with a visitor that stops at the first hit. No
 * position is kept between calls, so progress depends on the caller adding finished keys to the
 * history.
 */
#include "workflows/batch/BatchCombination.h"

namespace plovik {

std::vector<std::string> orUseCurrent(std::vector<std::string> names) {
  if (names.empty()) names.emplace_back(kUseCurrent);
  return names;
}

// An empty list counts as one entry, matching orUseCurrent: 3 foregrounds, no backgrounds and 2
// settings make 6. Three empty lists make 0, not 1.
int32_t plainBatchTotal(size_t foregrounds, size_t backgrounds, size_t settings) {
  if (foregrounds == 0 && backgrounds == 0 && settings == 0) return 0;
  const auto atLeastOne = [](size_t n) { return int64_t(n == 0 ? 1 : n); };
  const int64_t total = atLeastOne(foregrounds) * atLeastOne(backgrounds) * atLeastOne(settings);
  // Capped, since the count is shown as 32 bits: 2000 x 2000 x 1000 gives INT32_MAX.
  return total > INT32_MAX ? INT32_MAX : int32_t(total);
}

void forEachPlainCombination(const std::vector<std::string>& foregrounds,
                             const std::vector<std::string>& backgrounds,
                             const std::vector<std::string>& settings, const BatchHistory& history,
                             const CombinationVisitor& visit) {
  // The foreground varies fastest, so costly changes of settings and background come as rarely as
  // possible.
  for (const std::string& plv : settings) {
    for (const std::string& background : backgrounds) {
      for (const std::string& foreground : foregrounds) {
        // The order of the parts must stay as it is, or keys already in a history would no longer
        // match.
        std::string key = foreground + background + plv;
        if (!history.contains(key) && !visit(BatchCombination{foreground, background, plv, std::move(key)}))
          return;
      }
    }
  }
}

std::optional<BatchCombination> nextPlainCombination(const std::vector<std::string>& foregrounds,
                                                     const std::vector<std::string>& backgrounds,
                                                     const std::vector<std::string>& settings,
                                                     const BatchHistory& history) {
  std::optional<BatchCombination> next;
  forEachPlainCombination(foregrounds, backgrounds, settings, history, [&](BatchCombination combination) {
    next = std::move(combination);
    // Returning false ends the walk, so next holds the first open combination, or stays empty when
    // there is none.
    return false;
  });
  return next;
}

std::string subfolderFileName(const std::string& entry) {
  // Splits at the first slash: red/a.jpg is file a.jpg in subfolder red.
  const size_t slash = entry.find('/');
  return slash == std::string::npos ? entry : entry.substr(slash + 1);
}

std::string subfolderName(const std::string& entry) {
  const size_t slash = entry.find('/');
  return slash == std::string::npos ? std::string() : entry.substr(0, slash);
}

void forEachSubfolderCombination(const std::vector<std::string>& foregrounds,
                                 const std::vector<std::string>& backgrounds, const BatchHistory& history,
                                 const CombinationVisitor& visit) {
  for (const std::string& entry : foregrounds) {
    const std::string subfolder = subfolderName(entry);
    const std::string* match = nullptr;
    for (const std::string& background : backgrounds) {
      // Compares the name up to its first dot, so red.jpg serves the subfolder red. The loop runs
      // on, so the last of several matches is used.
      if (background.substr(0, background.find('.')) == subfolder) match = &background;
    }
    // A foreground without a matching background is passed over, not combined with the current
    // one.
    if (match == nullptr) continue;
    std::string key = subfolderFileName(entry) + *match + kUseCurrent;
    if (!history.contains(key) && !visit(BatchCombination{entry, *match, kUseCurrent, std::move(key)}))
      return;
  }
}

std::optional<BatchCombination> nextSubfolderCombination(const std::vector<std::string>& foregrounds,
                                                         const std::vector<std::string>& backgrounds,
                                                         const BatchHistory& history) {
  std::optional<BatchCombination> next;
  forEachSubfolderCombination(foregrounds, backgrounds, history, [&](BatchCombination combination) {
    next = std::move(combination);
    return false;
  });
  return next;
}

}  // namespace plovik
