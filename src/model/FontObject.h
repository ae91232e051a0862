#pragma once
// One text or image label. (Fields beyond those the composition's construction sets are added with
// the label element.)
#include <string>

namespace plovik {

struct FontObject {
  std::string sFontName = "Arial";
  std::string sLabelSize = "Medium";
  std::string sLocation = "Top Center";
  std::string sFontColor = "White";
  std::string sText;
  bool bDropShadow = false;
  double xPos = 0, yPos = 0;
};

}  // namespace plovik
