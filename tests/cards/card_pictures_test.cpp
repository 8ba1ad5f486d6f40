// Picture routes of the card view: built-in pictures, the cache in the data folder, the download from
// the game server, refused names, and the animated change when a card grows.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "card_view_fixture.h"
#include "cards/card_load_async.h"
#include "foundation/online_fixture.h"
#include "foundation/texture_2d.h"
#include "platform/formats/png.h"
#include "platform/formats/resources.h"
#include "platform/render/picture.h"
#include "platform/render/render_device.h"
#include "platform/render/sprite_renderer.h"
#include "platform/storage/data_folder.h"
#include "platform/toolkit/text_mesh.h"
#include "support/temp_dir.h"

namespace {

PngImage SmallPicture() {
    PngImage image;
    image.width = 8;
    image.height = 10;
    image.rgba.assign(8 * 10 * 4, 200);
    return image;
}

void RemoveCached(const std::string& name) {
    if (auto path = DataFolder::Resolve(name)) std::filesystem::remove(*path);
}

const char* kZebraLine = "@5@f@4001@l@zebra@bg_land@12@9@1@1@1.2@1.5@20@16@0@0@0@1";

}  // namespace

class CardPictures : public CardViewTest {
protected:
    KOTRIL_CardEntity* Start(const std::string& line) {
        KOTRIL_CardEntity* view = Make(KOTRIL_CardViewTemplates::Animal());
        view->_turned = false;
        view->Create(Record(line), true);
        return view;
    }
    bool Loading(KOTRIL_CardEntity* view) { return view->GetGameObject()->GetChild(0)->ActiveSelf(); }
};

TEST_F(CardPictures, OfflineBuiltInPictureWithItsPivot) {
    KOTRIL_CardEntity* view = Build(kBearLine);
    const auto& sprite = view->Animal()->sprite;
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(sprite->picture, nullptr);
    EXPECT_EQ(sprite->pivot, Vector2(0.4f, 0.5f));
    EXPECT_FLOAT_EQ(sprite->pixelsPerUnit, 40);
    EXPECT_EQ(view->_objectAnimal->transform.LocalScale(), Vector3(0.44f, 0.55f, 0.1f));
}

// A collection of a thousand cards must not hold a thousand decoded copies of one file: the cards showing
// one built-in picture share its pixels, each with its own pivot, and a card shown after all are gone
// reads the file again.
TEST_F(CardPictures, CardsShowingOneBuiltInPictureShareItsPixels) {
    KOTRIL_CardEntity* first = Build(kBearLine);
    KOTRIL_CardEntity* second = Build(kBearLine, {3, 0, 0});
    const auto& a = first->Animal()->sprite;
    const auto& b = second->Animal()->sprite;
    ASSERT_TRUE(a && b && a->picture && b->picture);
    EXPECT_EQ(a->picture, b->picture);
    EXPECT_EQ(b->pivot, Vector2(0.4f, 0.5f));

    const std::weak_ptr<Picture> shared = a->picture;
    Object::Destroy(first->GetGameObject());
    Object::Destroy(second->GetGameObject());
    driver.Step(2);
    EXPECT_TRUE(shared.expired()) << "no card shows it: its pixels are freed";
    KOTRIL_CardEntity* third = Build(kBearLine);
    ASSERT_TRUE(third->Animal()->sprite && third->Animal()->sprite->picture);
    EXPECT_GT(third->Animal()->sprite->picture->Width(), 0);
}

// A card's picture decodes on a helper while its skin loads; the card then shows the file's own picture,
// and names refused or missing decode nothing ahead either.
TEST_F(CardPictures, APictureDecodedAheadIsTheFilesOwn) {
    const auto file = Resources::Load("cards/ant_pet.png");
    ASSERT_TRUE(file);
    const std::optional<PngImage> own = Png::Decode(file->bytes);
    ASSERT_TRUE(own);
    KOTRIL_CardEntity::DecodeAhead("ant_pet");
    KOTRIL_CardEntity::DecodeAhead("ant_pet");  // asked twice: one decoding
    const auto sprite = KOTRIL_CardEntity::BuiltInPicture("ant_pet", {0.5f, 0.5f});
    ASSERT_TRUE(sprite && sprite->picture);
    EXPECT_EQ(sprite->picture->Width(), own->width);
    EXPECT_EQ(sprite->picture->Height(), own->height);
    if (SDL_Texture* texture = sprite->picture->Texture()) {
        const std::vector<std::uint32_t>* shown = RenderDevice::KeptPixels(texture);
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(*shown == Picture::ScreenPixels(*own));
    } else {
        EXPECT_EQ(sprite->picture->OwnBytes(), own->rgba.size());
    }
    for (const char* name : {"../cards/ant_pet", "no_such_animal_pet"}) {
        KOTRIL_CardEntity::DecodeAhead(name);
        EXPECT_EQ(KOTRIL_CardEntity::BuiltInPicture(name, {0.5f, 0.5f}), nullptr) << name;
    }
}

