// The card view's build routine and its picture routes: built-in pictures, the picture cache in the
// data folder, the game server's card pictures, the animated change of picture and the restore.
#include <cstdio>

#include "cards/card_entity.h"
#include "cards/card_load_async.h"
#include "cards/star_change_animal.h"
#include "core/model/game_data.h"
#include "foundation/debug_console.h"
#include "foundation/texture_2d.h"
#include "foundation/tween_scale.h"
#include "foundation/urls.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/net/http.h"
#include "platform/render/picture.h"
#include "platform/render/sprite_renderer.h"

namespace {

// Works byte by byte and leaves only letters, digits and "-", "_", "." and "~" as they are, so "a
// b" becomes "a%20b" and a slash is encoded too. The unsigned char matters: a negative char would
// print as more than two hex digits.
std::string PercentEncode(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

// The built-in name of a picture while online: the file name up to its first ".".
std::string OnlineStem(const std::string& file) {
    return file.substr(0, file.find('.'));
}

// Removes only a final ".png", so dots inside the name survive: "fox.v2.png" gives "fox.v2" here
// but "fox" from OnlineStem. A name that is just ".png" stays whole.
std::string OfflineStem(const std::string& file) {
    return file.size() > 4 && file.ends_with(".png") ? file.substr(0, file.size() - 4) : file;
}

}  // namespace

std::string KOTRIL_CardEntity::PictureStem(const std::string& file) {
    return KOTRIL_GameData::OFFLINE ? OfflineStem(file) : OnlineStem(file);
}

Routine KOTRIL_CardEntity::__create(CardRef properties, bool loadAnimal) {
    Ref<KOTRIL_CardLoadAsync> loader =
        _objectSkin ? _objectSkin->GetComponent<KOTRIL_CardLoadAsync>() : nullptr;
    while (!loader || !loader->IsLoaded()) co_await EndOfFrame();
    __createCard(properties, loadAnimal);
    // Waits until the picture has a sprite, whichever routine sets it, so that the "CardLoading"
    // object stays visible until there is something to show in its place.
    for (;;) {
        SpriteRenderer* picture = Animal();
        if (picture && picture->sprite) break;
        co_await EndOfFrame();
    }
    if (GameObject* placeholder = GetGameObject()->GetChild(0))
        if (placeholder->Name() == "CardLoading") placeholder->SetActive(false);
}

// Tries the built-in picture first and goes to the cache or the server only when there is none. A
// failed download leaves the present sprite in place.
Routine KOTRIL_CardEntity::__setSpriteAnimal(std::string file) {
    if (auto sprite = BuiltInPicture(PictureStem(file), {0.5f, 0.5f})) {
        SetPictureSprite(sprite);
    } else {
        // The routine hands back no value, so the result travels through a shared slot, which
        // lives as long as either of the two routines holds it. It stays null on failure.
        auto got = std::make_shared<std::shared_ptr<SpriteFrame>>();
        co_await StartRoutine(__downloadFromServer(file, got));
        if (*got) SetPictureSprite(*got);
    }
    if (_objectAnimal) {
        SpriteRenderer* picture = Animal();
        if (picture && picture->sprite)
            _objectAnimal->transform.SetLocalScale(kPictureScale);
        else
            DebugConsole::LogError("+ Error create sprite " + file);
    }
}

// Looks in the cache before it asks the server. Each early exit but the one for a cached picture
// leaves the slot untouched, so callers must test it for null.
Routine KOTRIL_CardEntity::__downloadFromServer(std::string fileImage,
                                                std::shared_ptr<std::shared_ptr<SpriteFrame>> out) {
    // Has to come first, because the name is used below both for the cached file and for the
    // address.
    if (!IsPlainPictureName(fileImage)) {
        Log::Error("Card picture name refused: \"" + fileImage + "\"");
        co_return;
    }
    if (auto cached = Util_Texture2D::CreateSpriteFromFile(fileImage)) {
        *out = cached;
        co_return;
    }
    const std::string url = KOTRIL_Urls::kCardsPath + PercentEncode(fileImage);
    HttpTransfer transfer = Http::Get(url, Http::kMaxPictureBytes);
    co_await *transfer;
    Log::Warning("*** load texture from url " + url);
    if (!transfer->Error().empty()) {
        Log::Error(transfer->Error());
        co_return;
    }
    // A transfer can end without an error and still hold no usable picture, so this is tested
    // separately.
    const auto& image = transfer->Image();
    if (!image) {
        Log::Error("The picture " + fileImage + " from the server does not decode");
        co_return;
    }
    // Saved under the same name that the cache lookup above uses, so that later requests can do
    // without the server.
    Util_Texture2D::Save(fileImage, *image);
    DebugConsole::Log("* Downloaded " + fileImage);
    *out = SpriteFrame::FromPicture(Picture::FromImage(*image), {0.5f, 0.5f}, kPixelsPerUnit, fileImage);
}

// Changes the picture behind an animation: the old one wobbles and is squeezed to zero width, the
// sprite is swapped while nothing can be seen, and the new one opens up again. _inAction marks the
// card as busy meanwhile.
Routine KOTRIL_CardEntity::__setAnimal(std::string animalpng) {
    _inAction = true;
    Ref<GameObject> picture = _objectAnimal;
    if (!picture) {
        _inAction = false;
        co_return;
    }
    Ref<Util_TweenScale> tween = picture->GetComponent<Util_TweenScale>();
    if (!tween) tween = picture->AddComponent<Util_TweenScale>();
    const Vector3 s = kPictureScale;
    picture->transform.SetLocalScale(s);
    // Each step starts at the scale where the one before it ended, so the motion has no jumps. The
    // last step ends at width 0, which hides the swap.
    tween->Play({{s, {1.2f * s.x, 0.8f * s.y, 1}, 0.25f, 0},
                 {{1.2f * s.x, 0.8f * s.y, 1}, s, 0.25f, 0},
                 {s, {1.1f * s.x, 0.9f * s.y, 1}, 0.25f, 0},
                 {{1.1f * s.x, 0.9f * s.y, 1}, s, 0.25f, 0},
                 {s, {0, s.y, 1}, 0.25f, 0}});
    while (tween && !tween->IsDone()) co_await EndOfFrame();

    std::shared_ptr<SpriteFrame> sprite;
    if (!KOTRIL_GameData::OFFLINE) {
        auto got = std::make_shared<std::shared_ptr<SpriteFrame>>();
        co_await StartRoutine(__downloadFromServer(animalpng, got));
        sprite = *got;
    } else {
        sprite = BuiltInPicture(PictureStem(animalpng), {0.4f, 0.5f});
    }
    // The picture object may have been destroyed during the waits above, so the reference is
    // tested again before use.
    if (!picture) co_return;
    if (sprite) {
        SetPictureSprite(sprite);
        picture->transform.SetLocalScale(s);
    } else {
        // The old sprite stays, and the tween below opens it again from width 0.
        DebugConsole::LogError("+ Error create sprite " + animalpng);
    }

    Ref<KOTRIL_StarChangeAnimal> stars;
    if (_templateStarChange) {
        SpriteRenderer* renderer = Animal();
        const int order = renderer ? renderer->sortingOrder : _layer + 7;
        if (GameObject* effect = Instantiate(_templateStarChange, picture.Get())) {
            effect->transform.SetLocalPosition(Vector3::Zero());
            stars = effect->GetComponent<KOTRIL_StarChangeAnimal>();
            // Places the stars one step behind the picture: at order 6 when the picture is drawn
            // at 7.
            if (stars) stars->SetPriority(order - 1);
        }
    }
    if (tween) {
        tween->Play({{{0, s.y, 1}, {1.1f * s.x, 1.1f * s.y, 1}, 0.25f, 0},
                     {{1.1f * s.x, 1.1f * s.y, 1}, {s.x, s.y, 1}, 0.25f, 0}});
        while (tween && !tween->IsDone()) co_await EndOfFrame();
    }
    co_await WaitForSeconds(1);
    if (stars) stars->Hide();
    // Cleared before the callbacks run, so that a handler finds the card idle and may start the
    // next action.
    _inAction = false;
    _onAnimalLoaded.Invoke();
}

Routine KOTRIL_CardEntity::__restore() {
    Ref<KOTRIL_CardSkinBuilder> loader;
    if (GameObject* skin = _objectSkin.Get()) {
        if (_isSpecial)
            loader = skin->GetComponent<KOTRIL_CardSpecialLoadAsync>();
        else if (_isBlack || _isBustina)
            loader = skin->GetComponent<KOTRIL_CardSkinBuilder>();  // the black or pack builder
        else
            loader = skin->GetComponent<KOTRIL_CardLoadAsync>();
    }
    while (!loader || !loader->IsLoaded()) co_await EndOfFrame();
    // A disabled builder destroys its parts, so the picture has to be set again on the newly built
    // ones.
    SetAnimal(_properties, false);
}
