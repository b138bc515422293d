/*
 * Maps a placement to a string literal, so the returned view stays valid for the whole run.
 */
#include "ads/NativeType.h"

namespace Vessa::AdFrame {

std::string_view ToString(NativeType type) {
  switch (type) {
    case NativeType::Pause: return "Pause";
    case NativeType::Result: return "Result";
    default: return "Other";
  }
}

}  // namespace Vessa::AdFrame
