#include "platform/render/sprite_art.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "platform/engine/workers.h"
#include "platform/render/emoji_font.h"
#include "platform/render/own_frame.h"

namespace {

// Where the visible part of a texW x texH picture lands: its part of the picture, its unturned place and the
// point it turns about; nothing when the clip region leaves nothing.
struct Placement {
    SDL_Rect src;
    SDL_FRect dst;
    SDL_FPoint pivot;
};

std::optional<Placement> Place(int texW, int texH, const ScreenQuad& q, ClipRegion clip, bool flipX,
                               bool flipY, PixelRect area = {}) {
    if (area.IsEmpty()) area = PixelRect{0, 0, texW, texH};
    clip.x0 = std::clamp(clip.x0, 0.0f, 1.0f);
    clip.x1 = std::clamp(clip.x1, 0.0f, 1.0f);
    clip.y0 = std::clamp(clip.y0, 0.0f, 1.0f);
    clip.y1 = std::clamp(clip.y1, 0.0f, 1.0f);
    if (clip.x1 <= clip.x0 || clip.y1 <= clip.y0) return std::nullopt;
    const float w = std::fabs(q.w), h = std::fabs(q.h);
    // Screen rectangle of the visible part, before rotation (y down: the top is 1 - y1).
    const SDL_FRect dst{q.cx - w / 2 + clip.x0 * w, q.cy - h / 2 + (1 - clip.y1) * h, (clip.x1 - clip.x0) * w,
                        (clip.y1 - clip.y0) * h};
    float sx0 = clip.x0, sx1 = clip.x1, sy0 = 1 - clip.y1, sy1 = 1 - clip.y0;
    // The texture is flipped after the source is cut, so a mirrored sprite cuts the mirrored part.
    if (flipX) {
        const float a = 1 - sx1, b = 1 - sx0;
        sx0 = a;
        sx1 = b;
    }
    if (flipY) {
        const float a = 1 - sy1, b = 1 - sy0;
        sy0 = a;
        sy1 = b;
    }
    const SDL_Rect src{area.x + static_cast<int>(std::lround(sx0 * area.w)),
                       area.y + static_cast<int>(std::lround(sy0 * area.h)),
                       std::max(1, static_cast<int>(std::lround((sx1 - sx0) * area.w))),
                       std::max(1, static_cast<int>(std::lround((sy1 - sy0) * area.h)))};
    return Placement{src, dst, {q.cx, q.cy}};  // turned about the whole sprite's centre
}

void DrawClipped(SDL_Texture* texture, int texW, int texH, const ScreenQuad& q, RenderColor tint,
                 ClipRegion clip, bool flipX, bool flipY, PixelRect area = {}) {
    if (const std::optional<Placement> p = Place(texW, texH, q, clip, flipX, flipY, area))
        RenderDevice::DrawQuad(texture, p->src, p->dst, p->pivot, q.degrees, tint, flipX, flipY);
}

// What a drawing of a picture not yet painted will draw, as one number.
std::uint64_t IdentityOf(const std::string& name, int w, int h, bool emblem, const Placement& p,
                         const ScreenQuad& q, RenderColor tint, bool flipX, bool flipY) {
    std::uint64_t x = 1469598103934665603ull;
    const auto mix = [&x](const void* data, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) x = (x ^ b[i]) * 1099511628211ull;
    };
    mix(name.data(), name.size());
    for (const int v :
         {w, h, emblem ? 1 : 0, flipX ? 1 : 0, flipY ? 1 : 0, p.src.x, p.src.y, p.src.w, p.src.h})
        mix(&v, sizeof v);
    for (const float f : {p.dst.x, p.dst.y, p.dst.w, p.dst.h, p.pivot.x, p.pivot.y, q.degrees})
        mix(&f, sizeof f);
    mix(&tint, sizeof tint);
    return x;
}

}  // namespace

int SpriteArt::BucketSide(float pixels) {
    // Steps of a quarter octave: a sprite that grows or shrinks is painted again only now and then, and
    // the drawn picture is never far from its own size.
    if (pixels <= 8) return 8;
    const float steps = std::ceil(std::log2(pixels) * 4 - 1e-4f);
    return std::min(kMaxSide, static_cast<int>(std::lround(std::exp2(steps / 4))));
}

