#pragma once
// ChaseCamera: keeps its object (the main camera) behind and above a target (the vehicle), at a
// fixed distance, always looking at it, so the target stays at the same place in the view
// through every bend. The camera swings round toward the target's heading (not its roll or
// pitch, so an overturned car does not turn the view over) with a short lag, which shows the
// car turning; its height eases too, so bumps do not shake the view. On a screen narrower than
// a landscape phone's it stands further back. It never goes inside the world's geometry: over a
// box in its way (a gate over the road, the finish's beam, a wall: every box collider and trigger
// volume but the target's own) it rises to clearance above the box's top, on a slope that starts
// before the box, so it glides over instead of jumping. Runs in game time; snaps into place on
// its first frame.
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"

namespace engine {

class Object;

class ChaseCamera : public Component {
 public:
  Ref<Object> target;
  float distance = 8;      // behind the target, on the ground plane (on a landscape screen)
  float height = 3.5f;     // above the target (on a landscape screen)
  float lookHeight = 1;    // the point looked at, above the target's origin
  float followRate = 4;    // per second, for the swing round and the height; higher follows more tightly
  float clearance = 1.5f;  // metres kept above a box and around its sides
  float climb = 0.35f;     // metres of rise per metre of approach toward a box: a long, gentle glide

  // The height the camera must keep at a point so as to stay out of the world's boxes; -infinity
  // where nothing is in the way.
  float ClearHeightAt(Vec3 point) const;

 protected:
  void OnFirstFrame() override { Follow(true); }
  void OnFrame() override { Follow(false); }

 private:
  void Follow(bool snap);

  float yaw_ = 0;                         // the heading the camera looks along
  mutable std::vector<Component*> near_;  // the boxes near it, refilled by each ClearHeightAt
};

}  // namespace engine
