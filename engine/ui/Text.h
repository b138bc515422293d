#pragma once
// Text: a UTF-8 text element drawn inside its rectangle.
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/ui/Color.h"

namespace engine {

enum class TextAlign { Left, Center, Right };

class Text : public Component {
 public:
  const std::string& text() const { return text_; }
  // Reuses the buffer: setting a text of the same or smaller size allocates nothing.
  void SetText(std::string_view text) { text_.assign(text.data(), text.size()); }
  int fontSize = 32;
  Color color{1, 1, 1, 1};
  TextAlign align = TextAlign::Center;

 private:
  std::string text_;
};

}  // namespace engine