SpriteArt::NameArt& SpriteArt::Lookup(const std::string& name) {
    auto it = _names.find(name);
    if (it == _names.end()) {
        const ArtEntry* entry = ArtTable::Builtin().Find(name);
        it = _names
                 .emplace(name, NameArt{entry, entry ? PlaceholderArt::Flat(*entry, name) : std::nullopt, {}})
                 .first;
    }
    return it->second;
}

Picture* SpriteArt::PictureFor(const std::string& name, float w, float h, bool emblem) {
    return PictureAt(name, Size{BucketSide(std::fabs(w)), BucketSide(std::fabs(h)), emblem});
}

Picture* SpriteArt::PictureAt(const std::string& name, const Size& size, Ahead* ahead) {
    NameArt& art = Lookup(name);
    if (!art.entry || art.flat) return nullptr;
    const bool emblem = std::get<2>(size);
    auto it = art.pictures.find(size);
    if (it == art.pictures.end()) {
        std::optional<PngImage> image;
        std::vector<std::uint32_t> screen;
        std::optional<bool> opaque;
        if (ahead && ahead->image) {
            image = std::exchange(ahead->image, std::nullopt);
            screen = std::move(ahead->screen);
            if (!screen.empty()) opaque = ahead->opaque;
        } else {
            image = PlaceholderArt::Paint(name, std::get<0>(size), std::get<1>(size), emblem);
        }
        if (!image) return nullptr;
        _paintedPixels += static_cast<std::size_t>(image->width) * image->height;
        it =
            art.pictures
                .emplace(size, Kept{Picture::FromImage(std::move(*image), std::move(screen), opaque), _frame})
                .first;
    }
    it->second.lastUsed = _frame;
    return it->second.picture.get();
}

void SpriteArt::Draw(const std::string& collection, const std::string& name,
                     const std::shared_ptr<Picture>& picture, const ScreenQuad& quad, RenderColor tint,
                     ClipRegion clip, bool emblem, PixelRect source) {
    if (!RenderDevice::Native() || tint.a == 0 || quad.w == 0 || quad.h == 0) return;
    const bool flipX = quad.w < 0, flipY = quad.h < 0;
    if (picture) {
        if (SDL_Texture* t = picture->Texture()) {
            DrawClipped(t, picture->Width(), picture->Height(), quad, tint, clip, flipX, flipY, source);
            return;
        }
    }
    // A painted picture is flipped as a picture; nothing of it is text. One not painted yet is painted when
    // the frame's drawing is seen, only if it shows then: under the doors of a screen that opens, later.
    if (DrawLater(name, quad, tint, clip, emblem, flipX, flipY)) return;
    if (Picture* painted = PictureFor(name, quad.w, quad.h, emblem)) {
        if (SDL_Texture* t = painted->Texture()) {
            DrawClipped(t, painted->Width(), painted->Height(), quad, tint, clip, flipX, flipY);
            return;
        }
    }
    const NameArt& art = Lookup(name);
    const PlaceholderLook look = art.flat ? *art.flat : PlaceholderArt::For(collection, name);
    const RenderColor c{static_cast<std::uint8_t>(look.colour.r * tint.r / 255),
                        static_cast<std::uint8_t>(look.colour.g * tint.g / 255),
                        static_cast<std::uint8_t>(look.colour.b * tint.b / 255),
                        static_cast<std::uint8_t>(look.colour.a * tint.a / 255)};
    if (clip.IsFull() && look.shape == ShapeKind::kRect) {
        RenderDevice::FillShape(look.shape, quad.cx, quad.cy, std::fabs(quad.w), std::fabs(quad.h),
                                quad.degrees, c);
    } else if (SDL_Texture* t = RenderDevice::ShapeTexture(look.shape)) {
        DrawClipped(t, RenderDevice::kShapeSide, RenderDevice::kShapeSide, quad, c, clip, false, false);
    }
}

