/*
 * Assembles the paper doll and the stage figure around it in code. Each template holds a build
 * function that creates a tree under the given parent and returns its root. The doll is built by
 * walking a table of layers; the stage figure instantiates a doll with twins and adds labels,
 * bars, marks and buttons, handing the parts needed later to the fields of KOTRIL_Avatar. The
 * drawing order is one scale of fixed numbers shared by both: ground marks at 4 and 5, the doll
 * from 10 to 23, overlays from 30 up.
 */
#include "accounts/avatar_templates.h"

#include <string>

#include "accounts/avatar.h"
#include "accounts/avatar_character_setup.h"
#include "accounts/avatar_skins.h"
#include "foundation/texts.h"
#include "platform/engine/game_object.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/touch_item.h"
#include "server/avatar_check_online.h"

namespace {

// The text is looked up while a figure is being built, so a figure keeps the language it was built
// in.
constexpr int kChallengeCaption = 30311;

// The position is relative to the parent. The component is returned rather than its object, so
// callers that need to hide the part go back through GetGameObject.
Sprite* AddSprite(GameObject* parent, const std::string& name, const std::string& collection,
                  const std::string& sprite, Vector2 size, Vector3 at, int order) {
    auto* g = GameObject::Create(name, parent);
    g->transform.SetLocalPosition(at);
    auto* s = g->AddComponent<Sprite>();
    s->SetSprite(collection, sprite);
    s->size = size;
    s->sortingOrder = order;
    return s;
}

// Makes two texts, the label and its shadow, but returns only the label; the shadow is found as
// its child "Shadow".
TextMesh* AddLabel(GameObject* parent, const std::string& name, Vector3 at, int order) {
    auto* g = GameObject::Create(name, parent);
    g->transform.SetLocalPosition(at);
    auto* t = g->AddComponent<TextMesh>();
    t->characterSize = 0.3f;
    t->sortingOrder = order;
    auto* shadow = GameObject::Create("Shadow", g);
    // A little right, down and further back; together with the order one lower, this keeps the
    // shadow behind its label.
    shadow->transform.SetLocalPosition({0.03f, -0.03f, 0.01f});
    auto* s = shadow->AddComponent<TextMesh>();
    s->characterSize = 0.3f;
    s->color = {0, 0, 0, 0.6f};
    s->sortingOrder = order - 1;
    return t;
}

// One row of the doll's table. The two member pointers say which fields of the doll receive the
// sprite and its dark twin, so a single loop can fill all of them.
struct Layer {
    const char* name;
    Ref<Sprite> KOTRIL_AvatarCharacterSetup::*field;
    Ref<Sprite> KOTRIL_AvatarCharacterSetup::*twin;
    Vector2 size;
    Vector3 at;
};

// Back to front: body colour, legs, body garment, arm, face, hair, gadget.
const Layer kLayers[] = {
    {"character",
     &KOTRIL_AvatarCharacterSetup::_character,
     &KOTRIL_AvatarCharacterSetup::_characterDark,
     {1.2f, 2.4f},
     {0, 0, 0}},
    {"gambe",
     &KOTRIL_AvatarCharacterSetup::_gambe,
     &KOTRIL_AvatarCharacterSetup::_gambeDark,
     {1.0f, 0.9f},
     {0, -0.75f, 0}},
    {"corpo",
     &KOTRIL_AvatarCharacterSetup::_corpo,
     &KOTRIL_AvatarCharacterSetup::_corpoDark,
     {1.1f, 0.9f},
     {0, 0.05f, 0}},
    {"braccio",
     &KOTRIL_AvatarCharacterSetup::_braccio,
     &KOTRIL_AvatarCharacterSetup::_braccioDark,
     {0.35f, 0.8f},
     {0.55f, 0.05f, 0}},
    {"volto",
     &KOTRIL_AvatarCharacterSetup::_volto,
     &KOTRIL_AvatarCharacterSetup::_voltoDark,
     {0.9f, 0.8f},
     {0, 0.85f, 0}},
    {"capelli",
     &KOTRIL_AvatarCharacterSetup::_capelli,
     &KOTRIL_AvatarCharacterSetup::_capelliDark,
     {1.0f, 0.45f},
     {0, 1.3f, 0}},
    {"extra",
     &KOTRIL_AvatarCharacterSetup::_extra,
     &KOTRIL_AvatarCharacterSetup::_extraDark,
     {0.5f, 0.5f},
     {-0.55f, 0.3f, 0}},
};

}  // namespace

