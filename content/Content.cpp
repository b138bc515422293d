#include "content/Content.h"

#include "content/PlaceholderScenes.h"
#include "engine/Host.h"

void InstallContent(engine::Host& host) { InstallPlaceholderScenes(host.world); }
