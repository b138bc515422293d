#pragma once
// Button: runs its click handlers, in the order attached, when pressed while interactable and
// active. Handlers attached during a click run from the next click on.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Component.h"

namespace engine {

class Button : public Component {
 public:
  bool interactable = true;
  void AddListener(std::function<void()> handler) { onClick_.push_back(std::move(handler)); }
  void RemoveAllListeners() { onClick_.clear(); }
  size_t listenerCount() const { return onClick_.size(); }
  // Whether a press would be taken now: interactable, active and enabled, and no canvas group
  // above it forbids input.
  bool pressable() const;
  // A press from input or a script; false when the button cannot be pressed now.
  bool Press();
  // Presses taken so far by every button and toggle of the process (the window's sound clicks on
  // each new one). Only grows.
  static uint64_t presses() { return presses_; }

 private:
  friend class Toggle;
  std::vector<std::function<void()>> onClick_;
  static inline uint64_t presses_ = 0;
};

// Toggle: an on/off switch; flipping it runs its handlers with the new value.
class Toggle : public Component {
 public:
  bool interactable = true;
  bool isOn() const { return isOn_; }
  void SetIsOn(bool on);  // runs the handlers when the value changes
  void SetIsOnWithoutNotify(bool on) { isOn_ = on; }
  void AddListener(std::function<void(bool)> handler) { onValueChanged_.push_back(std::move(handler)); }
  bool pressable() const;  // as Button's
  bool Press();            // flips it

 private:
  bool isOn_ = false;
  std::vector<std::function<void(bool)>> onValueChanged_;
};

}  // namespace engine
