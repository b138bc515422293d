#pragma once
// Small builders for the game's UI content: objects with layout rectangles, canvases, panels,
// labels, buttons and windows with their open and close animations. Used by the scene and template
// builders (and by tests that need a few screens); everything they make belongs to the World.
// Layouts are relative (anchors), so a screen laid out for 1280 x 720 also holds at 720 x 1280.
#include <string>

#include "engine/Object.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/framework/OnUIClose.h"
#include "ui/framework/OnUIOpen.h"

namespace uibuild {

// A layout rectangle: anchors and pivot as fractions, then the pivot's offset and the size beyond
// the anchors' span (the size itself when both anchors meet).
struct Layout {
  engine::Vec2 anchorMin{0.5f, 0.5f};
  engine::Vec2 anchorMax{0.5f, 0.5f};
  engine::Vec2 position{};
  engine::Vec2 size{100, 100};
  engine::Vec2 pivot{0.5f, 0.5f};
};

// Over the whole parent.
inline Layout Fill() { return {{0, 0}, {1, 1}, {0, 0}, {0, 0}}; }
// A fixed size at one anchor point of the parent.
inline Layout At(engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size) {
  return {anchor, anchor, position, size};
}

inline engine::Object* Node(engine::World& world, engine::Object* parent, std::string name, const Layout& layout) {
  engine::Object* object = world.CreateObject(std::move(name), parent);
  auto* rect = object->AddComponent<engine::RectTransform>();
  rect->anchorMin = layout.anchorMin;
  rect->anchorMax = layout.anchorMax;
  rect->anchoredPosition = layout.position;
  rect->sizeDelta = layout.size;
  rect->pivot = layout.pivot;
  return object;
}

// A top-level canvas that scales from a 1280 x 720 reference, matching width and height equally,
// so that a portrait screen keeps the same scale.
inline engine::Object* CanvasRoot(engine::World& world, std::string name, int sortingOrder) {
  engine::Object* object = Node(world, nullptr, std::move(name), Fill());
  auto* canvas = object->AddComponent<engine::Canvas>();
  canvas->sortingOrder = sortingOrder;
  auto* scaler = object->AddComponent<engine::CanvasScaler>();
  scaler->referenceResolution = {1280, 720};
  scaler->matchWidthOrHeight = 0.5f;
  return object;
}

inline engine::Image* Panel(engine::World& world, engine::Object* parent, std::string name, const Layout& layout,
                            engine::Color color, std::string sprite = {}) {
  auto* image = Node(world, parent, std::move(name), layout)->AddComponent<engine::Image>();
  image->color = color;
  image->sprite = std::move(sprite);
  return image;
}

inline engine::Text* Label(engine::World& world, engine::Object* parent, std::string name, const Layout& layout,
                           std::string_view text, int fontSize = 32) {
  auto* label = Node(world, parent, std::move(name), layout)->AddComponent<engine::Text>();
  label->SetText(text);
  label->fontSize = fontSize;
  return label;
}

// A button: an image with a label child (named labelName) filling it.
inline engine::Button* MakeButton(engine::World& world, engine::Object* parent, std::string name, const Layout& layout,
                                  std::string_view label, engine::Color color = {0.95f, 0.6f, 0.1f, 1},
                                  std::string labelName = "Text") {
  engine::Image* image = Panel(world, parent, std::move(name), layout, color, "button");
  Label(world, &image->object(), std::move(labelName), Fill(), label, 30);
  return image->object().AddComponent<engine::Button>();
}

constexpr float kWindowAnimationSeconds = 0.25f;

// The open and close animations of a window: "OnShow" fades in and grows to full size, "OnHide"
// fades out and shrinks; both leave through a transition to "Idle", so that their hooks
// (OnUIOpen, OnUIClose) are told. UI machines run in unscaled time: they keep their pace while
// the game is slowed down.
inline engine::Animator* AddWindowAnimations(engine::Object& window) {
  if (!window.GetComponent<engine::CanvasGroup>()) window.AddComponent<engine::CanvasGroup>();
  auto* animator = window.AddComponent<engine::Animator>();
  animator->unscaledTime = true;
  auto pose = [](engine::Object& o, float alpha, float scale) {
    if (auto* group = o.GetComponent<engine::CanvasGroup>()) group->alpha = alpha;
    o.localScale = {scale, scale, 1};
  };
  animator->AddState("OnShow", kWindowAnimationSeconds, "Idle").apply = [pose](engine::Object& o, float t) {
    pose(o, t, 0.9f + 0.1f * t);
  };
  animator->AddState("OnHide", kWindowAnimationSeconds, "Idle").apply = [pose](engine::Object& o, float t) {
    pose(o, 1 - t, 1 - 0.1f * t);
  };
  animator->AddState("Idle");
  animator->AddHook<OnUIOpen>("OnShow");
  animator->AddHook<OnUIClose>("OnHide");
  return animator;
}

// A window of class W on a new object, with its animations.
template <class W>
W* Window(engine::World& world, engine::Object* parent, std::string name, const Layout& layout) {
  engine::Object* object = Node(world, parent, std::move(name), layout);
  AddWindowAnimations(*object);
  return object->AddComponent<W>();
}

}  // namespace uibuild
