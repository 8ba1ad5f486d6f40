#pragma once
// The test scene's message box: caption under "labelCaption/Title", body in "Text"; OK closes it.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/event.h"

class UI_MessageBox : public Component {
public:
    using DelegateButtonOK = Event<>;
    DelegateButtonOK OnOK;

    void setCaption(const std::string& text);
    void setText(const std::string& text);
    void OK();
};
