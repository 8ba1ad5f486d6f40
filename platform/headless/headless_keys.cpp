/*
 * Puts key presses into the KeyState queue, so they take effect at a later KeyState::BeginFrame.
 * Typing does not use that queue: it acts at once on the TextInput component of the object the
 * driver finds.
 */
#include "platform/headless/headless_keys.h"

#include "platform/engine/log.h"
#include "platform/headless/headless_driver.h"
#include "platform/input/key_state.h"
#include "platform/toolkit/text_input.h"

void HeadlessKeys::PressKey(int code) {
    KeyState::Queue(code, true);
    // Deferred, so the key stays held for a whole frame. Applied in the same step as the press,
    // the release would leave GetKeyDown true but GetKey already false.
    KeyState::Queue(code, false, true);
}

void HeadlessKeys::HoldKey(int code) {
    KeyState::Queue(code, true);
}

void HeadlessKeys::ReleaseKey(int code) {
    KeyState::Queue(code, false);
}

bool HeadlessKeys::Type(HeadlessDriver& driver, std::string_view path, const std::string& text) {
    GameObject* g = driver.Find(path);
    TextInput* input = g ? g->GetComponent<TextInput>() : nullptr;
    // The input test comes first: a non-null input means g is non-null as well.
    if (!input || !input->InputEnabled() || !g->ActiveInHierarchy()) {
        Log::Warning("Type: no text input taking input at " + std::string(path));
        return false;
    }
    input->Focus();
    input->Type(text);
    input->EndEdit();
    return true;
}

std::string HeadlessKeys::Shown(HeadlessDriver& driver, std::string_view path) {
    GameObject* g = driver.Find(path);
    TextInput* input = g ? g->GetComponent<TextInput>() : nullptr;
    return input ? input->Shown() : std::string();
}

void HeadlessDriver::PressKey(int code) {
    HeadlessKeys::PressKey(code);
}

bool HeadlessDriver::Type(std::string_view path, const std::string& text) {
    return HeadlessKeys::Type(*this, path, text);
}
