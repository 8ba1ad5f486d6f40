#pragma once
// The developer scenes for server access. The test account comes from the environment
// (KOTRIL_TEST_USER, KOTRIL_TEST_PASSWORD) and the post address from KOTRIL_TEST_POST_URL.
#include <string>
#include <vector>

class ServerTestScenes {
public:
    static void Register();
    static std::vector<std::string> Names();

    static const char* kLoginReply;
};
