#include "app/platform_setup.h"

void SetupPlatform(const AppOptions& /*options*/) {}
void ShutdownPlatform() {}
