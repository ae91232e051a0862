#pragma once
// Which foreground x background x settings combination a batch renders next. Pure functions over the
// scanners' lists and the batch history, so the order can be checked without folders or a worker.
//
// Every list holds at least one entry: a scanner that found nothing holds "UseCurrent" alone, the
// word that stands for the composition's current foreground, background or settings.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "workflows/batch/BatchNaming.h"

namespace plovik {

struct BatchCombination {
  std::string foreground;  // name relative to the foreground folder ("subfolder/file" in subfolder mode)
  std::string background;  // name relative to the background folder
  std::string settings;    // name relative to the settings folder
  std::string key;         // the entry the batch history records for it
};

using BatchHistory = std::unordered_set<std::string>;

// The list a scanner found, or "UseCurrent" alone when it found nothing.
std::vector<std::string> orUseCurrent(std::vector<std::string> names);

// The batch total in plain mode: every combination of the three lists, each empty list counting as
// the current one, and 0 when all three are empty.
int32_t plainBatchTotal(size_t foregrounds, size_t backgrounds, size_t settings);

// Called with each combination in the batch's order; answers whether to go on.
using CombinationVisitor = std::function<bool(BatchCombination)>;

// Plain mode: settings outermost, then backgrounds, then foregrounds, each in list order; the first
// combination whose key (the three names joined) is not in the history.
std::optional<BatchCombination> nextPlainCombination(const std::vector<std::string>& foregrounds,
                                                     const std::vector<std::string>& backgrounds,
                                                     const std::vector<std::string>& settings,
                                                     const BatchHistory& history);
// Every combination not in the history, in that order.
void forEachPlainCombination(const std::vector<std::string>& foregrounds,
                             const std::vector<std::string>& backgrounds,
                             const std::vector<std::string>& settings, const BatchHistory& history,
                             const CombinationVisitor& visit);

// Subfolder mode: each "subfolder/file" foreground goes with the last background whose name up to its
// first "." is the subfolder's name; a foreground no background matches is passed over. The key is
// the file name, the background and "UseCurrent"; the settings are always the current ones.
std::optional<BatchCombination> nextSubfolderCombination(const std::vector<std::string>& foregrounds,
                                                         const std::vector<std::string>& backgrounds,
                                                         const BatchHistory& history);
void forEachSubfolderCombination(const std::vector<std::string>& foregrounds,
                                 const std::vector<std::string>& backgrounds, const BatchHistory& history,
                                 const CombinationVisitor& visit);

// The file name of a subfolder-mode foreground entry ("Beach/IMG_1.JPG" gives "IMG_1.JPG").
std::string subfolderFileName(const std::string& entry);
// Its subfolder ("Beach/IMG_1.JPG" gives "Beach"); empty when the entry has no "/".
std::string subfolderName(const std::string& entry);

}  // namespace plovik
