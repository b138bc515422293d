#include "player/LayoutCheck.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

#include "engine/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"
#include "player/AndroidScreens.h"
#include "player/TextCache.h"
#include "player/UiRenderer.h"

namespace {

using engine::Rect;
using engine::UiElement;

constexpr float kShown = 0.3f;    // drawn at least this opaque, it counts as shown
constexpr float kOpaque = 0.95f;  // an image at least this opaque hides what lies under it
constexpr float kSolid = 0.99f;   // below this, what lies under an image still shows through
constexpr int kSamples = 5;       // points across and up a control, to tell whether any is reachable

// The overlap of two rectangles, each side shrunk by the slack; empty when they only touch.
bool Overlap(const Rect& a, const Rect& b) {
  const float s = LayoutCheck::kSlack;
  return std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x) > s &&
         std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y) > s;
}

bool Inside(const Rect& inner, const Rect& outer) {
  const float s = LayoutCheck::kSlack;
  return inner.x >= outer.x - s && inner.y >= outer.y - s && inner.x + inner.width <= outer.x + outer.width + s &&
         inner.y + inner.height <= outer.y + outer.height + s;
}

bool Contains(const Rect& r, float x, float y) {
  return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

bool IsAncestor(const engine::Object* ancestor, const engine::Object* o) {
  for (const engine::Object* p = o->parent(); p; p = p->parent())
    if (p == ancestor) return true;
  return false;
}

engine::Component* ControlOf(const UiElement& e) {
  if (e.button && e.button->pressable()) return e.button;
  if (e.toggle && e.toggle->pressable()) return e.toggle;
  return nullptr;
}

// Some point of the control reaches it under the pointer's hit-testing (it is not wholly under
// another panel or control).
bool Reachable(const engine::UiDrawList& ui, const UiElement& e, engine::Component* control) {
  for (int i = 0; i < kSamples; ++i)
    for (int j = 0; j < kSamples; ++j) {
      float x = e.pixels.x + e.pixels.width * (i + 0.5f) / kSamples;
      float y = e.pixels.y + e.pixels.height * (j + 0.5f) / kSamples;
      if (ui.PressTargetAt(x, y) == control) return true;
    }
  return false;
}

// The edges of the screen the rectangle crosses, e.g. "the left and top edges"; empty: none.
std::string EdgesCut(const Rect& r, int width, int height) {
  const float s = LayoutCheck::kSlack;
  std::vector<const char*> edges;
  if (r.x < -s) edges.push_back("left");
  if (r.x + r.width > width + s) edges.push_back("right");
  if (r.y + r.height > height + s) edges.push_back("top");
  if (r.y < -s) edges.push_back("bottom");
  if (edges.empty()) return {};
  std::string out = "the screen's ";
  for (size_t i = 0; i < edges.size(); ++i)
    out += (i == 0 ? "" : i + 1 == edges.size() ? " and " : ", ") + std::string(edges[i]);
  return out + (edges.size() == 1 ? " edge" : " edges");
}

// The text's path and its first words, on one line.
std::string TextName(const UiElement& e) {
  constexpr size_t kShownBytes = 36;
  const std::string& text = e.text->text();
  std::string shown;
  for (size_t i = 0; i < text.size(); ++i) {
    // Cut at a character's first byte only, so the shown words stay valid UTF-8.
    if (shown.size() >= kShownBytes && (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      shown += "…";
      break;
    }
    shown += text[i] == '\n' ? ' ' : text[i];
  }
  return e.object->Path() + " \"" + shown + "\"";
}

// The panel a text is drawn on: its nearest ancestor in the list with a visible image.
const UiElement* PanelOf(const std::vector<UiElement>& elements, size_t index) {
  for (const engine::Object* p = elements[index].object->parent(); p; p = p->parent())
    for (size_t i = index; i-- > 0;)
      if (elements[i].object == p) {
        const UiElement& e = elements[i];
        if (e.image && e.image->color.a * e.alpha >= kShown) return &e;
        break;
      }
  return nullptr;
}

// An image at least that opaque drawn after the element hides the point.
bool HiddenAt(const std::vector<UiElement>& elements, size_t index, float x, float y, float opaque = kOpaque) {
  for (size_t i = index + 1; i < elements.size(); ++i) {
    const UiElement& e = elements[i];
    if (e.image && e.image->color.a * e.alpha >= opaque && Contains(e.pixels, x, y)) return true;
  }
  return false;
}

// The button or toggle the element is part of; nullptr when none.
const engine::Object* ControlAbove(const engine::Object* o) {
  for (; o; o = o->parent())
    if (o->GetComponent<engine::Button>() || o->GetComponent<engine::Toggle>()) return o;
  return nullptr;
}

// A see-through panel drawn after the element over its text (a full-screen dimming backdrop is
// meant to be seen through and is left out); nullptr when none.
const UiElement* ShowsThrough(const std::vector<UiElement>& elements, size_t index, const Rect& drawn,
                              const Rect& screen) {
  for (size_t i = index + 1; i < elements.size(); ++i) {
    const UiElement& e = elements[i];
    if (!e.image) continue;
    float alpha = e.image->color.a * e.alpha;
    if (alpha < 0.05f || alpha >= kSolid || Inside(screen, e.pixels)) continue;
    const engine::Object* text = elements[index].object;
    if (IsAncestor(e.object, text) || IsAncestor(text, e.object)) continue;
    // A control's own look over its label (a cooldown shade) is meant.
    if (const engine::Object* control = ControlAbove(text); control && control == ControlAbove(e.object)) continue;
    if (Overlap(drawn, e.pixels)) return &e;
  }
  return nullptr;
}

bool InsideControl(const UiElement& e) { return ControlAbove(e.object) != nullptr; }

// A modal backdrop (a full-screen panel that takes every press) is drawn after the element: the
// element belongs to a screen behind a dialog, not to the one in front.
bool BehindModal(const std::vector<UiElement>& elements, size_t index, const Rect& screen) {
  for (size_t i = index + 1; i < elements.size(); ++i)
    if (elements[i].image && elements[i].raycastTarget && Inside(screen, elements[i].pixels)) return true;
  return false;
}

// A panel that takes no presses drawn over the control (a toast passing over it); nullptr when none.
const UiElement* PassingOver(const std::vector<UiElement>& elements, const UiElement& control, const Rect& screen) {
  for (size_t i = static_cast<size_t>(&control - elements.data()) + 1; i < elements.size(); ++i) {
    const UiElement& e = elements[i];
    if (!e.image || e.raycastTarget || e.image->color.a * e.alpha < kShown || Inside(screen, e.pixels)) continue;
    if (IsAncestor(control.object, e.object) || IsAncestor(e.object, control.object)) continue;
    if (Overlap(control.pixels, e.pixels)) return &e;
  }
  return nullptr;
}

// Characters of a line that stand for something: closing marks ride on the character before them.
size_t Characters(std::string_view line) {
  static constexpr std::string_view kMarks[] = {"，", "。", "、", "；", "：", "！", "？", "）", "》", "」", "”", "’"};
  size_t count = 0;
  for (size_t i = 0; i < line.size();) {
    size_t length = 1;
    const unsigned char b = static_cast<unsigned char>(line[i]);
    if (b >= 0xF0)
      length = 4;
    else if (b >= 0xE0)
      length = 3;
    else if (b >= 0xC0)
      length = 2;
    const std::string_view c = line.substr(i, length);
    i += length;
    const bool mark = length == 1 ? std::string_view(" ,.;:!?)").find(c) != std::string_view::npos
                                  : std::find(std::begin(kMarks), std::end(kMarks), c) != std::end(kMarks);
    if (mark) continue;
    ++count;
  }
  return count;
}

// The last line of a paragraph of the text that wrapped onto a line of one character; empty: none.
std::string OrphanLine(TextCache& texts, const UiElement& e) {
  const int pixelSize = static_cast<int>(std::lround(e.text->fontSize * e.pixelsPerUnit));
  if (pixelSize <= 0 || e.scale <= 0.01f) return {};
  const int wrapWidth = static_cast<int>(e.pixels.width / e.scale);
  std::string_view text = e.text->text();
  while (!text.empty()) {
    const size_t end = std::min(text.find('\n'), text.size());
    const std::string lines = texts.WrappedLines(text.substr(0, end), pixelSize, wrapWidth);
    text.remove_prefix(std::min(end + 1, text.size()));
    const size_t last = lines.rfind('\n');
    if (last == std::string::npos) continue;
    const std::string_view tail = std::string_view(lines).substr(last + 1);
    if (Characters(tail) == 1) return std::string(tail);
  }
  return {};
}

class Findings {
 public:
  void Add(std::string kind, std::string first, std::string second) {
    LayoutFault fault{std::move(kind), std::move(first), std::move(second)};
    if (std::find(faults.begin(), faults.end(), fault) == faults.end()) faults.push_back(std::move(fault));
  }
  std::vector<LayoutFault> faults;
};

}  // namespace

std::vector<LayoutCheck::Overlay> LayoutCheck::OverlaysOf(AndroidScreens& android, int width, int height,
                                                          NativeCardPlace native) {
  std::vector<Overlay> overlays;
  const std::vector<OverlayItem>& items = android.Layout(width, height, native);
  for (size_t i = 0; i < items.size(); ++i) {
    const OverlayItem& item = items[i];
    if (!item.blocks) continue;
    const bool wrapped = item.align == engine::TextAlign::Center;  // as UiRenderer draws it
    overlays.push_back({item.rect, android.owner(i), wrapped ? item.text : std::string_view{}, item.fontPixels,
                        item.action != AndroidScreens::kNoAction});
  }
  return overlays;
}

std::vector<LayoutFault> LayoutCheck::Check(const engine::UiDrawList& ui, const std::vector<Overlay>& overlays,
                                            TextCache& texts, int width, int height) {
  const std::vector<UiElement>& elements = ui.elements();
  const Rect screen{0, 0, static_cast<float>(width), static_cast<float>(height)};
  // A screen of the Android side that fills the whole window (splash, video, page) is a screen of
  // its own, not an ad over the game's controls.
  std::vector<const Overlay*> ads;
  for (const Overlay& o : overlays)
    if (!Inside(screen, o.rect)) ads.push_back(&o);
  Findings found;

  std::vector<const UiElement*> controls;
  for (const UiElement& e : elements) {
    engine::Component* control = ControlOf(e);
    if (!control || !e.interactable || e.alpha < kShown || e.pixels.width <= 0 || e.pixels.height <= 0) continue;
    if (!Reachable(ui, e, control)) continue;  // behind a dialog or a panel: not this screen's
    controls.push_back(&e);
  }
  for (size_t i = 0; i < controls.size(); ++i) {
    const UiElement& a = *controls[i];
    for (size_t j = i + 1; j < controls.size(); ++j) {
      const UiElement& b = *controls[j];
      if (IsAncestor(a.object, b.object) || IsAncestor(b.object, a.object)) continue;
      if (Overlap(a.pixels, b.pixels)) found.Add("controls overlap", a.object->Path(), b.object->Path());
    }
    for (const Overlay* ad : ads)
      if (Overlap(a.pixels, ad->rect)) found.Add("control under an ad", a.object->Path(), std::string(ad->name));
    if (std::string edges = EdgesCut(a.pixels, width, height); !edges.empty())
      found.Add("control cut by the screen's edge", a.object->Path(), edges);
    if (const UiElement* toast = PassingOver(elements, a, screen))
      found.Add("control under a toast", a.object->Path(), toast->object->Path());
  }

  for (size_t i = 0; i < elements.size(); ++i) {
    const UiElement& e = elements[i];
    if (!e.text || e.text->text().find_first_not_of(' ') == std::string::npos) continue;
    if (e.alpha * e.text->color.a < kShown) continue;
    std::optional<Rect> drawn = UiRenderer::TextBounds(texts, e);
    if (!drawn) continue;
    const float cx = drawn->x + drawn->width / 2, cy = drawn->y + drawn->height / 2;
    if (!HiddenAt(elements, i, cx, cy, kSolid))
      if (const UiElement* panel = ShowsThrough(elements, i, *drawn, screen))
        found.Add("text shows through a panel", TextName(e), panel->object->Path());
    if (HiddenAt(elements, i, cx, cy)) continue;
    if (std::string edges = EdgesCut(*drawn, width, height); !edges.empty())
      found.Add("text cut by the screen's edge", TextName(e), edges);
    if (const UiElement* panel = PanelOf(elements, i); panel && !Inside(*drawn, panel->pixels))
      found.Add("text outside its panel", TextName(e), panel->object->Path());
    if (!InsideControl(e) && !BehindModal(elements, i, screen))
      for (const Overlay* ad : ads)
        if (Overlap(*drawn, ad->rect)) found.Add("text under an ad", TextName(e), std::string(ad->name));
    if (std::string orphan = OrphanLine(texts, e); !orphan.empty())
      found.Add("text wraps into a one-character last line", TextName(e), "its last line \"" + orphan + "\"");
  }

  // The Android side's own screens: their buttons keep off their texts, which fit their boxes.
  for (const Overlay& o : overlays) {
    if (o.text.empty() || o.fontPixels <= 0) continue;
    const std::optional<TextCache::Layout> t = texts.Lay(o.text, o.fontPixels, static_cast<int>(o.rect.width));
    if (!t) continue;
    const Rect drawn{o.rect.x + (o.rect.width - t->width) / 2.0f, o.rect.y + (o.rect.height - t->height) / 2.0f,
                     static_cast<float>(t->width), static_cast<float>(t->height)};
    const std::string name = std::string(o.name) + " \"" + std::string(o.text) + "\"";
    if (!Inside(drawn, o.rect)) found.Add("ad text outside its box", name, std::string(o.name));
    for (const Overlay& b : overlays)
      if (&b != &o && b.button && b.name == o.name && Overlap(drawn, b.rect))
        found.Add("ad button over an ad text", name, std::string(b.name) + " button \"" + std::string(b.text) + "\"");
  }
  return std::move(found.faults);
}
