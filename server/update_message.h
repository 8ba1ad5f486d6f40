#pragma once
// The system notice: fetched once when the object wakes from the server's content area and held for a
// screen to read. The newest copy is the instance; older copies stay alive.
#include <string>

#include "platform/engine/component.h"

class KOTRIL_UpdateMessage : public Component {
public:
    // Used when the notice file does not name a store link.
    static inline std::string kDefaultLink = "https://www.example.com/kotril/";

    static Ref<KOTRIL_UpdateMessage> getInstance() { return _instance; }
    static void ResetForTests() { _instance = nullptr; }

    // A built-in notice used instead of the server's (set in the scene); empty for none.
    std::string _localMessage;

    // The texts whose numbers the held notice gives, one line each; empty without a notice.
    std::string Message() const;
    bool BlockGame() const { return _blockGame; }
    const std::string& Link() const { return _link; }
    float BuildGame() const { return _buildGame; }
    const std::string& CurrentMessage() const { return _currentMessage; }

    void ResetMessage() { _currentMessage.clear(); }
    // True when the notice applies to this build; the notice is then held.
    bool ParseMessage(const std::string& message);

    void Awake() override;

private:
    static Routine __fetch(Ref<KOTRIL_UpdateMessage> self);

    std::string _currentMessage;
    float _buildGame = 1;
    bool _blockGame = false;
    std::string _link;

    static inline Ref<KOTRIL_UpdateMessage> _instance;
};
