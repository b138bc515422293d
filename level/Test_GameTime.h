#pragma once
// Test_GameTime: a debug label showing the game time ("Time: 12.34"), on an object with a text
// element. Formats into its own buffer: the frame allocates nothing. A scene component of the
// driving scene's in-game window.
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/Text.h"

class Test_GameTime : public engine::Component {
 public:
  engine::Ref<engine::Text> timeText;  // the text on this object, looked up on the first frame

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  char buffer_[48] = {};
};
