#pragma once
// Shows the build's version text on the object's text mesh.
#include <string>

#include "platform/engine/component.h"

class KOTRIL_Version : public Component {
public:
    // A built-in text resource holding the version text.
    std::string _text = "texts/version.txt";

protected:
    void Start() override;
};
