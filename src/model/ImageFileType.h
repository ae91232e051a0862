#pragma once
// Type codes of exported image files, as the save panel, the batch, galleries, mail and event mode pass
// them.
namespace plovik {

enum ImageFileType : int {
  kImageFileJpeg = 1,
  kImageFilePng = 2,
  kImageFileTiff = 3,
};

// The res argument of saveImageToDisk that selects the full-resolution buffers; any other value
// selects the preview.
constexpr int kExportFullResolution = 1;

}  // namespace plovik
