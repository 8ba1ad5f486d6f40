#pragma once
// The administrator message (stand-in until its download is built): no message, never blocking.
#include <string>

#include "platform/engine/component.h"

class KOTRIL_AdministratorMessage : public Component {
public:
    static KOTRIL_AdministratorMessage* getInstance() { return _instance.Get(); }
    const std::string& Message() const { return _currentMessage; }
    bool BlockGame() const { return _blockGame; }
    void ResetMessage() { _currentMessage.clear(); }

    std::string _currentMessage;
    bool _blockGame = false;

protected:
    void Awake() override { _instance = Ref<KOTRIL_AdministratorMessage>(this); }

private:
    static inline Ref<KOTRIL_AdministratorMessage> _instance;
};
