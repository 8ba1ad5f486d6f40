// The frame's own drawing list: drawn when flushed, in order, leaving out only what a later opaque drawing
// wholly covers, so the pixels are the ones every drawing in turn would give.
#include "platform/render/own_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/engine/workers.h"

namespace {

constexpr int kW = 48, kH = 30;

// Takes its state by value, so the same seed and count give the same pixels each time. The seed
// must not be 0, which these shifts would leave at 0 for every pixel.
std::vector<std::uint32_t> Noise(int n, std::uint32_t x) {
    std::vector<std::uint32_t> px(n);
    for (auto& p : px) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        p = x;
    }
    return px;
}

// Owns its pixels, and its source points into them, so a picture must outlive the flush of any
// list that drew it. A copied Picture would still have a source pointing at the first one's
// pixels, which is why the tests build them in place and pass them by reference.
struct Picture {
    std::vector<std::uint32_t> pixels;
    OwnFrame::Source source;
    Picture(int w, int h, bool opaque, std::uint32_t seed) : pixels(Noise(w * h, seed)) {
        // The opaque flag handed to the source is a promise about the pixels, so alpha is forced
        // to 255 exactly when the flag is set. Otherwise the noise keeps whatever alpha it has.
        for (auto& p : pixels) p = opaque ? p | 0xFF000000u : p;
        source = {pixels.data(), w, w, h, OwnFrame::NewSerial(), opaque};
    }
};

