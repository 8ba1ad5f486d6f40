#pragma once
// The app's scene table: every scene by name.
#include "app/command_line.h"

inline constexpr const char* kFirstScene = "First";

void RegisterScenes();
// What the scenes read of the command line.
const AppOptions& CurrentOptions();
void SetCurrentOptions(const AppOptions& options);
