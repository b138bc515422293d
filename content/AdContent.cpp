/*
 * Delegates the ad manager's start to a static call, without using the passed world.
 */
#include "content/AdContent.h"

#include "ads/AdMgr.h"

void BuildAdManager(engine::World&) { Vessa::AdFrame::AdMgr::StartWithConsent(); }
