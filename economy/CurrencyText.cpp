/*
 * Writes one currency's amount into a text element and keeps RefreshUI attached to that currency's
 * change event from the first frame until destruction.
 */
#include "economy/CurrencyText.h"

#include <charconv>

#include "economy/CurrencyMgr.h"
#include "engine/Object.h"

void CurrencyText::OnCreate() {
  if (!text) text = object().GetComponent<engine::Text>();
}

void CurrencyText::OnFirstFrame() {
  HandlerList<>* event = CurrencyMgr::OnChange(type);
  if (!event) return;
  event->Add(EventHandler<>(this, &CurrencyText::RefreshUI));
  subscribed_ = true;
  // Remembered separately because type is public and can change later, while the removal must go
  // to the list that was joined.
  subscribedType_ = type;
}

void CurrencyText::OnDestroy() {
  if (!subscribed_) return;
  if (HandlerList<>* event = CurrencyMgr::OnChange(subscribedType_))
    event->Remove(EventHandler<>(this, &CurrencyText::RefreshUI));
  subscribed_ = false;
}

void CurrencyText::RefreshUI() {
  engine::Text* label = text.get();
  if (!label) return;
  char digits[16];
  auto result = std::to_chars(digits, digits + sizeof digits, CurrencyMgr::GetCurrency(type));
  label->SetText(std::string_view(digits, static_cast<size_t>(result.ptr - digits)));
}