Template KOTRIL_AvatarTemplates::Doll(bool withTwins) {
    // The flag is captured by value because the build function runs later, when Doll has already
    // returned.
    return Template("AvatarDoll", [withTwins](GameObject* parent) {
        auto* root = GameObject::Create("Doll", parent);
        auto* doll = root->AddComponent<KOTRIL_AvatarCharacterSetup>();
        // Counts up with every sprite created. With twins the seven layers take 10 to 23, without
        // them 10 to 16; more layers would run towards the overlays at 30.
        int order = 10;
        for (const Layer& layer : kLayers) {
            // Without twins the doll's dark fields stay empty references.
            if (withTwins) {
                // The twin is created first, so it gets the lower order and lies right behind its
                // own layer: 10 and 11 for the body, 12 and 13 for the legs. Being 8% larger, it
                // shows as a rim: 1.2 by 2.4 becomes 1.296 by 2.592.
                auto* twin = AddSprite(root, std::string(layer.name) + "Dark", doll->collectionMale, "",
                                       layer.size * 1.08f, layer.at + Vector3{0, 0, 0.01f}, order++);
                twin->color = {0.2f, 0.2f, 0.25f, 1};
                twin->showLabel = false;
                doll->*layer.twin = Ref<Sprite>(twin);
            }
            auto* sprite =
                AddSprite(root, layer.name, doll->collectionMale, "", layer.size, layer.at, order++);
            // Writes through the member pointer: the "volto" row, for example, fills _volto.
            doll->*layer.field = Ref<Sprite>(sprite);
        }
        return root;
    });
}

