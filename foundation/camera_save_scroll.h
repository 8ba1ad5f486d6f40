#pragma once
// Keeps an object's local position in a record file of three floats (x, y, z).
#include <string>

#include "platform/engine/component.h"

class Util_CameraSaveScroll : public Component {
public:
    std::string fileName;

    void Save();
    void Load();
};
