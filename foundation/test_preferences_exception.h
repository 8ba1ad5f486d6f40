#pragma once
// Developer scene: stores a one-megabyte text in the stored preferences and removes it again.
#include "platform/engine/component.h"

class TextMesh;

class Util_TestPreferencesException : public Component {
public:
    void Start() override { StartRoutine(Check(this)); }

    Ref<TextMesh> _testo;

private:
    static Routine Check(Ref<Util_TestPreferencesException> self);
    void Show(const char* text, Color color);
};
