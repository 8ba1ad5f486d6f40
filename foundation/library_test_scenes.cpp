/*
 * Registers small test scenes with the SceneManager, each as a callback that creates an object for
 * the component to be tried out.
 */
#include "foundation/library_test_scenes.h"

#include "foundation/generate_objects.h"
#include "foundation/show_preferences.h"
#include "foundation/test_file.h"
#include "foundation/test_parser.h"
#include "foundation/test_reg_exp.h"
#include "foundation/test_xml.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene_manager.h"

const char* LibraryTestScenes::kTestExpression =
    "<root>\n"
    "\t<extern name=\"$expPlayer\"/>\n"
    "\t<mul out=\"$result\" arg1=\"$expPlayer\" arg2=\"$ratioUnlock\"/>\n"
    "</root>\n";

namespace {

// Creates an object carrying the preferences component and a T, and returns the T so that the
// caller can still set its fields, as TestXML does with its expression.
template <class T>
T* Single(const char* name) {
    GameObject* g = GameObject::Create(name);
    g->AddComponent<Util_ShowPreferences>();
    return g->AddComponent<T>();
}

}  // namespace

// Repeats the names that Register uses. The two lists are kept in step by hand, so a new scene
// must be entered in both.
std::vector<std::string> LibraryTestScenes::Names() {
    return {"TestFile", "TestXML", "TestParser", "TestRegExp", "GenerateObjects"};
}

void LibraryTestScenes::Register() {
    SceneManager::Register("TestFile", [] { Single<KOTRIL_TestFile>("TestFile"); });
    SceneManager::Register("TestXML", [] { Single<KOTRIL_TestXML>("TestXML")->_xmlExpression = kTestExpression; });
    SceneManager::Register("TestParser", [] { Single<TestParser>("TestParser"); });
    SceneManager::Register("TestRegExp", [] { Single<TestRegExp>("TestRegExp"); });
    SceneManager::Register("GenerateObjects", [] {
        Single<GenerateObjects>("GenerateObjects");
        Single<GenerateObjectsEditor>("GenerateObjectsEditor");
    });
}
