#pragma once
// PointerInput: turns pointers (the mouse, each finger on a touch screen, the runner's tap and
// touch verbs) into presses of the UI's buttons and toggles and holds of its hold controls, the
// way a phone does. Each pointer is tracked by its id from going down to coming up, several at
// once (a thumb on the accelerator while the other steers); the mouse is one more pointer
// (kMouse).
// - A press: the control under a pointer when it goes down is pressed when that pointer comes up
//   over the same control.
// - A hold: a HoldButton is held by every pointer on it. A pointer that went down on one, or on
//   nothing that takes presses, holds whichever hold control it slides onto (from one pedal to
//   the other) and lets go of one it slides off; one that went down on another control only
//   presses. Coming up, Cancel (the pointer left the window) and the end of the PointerInput give
//   back every hold it took.
// Only the topmost thing under a pointer counts, so a panel drawn above a button keeps it from
// being pressed, and so does an overlay (what the Android side draws over the game on the
// desktop) before any of the game's UI; a pointer the overlay took is not the game's until it
// comes up. Down is the one way in for a new press, and where a rule about which count lives: a
// press that comes just after a screen closed under the pointer is ignored (PressGuard), and the
// pointer is then not the game's until it comes up. Remembers the hovered control and the held
// press target of the latest pointer down (weakly: a control that goes away reads as none) for
// the buttons' looks. Owned by the window, or by the headless runner; fed its pointer events
// between frames, against the frame's UiDrawList; allocates nothing. At says what a press at a
// point meets, for the runner's pressable check, through the same test as the presses.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/Handle.h"
#include "engine/ui/PressGuard.h"

namespace engine {

class Component;
class HoldButton;
class UiDrawList;
struct UiElement;

// What is drawn over the game's UI and takes the pointer first. Implemented by the desktop
// player's Android screens; it must outlive the PointerInput it is given to.
class PointerOverlay {
 public:
  virtual ~PointerOverlay() = default;
  // The name of what covers the point and takes presses there; empty when nothing does.
  virtual std::string_view CoverAt(float x, float y) const = 0;
  // A press going down at the point: true when the overlay took it (the game then does not).
  virtual bool Press(float x, float y) = 0;
};

// What a press at a point meets: an overlay's screen, or the game's topmost element there and
// the control that element belongs to (either may be null).
struct PointerHit {
  std::string_view overlay;
  const UiElement* element = nullptr;
  Component* control = nullptr;
};

// A pointer's id: SDL's finger id, the script's touch ID, or kMouse.
using PointerId = int64_t;

class PointerInput {
 public:
  static constexpr PointerId kMouse = -1;
  // Pointers down at once; a further finger is ignored until one comes up (ten thumbs at most).
  static constexpr size_t kMaxPointers = 10;

  PointerInput() = default;
  ~PointerInput();
  PointerInput(const PointerInput&) = delete;
  PointerInput& operator=(const PointerInput&) = delete;

  // nullptr: the game's UI alone (headless).
  void SetOverlay(PointerOverlay* overlay) { overlay_ = overlay; }

  PointerHit At(const UiDrawList& ui, float x, float y) const;

  // Points are window pixels from the bottom-left corner, like the UI's rectangles.
  // False when the pointer could not go down: kMaxPointers are down already. A pointer that is
  // down already (its release was lost) starts afresh.
  bool Down(const UiDrawList& ui, PointerId id, float x, float y);
  // A pointer moving; the mouse also hovers while no button is down.
  void Move(const UiDrawList& ui, PointerId id, float x, float y);
  // True when the release pressed a control (Button::Press or Toggle::Press accepted it).
  bool Up(const UiDrawList& ui, PointerId id, float x, float y);
  // Up where the pointer last was.
  bool Up(const UiDrawList& ui, PointerId id);
  // The pointer left the window, or the window lost it: it lets go, pressing nothing.
  void Cancel(PointerId id);
  // Every pointer lets go and nothing is hovered.
  void Cancel();
  // Once a frame, at the unscaled clock's ticks: notes a screen that closed under the pointer.
  void Watch(int64_t unscaledTicks) { guard_.Watch(overlay_, unscaledTicks); }
  // Whether a press now is ignored, because a screen has just closed under the pointer.
  bool guarding() const { return guard_.Blocks(); }

  // The mouse's own calls.
  void Move(const UiDrawList& ui, float x, float y) { Move(ui, kMouse, x, y); }
  void Down(const UiDrawList& ui, float x, float y) { Down(ui, kMouse, x, y); }
  bool Up(const UiDrawList& ui, float x, float y) { return Up(ui, kMouse, x, y); }

  bool IsDown(PointerId id) const { return Find(id) != nullptr; }
  size_t downCount() const;
  // The hold control the pointer holds now; nullptr when none (or it is not down).
  HoldButton* Holding(PointerId id) const;
  // The control the pointer went down on; nullptr when none (or it is not down).
  Component* Target(PointerId id) const;

  Component* hovered() const;
  Component* held() const;

 private:
  struct Pointer {
    PointerId id = 0;
    bool down = false;
    bool overlay = false;     // the overlay took it, or the press guard ignored it
    bool slides = false;      // picks up the hold controls it slides onto
    float x = 0, y = 0;       // where it was last
    Ref<Component> target;    // what it went down on
    Ref<HoldButton> holding;  // the hold control it holds
  };

  Pointer* Find(PointerId id);
  const Pointer* Find(PointerId id) const;
  // Lets go of what the pointer holds and takes up `next` (may be null).
  static void HoldOnly(Pointer& p, HoldButton* next);
  static void Free(Pointer& p);

  PointerOverlay* overlay_ = nullptr;
  std::array<Pointer, kMaxPointers> pointers_{};
  PointerId latest_ = kMouse;  // the latest pointer to go down, whose target the looks show
  Ref<Component> hovered_;
  PressGuard guard_;
};

}  // namespace engine
