#pragma once
// The plain sprite renderer: shows one sprite frame (a picture or a named placeholder), or nothing.
#include <memory>
#include <string>

#include "platform/render/drawable.h"
#include "platform/render/picture.h"

struct SpriteFrame {
    std::string name;
    std::shared_ptr<Picture> picture;  // null: placeholder art of the name
    float pixelsPerUnit = 100;
    Vector2 pivot{0.5f, 0.5f};
    Vector2 size{1, 1};  // world units when there is no picture
    PixelRect rect;      // the part of the picture shown; empty: all of it

    // A sprite of the whole picture, sized by pixels per unit.
    static std::shared_ptr<SpriteFrame> FromPicture(std::shared_ptr<Picture> picture, Vector2 pivot,
                                                    float pixelsPerUnit, std::string name = {});
    static std::shared_ptr<SpriteFrame> Placeholder(std::string name, Vector2 size = {1, 1});
    // The picture's rectangle that this frame shows (the whole picture when it has no rectangle of its own).
    PixelRect TextureRect() const;
    Vector2 WorldSize() const;
};

class SpriteRenderer : public Drawable {
public:
    std::shared_ptr<SpriteFrame> sprite;
    bool flipX = false;
    bool flipY = false;

    void Draw(const Camera& camera) override;
};
