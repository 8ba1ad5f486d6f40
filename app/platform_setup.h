#pragma once
// Where the platform layers (renderer, input, audio, network) are set up before the first scene, and
// torn down after the last frame. Each layer adds its lines here.
#include "app/command_line.h"

void SetupPlatform(const AppOptions& options);
void ShutdownPlatform();