TEST(OwnFrameList, AWhollyCoveredDrawingIsLeftOutAndThePixelsAreThoseOfEveryDrawingInTurn) {
    const Picture sprite(10, 8, false, 3), card(20, 14, true, 5), glass(20, 14, false, 9);
    const PixelRect all{0, 0, kW, kH}, cut{4, 3, 30, 20};
    // Each case: the drawings, as ours and as the plain blend of each in turn; how many are left out.
    struct Case {
        // The two functions must issue the same drawings in the same order, one through the list
        // and one straight through the blender; only then does equal output say anything about the
        // list.
        const char* what;
        std::function<void(PixelView)> ours, plain;
        std::size_t skipped;
    };
    // The two drawings that the cases try to hide. The sprite takes columns 6 to 15 and rows 5 to
    // 12, the half-tone columns 7 to 11 and rows 6 to 10, so a cover can hide the half-tone and
    // still leave a rim of the sprite showing.
    const auto underSprite = [&](PixelView v, bool own) {
        own ? OwnFrame::Copy(v, 6, 5, all, sprite.source, {255, 255, 255, 255})
            : Blender::Copy(v, 6, 5, all, sprite.pixels.data(), 10, 10, 8, {255, 255, 255, 255});
        own ? OwnFrame::Fill(v, {7, 6, 5, 5}, all, {10, 20, 30, 128})
            : Blender::Fill(v, {7, 6, 5, 5}, all, {10, 20, 30, 128});
    };
    const Case cases[] = {
        {"an opaque fill over both",
         [&](PixelView v) {
             // Columns 2 to 31 and rows 2 to 21 contain both rectangles, and alpha 255 lets
             // nothing through, so both are left out.
             underSprite(v, true), OwnFrame::Fill(v, {2, 2, 30, 20}, all, {1, 2, 3, 255});
         },
         [&](PixelView v) {
             underSprite(v, false), Blender::Fill(v, {2, 2, 30, 20}, all, {1, 2, 3, 255});
         },
         2},
        {"an opaque card over both",
         [&](PixelView v) {
             // The card reaches columns 3 to 22 and rows 2 to 15. It counts as a cover because its
             // source is marked opaque and the tint's alpha is 255.
             underSprite(v, true), OwnFrame::Copy(v, 3, 2, all, card.source, {255, 255, 255, 255});
         },
         [&](PixelView v) {
             underSprite(v, false),
                 Blender::Copy(v, 3, 2, all, card.pixels.data(), 20, 20, 14, {255, 255, 255, 255});
         },
         2},
        {"a card stretched over both",
         [&](PixelView v) {
             // The tint changes the card's colours but has alpha 255, so the stretched card still
             // hides all beneath it.
             underSprite(v, true), OwnFrame::Scaled(v, {1, 1, 33, 25}, all, card.source, {90, 200, 40, 255});
         },
         [&](PixelView v) {
             underSprite(v, false), Blender::CopyScaled(v, {1, 1, 33, 25}, all, card.pixels.data(), 20, 20,
                                                        14, {90, 200, 40, 255});
         },
         2},
        {"two halves side by side over both",
         [&](PixelView v) {
             // The seam lies between columns 9 and 10, and both the sprite and the half-tone cross
             // it. Neither half hides them alone, so covers have to be counted together for two to
             // be left out.
             underSprite(v, true), OwnFrame::Fill(v, {2, 2, 8, 20}, all, {1, 2, 3, 255}),
                 OwnFrame::Scaled(v, {10, 2, 22, 20}, all, card.source, {255, 255, 255, 255});
         },
         [&](PixelView v) {
             underSprite(v, false), Blender::Fill(v, {2, 2, 8, 20}, all, {1, 2, 3, 255}),
                 Blender::CopyScaled(v, {10, 2, 22, 20}, all, card.pixels.data(), 20, 20, 14,
                                     {255, 255, 255, 255});
         },
         2},
        {"a see-through fill",
         [&](PixelView v) {
             // Alpha 254 is one short of opaque: a trace of what lies below still shows, so
             // nothing may be left out.
             underSprite(v, true), OwnFrame::Fill(v, {2, 2, 30, 20}, all, {1, 2, 3, 254});
         },
         [&](PixelView v) {
             underSprite(v, false), Blender::Fill(v, {2, 2, 30, 20}, all, {1, 2, 3, 254});
         },
         0},
        {"a card with clear pixels",
         [&](PixelView v) {
             // The glass card has the same place and size as the opaque one; only its source's
             // opaque flag differs, and that alone brings the count from 2 to 0.
             underSprite(v, true), OwnFrame::Copy(v, 3, 2, all, glass.source, {255, 255, 255, 255});
         },
         [&](PixelView v) {
             underSprite(v, false),
                 Blender::Copy(v, 3, 2, all, glass.pixels.data(), 20, 20, 14, {255, 255, 255, 255});
         },
         0},
        {"a faded card",
         [&](PixelView v) {
             // An opaque source is not enough: the tint's alpha of 200 lets the drawings below
             // show through.
             underSprite(v, true), OwnFrame::Copy(v, 3, 2, all, card.source, {255, 255, 255, 200});
         },
         [&](PixelView v) {
             underSprite(v, false),
                 Blender::Copy(v, 3, 2, all, card.pixels.data(), 20, 20, 14, {255, 255, 255, 200});
         },
         0},
        {"a fill over the half-tone only",
         [&](PixelView v) {
             // Columns 7 to 14 and rows 6 to 11 hold all of the half-tone, but the sprite sticks
             // out on every side, so only one is left out.
             underSprite(v, true), OwnFrame::Fill(v, {7, 6, 8, 6}, all, {1, 2, 3, 255});
         },
         [&](PixelView v) {
             underSprite(v, false), Blender::Fill(v, {7, 6, 8, 6}, all, {1, 2, 3, 255});
         },
         1},
        // The cover counts only where its clip lets it draw: here the sprite's top rows stay out of it.
        {"a fill cut by its clip",
         [&](PixelView v) {
             // The clip begins at row 6. The sprite's row 5 still shows, so it must be drawn,
             // while the half-tone, which starts at row 6, is hidden.
             underSprite(v, true), OwnFrame::Fill(v, {0, 0, kW, kH}, {4, 6, 30, 20}, {1, 2, 3, 255});
         },
         [&](PixelView v) {
             underSprite(v, false), Blender::Fill(v, {0, 0, kW, kH}, {4, 6, 30, 20}, {1, 2, 3, 255});
         },
         1},
        {"an opaque fill under them",
         [&](PixelView v) {
             // This fill would hide both drawings if it came last. Drawn first it hides neither,
             // so the order of the list matters and not only the rectangles.
             OwnFrame::Fill(v, cut, all, {1, 2, 3, 255}), underSprite(v, true);
         },
         [&](PixelView v) {
             Blender::Fill(v, cut, all, {1, 2, 3, 255}), underSprite(v, false);
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = Noise(kW * kH, 11);
        auto ours = before, plain = before;
        // The counter runs on from case to case, so each case looks at how far it rose. It is read
        // again only after the flush, when the list has been drawn.
        const std::size_t skipped = OwnFrame::Skipped();
        c.ours(PixelView{ours.data(), kW, kH, kW});
        // The list writes nothing until it is flushed, so the surface behind the view has to stay
        // alive and in place until then.
        EXPECT_TRUE(ours == before) << "drawn before the list was flushed";
        OwnFrame::Flush();
        c.plain(PixelView{plain.data(), kW, kH, kW});
        EXPECT_TRUE(ours == plain);
        EXPECT_EQ(OwnFrame::Skipped() - skipped, c.skipped);
    }
    // The list is shared by the whole process; ending the frame keeps these drawings out of the
    // next test's frame.
    OwnFrame::EndFrame();
}

// A list with much to draw is drawn in bands of rows on the helper threads: each kind of drawing, cut by
// clips and the bands anywhere across it, gives the pixels of one drawing after another.
TEST(OwnFrameList, ALargeListDrawnInBandsGivesThePixelsOfEachDrawingInTurn) {
    constexpr int w = 640, h = 400;
    const Picture card(96, 64, true, 21), glass(120, 90, false, 23), big(700, 430, false, 29);
    const PixelRect all{0, 0, w, h}, cut{37, 51, 301, 203};
    Blender::Turn turned{150.5f, 80.25f, 200, 130, 250, 145, 33, false, false};
    Blender::Turn mirrored{300, 170, 260, 150, 430, 245, -71.5f, true, true};
    // One function issues both versions, so the two cannot drift apart in order, clip or tint.
    const auto draw = [&](PixelView v, bool own) {
        const RenderColor white{255, 255, 255, 255}, tint{200, 120, 60, 180};
        own ? OwnFrame::Fill(v, all, all, {30, 40, 50, 255}) : Blender::Fill(v, all, all, {30, 40, 50, 255});
        // Starts left of the surface and is cut to columns 37 to 337 and rows 51 to 253, so the
        // clip, not the rectangle, sets its edges.
        own ? OwnFrame::Fill(v, {-20, 33, 500, 301}, cut, {200, 10, 90, 120})
            : Blender::Fill(v, {-20, 33, 500, 301}, cut, {200, 10, 90, 120});
        own ? OwnFrame::Copy(v, 17, 13, all, glass.source, tint)
            : Blender::Copy(v, 17, 13, all, glass.pixels.data(), 120, 120, 90, tint);
        // Opaque, but it begins at row 101, so it does not hide rows 51 to 100 of the clipped fill
        // before it, and that fill still has to be drawn.
        own ? OwnFrame::Scaled(v, {-9, 101, 413, 277}, cut, card.source, white)
            : Blender::CopyScaled(v, {-9, 101, 413, 277}, cut, card.pixels.data(), 96, 96, 64, white);
        own ? OwnFrame::Scaled(v, {3, 7, 637, 391}, all, big.source, tint)
            : Blender::CopyScaled(v, {3, 7, 637, 391}, all, big.pixels.data(), 700, 700, 430, tint);
        own ? OwnFrame::Turned(v, all, glass.source, turned, white)
            : Blender::CopyTurned(v, all, glass.pixels.data(), 120, 120, 90, turned, white);
        own ? OwnFrame::Turned(v, cut, card.source, mirrored, tint)
            : Blender::CopyTurned(v, cut, card.pixels.data(), 96, 96, 64, mirrored, tint);
        own ? OwnFrame::FillTurned(v, all, mirrored, {9, 250, 9, 99})
            : Blender::FillTurned(v, all, mirrored, {9, 250, 9, 99});
    };
    const int before = Workers::Count();
    // The same list without helpers and with three: the pixels must not depend on how many threads
    // share the rows.
    for (const int helpers : {0, 3}) {
        SCOPED_TRACE(helpers);
        Workers::Use(helpers);
        std::vector<std::uint32_t> ours(w * h), plain(w * h);
        draw(PixelView{ours.data(), w, h, w}, true);
        // The buffer is compared soon after, so the flush must not return before every band has
        // been drawn.
        OwnFrame::Flush();
        draw(PixelView{plain.data(), w, h, w}, false);
        EXPECT_TRUE(ours == plain);
    }
    // The number of helpers belongs to the whole process, so the count found at the start is put
    // back.
    Workers::Use(before);
    OwnFrame::EndFrame();
}

TEST(OwnFrameList, AFrameThatBeganWithAClearIsToldByWhatItDrew) {
    auto view = Noise(kW * kH, 2);
    const PixelView v{view.data(), kW, kH, kW};
    const Picture sprite(10, 8, false, 3);
    // Draws one frame and returns its signature, which has to be read before EndFrame closes the
    // frame it describes. The clear spans the whole surface, so with it the result owes nothing to
    // the pixels left by the frame before.
    const auto frame = [&](int x, bool clear) {
        if (clear) OwnFrame::Fill(v, {0, 0, kW, kH}, {0, 0, kW, kH}, {9, 9, 9, 255});
        OwnFrame::Copy(v, x, 5, {0, 0, kW, kH}, sprite.source, {255, 255, 255, 255});
        const std::uint64_t signature = OwnFrame::Signature();
        OwnFrame::EndFrame();
        return signature;
    };
    const std::uint64_t first = frame(6, true);
    EXPECT_NE(first, 0u);
    // The same sprite, with the same serial, at the same place gives the same value, though the
    // first frame began on noise and this one on a finished frame.
    EXPECT_EQ(frame(6, true), first);
    EXPECT_NE(frame(7, true), first);
    // Zero means that the frame cannot be told by its drawings, so it must not be taken as a match
    // for another frame.
    EXPECT_EQ(frame(6, false), 0u) << "what lay under it came from the last frame";
    OwnFrame::Fill(v, {0, 0, kW, kH}, {0, 0, kW, kH}, {9, 9, 9, 255});
    // The frame begins with a full clear, so it is the taint that takes its signature away.
    OwnFrame::Taint();
    EXPECT_EQ(OwnFrame::Signature(), 0u) << "something else drew";
    OwnFrame::EndFrame();
}

TEST(OwnFrameList, ASceneUnderAVeilDrawnAlikeIsPutBackAndShowsAsDrawn) {
    // A frame of its own and no kept scene, whatever an earlier test drew without ending its frame.
    OwnFrame::EndFrame();
    OwnFrame::ForgetVeil();
    OwnFrame::ForgetVeil();  // what an earlier test left kept, and its wait
    std::vector<std::uint32_t> view(kW * kH), plain(kW * kH);
    const PixelView v{view.data(), kW, kH, kW}, p{plain.data(), kW, kH, kW};
    const PixelRect all{0, 0, kW, kH};
    const Picture scene(30, 20, false, 21), other(30, 20, false, 23), card(12, 10, true, 25),
        sprite(9, 7, false, 27);
    // A frame: a clear, the scene and a sprite, a veil over the whole surface, then a card (over the sprite
    // where it starts) and a sprite over it.
    struct Frame {
        const char* what;
        const Picture* under;
        // At 2 the opaque card spans columns 2 to 13 and rows 5 to 14 and hides the first sprite,
        // at columns 3 to 11 and rows 6 to 12. At 30 that sprite shows through the veil. A scene
        // kept while the card hid it must therefore still hold the sprite, or the fourth frame
        // would show a hole.
        int cardX;
        bool veiled;
        bool restored;
    };
    // A scene is kept when seen a second time and put back from the third. Moving the card does
    // not break the run, as it lies above the veil, but another scene does; after that, the first
    // scene has to start again.
    const Frame frames[] = {
        {"first", &scene, 2, true, false},
        {"second alike: kept", &scene, 2, true, false},
        {"third alike: put back", &scene, 2, true, true},
        {"the card moved off what it hid", &scene, 30, true, true},
        {"another scene", &other, 30, true, false},
        {"that scene again", &other, 30, true, false},
        {"and again: put back", &other, 30, true, true},
        {"no veil", &other, 30, false, false},
        {"the first scene back", &scene, 2, true, false},
    };
    // Draws the same frame through the list or straight through the blender. The veil's alpha is
    // 153 of 255, so two fifths of the scene still shows and a wrong kept scene would change the
    // pixels.
    const auto draw = [&](const Frame& f, PixelView to, bool own) {
        const RenderColor white{255, 255, 255, 255}, veil{0, 0, 0, 153};
        if (own) {
            OwnFrame::Fill(to, all, all, {28, 31, 41, 255});
            OwnFrame::Copy(to, 4, 3, all, f.under->source, white);
            OwnFrame::Copy(to, 3, 6, all, sprite.source, white);
            if (f.veiled) OwnFrame::Fill(to, all, all, veil);
            OwnFrame::Copy(to, f.cardX, 5, all, card.source, white);
            OwnFrame::Copy(to, 20, 12, all, sprite.source, {200, 100, 50, 180});
            return;
        }
        Blender::Fill(to, all, all, {28, 31, 41, 255});
        Blender::Copy(to, 4, 3, all, f.under->pixels.data(), 30, 30, 20, white);
        Blender::Copy(to, 3, 6, all, sprite.pixels.data(), 9, 9, 7, white);
        if (f.veiled) Blender::Fill(to, all, all, veil);
        Blender::Copy(to, f.cardX, 5, all, card.pixels.data(), 12, 12, 10, white);
        Blender::Copy(to, 20, 12, all, sprite.pixels.data(), 9, 9, 7, {200, 100, 50, 180});
    };
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.what);
        const std::size_t restored = OwnFrame::Restored();
        draw(f, v, true);
        // There is no flush before this: ending the frame is what draws the list, so the view may
        // be compared only afterwards.
        OwnFrame::EndFrame();
        draw(f, p, false);
        EXPECT_TRUE(view == plain);
        EXPECT_EQ(OwnFrame::Restored() - restored, f.restored ? 1u : 0u);
    }

    // Scenes that change every other frame: after one kept scene that was never put back, pairs keep no
    // more; a scene that then stays is kept after the longer wait and put back.
    const std::size_t kept = OwnFrame::VeilsKept(), restored = OwnFrame::Restored();
    const Picture third(30, 20, false, 29), fourth(30, 20, false, 31);
    const Picture* scenes[] = {&third, &fourth};
    for (int frame = 0; frame < 40; ++frame) {
        // Frames 0 and 1 show the third picture, 2 and 3 the fourth, then the third again, so no
        // scene lasts the three frames it would need to be put back. The card moves every frame,
        // from 2 to 6 and round again, which does not stop a pair from counting as alike. The last
        // member is not read here.
        const Frame f{"pairs", scenes[(frame / 2) % 2], 2 + frame % 5, true, false};
        draw(f, v, true);
        OwnFrame::EndFrame();
        draw(f, p, false);
        ASSERT_TRUE(view == plain) << "frame " << frame;
    }
    EXPECT_EQ(OwnFrame::VeilsKept() - kept, 1u) << "the first pair kept, the wait longer after the second";
    EXPECT_EQ(OwnFrame::Restored(), restored);
    // Six frames alike: the fourth keeps the scene, and the fifth and sixth put it back, which
    // makes the two counted below.
    for (int frame = 0; frame < 6; ++frame) {
        const Frame f{"staying", &scene, 2, true, false};
        draw(f, v, true);
        OwnFrame::EndFrame();
        draw(f, p, false);
        ASSERT_TRUE(view == plain) << "frame " << frame;
    }
    EXPECT_EQ(OwnFrame::VeilsKept() - kept, 2u);
    EXPECT_EQ(OwnFrame::Restored() - restored, 2u)
        << "kept at the fourth frame alike, put back from the fifth";
}

