// The entry of the window module (libdrive_window.so) that the drive executable looks up by name
// (WindowModule::kEntrySymbol) when it opens a window.
#include "app/DriveApp.h"
#include "player/RunWindow.h"

extern "C" __attribute__((visibility("default"))) DriveApp::WindowEntry DriveWindowEntry() { return &RunWindow; }
