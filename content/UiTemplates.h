#pragma once
// RegisterUiTemplates: registers the templates of the UI framework with the asset registry: the
// loading window "UI/Wnds/LoadingWnd", the prompt dialog "UI/Wnd/HUDWnd" and its parent
// "UI/Wnd/HUDParent", and the toast "Utilities/Toast". Called once by InstallContent.
void RegisterUiTemplates();
