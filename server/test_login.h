#pragma once
// Developer scenes for server access: each acts once when its object starts and reports on the logs.
// The test account and the post address are settings from outside the repository, never logged.
#include <string>

#include "platform/engine/component.h"

// Logs in with the test account (a form posted to the login script) and logs the reply.
class KOTRIL_TestLogin : public Component {
public:
    void Start() override;

    std::string _user;
    std::string _pass;

private:
    static Routine __login(Ref<KOTRIL_TestLogin> self, std::string user, std::string pass);
};

// Posts the test account to a login script given by address (on the configured game server only).
class KOTRIL_TestPHPPost : public Component {
public:
    void Start() override;

    std::string url;
    std::string _username;
    std::string _password;

private:
    static Routine __login(Ref<KOTRIL_TestPHPPost> self, std::string username, std::string password);
};

// Parses a built-in login reply and drops the result.
class KOTRIL_TestXMLServerParser : public Component {
public:
    void Start() override;

    std::string _textAsset;
};

class KOTRIL_TestPing : public Component {};

class KOTRIL_ResetDownload : public Component {
public:
    void Start() override {}
    void Update() override {}
};
