#pragma once
// The toolkit sprite: a frame chosen by collection and name, tinted by its colour, with its own scale on
// top of the object's, and an optional clip region (the clipped sprite of progress bars and reveals).
#include <memory>
#include <string>

#include "platform/render/drawable.h"
#include "platform/render/picture.h"

class Sprite : public Drawable {
public:
    std::string collection;
    std::string spriteName;
    Vector2 size{1, 1};      // world units of the frame
    Vector3 scale{1, 1, 1};  // the sprite's own scale
    Vector2 pivot{0.5f, 0.5f};
    ClipRegion clip;                   // full by default
    std::shared_ptr<Picture> picture;  // a real picture replaces the placeholder when set
    bool showLabel = true;  // false: the plain picture, without the emblem a shape would carry

    void SetSprite(const std::string& name) { spriteName = name; }
    void SetSprite(const std::string& collectionName, const std::string& name) {
        collection = collectionName;
        spriteName = name;
    }
    const std::string& CurrentSpriteName() const { return spriteName; }
    void SetClip(float x0, float y0, float x1, float y1) { clip = ClipRegion{x0, y0, x1, y1}; }

    void Draw(const Camera& camera) override;
};
