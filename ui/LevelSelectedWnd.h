#pragma once
// LevelSelectedWnd: a window class without behaviour or caller, kept for scenes that place one.
#include "uiframework/UIWindowEntity.h"

class LevelSelectedWnd : public UIWindowEntity {};
