/*
 * Builds an HTML page with a scrolling strip of a folder's photos above five drop slots, and acts
 * on the links that page sends back. setupCompareFiles lists the folder, takes the text from
 * comparePageText and writes it out; the list it keeps in myFileNames_ is the one openLink later
 * indexes. A photo's number in the page and its place in that list must therefore stay the same. A
 * pick runs from the script's imgDoubleClick to openLink, a folder change from newFolder to
 * openFolderChange, which sets the page up again.
 */
#include "workflows/pages/ComparePage.h"

#include <QtGlobal>
#include <filesystem>

#include "model/settings/Folders.h"
#include "platform/Alerts.h"
#include "platform/Paths.h"
#include "workflows/files/ForegroundOpening.h"
#include "workflows/pages/MarkupEscape.h"

namespace plovik {

namespace fs = std::filesystem;

namespace {

// The fixed height is what the 100% height in the drop script refers to; in a slot of automatic
// height that percentage would have no effect on a tall photo.
constexpr const char* kSlotRule = " {width:570px;height:800px;padding:10px;border:1px solid #aaaaaa;}\n";

// The page's script. A missing photo element (a path with "%", or beyond the strip's first photos)
// stops only the function it occurs in.
constexpr const char* kScript =
    "<script type='text/javascript'>\n"
    "var firsttime=1;\n"
    "var iCount=%COUNT%;\n"
    "function RefreshImages(){\n"
    "if(firsttime==1){\n"
    "if(document.getElementById('drag0').naturalWidth===undefined) alert(\"sBrowserError1\");\n"
    "document.getElementById('ImageDiv').scrollLeft=%SCROLL%;\n"
    "firsttime=0;\n"
    "}\n"
    "var reload=0;\n"
    "for(var i=0;i<iCount;i++){\n"
    "var img=document.getElementById('drag'+i);\n"
    "if(img.naturalWidth==0){img.src=img.src+'?'+Math.random();reload=1;}\n"
    "}\n"
    "if(reload==1) setTimeout('RefreshImages()',1000);\n"
    "}\n"
    "function OnScrollDiv(div){\n"
    "window.external.LastScroll(div.scrollLeft);\n"
    "}\n"
    "function imgDoubleClick(indx){\n"
    "window.location.href=indx;\n"
    "}\n"
    "function newFolder(){\n"
    "window.location.href='QQChangeFolder';\n"
    "}\n"
    "function allowDrop(ev){\n"
    "ev.preventDefault();\n"
    "}\n"
    "function drag(ev){\n"
    "if(ev.target==null){alert(\"sBrowserError2\");return;}\n"
    "ev.dataTransfer.setData('Text',ev.target.id);\n"
    "}\n"
    "function drop(ev){\n"
    "ev.preventDefault();\n"
    "var slotId=ev.target.id;\n"
    "if(slotId.indexOf('new')==0) slotId=slotId.substring(3);\n"
    "var slot=document.getElementById(slotId);\n"
    "var copy=document.getElementById(ev.dataTransfer.getData('Text')).cloneNode(true);\n"
    "copy.id='new'+slotId;\n"
    "if(copy.naturalWidth>copy.naturalHeight){copy.style.width='100%';copy.style.height='auto';}\n"
    "else{copy.style.height='100%';copy.style.width='auto';}\n"
    "if(slot.firstChild!=null) slot.removeChild(slot.firstChild);\n"
    "slot.appendChild(copy);\n"
    "}\n"
    "</script>\n";

// Replaces the first occurrence. The key must occur in text: otherwise find gives npos and
// std::string::replace throws std::out_of_range.
void replace(std::string& text, const std::string& key, const std::string& value) {
  text.replace(text.find(key), key.size(), value);
}

// index is the photo's place in the whole list, not a count of the cells written. If photo 1 gets
// no cell, photo 2 still has the id drag2 and the link "2", so openLink finds the right entry.
std::string photoCell(const std::string& path, std::size_t index) {
  const std::string i = std::to_string(index);
  // The start ends with three backslashes; the path is encoded, so no quote in it ends the attribute.
  return "<td><img height='400' draggable='true' ondragstart='drag(event)'  src='file:\\\\\\" +
         encodePathForPage(path) + "' id=\"drag" + i + "\" ondblclick='imgDoubleClick(" + i +
         ");' /><br/>\n" + escapeMarkup(fs::path(path).filename().string()) + "</td>\n";
}

// Whether photo index of the list has a cell in the strip: the first photos, less those whose path
// holds a "%" (the page's script could not find them again).
bool hasCell(const std::string& path, std::size_t index) {
  // Used both for the cells of the page and for the photos reported in PageToShow, so the two
  // cannot drift apart. Index 999 is the last that can have a cell.
  return index < static_cast<std::size_t>(kMaxComparePhotos) && path.find('%') == std::string::npos;
}

// The id must match the style rules #div1 to #div5. The drop script gives a copy placed in div3
// the id newdiv3 and strips the "new" when a later drop lands on that copy, so a slot id itself
// must not begin with "new".
std::string slotCell(int slot, const std::string& content) {
  const std::string id = "div" + std::to_string(slot);
  return "<td><div id='" + id + "' ondrop='drop(event)' ondragover='allowDrop(event)'>" + content +
         "</div></td>\n";
}

}  // namespace

// The file name must stay the one followsLink compares with, or followsLink would return false for
// the page itself.
std::string comparePagePath() { return tempFilesDir() + "/CompareFiles.htm"; }

std::string comparePageText(const std::vector<std::string>& photos, int stripWidth, int scrollPosition) {
  const std::string width = std::to_string(stripWidth);
  std::string page =
      "<!DOCTYPE HTML>\n<!DOCTYPE HTML>\n<html>\n<head>\n"
      "<meta http-equiv='X-UA-Compatible' content='IE=Edge'> \n<style type='text/css'>\n";
  for (int slot = 1; slot <= 5; ++slot) page += "#div" + std::to_string(slot) + kSlotRule;
  page += "</style>\n";
  std::string script = kScript;
  replace(script, "%COUNT%", std::to_string(photos.size()));
  replace(script, "%SCROLL%", std::to_string(scrollPosition));
  page += script + "</head>\n<body onload='RefreshImages();'>\n";

  page +=
      "<table width='100%' height='40'><tr>\n<td bgcolor='#009900'><font color='white'>"
      "Foreground File Pick and Compare&nbsp;&nbsp;&nbsp;</font>"
      "<button id='ButtonDirectory' onclick='newFolder()'>Change Image Folder</button></td>\n"
      "</tr></table>\n";

  page += "<div id='ImageDiv' style='height:450px;width:" + width +
          "px;font-size:14px;overflow-x:scroll;overflow-y:hidden;' onscroll='OnScrollDiv(this)'>\n"
          "<table border=0>\n<tr>\n";
  for (std::size_t i = 0; i < photos.size(); ++i)
    if (hasCell(photos[i], i)) page += photoCell(photos[i], i);
  page += "</tr>\n</table>\n</div>\n";

  page += "<br/><br/>\n<div style='width:" + width +
          "px;font-size:12px;overflow-x:scroll;'>\n<table border=0>\n<tr>\n";
  // The directions are one element, the slots hold no blank text: a drop replaces the slot's first
  // child and so the directions as a whole. They let drops through to their slot.
  page += slotCell(1,
                   "<p style='pointer-events:none'><b>Directions:</b><br/>Drag image to review section."
                   "<br/>Double click on any image to select.</p>");
  for (int slot = 2; slot <= 5; ++slot) page += slotCell(slot, "");
  page += "</tr>\n</table>\n</div>\n<br/><br/>\n</br></br></body></html>\n";
  return page;
}

// folder_ is set before anything can fail, so that openFolderChange hands the dialog this folder
// even when it held no photos or its page could not be written.
PageToShow ComparePage::setupCompareFiles(const std::string& folder) {
  folder_ = folder;
  myFileNames_ = listImageFilesInFolder(folder);
  if (myFileNames_.empty())
    return {
        {},
        (folder.empty()
             ? std::string("No photos to compare: no folder of photos is chosen yet.")
             : "No photos to compare: the folder " + folder + " holds no JPEG, TIFF or PNG photos.") +
            " Open a foreground from a folder of photos with Open Foreground or Project..., or choose it as "
            "the Start-up foreground in the settings: the compare page shows the photos of its folder.",
        {}};
  if (!writePageFile(comparePagePath(),
                     comparePageText(myFileNames_, stripWidth_, iLastScrollHtmlFileChooser))) {
    qWarning("Open of testout for writing failed\n");
    // An earlier page's links must not pick from the new listing. With the list empty, openLink
    // ignores any number.
    myFileNames_.clear();
    return {{},
            "The compare page could not be written: check that the temporary folder " + tempFilesDir() +
                " can be written to.",
            {}};
  }
  PageToShow shown{comparePagePath(), {}, {}};
  for (std::size_t i = 0; i < myFileNames_.size(); ++i)
    if (hasCell(myFileNames_[i], i)) shown.photos.push_back(myFileNames_[i]);
  // Then no photo has a cell: the strip stays empty, and the user is told why.
  if (folder.find('%') != std::string::npos)
    showAlert("The compare page cannot show this folder's photos",
              "The folder's path " + folder +
                  " holds a \"%\", which the compare page cannot show. Rename the folder, or choose another "
                  "with Change Image Folder.");
  // The page is returned in spite of the alert, because its button is the way to another folder.
  return shown;
}

// For /photos/a.jpg the folder is /photos. An empty setting or a bare file name has an empty
// parent path, for which setupCompareFiles words its message differently.
PageToShow ComparePage::showCompareFiles() {
  return setupCompareFiles(fs::path(si_.oPLVInfo->sForegroundPath).parent_path().string());
}

bool ComparePage::followsLink(const std::string& url) {
  return lastComponentOfLink(url) == "CompareFiles.htm";
}

// The script navigates to the bare word, which the browser resolves against the page's own folder,
// so the last component is what identifies the link. Being no number, the word gets Ignored from
// openLink.
bool ComparePage::isFolderChange(const std::string& url) {
  return lastComponentOfLink(url) == "QQChangeFolder";
}

// With three photos listed, a link ending in "2" picks the third, and one ending in "3" is ignored
// before anything is changed.
LinkOutcome ComparePage::openLink(const std::string& url, FileActionPanels& panels) {
  const auto index = listIndexOfLink(lastComponentOfLink(url), myFileNames_.size());
  if (!index) return LinkOutcome::Ignored;
  const std::string photo = myFileNames_[*index];
  // A pick ends a review and a hand-over as opening a foreground does, so the next save cannot write
  // over a batch result or the handed-over file.
  endForegroundWork(si_);
  PLVInfo& settings = *si_.oPLVInfo;
  // The pick becomes the start-up foreground, so showCompareFiles lists this photo's folder the
  // next time.
  settings.sForegroundPath = photo;
  settings.SavePLVFile();
  takeForegroundImage(si_, photo, panels, LinkAtName::Refuse);
  si_.StartUpdate();
  return LinkOutcome::Done;
}

// A cancelled dialog leaves folder_, the list and the written page as they were. A chosen folder
// is kept in this object alone, so a later showCompareFiles returns to the foreground's folder.
std::optional<PageToShow> ComparePage::openFolderChange(FileDialogs& dialogs) {
  const auto chosen = dialogs.FindFolder("Change Image Folder", folder_);
  if (!chosen) return std::nullopt;
  return setupCompareFiles(*chosen);
}

}  // namespace plovik