// Pictures painted ahead: a picture in parts has every room made before any of its parts runs, every part
// and room runs once, a picture whole runs its one part, one with nothing to do runs none, and each ends
// once after its parts, with helpers or none.
TEST(OwnFrameAhead, RoomsComeBeforeTheirPartsAndEveryPartRunsOnce) {
    // What one picture's callbacks count. They may run on several helper threads at once, so the
    // counters are atomic; the plain members are set before the work starts and only read after
    // that.
    struct Record {
        int parts = 0, prepares = 0;
        bool withRoom = true;
        std::atomic<int> rooms{0}, ran{0}, early{0}, ends{0};
    };
    const int before = Workers::Count();
    for (const int helpers : {0, 3}) {
        SCOPED_TRACE(helpers);
        Workers::Use(helpers);
        // Held by pointer because atomics cannot be moved and the callbacks keep each record's
        // address, which must stay put while the vector grows.
        std::vector<std::unique_ptr<Record>> records;
        // Parts, rooms and whether there is a room to make. Between them they cover no parts, a
        // single part, a room count of 0, and a picture in parts without rooms.
        for (const auto& [parts, prepares, withRoom] :
             {std::tuple{1, 2, true}, std::tuple{16, 2, true}, std::tuple{0, 2, true}, std::tuple{5, 1, true},
              std::tuple{3, 0, true}, std::tuple{4, 2, false}, std::tuple{1, 1, true},
              std::tuple{11, 2, true}}) {
            auto r = std::make_unique<Record>();
            r->parts = parts;
            r->prepares = prepares;
            r->withRoom = withRoom;
            records.push_back(std::move(r));
        }
        std::vector<OwnFrame::Ahead> work;
        for (const auto& r : records) {
            Record* p = r.get();
            OwnFrame::Ahead a{[p] { return p->parts; },
                              nullptr,
                              [p](int) {
                                  // A room count of 0 still means one room when there is a room to
                                  // make, so the picture with 3 parts and 0 prepares expects 1.
                                  const int rooms = p->withRoom ? std::max(p->prepares, 1) : 0;
                                  // Counted here and checked after the run. A picture with a
                                  // single part is left out of the check, as it is drawn whole and
                                  // makes no rooms.
                                  if (p->parts > 1 && p->rooms.load() != rooms) ++p->early;
                                  ++p->ran;
                              },
                              [p] { ++p->ends; },
                              p->prepares,
                              [p] { return p->withRoom ? std::size_t{2} << 20 : 0; }};
            // A room takes a while, as fresh memory does: a part run beside it would see it unmade.
            if (p->withRoom)
                a.prepare = [p](int) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                    // Counted only after the sleep, so a part that starts while a room is still
                    // being made finds the count too low.
                    ++p->rooms;
                };
            work.push_back(std::move(a));
        }
        std::vector<const OwnFrame::Ahead*> all;
        // The addresses are taken only once the work vector is full; adding to it later could move
        // its elements and leave these pointers dangling.
        for (const OwnFrame::Ahead& a : work) all.push_back(&a);
        // The records are read straight afterwards, so this must return only when every part and
        // end has run.
        OwnFrame::RunAhead(all);
        for (const auto& r : records) {
            SCOPED_TRACE(testing::Message() << r->parts << " parts, " << r->prepares << " rooms");
            EXPECT_EQ(r->ran.load(), r->parts);
            EXPECT_EQ(r->early.load(), 0) << "a part ran before its picture's rooms were made";
            // For 16 parts and 2 prepares this is 2, for 3 and 0 it is 1; a single part, no parts
            // or no room to make gives 0.
            EXPECT_EQ(r->rooms.load(), r->parts > 1 && r->withRoom ? std::max(r->prepares, 1) : 0);
            // A picture with nothing to do is not ended either; the others end once, however many
            // parts they had.
            EXPECT_EQ(r->ends.load(), r->parts > 0 ? 1 : 0);
        }
    }
    Workers::Use(before);
}

}  // namespace
