#include "app/scene_table.h"

#include "app/boot_scenes.h"

namespace {
AppOptions g_options;
}

const AppOptions& CurrentOptions() {
    return g_options;
}
void SetCurrentOptions(const AppOptions& options) {
    g_options = options;
}

void RegisterScenes() {
    BootScenes::Register(!g_options.online, g_options.italian);
}
