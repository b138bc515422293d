#pragma once
// The start scene (0 "Start") in the form the setting "start" names, the privacy window template
// and the menu's account and store buttons, built in code. What they make belongs to the World.
//
//   "official" (default): the boot entry "GameEntry" (kept into the menu) with "Canvas" (the
//       official start page: pag_Advise, pag_Protocol, pag_hwlogin with BtnExit and BtnEnter),
//       "CommonSDK", the five vendor objects and "SceneMgr"
//   "startall": "StartAll" with its panel "Panel" holding "advise" (age/8|12|16, accession,
//       company) and "YS" (Scroll View/Viewport/Content/Text, ysok, ysno, ysknow)
//   "advise": "Advise" with age8, age12, age16, accession and company; the privacy window
//       "PrivacyWnd" (Panel/Scroll View/Text, ysok, ysno, ysknow) comes from "UI/Wnd/PrivacyWnd"
#include "content/UiBuild.h"

// Registers scene 0 and the privacy window template. Called once by InstallContent.
void InstallStartScene(engine::World& world);

// Scene 0's builder: reads "start" when the scene is built; an unknown value is logged and the
// official page is built.
void BuildStartScene(engine::World& world);
engine::Object* BuildOfficialStart(engine::World& world);
engine::Object* BuildStartAllStart(engine::World& world);
engine::Object* BuildAdviseStart(engine::World& world);
engine::Object* BuildPrivacyWindow(engine::World& world);

// The privacy, more-games and log-off buttons (each shows itself where its build needs it) in a
// column "StartupBtns" at `column` of `parent`, switched by a PlatformMono that also sets the
// parent canvas's reference by orientation. The privacy button asks the Android side for the policy
// in the official form and opens the privacy window for reading in the consent forms, which have no
// bridge. Called by the menu scene.
void AddStartupMenuButtons(engine::World& world, engine::Object* parent, const uibuild::Layout& column);
