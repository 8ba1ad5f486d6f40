#pragma once
// The library's developer scenes, one test component each; no scene of the game leads to them.
#include <string>
#include <vector>

class LibraryTestScenes {
public:
    // Adds "TestFile", "TestXML", "TestKeyBoard", "TestLoginForm" and the others to the scene table.
    static void Register();
    static std::vector<std::string> Names();

    // The expression document of the XML scene: 50 times 0.5 gives 25.
    static const char* kTestExpression;
};
