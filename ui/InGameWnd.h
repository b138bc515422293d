#pragma once
// InGameWnd: the driving scene's screen with the pause button; its content is placed in it.
#include "uiframework/UIWindowEntity.h"

class InGameWnd : public UIWindowEntity {};
