/*
 * Makes the template of a black card and of a card pack, and the small part templates that their
 * skin builders hold. Black and Pack return a Template whose function assembles the card when it
 * is run: CardObject gives the object with its "skin", the loader on the skin receives one
 * template per part, and the view component goes on the card itself. The view later finds the
 * parts by object name, so the names given here and the paths used in the views must agree.
 */
#include "cards/card_black_templates.h"

#include <string>

#include "cards/card_black_entity.h"
#include "cards/card_black_load_async.h"
#include "cards/card_bustina_entity.h"
#include "cards/card_template_parts.h"
#include "cards/card_view_templates.h"
#include "platform/engine/game_object.h"
#include "platform/render/sprite_renderer.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"

namespace {

using KOTRIL_CardTemplateParts::AddSprite;
using KOTRIL_CardTemplateParts::AddText;
using KOTRIL_CardTemplateParts::CardObject;
using KOTRIL_CardTemplateParts::Child;
using KOTRIL_CardTemplateParts::Cover;
using KOTRIL_CardTemplateParts::RoundButton;
using KOTRIL_CardTemplateParts::Shadow;

// The name picks the look; a name not listed here gives an empty object of that name. Texts start
// blank because the view fills them when it binds its parts. For example "title" is white at size
// 0.5, while "counter" is black at 0.4.
GameObject* MakePart(const std::string& name, GameObject* parent) {
    if (name == "counter" || name == "utilizzata" || name == "title") {
        GameObject* text = GameObject::Create(name, parent);
        AddText(text, "", name == "title" ? 0.5f : 0.4f, name == "title" ? Color::White() : Color::Black());
        return text;
    }
    if (name == "cover") return Cover(parent);
    if (name == "destroy")
        return RoundButton(parent, "destroy", "ButtonDestroy", "X", {0.85f, 0.2f, 0.2f, 1});
    if (name == "info") return RoundButton(parent, "info", "ButtonInfo", "i", {0.2f, 0.4f, 0.9f, 1});
    if (name == "icon") {
        GameObject* icon = GameObject::Create("icon", parent);
        AddSprite(icon, "cardblack_caos", {3.2f, 3.2f});
        // The effect sprites hang below the picture because the shared bind looks for them at the
        // picture's name plus "/FX1" and "/FX2".
        AddSprite(Child(icon, "FX1"), "cardblack_fx1", {3.6f, 3.6f}, {1, 1, 1, 0.5f});
        AddSprite(Child(icon, "FX2"), "cardblack_fx2", {3.8f, 3.8f}, {1, 1, 1, 0.35f});
        return icon;
    }
    if (name == "power") {
        GameObject* power = GameObject::Create("power", parent);
        AddText(Child(power, "Value", {0, -2.3f}), "", 0.9f, Color::White());
        AddText(Child(power, "Pot", {0, -1.8f}), "", 0.35f, Color::White());
        return power;
    }
    if (name == "shadow") return Shadow(parent);
    return GameObject::Create(name, parent);
}

// The parts the black and pack builders both make.
template <class Loader>
void SetCounterParts(Loader* loader) {
    using T = KOTRIL_CardBlackTemplates;
    // The loader type is a template parameter, so both loaders must have these eight fields under
    // the same names.
    loader->_pref_counter = T::BlackPart("counter");
    loader->_pref_cover = T::BlackPart("cover");
    loader->_pref_destroy = T::BlackPart("destroy");
    loader->_pref_info = T::BlackPart("info");
    loader->_pref_power = T::BlackPart("power");
    loader->_pref_shadow = T::BlackPart("shadow");
    loader->_pref_title = T::BlackPart("title");
    loader->_pref_utilizzata = T::BlackPart("utilizzata");
}

}  // namespace

Template KOTRIL_CardBlackTemplates::BlackPart(const char* name) {
    // The lambda keeps its own copy of the name, so the caller's pointer need not outlive the
    // template.
    const std::string n = name;
    return Template("CardBlackPart_" + n, [n](GameObject* parent) { return MakePart(n, parent); });
}

std::vector<std::shared_ptr<SpriteFrame>> KOTRIL_CardBlackTemplates::PackPictures() {
    // The pack view compares these names with the picture name in its record; a record that
    // matches none gets no picture from the list.
    std::vector<std::shared_ptr<SpriteFrame>> out;
    for (const char* name : {"pack_common", "pack_rare", "pack_big"})
        out.push_back(SpriteFrame::Placeholder(name, {3.4f, 4.2f}));
    return out;
}

Template KOTRIL_CardBlackTemplates::Black() {
    return Template("CardBlack", [](GameObject* parent) {
        GameObject* card = CardObject(parent, "CardBlack", "Card_Black");
        auto* loader = card->Find("skin")->AddComponent<KOTRIL_CardBlackLoadAsync>();
        SetCounterParts(loader);
        loader->_pref_icon = BlackPart("icon");
        auto* view = card->AddComponent<KOTRIL_CardBlackEntity>();
        view->_isBlack = true;
        view->_backgrounds = KOTRIL_CardViewTemplates::Backgrounds();
        return card;
    });
}

Template KOTRIL_CardBlackTemplates::Pack() {
    return Template("CardPack", [](GameObject* parent) {
        GameObject* card = CardObject(parent, "CardPack", "Card_Pack");
        GameObject* skin = card->Find("skin");
        // The pack's picture object is made here instead of by the loader. Its renderer starts
        // without a sprite, and the view sets one after searching the list.
        GameObject* animal = Child(skin, "animal", {0, 0.6f, 0});
        animal->AddComponent<SpriteRenderer>();
        AddSprite(Child(animal, "FX1"), "pack_fx1", {3.6f, 3.6f}, {1, 1, 1, 0.4f});
        AddSprite(Child(animal, "FX2"), "pack_fx2", {3.8f, 3.8f}, {1, 1, 1, 0.3f});
        GameObject* info = Child(skin, "InfoBustina", {0, -2.6f, 0});
        AddSprite(info, "InfoBustina", {4.4f, 1.3f}, {0.95f, 0.9f, 0.75f, 1});
        AddText(Child(info, "Count", {-1.7f, 0, 0}), "", 0.6f);
        // The description wraps within the panel, clear of the count.
        AddText(Child(info, "Desc", {0.4f, 0, 0}), "", 0.28f)->maxWidth = 3.2f;
        auto* loader = skin->AddComponent<KOTRIL_CardBustinaLoadAsync>();
        SetCounterParts(loader);
        auto* view = card->AddComponent<KOTRIL_CardBustinaEntity>();
        view->_isBustina = true;
        view->_spritesAnimal = PackPictures();
        return card;
    });
}
