#pragma once
// CurrencyAddBtn: a button that offers a rewarded video for the bonus of one currency (1000
// coins, 5 stamina, 50 diamonds). Placed in the scenes on a button; attaches itself on its first
// frame.
#include "economy/CurrencyType.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/Button.h"

class CurrencyAddBtn : public engine::Component {
 public:
  engine::Ref<engine::Button> button;
  CurrencyType type = CurrencyType::Coin;

  void OnClick();
  void RewardCoin() { OfferVideo(CurrencyType::Coin); }
  void RewardPower() { OfferVideo(CurrencyType::Power); }
  void RewardDiamond() { OfferVideo(CurrencyType::Diamond); }

 protected:
  void OnFirstFrame() override;

 private:
  static void OfferVideo(CurrencyType currency);
};
