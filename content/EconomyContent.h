#pragma once
// The economy's content and the ad placements of the screens, built in code: the treasure window
// template "UI/Wnd/TreasureWnd", the menu's economy canvas (stamina panel "PowerPanel", treasure
// button "TreasureBtn", banner loop) and the pause window's placements (the Pause native, a
// treasure chest). Called by InstallContent and by the menu and driving scene builders; what they
// make belongs to the World.
#include "content/UiBuild.h"

// Registers "UI/Wnd/TreasureWnd" with the asset registry. Called once by InstallContent.
void RegisterEconomyTemplates();

// The treasure window: a modal panel with the box "Treasure", the track "slider" (300 units) with
// its fill "hander" growing from the left, the tap button "open" and the close button "closeBtn".
engine::Object* BuildTreasureWindow(engine::World& world);

// The menu's canvas "EconomyCanvas" (drawn over the menu group, under the treasure window): the
// banner loop starts whenever it is shown; it holds the stamina panel and the treasure button.
// Made with every menu load, so the panel's regeneration and the button's permission are taken
// afresh each time the player returns to the menu.
engine::Object* BuildEconomyCanvas(engine::World& world);

// "PowerPanel" over the whole parent: "PowerTag" at the top left ("power", "add") and the modal
// offer "PowerAdd" ("BtnYes", "BtnNo", "addNum", and the room for its native card).
engine::Object* BuildPowerPanel(engine::World& world, engine::Object* parent);

// On the pause window: the Pause native each time it is shown, and the chest "TreasureChestBtn"
// at chestLayout, which opens the treasure box and is hidden while the treasure rules withhold.
void AddPauseAdPlacements(engine::World& world, engine::Object& pauseWindow, const uibuild::Layout& chestLayout);
