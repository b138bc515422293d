/*
 * Resets the game's process-wide state by calling ResetForTests on ten classes in turn.
 */
#include "content/ResetGameState.h"

#include "ads/AdMgr.h"
#include "ads/placement/LoopBannerBtn.h"
#include "core/EventMgr.h"
#include "economy/CurrencyMgr.h"
#include "platform/boot/GameEntry.h"
#include "platform/PlatformMessage.h"
#include "report/GameBehaviorMgr.h"
#include "startup/PrivacyWnd.h"
#include "ui/framework/HUDMgr.h"
#include "ui/framework/UIMgr.h"

void ResetGameStateForTests() {
  // A class that gains static state needs its own call in this list, or its values carry over into
  // the next run.
  Vessa::AdFrame::AdMgr::ResetForTests();
  Vessa::AdFrame::LoopBannerBtn::ResetForTests();
  EventMgr::ResetForTests();
  CurrencyMgr::ResetForTests();
  GameEntry::ResetForTests();
  PlatformMessage::ResetForTests();
  GameBehaviorMgr::ResetForTests();
  PrivacyWnd::ResetForTests();
  HUDMgr::ResetForTests();
  UIMgr::ResetForTests();
}
