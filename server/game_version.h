#pragma once
// The game's version number, sent with requests and compared between players. The version is
// kept as text so that it reads exactly as the versions that replies report.
#include <string>

#include "platform/engine/component.h"

class KOTRIL_GameVersion : public Component {
public:
    // 1 when no version object exists.
    static float Version();
    // Read only while a version object exists; 1 otherwise.
    static float Build();
    static Ref<KOTRIL_GameVersion> Instance() { return _instance; }

    std::string _version = "1.2";
    int _build = 1;

protected:
    // The object enabled most recently is the source.
    void OnEnable() override { _instance = this; }
    void Start() override;

private:
    static inline Ref<KOTRIL_GameVersion> _instance;
};
