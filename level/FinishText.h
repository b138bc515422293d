#pragma once
// FinishText: the distance label of the finish, on the finish object. Every frame it shows how
// far the player's vehicle is from the finish ("距成为Ceo: 12.50米") and places the label over the
// finish's projection on the screen, kept a quarter of the label's width inside every screen
// edge. A finish off the screen shows the arrow (when the content gives one) beside the label,
// pointing the way; a finish behind the camera puts the label on the side edge where the finish
// lies, two thirds of the way up, with its arrow, never down on the car; and the label stays
// above the driving controls' band at the bottom. The vehicle and the main camera
// are found on its first frame. Formats into its own buffer: the frame allocates nothing. A
// scene component of the driving scene.
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Object.h"
#include "engine/physics/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

class FinishText : public engine::Component {
 public:
  engine::Ref<engine::Text> uiText;        // set by the content
  engine::Ref<engine::Object> player;      // the vehicle, found on the first frame
  engine::Ref<engine::Camera> mainCamera;  // found on the first frame
  float edgeBuffer = 0;                    // screen pixels
  engine::Ref<engine::Text> arrow;         // set by the content; may be missing
  // The label (and its arrow) stays above this element's top: the band of the on-screen
  // controls at the bottom. Set by the content; may be missing.
  engine::Ref<engine::RectTransform> keepAbove;

  // Where an off-screen finish lies: the edge its arrow points at.
  enum class Edge { None, Left, Right, Top, Bottom };
  Edge edge() const { return edge_; }

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  void Place(engine::Object& label, float x, float y);
  void ShowArrow(float x, float y);
  void MeasureEdge();

  char buffer_[64] = {};
  Edge edge_ = Edge::None;
  int measuredWidth_ = 0, measuredHeight_ = 0;  // the screen size edgeBuffer was measured for
};
