#pragma once
// ChaseCamera: keeps its object (the main camera) behind and above a target (the vehicle),
// following the target's heading but not its roll or pitch, so an overturned car does not turn
// the view over. Eases toward its place in game time; snaps there on its first frame.
#include "engine/Component.h"
#include "engine/Handle.h"

namespace engine {

class Object;

class ChaseCamera : public Component {
 public:
  Ref<Object> target;
  float distance = 8;    // behind the target
  float height = 3.5f;   // above the target
  float lookHeight = 1;  // the point looked at, above the target's origin
  float followRate = 4;  // per second; higher follows more tightly

 protected:
  void OnFirstFrame() override { Follow(true); }
  void OnFrame() override { Follow(false); }

 private:
  void Follow(bool snap);
};

}  // namespace engine
