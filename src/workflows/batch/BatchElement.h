#pragma once
// One job of a batch job list: which foreground, background and settings file to composite, how to
// write the result and where.
#include <cstdint>
#include <string>

namespace plovik {

// How a job list names its outputs.
enum class BatchOutputNaming {
  Combined,       // output folder / base names of the named foreground, background and settings file
  Numbered,       // output folder / "BatchFile" and the batch file counter
  Subfolders,     // output folder / background base (a folder) / foreground base
  FolderHasName,  // the output folder value names the file itself
};

struct BatchElement {
  // Settings file relative to the batch settings folder, or "UseCurrent" to keep the current settings.
  std::string sPLVFile;
  std::string sForegroundFile;  // full path
  std::string sBackgroundFile;  // full path
  std::string sOutputFile;      // output path without extension, computed when the job is read
  std::string sOutputFolder;    // as the job names it; empty when it names none
  int32_t iOutputFileType = 0;  // 1 JPEG, 2 PNG, 3 TIFF
  bool OutputTransparency = false;
  bool NoGreenScreenProcessing = false;
  bool BlueScreenProcessing = false;

  bool operator==(const BatchElement&) const = default;
};

}  // namespace plovik
