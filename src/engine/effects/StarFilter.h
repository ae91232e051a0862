#pragma once
// The star filter: finds small bright spots in a composite and draws over each a star of tapered rays in
// the spot's own colour, as a cross-screen lens filter would; or, showing the selection, shows the spots
// it found instead.
//
// The spots are found on a mask of one byte a pixel, made from the blurred brightness; showing the
// selection, the buffer takes the mask's colours.
// Alpha is never written. The composite is premultiplied: no written channel exceeds the pixel's alpha.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/effects/Blurs.h"
#include "model/composition/SystemInfo.h"

namespace plovik {

// The mask's codes, with the colours that show them.
enum StarMask : std::uint8_t {
  kStarDark = 0,  // black
  kStarBright,    // white
  kStarBoundary,  // blue: a dark pixel beside, above or below a bright one
  kStarTraced,    // red: a boundary pixel a trace has reached
  kStarCross,     // green: the cross over a found spot
};

// The composition's star settings, copied once at the start of a call.
struct StarSettings {
  bool showSelected = false;  // bStarFilterShowSelected
  int threshold = 0;          // iStarFilterBrightLightThreshold T, 0-255
  int maxArea = 0;            // iStarFilterMaxArea: largest spot, in fiftieths of a percent of the image
  int width = 0;              // iStarFilterWidth: ray base width, percent of the spot width
  int size = 0;               // iStarFilterSize: ray length factor
  int points = 0;             // iStarFilterNumberOfPoints: rays a star
  int angle = 0;              // iStarFilterStartingAngle, degrees

  static StarSettings of(const SystemInfo& composition);
};

// The rays of a star: the cosine and sine of each ray's angle, the settings' starting angle plus 360 / N
// degrees for the first ray and as much again for each further one.
struct StarRays {
  std::vector<std::array<double, 2>> cosSin;
  static StarRays of(const StarSettings& settings);
};

// A buffer of width x height, layer buffer layout, of which only the rows firstRow to endRow - 1 are
// drawn on, and the copy of those rows taken before any star was drawn.
struct StarCanvas {
  std::uint8_t* target = nullptr;
  const std::uint8_t* source = nullptr;
  int width = 0, height = 0;
  int firstRow = 0, endRow = 0;
};

// The bounding box of a traced boundary.
struct StarBox {
  int maxColumn = 0, minColumn = 0, maxRow = 0, minRow = 0;
};

// Traces the boundary through the untraced boundary pixel at (row, column) of a width x height mask,
// marking every pixel it reaches traced; at each step it moves to the first untraced boundary pixel
// among the neighbours, row above, same row, row below, each left to right. box receives the bounding
// box. True when the trace ends within one row and one column of where it started.
bool CheckForStar(int row, int column, int width, int height, std::uint8_t* mask, StarBox& box);

// Plots the point (x, y) of a ray, in ray coordinates (a ray points down at angle 0), rotated once for
// each ray about the centre, blended over the source with opacity alpha (0-255) in
// colour; a pixel is written only when its red, green and blue all grow.
void DrawStarPoints(const StarRays& rays, int centreColumn, int centreRow, const StarCanvas& canvas, double x,
                    double y, const std::uint8_t colour[3], int alpha);

// Plots the points of the line from (x0, y0) to (x1, y1), at steps of 1 along its longer extent.
void DrawStarLine(const StarRays& rays, int centreColumn, int centreRow, const StarCanvas& canvas, double x0,
                  double y0, double x1, double y1, const std::uint8_t colour[3], int alpha);

// Half the base width of a star's rays over a spot spotWidth wide: at least 2.
int starHalfWidth(const StarSettings& settings, int spotWidth);

// A star of the colour (the source's at the centre): rays of length `length` whose base width follows
// the spot width, opaque at half strength on their axis and fading to their edges.
void DrawStar(const StarSettings& settings, const StarRays& rays, int centreColumn, int centreRow,
              const StarCanvas& canvas, int length, int spotWidth, const std::uint8_t colour[3]);

// The filter on a buffer of width x height at dpi dots per inch (300 below 20). The stars are drawn in
// bands of rows. Returns false when stop ended it early (the bands drawn so far stay) or when scratch
// memory cannot be had ("Memory not allocated!" on standard error; the buffer is unchanged then, but for
// the bands drawn when a band's own copy could not be had).
bool starFilter(const StarSettings& settings, std::uint8_t* pixels, int width, int height, int dpi,
                const StopTest& stop = {});

// The filter on a composition's buffer: a flag other than 0 takes the output pixel size (0 the
// preview's), the flag 1 the output resolution (else the preview's).
void StarFilter(SystemInfo& composition, std::uint8_t* pixels, int flag, const StopTest& stop = {});

}  // namespace plovik
