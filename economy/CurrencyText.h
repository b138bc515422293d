#pragma once
// CurrencyText: a label showing the amount of one currency. It refreshes each time it becomes
// active and, from its first frame until it is destroyed, on every change of that currency (also
// while inactive). Placed in the scenes on a text element.
#include "economy/CurrencyType.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/Text.h"

class CurrencyText : public engine::Component {
 public:
  engine::Ref<engine::Text> text;  // the text element on this object when not set
  CurrencyType type = CurrencyType::Coin;

  void RefreshUI();

 protected:
  void OnCreate() override;
  void OnActivate() override { RefreshUI(); }
  void OnFirstFrame() override;
  void OnDestroy() override;

 private:
  bool subscribed_ = false;
  CurrencyType subscribedType_ = CurrencyType::Coin;
};
