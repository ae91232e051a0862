#pragma once
// The output path of a batch result, without its extension. Pure: folders of the path are created by
// the caller.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace plovik {

// Stands for the current foreground, background or settings wherever a name is expected; it never
// names a file.
inline constexpr char kUseCurrent[] = "UseCurrent";

// How a batch names its outputs (iLastBatchLastOutputStyle).
enum BatchOutputStyle : int32_t {
  kBatchStyleCombined = 1,  // output folder / base names of foreground, background and settings
  kBatchStyleNumbered = 2,  // output folder / "BatchFile" and the batch file number
  kBatchStyleFolders = 3,   // output folder / background base / settings base / foreground base
};

// The base name of the numbered style's results, before their number.
inline constexpr char kNumberedBaseName[] = "BatchFile";

struct BatchOutputParts {
  std::string outputFolder;
  std::string foreground;  // file name or path; "UseCurrent" for the current foreground
  std::string background;  // the same for the background
  std::string settings;    // the same for the settings file
  // Source of the current foreground, naming the result when no part names it.
  std::string currentForeground;
  int32_t fileNumber = 1;  // for the numbered style
};

// A name's last path component without its extension ("a/b/IMG_1.JPG" gives "IMG_1"), always one plain
// component: a base made of dots only ("...jpg" gives "..") has each dot replaced by "_", so no name the
// batch builds from it can step out of its folder.
std::string baseName(const std::string& name);

// Whether path lies strictly inside folder. Both must be absolute; "." and ".." are resolved in the
// names themselves, without asking the disk. The batch checks every output path with it before it
// creates or writes anything.
bool liesInsideFolder(const std::string& path, const std::string& folder);

// Parts that are "UseCurrent" are left out. A name that would be empty (the folders style without a
// foreground, or no part named at all) takes the current foreground's base name, so a result is never
// written as a bare, hidden extension. Any style other than 2 and 3 combines the names.
std::string batchOutputPath(int32_t style, const BatchOutputParts& parts);

// The number a file name of the numbered style carries ("BatchFile12.png", "BatchFile12.png.part" and
// "BatchFile12" give 12), or none for any other name. Numbers are written without leading zeros and,
// as the batch writes them, fit in nine digits.
std::optional<int32_t> batchFileNumberOf(std::string_view fileName);

// The extension of output type 1 (".jpg"), 2 (".png") or 3 (".tif"); any other type is written as JPEG.
const char* batchOutputExtension(int32_t outputType);
// The output type actually written: 1, 2 or 3.
int32_t batchOutputType(int32_t outputType);

}  // namespace plovik
