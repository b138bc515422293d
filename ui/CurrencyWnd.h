#pragma once
// CurrencyWnd: the menu's currency bar; what it shows (labels, reward buttons) is placed in it.
#include "uiframework/UIWindowEntity.h"

class CurrencyWnd : public UIWindowEntity {};
