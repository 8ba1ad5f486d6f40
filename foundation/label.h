#pragma once
// Fills the object's text mesh from the text table by number once the table has been parsed.
#include "platform/engine/component.h"

class TextMesh;

class Util_Label : public Component {
public:
    int _textCode = 0;
    bool _useColor = false;

    // A caption from the text table: shown at once when the table is read, else as soon as it is (online
    // it may come with the server's reply after the screen is built).
    static TextMesh* Caption(TextMesh* text, int code);

protected:
    void Start() override;

private:
    static Routine Fill(Ref<Util_Label> self);
};
