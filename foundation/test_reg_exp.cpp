/*
 * Compiles the pattern once in Start; if that fails, the optional stays empty and Update logs
 * nothing.
 */
#include "foundation/test_reg_exp.h"

#include "platform/engine/log.h"

void TestRegExp::Start() {
    try {
        objAlphaPattern.emplace(regular);
    } catch (const std::regex_error& e) {
        Log::Error("*** Bad pattern " + regular + ": " + e.what());
    }
}

void TestRegExp::Update() {
    if (!objAlphaPattern) return;
    Log::Info(std::regex_search(username, *objAlphaPattern) ? "True" : "False");
}