// A list built again makes its new cards before the old ones showing the same pictures are gone: a picture
// shown when its new card starts loading is held for it, not decoded again once the old card goes.
TEST_F(CardPictures, APictureShownWhenItsNextCardStartsLoadingIsHeldForIt) {
    auto old = KOTRIL_CardEntity::BuiltInPicture("ant_pet", {0.5f, 0.5f});
    ASSERT_TRUE(old && old->picture);
    const std::weak_ptr<Picture> shown = old->picture;
    KOTRIL_CardEntity::DecodeAhead("ant_pet");  // the new card starts loading
    old.reset();                                // the old card goes
    const auto next = KOTRIL_CardEntity::BuiltInPicture("ant_pet", {0.4f, 0.5f});
    ASSERT_TRUE(next && next->picture);
    EXPECT_EQ(next->picture, shown.lock()) << "the same pixels, not a second decoding";
    EXPECT_EQ(next->pivot, Vector2(0.4f, 0.5f));
    // Taken: the hold is gone with the card.
    const std::weak_ptr<Picture> held = next->picture;
    next->picture.reset();
    EXPECT_TRUE(held.expired());
}

TEST_F(CardPictures, MissingPictureOfflineKeepsTheLoadingMark) {
    KOTRIL_CardEntity* view = Start(kZebraLine);
    driver.RunFor(2);
    EXPECT_EQ(view->_objectName->Text(), "Bear") << "the face is filled";
    EXPECT_TRUE(Loading(view));
    EXPECT_EQ(view->Animal()->sprite, nullptr);
    EXPECT_TRUE(ConsoleHas("x + Error create sprite zebra_pet.png"));
}

TEST_F(CardPictures, OnlineRoutesBuiltInThenCacheThenServer) {
    OnlineFixture online;
    ScopedTempDir served("card-pictures");
    ASSERT_TRUE(Png::WriteFile(served / "zebra_pet.png", SmallPicture()));
    const std::string prefix = online.PathOf(KOTRIL_Urls::kCardsPath);
    online.server.ServeFolder(prefix, served.Path().string());
    KOTRIL_GameData::OFFLINE = false;
    RemoveCached("zebra_pet.png");

    // Built in: no request, centred pivot.
    KOTRIL_CardEntity* bear = Start(kBearLine);
    ASSERT_TRUE(driver.RunUntil([&] { return !Loading(bear); }, 3));
    EXPECT_EQ(bear->Animal()->sprite->pivot, Vector2(0.5f, 0.5f));
    EXPECT_TRUE(online.server.Requests().empty());

    // Not built in: downloaded once, stored, then read from the cache.
    KOTRIL_CardEntity* first = Start(kZebraLine);
    ASSERT_TRUE(driver.RunUntil([&] { return !Loading(first); }, 5));
    EXPECT_EQ(online.server.RequestsTo(prefix + "zebra_pet.png").size(), 1u);
    EXPECT_EQ(first->Animal()->sprite->picture->Width(), 8);
    EXPECT_EQ(first->_objectAnimal->transform.LocalScale(), Vector3(0.44f, 0.55f, 0.1f));
    ASSERT_TRUE(Util_Texture2D::Load("zebra_pet.png").has_value());
    KOTRIL_CardEntity* second = Start(kZebraLine);
    ASSERT_TRUE(driver.RunUntil([&] { return !Loading(second); }, 5));
    EXPECT_EQ(online.server.Requests().size(), 1u);
    RemoveCached("zebra_pet.png");
}

