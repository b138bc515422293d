#pragma once
// InGameWnd: the driving scene's screen with the pause button; its content is placed in it.
#include "ui/framework/UIWindowEntity.h"

class InGameWnd : public UIWindowEntity {};
