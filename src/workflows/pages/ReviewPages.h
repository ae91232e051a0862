#pragma once
// The review pages of a batch output folder: 30 results a page, each beside its subject-mask preview
// with a "Select" button, and a bar of page links. Select opens the project saved beside a result so
// that the composition can be corrected and saved back over it. The page numbers of the Select links
// refer to this object's own list, built with the pages.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "model/composition/SystemInfo.h"
#include "workflows/files/FileActionPanels.h"
#include "workflows/pages/PageText.h"

namespace plovik {

inline constexpr int kResultsPerReviewPage = 30;

// "FilesInFolder<page>.htm" in folder, pages numbered from 1.
std::string reviewPagePath(const std::string& folder, int page);
// The text of every page for the results (full paths) of folder, shown imageWidth pixels wide.
std::vector<std::string> reviewPageTexts(const std::vector<std::string>& results, const std::string& folder,
                                         int imageWidth);

class ReviewPages {
 public:
  // The composition outlives the pages.
  explicit ReviewPages(SystemInfo& composition) : si_(composition) {}

  // Lists folder and writes its pages. No results or a page that cannot be written give a page
  // saying so; any earlier pages in the folder are never shown in their place.
  PageToShow setupReviewBatchOutput(const std::string& folder);
  // The pages of the settings' last batch output folder; nothing (with an alert) when none is set.
  std::optional<PageToShow> showReviewBatchOutput();

  // A link of a page that the page did not follow: another page is followed (true), a Select link
  // opens its result's project.
  bool followsLink(const std::string& url) const;
  // Select of a result listed by the last setup: Done when the result is open for correction (the
  // panel goes), Kept when its project could not be opened, Ignored when the link names no result.
  LinkOutcome openLink(const std::string& url, FileActionPanels& panels);

  // The results' width on the page: a fifth of the screen's width, set by the panel.
  void setImageWidth(int width) { imageWidth_ = width; }
  const std::vector<std::string>& myFileNames() const { return myFileNames_; }

 private:
  SystemInfo& si_;
  std::vector<std::string> myFileNames_;
  int imageWidth_ = 0;
};

}  // namespace plovik
