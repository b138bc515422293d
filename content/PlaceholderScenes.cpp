/*
 * Builds a minimal start scene and registers it as scene 0; registering only stores BuildStart,
 * which makes the objects when the scene is built. The helpers make the canvas, texts and buttons,
 * and the behaviour sits in lambdas given to the buttons and the toggle. Pause and resume share
 * two things: the world's time scale and the panel, which they change together.
 */
#include "content/PlaceholderScenes.h"

#include <functional>
#include <string>

#include "engine/Host.h"
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

using engine::Object;
using engine::World;

// Slowed rather than stopped: one real second advances scaled time by 10 ms.
constexpr float kPausedTimeScale = 0.01f;

Object* MakeCanvas(World& world) {
  Object* root = world.CreateObject("Canvas");
  root->AddComponent<engine::Canvas>();
  root->AddComponent<engine::CanvasScaler>();
  root->AddComponent<engine::RectTransform>()->Stretch();
  return root;
}

Object* MakeText(World& world, Object* parent, std::string name, std::string_view text) {
  Object* o = world.CreateObject(std::move(name), parent);
  o->AddComponent<engine::RectTransform>()->SetSize(400, 60);
  o->AddComponent<engine::Text>()->SetText(text);
  return o;
}

// The label is a child object named "Text", so it is reached as name/Text.
Object* MakeButton(World& world, Object* parent, std::string name, std::string_view label,
                   std::function<void()> onClick) {
  Object* o = world.CreateObject(std::move(name), parent);
  o->AddComponent<engine::RectTransform>()->SetSize(240, 80);
  o->AddComponent<engine::Button>()->AddListener(std::move(onClick));
  MakeText(world, o, "Text", label);
  return o;
}

void BuildStart(World& world) {
  engine::Log::Info("placeholder scene Start");
  Object* canvas = MakeCanvas(world);
  MakeText(world, canvas, "Title", "Start");
  // Read once while building; the text does not tick.
  MakeText(world, canvas, "Clock", engine::host().localClock.Now().ToString());

  Object* sound = world.CreateObject("SoundToggle", canvas);
  sound->AddComponent<engine::RectTransform>()->SetSize(240, 80);
  sound->AddComponent<engine::Toggle>()->AddListener([](bool on) {
    engine::host().prefs->SetInt("PlaceholderSound", on ? 1 : 0);
    engine::Log::Info(on ? "placeholder: sound on" : "placeholder: sound off");
  });
  MakeText(world, sound, "Text", "Sound");

  Object* panel = world.CreateObject("PausePanel", canvas);
  panel->AddComponent<engine::RectTransform>()->Stretch();
  MakeText(world, panel, "Text", "Paused");
  // Both handlers hold this reference and test it before use, since they may outlive the panel.
  engine::Ref<Object> panelRef(panel);
  MakeButton(world, panel, "ResumeBtn", "Resume", [&world, panelRef] {
    world.clock().SetTimeScale(1);
    if (panelRef) panelRef->SetActive(false);
  });
  // Hidden once its contents are in place; the pause button, placed on the canvas and not in the
  // panel, shows it.
  panel->SetActive(false);
  MakeButton(world, canvas, "PauseBtn", "Pause", [&world, panelRef] {
    world.clock().SetTimeScale(kPausedTimeScale);
    if (panelRef) panelRef->SetActive(true);
  });

  // Scene 1 has to be registered elsewhere, as only scene 0 is registered here.
  MakeButton(world, canvas, "StartBtn", "Start", [&world] { world.LoadSceneAsync(1); });
}

}  // namespace

void InstallPlaceholderScenes(World& world) { world.RegisterScene(0, "Start", BuildStart); }
