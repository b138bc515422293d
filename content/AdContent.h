#pragma once
// The ad manager as a shipped build places it: the template "Singleton/Vessa::AdFrame::AdMgr", an
// object "AdMgr" whose manager has its configuration "广告参数SO" set before it starts, so it never
// has to look the asset up itself (and warn that it was not given one). AdMgr.Instance copies the
// template the first time the game asks for an ad; the copy lives for the process.
// Registered once by InstallContent.
void RegisterAdTemplates();
