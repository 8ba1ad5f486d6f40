/*
 * Gives the scene table a set of developer scenes, each built by a lambda that creates its game
 * objects and puts a test component on them. The lambdas capture nothing, so whatever a scene
 * needs is created or looked up when its lambda runs. Most go through Single(), which returns the
 * new component so that its public fields can be filled in.
 */
#include "app/library_test_scenes.h"

#include <cstdlib>

#include "accounts/account_templates.h"
#include "accounts/test_key_board.h"
#include "accounts/test_login.h"
#include "foundation/download_sprite.h"
#include "foundation/generate_objects.h"
#include "foundation/show_preferences.h"
#include "foundation/test_arabo.h"
#include "foundation/test_download_sprite.h"
#include "foundation/test_file.h"
#include "foundation/test_parser.h"
#include "foundation/test_preferences_exception.h"
#include "foundation/test_reg_exp.h"
#include "foundation/test_xml.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene_manager.h"
#include "platform/render/camera.h"
#include "platform/toolkit/text_mesh.h"

const char* LibraryTestScenes::kTestExpression =
    "<root>\n"
    "\t<extern name=\"$expPlayer\"/>\n"
    "\t<mul out=\"$result\" arg1=\"$expPlayer\" arg2=\"$ratioUnlock\"/>\n"
    "</root>\n";

namespace {

// Calls the scene name twice over if asked to: each call makes a new object. The component belongs
// to that object; callers only fill its fields and never delete it.
template <class T>
T* Single(const char* name) {
    GameObject* g = GameObject::Create(name);
    g->AddComponent<Util_ShowPreferences>();
    return g->AddComponent<T>();
}

// The keyboard and the login dialog are touched, so their scenes need a camera.
void MainCamera() {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->transform.SetLocalPosition({0, 0, -10});
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();
}

}  // namespace

// Kept by hand beside Register(): a scene added there needs the same spelling here, or code that
// goes by this list will miss it.
std::vector<std::string> LibraryTestScenes::Names() {
    return {"TestFile",
            "TestXML",
            "TestParser",
            "TestRegExp",
            "TestArabo",
            "TestKeyBoard",
            "TestLoginForm",
            "TestDownloadSprite",
            "TestPreferencesException",
            "GenerateObjects"};
}

void LibraryTestScenes::Register() {
    SceneManager::Register("TestFile", [] { Single<KOTRIL_TestFile>("TestFile"); });
    // The expression is assigned after AddComponent has returned, so nothing the component does
    // while being added can read it.
    SceneManager::Register("TestXML",
                           [] { Single<KOTRIL_TestXML>("TestXML")->_xmlExpression = kTestExpression; });
    SceneManager::Register("TestParser", [] { Single<TestParser>("TestParser"); });
    SceneManager::Register("TestRegExp", [] { Single<TestRegExp>("TestRegExp"); });
    SceneManager::Register("TestArabo", [] { Single<TestArabo>("TestArabo"); });
    SceneManager::Register("TestKeyBoard", [] {
        MainCamera();
        // The keyboard is built before the test component, which can then count on finding it.
        KOTRIL_AccountTemplates::BuildKeyboard();
        Single<TestKeyBoard>("TestKeyBoard");
    });
    SceneManager::Register("TestLoginForm", [] {
        MainCamera();
        GameObject* canvas = GameObject::Create("Canvas");
        auto* test = Single<TestLogin>("TestLogin");
        test->_canvas = Ref<GameObject>(canvas);
        test->_dialogLoginTemplate = KOTRIL_AccountTemplates::DialogLogin();
        test->_messageBoxTemplate = KOTRIL_AccountTemplates::MessageBox();
    });
    SceneManager::Register("TestDownloadSprite", [] {
        GameObject* g = GameObject::Create("TestDownloadSprite");
        g->AddComponent<Util_DownloadSprite>();
        // The picture address is a setting: a loopback test server when run by hand.
        const char* url = std::getenv("KOTRIL_TEST_PICTURE_URL");
        // getenv gives null for an unset variable, and a string must not be made from a null
        // pointer.
        g->AddComponent<Test_DownloadSprite>()->url = url ? url : "";
        GameObject::Create("Sprite", g);
    });
    SceneManager::Register("TestPreferencesException", [] {
        GameObject* g = GameObject::Create("TestPreferencesException");
        // The right side of an assignment is evaluated first, so the TextMesh is already on the
        // object when the test component is added.
        g->AddComponent<Util_TestPreferencesException>()->_testo = g->AddComponent<TextMesh>();
    });
    SceneManager::Register("GenerateObjects", [] {
        Single<GenerateObjects>("GenerateObjects");
        Single<GenerateObjectsEditor>("GenerateObjectsEditor");
    });
}
