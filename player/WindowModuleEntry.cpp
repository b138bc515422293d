// The entry of the window module (libdrive_window.so) that the drive executable looks up by name
// (WindowContract::kEntrySymbol) when it opens a window.
#include "player/RunWindow.h"
#include "runner/WindowContract.h"

extern "C" __attribute__((visibility("default"))) WindowContract::WindowEntry DriveWindowEntry() { return &RunWindow; }
