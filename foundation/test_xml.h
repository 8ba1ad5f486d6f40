#pragma once
// Developer scene: evaluates an expression document ten times from fresh inputs.
#include <string>

#include "platform/engine/component.h"

class KOTRIL_TestXML : public Component {
public:
    void Start() override;

    std::string _xmlExpression;
};
