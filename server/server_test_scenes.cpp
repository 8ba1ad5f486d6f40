/*
 * Builds five small developer scenes by name: each registered function creates one game object,
 * adds one component and, for the first three scenes, fills in its fields from the environment or
 * from kLoginReply.
 */
#include "server/server_test_scenes.h"

#include <cstdlib>

#include "platform/engine/game_object.h"
#include "platform/engine/scene_manager.h"
#include "server/test_login.h"

const char* ServerTestScenes::kLoginReply =
    "<result><error id=\"0\"/><login><player id=\"1\" name=\"tester\"><avatar><face value=\"1\"/></avatar>"
    "</player></login></result>";

namespace {

std::string Setting(const char* name) {
    // getenv gives null for an unset variable, and a std::string must not be built from null. An
    // unset setting therefore reads as empty text, which the login tests refuse in Start.
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

std::vector<std::string> ServerTestScenes::Names() {
    // Kept by hand in step with the names in Register: a scene added there has to be added here
    // too.
    return {"TestServerLogin", "TestPHPPost", "TestXMLServerParser", "TestPing", "ResetDownload"};
}

void ServerTestScenes::Register() {
    SceneManager::Register("TestServerLogin", [] {
        auto* test = GameObject::Create("TestLogin")->AddComponent<KOTRIL_TestLogin>();
        test->_user = Setting("KOTRIL_TEST_USER");
        test->_pass = Setting("KOTRIL_TEST_PASSWORD");
    });
    SceneManager::Register("TestPHPPost", [] {
        auto* test = GameObject::Create("TestPHPPost")->AddComponent<KOTRIL_TestPHPPost>();
        test->url = Setting("KOTRIL_TEST_POST_URL");
        test->_username = Setting("KOTRIL_TEST_USER");
        test->_password = Setting("KOTRIL_TEST_PASSWORD");
    });
    SceneManager::Register("TestXMLServerParser", [] {
        GameObject::Create("TestXMLServerParser")->AddComponent<KOTRIL_TestXMLServerParser>()->_textAsset =
            kLoginReply;
    });
    SceneManager::Register("TestPing",
                           [] { GameObject::Create("TestPing")->AddComponent<KOTRIL_TestPing>(); });
    SceneManager::Register("ResetDownload",
                           [] { GameObject::Create("ResetDownload")->AddComponent<KOTRIL_ResetDownload>(); });
}
