#pragma once
// FinishText: the distance label of the finish, on the finish object. Every frame it shows how
// far the player's vehicle is from the finish ("距成为Ceo: 12.50米") and places the label over the
// finish's projection on the screen, kept a quarter of the label's width inside every screen
// edge; a finish behind the camera puts the label on the bottom edge, on the finish's side.
// The vehicle and the main camera are found on its first frame. Formats into its own buffer:
// the frame allocates nothing. A scene component of the driving scene.
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Object.h"
#include "engine/physics/Camera.h"
#include "engine/ui/Text.h"

class FinishText : public engine::Component {
 public:
  engine::Ref<engine::Text> uiText;       // set by the content
  engine::Ref<engine::Object> player;     // the vehicle, found on the first frame
  engine::Ref<engine::Camera> mainCamera;  // found on the first frame
  float edgeBuffer = 0;                    // screen pixels

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  void PlaceLabel(float x, float y);
  void MeasureEdge();

  char buffer_[64] = {};
  int measuredWidth_ = 0, measuredHeight_ = 0;  // the screen size edgeBuffer was measured for
};
