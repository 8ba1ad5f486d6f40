#include "platform/render/own_frame.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/engine/workers.h"
#include "platform/render/render_device.h"

namespace {

bool Empty(const PixelRect& r) {
    return r.w <= 0 || r.h <= 0;
}

PixelRect Intersect(const PixelRect& a, const PixelRect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return x1 > x0 && y1 > y0 ? PixelRect{x0, y0, x1 - x0, y1 - y0} : PixelRect{};
}

bool Contains(const PixelRect& outer, const PixelRect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

constexpr std::uint64_t kFnvStart = 1469598103934665603ull;
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

std::uint64_t Mix(std::uint64_t h, const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

template <typename T>
std::uint64_t Mix(std::uint64_t h, const T& value) {
    return Mix(h, &value, sizeof value);
}

// Covers kept while a list is drawn backwards: a handful of the largest is enough for the screens' layers.
constexpr std::size_t kCovers = 8;

// Two covers side by side over the same rows, or one above the other over the same columns, are one (the
// two halves of closed doors).
bool Join(PixelRect& into, const PixelRect& r) {
    if (into.y == r.y && into.h == r.h && into.x <= r.x + r.w && r.x <= into.x + into.w) {
        const int x0 = std::min(into.x, r.x), x1 = std::max(into.x + into.w, r.x + r.w);
        into = {x0, into.y, x1 - x0, into.h};
        return true;
    }
    if (into.x == r.x && into.w == r.w && into.y <= r.y + r.h && r.y <= into.y + into.h) {
        const int y0 = std::min(into.y, r.y), y1 = std::max(into.y + into.h, r.y + r.h);
        into = {into.x, y0, into.w, y1 - y0};
        return true;
    }
    return false;
}

void Keep(std::vector<PixelRect>& covers, PixelRect r) {
    const auto area = [](const PixelRect& c) { return static_cast<long>(c.w) * c.h; };
    for (const PixelRect& c : covers)
        if (Contains(c, r)) return;
    for (std::size_t i = 0; i < covers.size();) {
        if (Contains(r, covers[i]) || Join(r, covers[i])) {
            covers.erase(covers.begin() + static_cast<std::ptrdiff_t>(i));
            i = 0;  // the larger cover may join another now
            continue;
        }
        ++i;
    }
    if (covers.size() < kCovers) return covers.push_back(r);
    auto smallest =
        std::min_element(covers.begin(), covers.end(),
                         [&](const PixelRect& a, const PixelRect& b) { return area(a) < area(b); });
    if (area(*smallest) < area(r)) *smallest = r;
}

}  // namespace

void OwnFrame::Fill(PixelView view, PixelRect rect, const PixelRect& clip, RenderColor colour) {
    Add(Command{Kind::kFill, view, clip, rect, {}, {}, colour});
}

void OwnFrame::Copy(PixelView view, int x, int y, const PixelRect& clip, const Source& src,
                    RenderColor tint) {
    Add(Command{Kind::kCopy, view, clip, {x, y, src.w, src.h}, src, {}, tint});
}

void OwnFrame::Scaled(PixelView view, const PixelRect& at, const PixelRect& clip, const Source& src,
                      RenderColor tint) {
    Add(Command{Kind::kScaled, view, clip, at, src, {}, tint});
}

void OwnFrame::Turned(PixelView view, const PixelRect& clip, const Source& src, const Blender::Turn& turn,
                      RenderColor tint) {
    Add(Command{Kind::kTurned, view, clip, {}, src, turn, tint});
}

void OwnFrame::FillTurned(PixelView view, const PixelRect& clip, const Blender::Turn& turn,
                          RenderColor colour) {
    Add(Command{Kind::kFillTurned, view, clip, {}, {}, turn, colour});
}

void OwnFrame::Lazy(PixelView view, const PixelRect& at, const PixelRect& clip, std::uint64_t identity,
                    std::function<void()> draw, std::function<void()> unseen, Ahead ahead) {
    Source src;
    src.serial = identity;
    src.pitch = static_cast<int>(_lazies.size());
    _lazies.push_back({std::move(draw), std::move(unseen), std::move(ahead)});
    Add(Command{Kind::kLazy, view, clip, at, src, {}, {255, 255, 255, 255}});
}

std::vector<std::uint32_t>& OwnFrame::Scratch() {
    if (_scratchUsed == _scratch.size()) _scratch.push_back(std::make_unique<std::vector<std::uint32_t>>());
    return *_scratch[_scratchUsed++];
}

void OwnFrame::Add(const Command& c) {
    if (_capture) {
        // Made from a lazy drawing, whose identity the signature holds already.
        _capture->push_back(c);
        return;
    }
    if (_first) {
        // A frame whose first drawing is an opaque fill of the whole surface owes nothing to the last one.
        const PixelRect whole{0, 0, c.view.width, c.view.height};
        _cleared = c.kind == Kind::kFill && c.colour.a == 255 && Contains(Cover(c), whole);
        _first = false;
    }
    std::uint64_t h = Mix(_signature, c.kind);
    h = Mix(Mix(Mix(h, c.view.width), c.view.height), c.clip);
    h = Mix(Mix(h, c.at), c.colour);
    h = Mix(Mix(Mix(Mix(h, c.kind == Kind::kLazy ? 0 : c.src.pitch), c.src.w), c.src.h), c.src.serial);
    const Blender::Turn& t = c.turn;
    for (const float f : {t.x, t.y, t.w, t.h, t.pivotX, t.pivotY, t.degrees}) h = Mix(h, f);
    _signature = Mix(Mix(h, t.flipX), t.flipY);
    _commands.push_back(c);
    _commands.back().signature = _signature;
}

PixelRect OwnFrame::Bounds(const Command& c) {
    const PixelRect view{0, 0, c.view.width, c.view.height};
    if (c.colour.a == 0 || !c.view.pixels) return {};
    const bool turned = c.kind == Kind::kTurned || c.kind == Kind::kFillTurned;
    return Intersect(Intersect(turned ? Blender::TurnedBox(c.turn) : c.at, c.clip), view);
}

PixelRect OwnFrame::Cover(const Command& c) {
    const bool opaque =
        c.colour.a == 255 &&
        (c.kind == Kind::kFill || ((c.kind == Kind::kCopy || c.kind == Kind::kScaled) && c.src.opaque));
    return opaque ? Bounds(c) : PixelRect{};
}

void OwnFrame::Draw(const Command& c) {
    switch (c.kind) {
        case Kind::kFill:
            return Blender::Fill(c.view, c.at, c.clip, c.colour);
        case Kind::kCopy:
            return Blender::Copy(c.view, c.at.x, c.at.y, c.clip, c.src.pixels, c.src.pitch, c.src.w, c.src.h,
                                 c.colour);
        case Kind::kScaled:
            return Blender::CopyScaled(c.view, c.at, c.clip, c.src.pixels, c.src.pitch, c.src.w, c.src.h,
                                       c.colour);
        case Kind::kTurned:
            return Blender::CopyTurned(c.view, c.clip, c.src.pixels, c.src.pitch, c.src.w, c.src.h, c.turn,
                                       c.colour);
        case Kind::kFillTurned:
            return Blender::FillTurned(c.view, c.clip, c.turn, c.colour);
        case Kind::kLazy:
            return;  // made into drawings before
    }
}

std::vector<bool> OwnFrame::Hidden(std::size_t n) {
    // Backwards: a drawing wholly under a later opaque one never shows.
    std::vector<bool> hidden(n);
    std::vector<PixelRect> covers;
    for (std::size_t i = n; i-- > 0;) {
        const Command& c = _commands[i];
        const PixelRect bounds = Bounds(c);
        hidden[i] = Empty(bounds) || std::any_of(covers.begin(), covers.end(),
                                                 [&](const PixelRect& r) { return Contains(r, bounds); });
        if (const PixelRect cover = Cover(c); !Empty(cover)) Keep(covers, cover);
    }
    return hidden;
}

void OwnFrame::MakeAhead() {
    // Backwards, as MakeLazy goes, with every lazy drawing counted as an opaque one: what none may cover
    // surely shows (or nearly: a cover dropped for room costs a picture painted early, never a pixel).
    std::vector<const Ahead*> work;
    std::vector<PixelRect> covers;
    for (std::size_t i = _commands.size(); i-- > 0;) {
        const Command& c = _commands[i];
        const PixelRect bounds = Bounds(c);
        if (c.kind != Kind::kLazy) {
            if (const PixelRect r = Cover(c); !Empty(r)) Keep(covers, r);
            continue;
        }
        if (Empty(bounds)) continue;
        const LazyDrawing& lazy = _lazies[static_cast<std::size_t>(c.src.pitch)];
        if (lazy.ahead.begin && std::none_of(covers.begin(), covers.end(),
                                             [&](const PixelRect& r) { return Contains(r, bounds); }))
            work.push_back(&lazy.ahead);
        Keep(covers, bounds);
    }
    RunAhead(work);
}

void OwnFrame::TouchFresh(std::size_t bytes) {
    // Memory the heap has not used yet costs a page fault for every 4 KB of its first touch, which one
    // thread clearing a room of megabytes pays alone: every thread touches a share of it first. Freed, it
    // stays with the heap, where the rooms made next take it.
    constexpr std::size_t kPage = 4096, kShare = 256 * kPage;
    if (bytes < kShare) return;
    auto* block = static_cast<volatile char*>(std::malloc(bytes));
    if (!block) return;
    Workers::ForEach(static_cast<int>((bytes + kShare - 1) / kShare), [block, bytes](int share) {
        const std::size_t from = static_cast<std::size_t>(share) * kShare;
        for (std::size_t at = from; at < std::min(from + kShare, bytes); at += kPage) block[at] = 0;
    });
    std::free(const_cast<char*>(block));
}

void OwnFrame::RunAhead(const std::vector<const Ahead*>& work) {
    // Every part of every picture side by side: one large picture does not hold the others. The rooms of
    // the large ones (fresh memory costs its first touch) are made while the small ones are painted.
    struct Task {
        const Ahead* a;
        int k;
        bool room;  // prepare(k), else part(k)
    };
    std::vector<Task> first, parts;
    std::vector<const Ahead*> begun;
    std::size_t roomBytes = 0;
    for (const Ahead* a : work)
        if (const int n = a->begin(); n > 0) {
            begun.push_back(a);
            if (n == 1) {
                first.push_back({a, 0, false});
                continue;
            }
            if (a->prepare)
                for (int k = 0; k < std::max(a->prepares, 1); ++k) first.push_back({a, k, true});
            if (a->roomBytes) roomBytes += a->roomBytes();
            for (int k = 0; k < n; ++k) parts.push_back({a, k, false});
        }
    TouchFresh(roomBytes);
    const auto run = [](const std::vector<Task>& tasks) {
        Workers::ForEach(static_cast<int>(tasks.size()), [&tasks](int i) {
            const Task& t = tasks[static_cast<std::size_t>(i)];
            if (t.room)
                t.a->prepare(t.k);
            else
                t.a->part(t.k);
        });
    };
    run(first);
    run(parts);
    for (const Ahead* a : begun) a->end();
}

void OwnFrame::MakeLazy() {
    MakeAhead();
    // Backwards, so the top drawings are made first: a lazy one that is opaque (a screen's closed doors)
    // hides the lazy ones under it before they are made.
    std::vector<std::vector<Command>> made(_commands.size());
    std::vector<bool> gone(_commands.size());
    std::vector<PixelRect> covers;
    const auto cover = [&covers](const Command& c) {
        if (const PixelRect r = Cover(c); !Empty(r)) Keep(covers, r);
    };
    for (std::size_t i = _commands.size(); i-- > 0;) {
        const Command& c = _commands[i];
        if (c.kind != Kind::kLazy) {
            cover(c);
            continue;
        }
        const LazyDrawing lazy = _lazies[static_cast<std::size_t>(c.src.pitch)];
        const PixelRect bounds = Bounds(c);
        gone[i] = true;
        if (Empty(bounds) || std::any_of(covers.begin(), covers.end(),
                                         [&](const PixelRect& r) { return Contains(r, bounds); })) {
            ++_skipped;
            if (lazy.unseen) lazy.unseen();
            continue;
        }
        _capture = &made[i];
        RenderDevice::WithClip(c.clip, lazy.draw);
        _capture = nullptr;
        for (const Command& m : made[i]) cover(m);
    }
    std::vector<Command> all;
    all.reserve(_commands.size());
    for (std::size_t i = 0; i < _commands.size(); ++i) {
        if (!gone[i]) all.push_back(_commands[i]);
        all.insert(all.end(), made[i].begin(), made[i].end());
    }
    _commands.swap(all);
    _lazies.clear();
}

void OwnFrame::Flush() {
    if (_commands.empty() || _flushing) return;
    _flushing = true;
    _reached = true;
    // What SDL still holds lands first.
    if (SDL_Renderer* r = RenderDevice::Native()) SDL_RenderFlush(r);
    // Found before the lazy drawings are made: they all lie after it, so it keeps its place.
    const std::size_t veil = Veil();
    if (!_lazies.empty()) MakeLazy();
    const std::vector<bool> hidden = Hidden(_commands.size());
    std::size_t from = 0;
    if (veil != kNone) {
        DrawUnderVeil(veil, hidden);
        from = veil + 1;
    }
    DrawRange(from, _commands.size(), hidden);
    _commands.clear();
    _scratchUsed = 0;
    _flushed = true;
    _flushing = false;
}

void OwnFrame::DrawRange(std::size_t from, std::size_t to, const std::vector<bool>& hidden) {
    std::vector<std::size_t> shown;
    shown.reserve(to - from);
    std::int64_t work = 0;
    bool split = Workers::Count() > 0;
    for (std::size_t i = from; i < to; ++i) {
        const Command& c = _commands[i];
        const PixelRect bounds = Bounds(c);
        if (hidden[i]) {
            if (!Empty(bounds)) ++_skipped;
            continue;
        }
        shown.push_back(i);
        work += static_cast<std::int64_t>(bounds.w) * std::max(bounds.h, 0);
        // Bands of one surface only, and never a drawing that reads the surface it draws on.
        const PixelView& v = _commands[shown.front()].view;
        const std::uint32_t* end = v.pixels + static_cast<std::ptrdiff_t>(v.height) * v.pitch;
        split = split && c.view.pixels == v.pixels && c.view.pitch == v.pitch && c.view.width == v.width &&
                c.view.height == v.height && !(c.src.pixels >= v.pixels && c.src.pixels < end);
    }
    if (!split || work < kSplitWork) {
        for (const std::size_t i : shown) Draw(_commands[i]);
        return;
    }
    // Bands of rows drawn side by side: every drawing cut to a band gives the rows it gives uncut, and no
    // two bands touch one pixel. More bands than helpers, so a band full of drawings does not hold the rest.
    const PixelView view = _commands[shown.front()].view;
    const int bands = std::clamp(view.height / kBandRows, 1, (Workers::Count() + 1) * 4);
    Workers::ForEach(bands, [&](int b) {
        const int y0 = view.height * b / bands, y1 = view.height * (b + 1) / bands;
        const PixelRect band{0, y0, view.width, y1 - y0};
        for (const std::size_t i : shown) {
            Command c = _commands[i];
            if (Empty(Intersect(Bounds(c), band))) continue;
            c.clip = Intersect(c.clip, band);
            Draw(c);
        }
    });
}

std::size_t OwnFrame::Veil() {
    // Only a list that holds the whole frame from its clear is told by its signature.
    if (_flushed || !_cleared || _tainted || _capture || _commands.empty()) return kNone;
    const PixelView view = _commands.front().view;
    const PixelRect whole{0, 0, view.width, view.height};
    std::size_t veil = kNone;
    for (std::size_t i = 0; i < _commands.size(); ++i) {
        const Command& c = _commands[i];
        if (c.kind == Kind::kLazy || c.view.pixels != view.pixels || c.view.pitch != view.pitch ||
            c.view.width != view.width || c.view.height != view.height)
            break;
        if (c.kind == Kind::kFill && c.colour.a > 0 && c.colour.a < 255 && Contains(Bounds(c), whole))
            veil = i;
    }
    return veil;
}

void OwnFrame::DrawUnderVeil(std::size_t veil, const std::vector<bool>& hidden) {
    const Command& v = _commands[veil];
    const PixelView view = v.view;
    if (v.signature == _veiledSignature && view.width == _veiledW && view.height == _veiledH) {
        for (int y = 0; y < view.height; ++y)
            Blender::StoreRow(view.pixels + static_cast<std::ptrdiff_t>(y) * view.pitch,
                              _veiled.data() + static_cast<std::ptrdiff_t>(y) * view.width, view.width);
        ++_restored;
        if (++_veiledUses == 1) _veilWait = kShortestVeilWait;
        return;
    }
    // A scene drawn alike `_veilWait` frames in a row is kept, drawn whole: what the drawings over the veil
    // cover this frame may show in the next. A kept scene never put back (frames that come in pairs, as an
    // animation at half the frame rate gives) makes the next wait twice as long, up to a limit.
    _veilRun = v.signature == _lastVeil ? _veilRun + 1 : 1;
    _lastVeil = v.signature;
    if (_veilRun == _veilWait && _veiledSignature != 0 && _veiledUses == 0) {
        _veilWait = std::min(_veilWait * 2, kLongestVeilWait);
        _veiledSignature = 0;
    }
    if (_veilRun != _veilWait) return DrawRange(0, veil + 1, hidden);
    ++_veilsKept;
    _veiledUses = 0;
    DrawRange(0, veil + 1, Hidden(veil + 1));
    _veiled.resize(static_cast<std::size_t>(view.width) * view.height);
    for (int y = 0; y < view.height; ++y)
        Blender::StoreRow(_veiled.data() + static_cast<std::ptrdiff_t>(y) * view.width,
                          view.pixels + static_cast<std::ptrdiff_t>(y) * view.pitch, view.width);
    _veiledW = view.width, _veiledH = view.height;
    _veiledSignature = v.signature;
}

void OwnFrame::Discard() {
    // A lazy drawing that is not drawn was not seen either.
    for (const LazyDrawing& lazy : _lazies)
        if (lazy.unseen) lazy.unseen();
    _lazies.clear();
    _commands.clear();
    _scratchUsed = 0;
    _reached = true;
}

std::uint64_t OwnFrame::Signature() {
    if (_first || !_cleared || _tainted) return 0;
    return _signature | 1;
}

void OwnFrame::EndFrame() {
    Flush();
    _flushed = false;
    _signature = kFnvStart;
    _first = true;
    _cleared = _tainted = _reached = false;
}

void OwnFrame::ForgetVeil() {
    std::vector<std::uint32_t>().swap(_veiled);
    _veiledW = _veiledH = 0;
    _veiledSignature = _lastVeil = 0;
    _veilRun = 0;
    _veilWait = kShortestVeilWait;
    _veiledUses = 0;
}
