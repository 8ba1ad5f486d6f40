#pragma once
// Developer scene: a text area at (10, 10), 100 by 100 pixels, holding an Arabic greeting with vowel
// marks, drawn over the last camera's picture (a check of right-to-left display).
#include <string>

#include "platform/render/drawable.h"

class TestArabo : public Drawable {
public:
    static constexpr float kLeft = 10, kTop = 10, kSize = 100;
    static const char* kGreeting;

    // The greeting as drawn: shaped and in visual order.
    const std::string& Shown() const { return _shown; }

    void Awake() override;
    void Draw(const Camera& camera) override;

private:
    std::string _shown;
};