TEST_F(CardPictures, FailedDownloadAndRefusedNamesLeaveTheMarkUp) {
    OnlineFixture online;
    KOTRIL_GameData::OFFLINE = false;
    const std::string prefix = online.PathOf(KOTRIL_Urls::kCardsPath);
    online.server.Fail(prefix + "zebra_pet.png", 404);
    KOTRIL_CardEntity* missing = Start(kZebraLine);
    ASSERT_TRUE(driver.RunUntil([&] { return online.server.Requests().size() == 1; }, 5));
    driver.RunFor(1);
    EXPECT_TRUE(Loading(missing));
    EXPECT_TRUE(ConsoleHas("x + Error create sprite zebra_pet.png"));

    // A name with a path step is never looked up, fetched or stored, on any route.
    online.server.ClearRequests();
    const auto before = std::distance(std::filesystem::directory_iterator(DataFolder::Root()),
                                      std::filesystem::directory_iterator());
    KOTRIL_CardEntity* sly = Start("@6@m@4001@l@../x@bg_land@12@9@1@1@1.2@1.5@20@16@0@0@0@1");
    driver.RunFor(1);
    sly->SetAnimal(sly->Properties(), true);
    driver.RunFor(2);
    EXPECT_TRUE(online.server.Requests().empty());
    EXPECT_TRUE(Loading(sly));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(DataFolder::Root()),
                            std::filesystem::directory_iterator()),
              before);
    EXPECT_FALSE(std::filesystem::exists(DataFolder::Root().parent_path() / "x_pet.png"));
}

TEST_F(CardPictures, GrowingChangesThePictureUnderStarsWhileBusy) {
    KOTRIL_CardEntity* view = Build(kBearLine);
    int animalLoaded = 0;
    view->_onAnimalLoaded.AddListener([&] { ++animalLoaded; });
    view->Properties()->_experience = 40;  // adult
    view->SetAnimal(view->Properties(), true);
    EXPECT_TRUE(view->IsAction());
    driver.RunFor(1.0f);
    EXPECT_EQ(view->Animal()->sprite->name, "bear_pet") << "still squashing";
    driver.RunFor(0.5f);
    EXPECT_EQ(view->Animal()->sprite->name, "bear_adult_m");
    EXPECT_NE(view->_objectAnimal->Find("StarChange"), nullptr);
    int frames = 0;
    while (view->IsAction() && frames < 300) {
        EXPECT_EQ(animalLoaded, 0);
        driver.Step(1);
        ++frames;
    }
    // 1.25 s of squash, 0.5 s of spring-back and 1 s of stars in all (each tween step ends one frame
    // after its last value).
    EXPECT_GE(frames + 90, 163);
    EXPECT_LE(frames + 90, 176);
    EXPECT_EQ(animalLoaded, 1);
    EXPECT_EQ(view->_objectAnimal->transform.LocalScale(), Vector3(0.44f, 0.55f, 1));
}

TEST_F(CardPictures, RestoreWaitsForTheSkinThenSetsThePicture) {
    KOTRIL_CardEntity* view = Build(kBearLine);
    view->Animal()->sprite.reset();
    auto* loader = view->GetGameObject()->Find("skin")->GetComponent<KOTRIL_CardSkinBuilder>();
    loader->SetEnabled(false);  // parts gone, builder idle
    view->RestoreAnimal();
    driver.Step(30);
    EXPECT_EQ(view->Animal()->sprite, nullptr) << "waits while the builder has no parts";
    loader->SetEnabled(true);
    loader->Load();
    ASSERT_TRUE(driver.RunUntil([&] { return loader->IsLoaded(); }, 2));
    driver.Step(1);
    ASSERT_NE(view->Animal()->sprite, nullptr);
    EXPECT_EQ(view->Animal()->sprite->name, "bear_pet");
}

TEST_F(CardPictures, OnlineChangeOfPictureDownloadsEvenABuiltInOne) {
    OnlineFixture online;
    const std::string prefix = online.PathOf(KOTRIL_Urls::kCardsPath);
    online.server.ServeFolder(prefix, std::string(KOTRIL_SOURCE_DIR) + "/resources/cards");
    KOTRIL_GameData::OFFLINE = false;
    RemoveCached("bear_adult_m.png");
    KOTRIL_CardEntity* view = Start(kBearLine);
    ASSERT_TRUE(driver.RunUntil([&] { return !Loading(view); }, 3));
    view->Properties()->_experience = 40;
    view->SetAnimal(view->Properties(), true);
    ASSERT_TRUE(driver.RunUntil([&] { return !view->IsAction(); }, 5));
    ASSERT_EQ(online.server.RequestsTo(prefix + "bear_adult_m.png").size(), 1u);
    EXPECT_EQ(view->Animal()->sprite->picture->Width(), 360);
    EXPECT_EQ(view->Animal()->sprite->pivot, Vector2(0.5f, 0.5f));
    RemoveCached("bear_adult_m.png");

    // A name with a non-ASCII letter travels percent-encoded and arrives as it is.
    online.server.Fail(prefix + "gnù_pet.png", 404);
    Start("@6@m@4001@l@gnù@bg_water@12@9@1@1@1.2@1.5@20@16@0@0@0@1");
    ASSERT_TRUE(
        driver.RunUntil([&] { return online.server.RequestsTo(prefix + "gnù_pet.png").size() == 1; }, 5));
}