Template KOTRIL_AvatarTemplates::StageFigure(bool dungeon) {
    return Template("AvatarStageFigure", [dungeon](GameObject* parent) {
        auto* root = GameObject::Create("Avatar", parent);
        // All sizes and positions below are given before this scaling; a width of 1 comes out as
        // 0.8.
        root->transform.SetLocalScale({0.8f, 0.8f, 1});
        auto* figure = root->AddComponent<KOTRIL_Avatar>();
        figure->_isDungeon = dungeon;
        auto* box = root->AddComponent<BoxCollider>();
        // With the centre raised by 0.2, the touch area runs from -1.4 to 1.8 in height, leaving
        // the name, level and challenge button below it.
        box->size = {1.6f, 3.2f, 0};
        box->center = {0, 0.2f, 0};
        // Its Update treats child 0 as the labels, so nothing may be created under root ahead of
        // them.
        root->AddComponent<KOTRIL_AvatarSkins>();

        // First child: shown the right way round inside a mirrored figure.
        auto* labels = GameObject::Create("Labels", root);
        figure->_name = Ref<TextMesh>(AddLabel(labels, "Name", {0, -1.55f, 0}, 40));
        figure->_level = Ref<TextMesh>(AddLabel(labels, "Level", {0, -1.95f, 0}, 40));

        auto* skin = Instantiate(Doll(true), root);
        // Renamed from "Doll", the name the template gives it.
        skin->SetName("skin");
        figure->_avatarSkin = Ref<GameObject>(skin);

        auto* bars = GameObject::Create("Values", root);
        bars->transform.SetLocalPosition({0, 2.05f, 0});
        // Centres the three bars: the indexes 0, 1 and 2 become x positions -0.85, 0 and 0.85.
        // Each starts with the sprite ending in "_5", such as "Power_5".
        int i = 0;
        for (const char* bar : {"Power", "Attack", "Defence"})
            AddSprite(bars, bar, "Bars", std::string(bar) + "_5", {0.8f, 0.45f},
                      {(static_cast<float>(i++) - 1) * 0.85f, 0, 0}, 30);

        // The three marks share one position and would cover each other if shown together. They
        // already exist when KOTRIL_AvatarCheckOnline is attached.
        auto* status = GameObject::Create("status", root);
        status->transform.SetLocalPosition({0.7f, 1.5f, 0});
        for (const char* mark : {"offline", "online", "version"})
            AddSprite(status, mark, "Status", mark, {0.25f, 0.25f}, {0, 0, 0}, 31)->showLabel = false;
        status->AddComponent<KOTRIL_AvatarCheckOnline>();

        auto* selector = AddSprite(root, "selector", "Stage", "selector", {1.8f, 0.4f}, {0, -1.3f, 0.05f}, 5);
        figure->selector = Ref<Sprite>(selector);
        // Hangs on the selector, so it moves and hides with it. Its height adds up to -1.3 + 4.1 =
        // 2.8 on the figure, above the bars at 2.05.
        AddSprite(selector->GetGameObject(), "arrow", "Stage", "arrow", {0.4f, 0.4f}, {0, 4.1f, 0}, 32);

        auto* challenge =
            AddSprite(root, "ChallengeButton", "Stage", "sfida", {1.2f, 0.45f}, {0, -2.45f, 0}, 41)
                ->GetGameObject();
        // The button says what it does, in the player's language.
        auto* caption = GameObject::Create("Text", challenge);
        // Slightly nearer than the button and one order higher, 42 over 41, so the caption is not
        // covered by it.
        caption->transform.SetLocalPosition({0, 0, -0.01f});
        auto* captionText = caption->AddComponent<TextMesh>();
        captionText->text = Util_Texts::getText(kChallengeCaption);
        captionText->characterSize = 0.25f;
        captionText->sortingOrder = 42;
        // Same size as the sprite, so the touch area matches what the player sees.
        challenge->AddComponent<BoxCollider>()->size = {1.2f, 0.45f, 0};
        challenge->AddComponent<TouchItem>()->OnClick.Add(figure, &KOTRIL_Avatar::OnButtonChallengePressed);
        // Starts hidden; the figure holds the reference with which it can be shown.
        challenge->SetActive(false);
        figure->_challengeButton = Ref<GameObject>(challenge);

        auto* baloon = GameObject::Create("Baloon", root);
        baloon->transform.SetLocalPosition({1.2f, 2.3f, 0});
        AddSprite(baloon, "back", "Stage", "baloon", {2.8f, 1.0f}, {0, 0, 0}, 45)->showLabel = false;
        auto* text = GameObject::Create("text", baloon);
        auto* label = text->AddComponent<TextMesh>();
        label->characterSize = 0.25f;
        label->maxWidth = 2.5f;  // a sentence wraps inside its balloon
        label->color = {0, 0, 0, 1};
        label->sortingOrder = 46;
        // Hidden until there is something to say. Its background at 45 and text at 46 lie above
        // every other part of the figure.
        baloon->SetActive(false);
        figure->_baloon = Ref<GameObject>(baloon);

        auto* totems = GameObject::Create("Totems", root);
        // Seven entries, where the position in _totems is the totem's number: 0 is the defeated
        // one, drawn with "totem_defeat", and 1 to 6 use "totem1" to "totem6".
        for (int t = 0; t <= 6; ++t) {
            auto* totem =
                AddSprite(totems, "totem" + std::to_string(t), "Totems",
                          t == 0 ? "totem_defeat" : "totem" + std::to_string(t), {1.4f, 2.6f}, {0, 0, 0}, 20)
                    ->GetGameObject();
            totem->SetActive(false);
            figure->_totems.emplace_back(totem);
        }
        auto* dungeons = GameObject::Create("Dungeons", root);
        // The maze's eighteen looks.
        for (int d = 0; d < 18; ++d) {
            auto* gfx = AddSprite(dungeons, "dungeon" + std::to_string(d), "Dungeons",
                                  "dungeon" + std::to_string(d), {1.6f, 2.8f}, {0, 0, 0}, 19)
                            ->GetGameObject();
            gfx->SetActive(false);
            // Filled in order, so _dungeons[5] is the sprite "dungeon5"; the valid indexes are 0
            // to 17.
            figure->_dungeons.emplace_back(gfx);
        }
        // Order 4 is the lowest on the figure, so the shadow lies under the selector as well as
        // under the body.
        figure->_dungeonsShadow = Ref<GameObject>(
            AddSprite(root, "DungeonsShadow", "Stage", "shadow", {1.6f, 0.3f}, {0, -1.4f, 0.1f}, 4)
                ->GetGameObject());
        auto* crown =
            AddSprite(root, "crown", "Stage", "crown", {0.5f, 0.35f}, {0, 1.75f, 0}, 33)->GetGameObject();
        // Like the totems and dungeon pictures, built in advance and hidden, so showing it later
        // only takes switching it on.
        crown->SetActive(false);
        figure->_crown = Ref<GameObject>(crown);
        return root;
    });
}
