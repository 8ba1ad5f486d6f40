#pragma once
// The notice banner: a strip over the hall in which one notice at a time scrolls from right to left
// behind the banner's title. It slides in when a notice starts and out once the notice has left the screen.
#include <string>

#include "platform/engine/component.h"

class Camera;
class TextMesh;

class KOTRIL_Notice : public Component {
public:
    static constexpr const char* kSeparator = "    -    ";
    static constexpr int kTitleText = 20011;

    Ref<TextMesh> _text;      // its copy carries the notice
    Ref<TextMesh> _textNews;  // its copy carries the title
    Ref<Camera> _camera;      // bounds the scroll; the main camera when unset
    float _speed = 2;
    Ref<GameObject> _textCloned;
    Ref<GameObject> _textNewsCloned;

    // Starts one notice; ignored while one scrolls.
    void Text(const std::string& notice);
    bool IsShowed() const { return _isShowed; }

    // The banner text of a notice reply: the notices joined by the separator, with one before and after;
    // empty when the reply holds none (or is not XML). Logs the reply's message and a non-zero error id.
    static std::string ReadNotices(const std::string& reply);

protected:
    void Update() override;

private:
    static Routine Slide(Ref<KOTRIL_Notice> self, float toY);
    GameObject* Copy(TextMesh* label, const std::string& text);
    bool _isShowed = false;
    float _copyWidth = -1;  // measured once per notice
    RoutineHandle _slide;
};