bool SpriteArt::DrawLater(const std::string& name, const ScreenQuad& quad, RenderColor tint, ClipRegion clip,
                          bool emblem, bool flipX, bool flipY) {
    if (!RenderDevice::OwnSurface()) return false;
    NameArt& art = Lookup(name);
    if (!art.entry || art.flat) return false;
    const Size size{BucketSide(std::fabs(quad.w)), BucketSide(std::fabs(quad.h)), emblem};
    if (art.pictures.count(size)) return false;
    const std::optional<Placement> p = Place(std::get<0>(size), std::get<1>(size), quad, clip, flipX, flipY);
    if (!p) return true;
    const PixelRect at = RenderDevice::OwnBounds(p->dst, p->pivot, quad.degrees, flipX, flipY);
    const auto later = [name, size] {
        // Painted meanwhile (its turn came while its frame was still waiting to be drawn), or waiting
        // already.
        if (Lookup(name).pictures.count(size)) return;
        if (std::find(_waiting.begin(), _waiting.end(), std::pair{name, size}) == _waiting.end())
            _waiting.emplace_back(name, size);
    };
    if (at.IsEmpty()) {
        later();  // off the screen for now
        return true;
    }
    // One slot per picture and frame: drawings of one picture share its painting ahead.
    std::shared_ptr<Ahead>& slot = _ahead[{name, size}];
    if (!slot) {
        slot = std::make_shared<Ahead>();
        EmojiFont::Available();  // opened here, on the main thread, before a helper paints with it
    }
    const OwnFrame::Ahead ahead{[slot, name, size] { return slot->Begin(name, size); },
                                [slot](int room) { slot->Prepare(room); },
                                [slot](int part) { slot->Part(part); },
                                [slot] { slot->End(); },
                                Ahead::kRooms,
                                [slot] { return slot->RoomBytes(); }};
    const auto draw = [name, size, quad, tint, clip, flipX, flipY, slot] {
        if (Picture* painted = PictureAt(name, size, slot.get()))
            if (SDL_Texture* t = painted->Texture())
                DrawClipped(t, painted->Width(), painted->Height(), quad, tint, clip, flipX, flipY);
    };
    const SDL_Surface* surface = RenderDevice::OwnSurface();
    OwnFrame::Lazy(
        PixelView{static_cast<std::uint32_t*>(surface->pixels), surface->w, surface->h, surface->pitch / 4},
        at, RenderDevice::CurrentClip(),
        IdentityOf(name, std::get<0>(size), std::get<1>(size), emblem, *p, quad, tint, flipX, flipY), draw,
        later, ahead);
    return true;
}

int SpriteArt::Ahead::Begin(const std::string& name, const Size& size) {
    if (_parts > 0) return 0;
    _name = name;
    _size = size;
    const int w = std::get<0>(size), h = std::get<1>(size);
    _parts = static_cast<std::int64_t>(w) * h < kSplitPaint || Workers::Count() == 0
                 ? 1
                 : std::clamp(h / 32, 1, (Workers::Count() + 1) * 2);
    _done.assign(static_cast<std::size_t>(_parts), 0);
    _opaque.assign(static_cast<std::size_t>(_parts), 0);
    return _parts;
}

void SpriteArt::Ahead::Prepare(int room) {
    if (_parts <= 1) return;
    // One clear picture whose rows the parts share, and its screen form: two threads touch them.
    const int w = std::get<0>(_size), h = std::get<1>(_size);
    if (room == 1) {
        screen.assign(static_cast<std::size_t>(w) * h, 0);
        return;
    }
    image = PngImage{};
    image->width = w;
    image->height = h;
    image->rgba.assign(static_cast<std::size_t>(w) * h * 4, 0);
}

std::size_t SpriteArt::Ahead::RoomBytes() const {
    // The picture's four bytes a pixel and its screen form's four.
    return _parts > 1 ? static_cast<std::size_t>(std::get<0>(_size)) * std::get<1>(_size) * 8 : 0;
}

