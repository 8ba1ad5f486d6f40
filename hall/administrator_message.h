#pragma once
// The makers' administrator message: a short text file with one message per language, fetched once per
// run when the object wakes in the first scene. The hall shows the picked message when its loading screen
// opens and, with the block flag, does not go on after the box.
#include <optional>
#include <string>

#include "platform/engine/component.h"

class KOTRIL_AdministratorMessage : public Component {
public:
    // None before the object woke (or once it is gone).
    static KOTRIL_AdministratorMessage* getInstance() { return _instance.Get(); }
    static void ResetForTests() { _instance = nullptr; }

    // A built-in text used instead of the download (set on the template); none fetches the file.
    std::optional<std::string> _localMessage;

    const std::string& Message() const { return _currentMessage; }
    bool BlockGame() const { return _blockGame; }
    // The hall calls this once the message has had its chance to show, so it shows once per run.
    void ResetMessage() { _currentMessage.clear(); }

    // Picks a message from the lines tagged with the device language; a later such line wins.
    void ParseMessage(const std::string& text);

    void Awake() override;

private:
    static Routine __checkMessage(Ref<KOTRIL_AdministratorMessage> self);

    std::string _currentMessage;
    bool _blockGame = false;

    static inline Ref<KOTRIL_AdministratorMessage> _instance;
};
