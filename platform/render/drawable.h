#pragma once
// Base of everything the cameras draw. Order: drawing layer, then sorting order, then depth (farther
// first), then tree order.
#include <string>
#include <tuple>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/instance_list.h"
#include "platform/engine/math.h"
#include "platform/render/render_device.h"
#include "platform/render/sprite_art.h"
#include "platform/render/text_renderer.h"

class Camera;

class Drawable : public Component {
public:
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
    bool rendererEnabled = true;  // the renderer switch, apart from the component's own
    Color color = Color::White();

    Color GetColor() const { return color; }
    void SetColor(Color c) { color = c; }
    float Alpha() const { return color.a; }
    void SetAlpha(float a) { color.a = a; }

    bool IsDrawn() const { return rendererEnabled && IsActiveAndEnabled(); }
    // Larger draws later (on top).
    std::tuple<int, int, float> DrawKey() const;
    // The drawing layer's place, looked up again only when the name or the layers changed.
    int SortingLayerId() const;
    // What is to be drawn this frame, bottom first: by DrawKey, then in tree order.
    static std::vector<Drawable*> DrawnInOrder();

    virtual void Draw(const Camera& camera) = 0;
    // The texts Draw will set that may not be kept yet, so that the frame sets them all at once first.
    virtual void TextsWanted(const Camera& camera, std::vector<TextRenderer::Request>& texts) const {
        (void)camera;
        (void)texts;
    }

    static RenderColor ToRender(Color c);

protected:
    // Where a rectangle of `size` world units (times the object's scale) lands on screen; `pivot` is the
    // point of the rectangle at the object's position, (0.5, 0.5) being its centre.
    ScreenQuad QuadFor(const Camera& camera, Vector2 size, Vector2 pivot = {0.5f, 0.5f}) const;

private:
    InstanceList<Drawable> _listed{this};
    mutable std::string _layerName;
    mutable int _layerId = 0;
    mutable unsigned _layersVersion = 0;
};
