#pragma once
// ArriveToast: an arrival point along the road, on an object with a trigger volume. When the
// player's vehicle enters it, its message is shown as a toast, at most once every 10 seconds of
// game time. A scene component of the driving scene; the message is set by the content.
#include "engine/Component.h"
#include "uiframework/ToastObj.h"

class ArriveToast : public engine::Component {
 public:
  ToastObj toastObj;
  float lastTriggerTime = -10;  // game time of the last toast shown

  void OnTriggerEnter(engine::Collider& other) override;
};
