#pragma once
// Small builders for the game's UI content: objects with layout rectangles, canvases, panels,
// labels, buttons and windows with their open and close animations, and a small layout
// vocabulary (the screen's frame with the room kept for the banner, rows, columns, grids, widths
// that stretch up to a maximum, modal backdrops, native ad slots). Used by the scene and template
// builders (and by tests that need a few screens); everything they make belongs to the World.
//
// Every game canvas lays out a 1280 x 720 reference in landscape and 720 x 1280 in portrait,
// scaled so the whole reference fits the screen (PlatformMono switches it by orientation): a
// canvas is at least that large in both directions. Builders take the frame of the screen they
// build for (ScreenFrame) and choose their portrait or landscape arrangement from it; positions
// are worked out in the frame's units and anchored to the side of the parent they belong with.
#include <algorithm>
#include <string>
#include <vector>

#include "adplacement/AdRoom.h"
#include "adplacement/NativeAdSlot.h"
#include "content/UiTheme.h"
#include "engine/Object.h"
#include "engine/Screen.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "startup/PlatformMono.h"
#include "uiframework/OnUIClose.h"
#include "uiframework/OnUIOpen.h"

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

// Gives an existing rectangle the layout.
inline void Relayout(engine::RectTransform& rect, const Layout& layout) {
  rect.anchorMin = layout.anchorMin;
  rect.anchorMax = layout.anchorMax;
  rect.anchoredPosition = layout.position;
  rect.sizeDelta = layout.size;
  rect.pivot = layout.pivot;
}

inline engine::Object* Node(engine::World& world, engine::Object* parent, std::string name, const Layout& layout) {
  engine::Object* object = world.CreateObject(std::move(name), parent);
  Relayout(*object->AddComponent<engine::RectTransform>(), layout);
  return object;
}

// The screen as a game canvas lays it out, in canvas units, with the room kept for the banner.
struct Frame {
  float width = engine::Screen::kReference.x, height = engine::Screen::kReference.y;
  bool portrait = false;
  float bannerRoom = Vessa::AdFrame::kBannerRoomUnits;
  // The part above the banner's room, inside the margins.
  engine::Rect Safe() const {
    const float m = uitheme::kMargin;
    return {m, bannerRoom + m, width - 2 * m, height - bannerRoom - 2 * m};
  }
};

inline Frame FrameFor(int width, int height) {
  const engine::Vec2 reference = engine::Screen::ReferenceFor(width, height);
  const float scale = std::min(width / reference.x, height / reference.y);
  Frame frame;
  frame.width = width / scale;
  frame.height = height / scale;
  frame.portrait = width < height;
  return frame;
}
inline Frame ScreenFrame() { return FrameFor(engine::Screen::width, engine::Screen::height); }

// A top-level canvas of the game: the reference fits the screen in both directions; its
// PlatformMono sets the reference by the screen's orientation when it is created.
inline engine::Object* CanvasRoot(engine::World& world, std::string name, int sortingOrder) {
  engine::Object* object = Node(world, nullptr, std::move(name), Fill());
  auto* canvas = object->AddComponent<engine::Canvas>();
  canvas->sortingOrder = sortingOrder;
  auto* scaler = object->AddComponent<engine::CanvasScaler>();
  scaler->referenceResolution = engine::Screen::kReference;
  scaler->screenMatchMode = engine::ScreenMatchMode::Expand;
  object->AddComponent<PlatformMono>()->AndroidCanvasScaler = scaler;
  return object;
}

// --- Layout vocabulary: rectangles in a parent's units, origin at its bottom-left corner.

// The rectangle r of a parent of the given size, anchored at a point of the parent (fractions):
// the element keeps its distance to that point when the parent changes size.
inline Layout Place(const engine::Rect& r, engine::Vec2 parentSize, engine::Vec2 anchor = {0.5f, 0.5f}) {
  const engine::Vec2 centre{r.x + r.width / 2, r.y + r.height / 2};
  return At(anchor, {centre.x - anchor.x * parentSize.x, centre.y - anchor.y * parentSize.y}, {r.width, r.height});
}
inline Layout Place(const engine::Rect& r, const Frame& frame, engine::Vec2 anchor = {0.5f, 0.5f}) {
  return Place(r, engine::Vec2{frame.width, frame.height}, anchor);
}

// A width that fills what is available inside the margins, up to a maximum.
inline float Stretch(float available, float maximum, float margin = uitheme::kMargin) {
  return std::max(0.f, std::min(maximum, available - 2 * margin));
}

// A rectangle of the given size centred in an area.
inline engine::Rect CentreIn(const engine::Rect& area, engine::Vec2 size) {
  return {area.x + (area.width - size.x) / 2, area.y + (area.height - size.y) / 2, size.x, size.y};
}

// The top part of an area, of the given height, and what is left below it (gap between).
inline engine::Rect TakeTop(engine::Rect& area, float height, float gap = uitheme::kGap) {
  engine::Rect top{area.x, area.y + area.height - height, area.width, height};
  area.height = std::max(0.f, area.height - height - gap);
  return top;
}
inline engine::Rect TakeBottom(engine::Rect& area, float height, float gap = uitheme::kGap) {
  engine::Rect bottom{area.x, area.y, area.width, height};
  area.y += height + gap;
  area.height = std::max(0.f, area.height - height - gap);
  return bottom;
}
inline engine::Rect TakeLeft(engine::Rect& area, float width, float gap = uitheme::kGap) {
  engine::Rect left{area.x, area.y, width, area.height};
  area.x += width + gap;
  area.width = std::max(0.f, area.width - width - gap);
  return left;
}
inline engine::Rect TakeRight(engine::Rect& area, float width, float gap = uitheme::kGap) {
  engine::Rect right{area.x + area.width - width, area.y, width, area.height};
  area.width = std::max(0.f, area.width - width - gap);
  return right;
}

