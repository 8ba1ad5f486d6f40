#pragma once
// Records that the sprite and text-mesh toolkit is in use; nothing reads it.
class Util_Config {
public:
    static inline bool _useToolkit = true;
};
