#pragma once
// TreasureWnd: the treasure box, a tap-to-fill bar that ends in a rewarded video. The component
// sits on the root of the template "UI/Wnd/TreasureWnd"; Open() makes the window from it on
// demand, marked to survive scene changes, and the window hides itself after the video (a later
// Open() then makes a new one). Whether the box object shows follows the ad manager's treasure
// permission, asked once on the window's first frame; the bar works either way. Opened by
// TreasureBtn and by the ad placement helper; the open button calls the tap step.
//
// The fill ("hander") is a layout rectangle whose width is the fill level, drained by 0.15 units
// every frame; a tap adds 40 to 59 units, and a tap while the fill stands at or above 0.7 of the
// track's ("slider") width plays the video instead.
//
// The close button is the player's way out at any time; closing removes the window, and so does
// a change of scene: a window opened over one scene is never left over the next one's controls.
#include <string_view>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

class TreasureWnd : public engine::Component {
 public:
  static constexpr std::string_view kTemplatePath = "UI/Wnd/TreasureWnd";
  static constexpr float kThresholdFactor = 0.7f;
  static constexpr float kDrainPerFrame = 0.15f;
  static constexpr int kGainMin = 40;
  static constexpr int kGainMaxExclusive = 60;

  // Set in the template.
  engine::Ref<engine::Image> slider;
  engine::Ref<engine::Image> hander;
  engine::Ref<engine::Button> open;
  engine::Ref<engine::Button> close;  // set in the template; removes the window
  // The fill at or above which a tap plays the video; set on the first frame.
  float maxWidth = 0;
  // The box; when the template leaves it unset, the child "Treasure" is taken on the first frame.
  engine::Ref<engine::Object> treasureGO;

  // Shows the active treasure window (and its box), creating it from the template if there is none.
  static void Open();

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  void OnTap();
  void Close();
  // Shows the first active window found; false when there is none.
  static bool ShowActiveWindow();

  // A root of the scene the window was last opened over; when it is gone, so is that scene.
  engine::Ref<engine::Object> openedOver_;
};
