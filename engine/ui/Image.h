#pragma once
// Image: a filled rectangle (optionally a named sprite), with a colour and a fill amount.
// fillAmount < 1 draws only that fraction (horizontal fill from the left, or radial).
#include <string>

#include "engine/Component.h"
#include "engine/ui/Color.h"

namespace engine {

enum class FillMethod { None, Horizontal, Vertical, Radial };

class Image : public Component {
 public:
  Color color{1, 1, 1, 1};
  std::string sprite;  // a name the desktop renderer maps to a look; empty: plain colour
  FillMethod fillMethod = FillMethod::None;
  float fillAmount = 1;
  bool raycastTarget = true;
};

}  // namespace engine
