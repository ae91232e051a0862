/*
 * Lays out the images of a batch output folder on numbered HTML pages, written into that same
 * folder, and opens the project of the result the user selects. setupReviewBatchOutput lists the
 * folder into myFileNames_, takes the page texts from reviewPageTexts, writes them in order and
 * returns page 1 as the one to show. A link is either another page, which followsLink recognises
 * by the start of its name, or a number that openLink looks up in the list of the last setup.
 */
#include "workflows/pages/ReviewPages.h"

#include <QtGlobal>
#include <filesystem>

#include "model/settings/Folders.h"
#include "platform/Alerts.h"
#include "workflows/files/ForegroundOpening.h"
#include "workflows/files/SaveTarget.h"
#include "workflows/pages/PageText.h"

namespace plovik {

namespace fs = std::filesystem;

namespace {

constexpr const char* kHead =
    "<html><head><script language=\"JavaScript\" type=\"text/javascript\">"
    "function gotoRow(){"
    "var rowLast=document.getElementById('rowlast');"
    "if(rowLast==null) return;"
    "var offset=-document.getElementById('rowlast').offsetTop*-1;"
    "window.scrollTo(0,offset)"
    "}</script></head>"
    "<body onload=\"gotoRow();\">";
constexpr const char* kBarStart =
    "<table width='90%' height='30'><tr><td bgcolor='#999999'><font color='white' size='7'><b>Select "
    "Page:</b>";
constexpr const char* kBarEnd = "</font></td></tr></table>";
constexpr const char* kTableStart =
    "<div id=\"container\" style=\"position:relative;top:0px;overflow:auto;\"> <table border=3>";
// A space, src, an equals sign, a double quote, file, a colon and three backslashes.
constexpr const char* kSourcePrefix = " src=\"file:\\\\\\";

// encodedFolder must end with "/", as the file name is appended directly. With three pages and the
// second current the bar reads 1 [2] 3; the bracketed number is a link too.
std::string pageBar(const std::string& encodedFolder, int pages, int current) {
  std::string bar = kBarStart;
  for (int page = 1; page <= pages; ++page) {
    const std::string number = std::to_string(page);
    bar += "&nbsp;<a href='" + encodedFolder + "FilesInFolder" + number + ".htm'>" +
           (page == current ? "[" + number + "]" : number) + "</a>&nbsp;";
  }
  return bar + kBarEnd;
}

// start must end with "width=", since the number follows at once. A result and its mask are given
// the same index, so either Select button opens the same project.
std::string imageCell(const std::string& start, int width, const std::string& path, std::size_t index) {
  return start + std::to_string(width) + kSourcePrefix + encodePathForPage(path) + "\"/>" + "<br/>" +
         "<a href=\"" + std::to_string(index) + "\"><input type=\"button\" value=\"Select\" /></a></td>";
}

// "/out//" becomes "/out"; a lone "/" stays, so that the root folder does not turn into an empty
// path.
std::string withoutTrailingSlash(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

}  // namespace

std::string reviewPagePath(const std::string& folder, int page) {
  return withoutTrailingSlash(folder) + "/FilesInFolder" + std::to_string(page) + ".htm";
}

std::vector<std::string> reviewPageTexts(const std::vector<std::string>& results, const std::string& folder,
                                         int imageWidth) {
  // Rounded up: 61 results give (61 + 29) / 30 = 3 pages, 60 give 2.
  const int pages = static_cast<int>((results.size() + kResultsPerReviewPage - 1) / kResultsPerReviewPage);
  const std::string encodedFolder = encodePathForPage(withoutTrailingSlash(folder) + "/");
  std::vector<std::string> texts;
  for (std::size_t j = 0; j < results.size(); ++j) {
    const int onPage = static_cast<int>(j % kResultsPerReviewPage);
    if (onPage == 0) {
      const int page = static_cast<int>(texts.size()) + 1;
      texts.push_back(kHead + (pages > 1 ? pageBar(encodedFolder, pages, page) : std::string()) +
                      kTableStart);
    }
    std::string& text = texts.back();
    // Two results share a row, each with its mask: an even place opens the row, an odd one
    // continues it. Places count from 0 on each page, so a page begins with a new row.
    const bool odd = onPage % 2 == 1;
    text += imageCell(odd ? "<td><img width=" : "<tr><td><img width=", imageWidth, results[j], j);
    if (odd) text += "</td>";
    text += imageCell("<td><img width=", imageWidth, reviewMaskPath(results[j]), j) + "</td>";
  }
  // A second pass closes the pages, so that a last page with fewer than 30 results gets its end as
  // well.
  for (std::size_t k = 0; k < texts.size(); ++k) {
    const int page = static_cast<int>(k) + 1;
    texts[k] += std::string("</tr></table>") + (pages > 1 ? pageBar(encodedFolder, pages, page) : kBarStart) +
                "</body></html>";
  }
  return texts;
}

PageToShow ReviewPages::setupReviewBatchOutput(const std::string& folder) {
  myFileNames_ = listImageFilesInFolder(withoutTrailingSlash(folder));
  if (myFileNames_.empty())
    return {{}, "No results to review: the batch output folder " + folder + " holds no images.", {}};
  const std::vector<std::string> texts = reviewPageTexts(myFileNames_, folder, imageWidth_);
  for (std::size_t k = 0; k < texts.size(); ++k) {
    if (!writePageFile(reviewPagePath(folder, static_cast<int>(k) + 1), texts[k])) {
      qWarning("Open of testout for writing failed\n");
      // Select links of earlier pages would point into another listing: none is shown.
      myFileNames_.clear();
      return {{},
              "The review pages could not be written: check that the batch output folder " + folder +
                  " can be written to.",
              {}};
    }
  }
  PageToShow shown{reviewPagePath(folder, 1), {}, myFileNames_};
  // The masks are added to the returned copy, not to myFileNames_: there they would add entries
  // that are no results and raise the limit openLink checks against.
  for (const std::string& result : myFileNames_) shown.photos.push_back(reviewMaskPath(result));
  return shown;
}

// A relative path counts as not set, since it would be resolved against whatever the working
// directory happens to be.
std::optional<PageToShow> ReviewPages::showReviewBatchOutput() {
  const std::string folder = si_.oPLVInfo->sLastBatchOutput;
  if (folder.empty() || !fs::path(folder).is_absolute()) {
    showAlert("No batch output folder is set", "Choose the batch's output folder on the batch tab first.");
    return std::nullopt;
  }
  return setupReviewBatchOutput(folder);
}

bool ReviewPages::followsLink(const std::string& url) const {
  return lastComponentOfLink(url).starts_with("FilesInFolder");
}

// The number counts through all pages: the first result of page 2 has the link "30". For
// /out/a.jpg the project opened is /out/a.plv.
LinkOutcome ReviewPages::openLink(const std::string& url, FileActionPanels& panels) {
  const auto index = listIndexOfLink(lastComponentOfLink(url), myFileNames_.size());
  if (!index) return LinkOutcome::Ignored;
  const std::string result = myFileNames_[*index];
  const std::string project = fs::path(result).replace_extension(".plv").string();

  // Comes before the opening and is not undone when that fails, so an earlier review is over in
  // either case.
  endForegroundWork(si_);
  std::string whyNot;
  if (!openProjectInFull(si_, project, panels, LinkAtName::Refuse, &whyNot)) {
    // Without its project the composition is not that result's: a save must not replace it.
    showAlert("Could not open the project of " + fs::path(result).filename().string(),
              fs::path(project).filename().string() + ": " + whyNot +
                  " Nothing was changed, and saving asks for a new file.");
    return LinkOutcome::Kept;
  }
  PLVInfo& settings = *si_.oPLVInfo;
  settings.sSavePath = fs::path(result).parent_path().string();
  settings.SavePLVFile();
  // Set after endForegroundWork and a successful opening. Any earlier, the review would be ended
  // again, or would stand for a composition that is not this result's.
  si_.setBatchReviewActive(result);
  si_.StartUpdate();
  return LinkOutcome::Done;
}

}  // namespace plovik
