#pragma once
// InstallContent: registers the game's scenes (0 "Start", 1 "Menu", 2 "Game", indexed like the
// scenario numbers) and its templates with the host. Called once by the app after the settings
// and the Android side are in place, before the first scene loads; tests call it on their own host.
// It also hooks the toast that tells the player, once, that progress cannot be saved right now.
namespace engine {
class Host;
}  // namespace engine

inline constexpr const char* kCannotSaveToast = "存储失败，进度暂时无法保存";

void InstallContent(engine::Host& host);
