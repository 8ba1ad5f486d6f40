/*
 * Installs the platform runtime, whatever the command-line options say.
 */
#include "app/platform_setup.h"

#include "platform/toolkit/platform_runtime.h"

void SetupPlatform(const AppOptions& /*options*/) {
    PlatformRuntime::Install();
}
void ShutdownPlatform() {}