// count cells of the given size, top to bottom, the column centred in the area.
inline std::vector<engine::Rect> Column(const engine::Rect& area, int count, engine::Vec2 cell,
                                        float gap = uitheme::kGap) {
  const float total = count * cell.y + std::max(0, count - 1) * gap;
  const engine::Rect box = CentreIn(area, {cell.x, total});
  std::vector<engine::Rect> cells;
  for (int i = 0; i < count; ++i) cells.push_back({box.x, box.y + total - (i + 1) * cell.y - i * gap, cell.x, cell.y});
  return cells;
}

// count cells of the given size, left to right, the row centred in the area.
inline std::vector<engine::Rect> Row(const engine::Rect& area, int count, engine::Vec2 cell,
                                     float gap = uitheme::kGap) {
  const float total = count * cell.x + std::max(0, count - 1) * gap;
  const engine::Rect box = CentreIn(area, {total, cell.y});
  std::vector<engine::Rect> cells;
  for (int i = 0; i < count; ++i) cells.push_back({box.x + i * (cell.x + gap), box.y, cell.x, cell.y});
  return cells;
}

// count cells in rows of `columns`, left to right and top to bottom, the grid centred in the area.
inline std::vector<engine::Rect> Grid(const engine::Rect& area, int count, int columns, engine::Vec2 cell,
                                      engine::Vec2 gap = {uitheme::kGap, uitheme::kGap}) {
  const int rows = (count + columns - 1) / columns;
  const engine::Vec2 total{columns * cell.x + (columns - 1) * gap.x, rows * cell.y + (rows - 1) * gap.y};
  const engine::Rect box = CentreIn(area, total);
  std::vector<engine::Rect> cells;
  for (int i = 0; i < count; ++i) {
    const int row = i / columns, column = i % columns;
    cells.push_back(
        {box.x + column * (cell.x + gap.x), box.y + total.y - (row + 1) * cell.y - row * gap.y, cell.x, cell.y});
  }
  return cells;
}

// A rectangle in a child's own units: r (in the parent's units) relative to the child's rectangle.
inline engine::Rect Within(const engine::Rect& r, const engine::Rect& parent) {
  return {r.x - parent.x, r.y - parent.y, r.width, r.height};
}

inline engine::Image* Panel(engine::World& world, engine::Object* parent, std::string name, const Layout& layout,
                            engine::Color color, std::string sprite = {}) {
  auto* image = Node(world, parent, std::move(name), layout)->AddComponent<engine::Image>();
  image->color = color;
  image->sprite = std::move(sprite);
  return image;
}

inline engine::Text* Label(engine::World& world, engine::Object* parent, std::string name, const Layout& layout,
                           std::string_view text, int fontSize = uitheme::kFontLabel) {
  auto* label = Node(world, parent, std::move(name), layout)->AddComponent<engine::Text>();
  label->SetText(text);
  label->fontSize = fontSize;
  return label;
}

// A button (of class B: a Button, or a HoldButton that acts while held): an image with a label
// child (named labelName) filling it.
template <class B = engine::Button>
B* MakeButton(engine::World& world, engine::Object* parent, std::string name, const Layout& layout,
              std::string_view label, engine::Color color = {0.95f, 0.6f, 0.1f, 1}, std::string labelName = "Text") {
  engine::Image* image = Panel(world, parent, std::move(name), layout, color, "button");
  Label(world, &image->object(), std::move(labelName), Fill(), label, uitheme::kFontButton);
  return image->object().AddComponent<B>();
}

// The dimmed backdrop of a modal screen: the first child of `parent`, over the whole canvas even
// when the parent is scaled down to half its size, taking the presses that miss the screen's own
// controls so that nothing under the screen can be pressed. When the parent is itself the panel
// (its own image would be drawn under its children, so under the backdrop), the panel's face
// moves to a second child "Face" drawn over the backdrop.
inline engine::Image* Backdrop(engine::World& world, engine::Object* parent, const Frame& frame) {
  const float side = 4 * std::max(frame.width, frame.height);
  engine::Image* backdrop = Panel(world, parent, "Backdrop", At({0.5f, 0.5f}, {}, {side, side}), uitheme::kBackdrop);
  backdrop->object().SetSiblingIndex(0);
  if (auto* own = parent->GetComponent<engine::Image>()) {
    engine::Image* face = Panel(world, parent, "Face", Fill(), own->color);
    face->object().SetSiblingIndex(1);
    own->color.a = 0;
  }
  return backdrop;
}

// The room a screen leaves for the Android side's native ad card.
inline engine::Object* NativeSlot(engine::World& world, engine::Object* parent, const Layout& layout) {
  engine::Object* slot = Node(world, parent, "NativeAdSlot", layout);
  slot->AddComponent<Vessa::AdFrame::NativeAdSlot>();
  return slot;
}

// An icon (one of uitheme's sprite names), drawn the same wherever it is shown.
inline engine::Image* Icon(engine::World& world, engine::Object* parent, std::string name, const Layout& layout,
                           std::string_view sprite) {
  engine::Image* icon = Panel(world, parent, std::move(name), layout, uitheme::kIcon, std::string(sprite));
  icon->raycastTarget = false;
  return icon;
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