void SpriteArt::Ahead::Part(int part) {
    const bool emblem = std::get<2>(_size);
    if (_parts == 1) {
        image = PlaceholderArt::Paint(_name, std::get<0>(_size), std::get<1>(_size), emblem);
        if (image) screen = Picture::ScreenPixels(*image, &opaque);
        return;
    }
    const int h = std::get<1>(_size), from = h * part / _parts, to = h * (part + 1) / _parts;
    if (!PlaceholderArt::PaintRows(_name, *image, from, to, emblem)) return;
    _opaque[static_cast<std::size_t>(part)] = Picture::ScreenRows(*image, from, to, screen.data());
    _done[static_cast<std::size_t>(part)] = 1;
}

void SpriteArt::Ahead::End() {
    if (_parts <= 1) return;
    if (std::all_of(_done.begin(), _done.end(), [](char d) { return d != 0; })) {
        opaque = std::all_of(_opaque.begin(), _opaque.end(), [](char o) { return o != 0; });
        return;
    }
    image = PlaceholderArt::Paint(_name, std::get<0>(_size), std::get<1>(_size), std::get<2>(_size));
    screen = image ? Picture::ScreenPixels(*image, &opaque) : std::vector<std::uint32_t>{};
}

void SpriteArt::PaintWaiting(std::size_t budget) {
    // A frame's share taken first, painted side by side on the helpers, then kept here in order.
    std::vector<std::pair<std::string, Size>> share;
    std::size_t pixels = 0;
    // Those asked for by this frame's drawing wait for the next: their turn comes as it did when the
    // waiting were painted before the drawing.
    for (; _queuedBefore > 0 && !_waiting.empty() && pixels < budget; --_queuedBefore) {
        auto next = std::move(_waiting.front());
        _waiting.pop_front();
        const NameArt& art = Lookup(next.first);
        if (!art.entry || art.flat || art.pictures.count(next.second) ||
            std::find(share.begin(), share.end(), next) != share.end())
            continue;
        pixels += static_cast<std::size_t>(std::get<0>(next.second)) * std::get<1>(next.second);
        share.push_back(std::move(next));
    }
    if (share.empty()) return;
    EmojiFont::Available();  // opened on the main thread, before a helper paints with it
    std::vector<Ahead> painted(share.size());
    std::vector<OwnFrame::Ahead> work;
    for (std::size_t i = 0; i < share.size(); ++i) {
        Ahead* a = &painted[i];
        work.push_back({[a, &next = share[i]] { return a->Begin(next.first, next.second); },
                        [a](int room) { a->Prepare(room); }, [a](int part) { a->Part(part); },
                        [a] { a->End(); }, Ahead::kRooms, [a] { return a->RoomBytes(); }});
    }
    std::vector<const OwnFrame::Ahead*> all;
    for (const OwnFrame::Ahead& w : work) all.push_back(&w);
    OwnFrame::RunAhead(all);
    for (std::size_t i = 0; i < share.size(); ++i)
        if (Picture* picture = PictureAt(share[i].first, share[i].second, &painted[i]))
            picture->Texture();  // its pixels in the screen's form too
}

void SpriteArt::EndFrame(int frames) {
    ++_frame;
    _ahead.clear();
    // What the frame painted for its own drawing (a screen's first frame) takes its share of the budget
    // first: the waiting pictures must not add to a frame that is heavy already.
    const std::size_t own = _paintedPixels;
    if (own < kPaintBudget) PaintWaiting(kPaintBudget - own);
    _paintedPixels = 0;
    _queuedBefore = _waiting.size();
    for (auto& [name, art] : _names)
        for (auto it = art.pictures.begin(); it != art.pictures.end();) {
            if (_frame - it->second.lastUsed > static_cast<std::uint64_t>(frames))
                it = art.pictures.erase(it);
            else
                ++it;
        }
}

std::size_t SpriteArt::CachedCount() {
    std::size_t n = 0;
    for (const auto& [name, art] : _names) n += art.pictures.size();
    return n;
}

void SpriteArt::Clear() {
    _names.clear();
    _ahead.clear();
    _waiting.clear();
    _queuedBefore = 0;
    _paintedPixels = 0;
}
