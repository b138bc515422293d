#pragma once
// BuildMenuScene: the menu scene (scene 1, "Menu"). It carries the managers UIMgr and ScenarioMgr
// and the menu group "MenuGroup" with the start window "MenuWnd" ("StartBtn"), the level list
// "LevelWnd" ("Level1".."Level6") and the currency bar "CurrencyWnd" ("CoinText", "PowerText",
// "DiamondText", "CoinAddBtn", "PowerAddBtn", "DiamondAddBtn" and the unlock button "UnlockBtn").
// The first load's managers and group persist; later loads' copies remove themselves.
namespace engine {
class World;
}  // namespace engine

void BuildMenuScene(engine::World& world);
