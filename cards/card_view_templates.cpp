/*
 * Builds the animal and special card objects and the parts their skins are assembled from. A
 * family template makes the card root, skin, locators and clash animation, then puts a loader on
 * the skin and fills it with part templates, from which the parts are made later. Part builders
 * are picked by name: the special chain handles its own names first and passes the rest to the
 * animal chain. The view component is added last and receives the backgrounds and effect
 * templates. Black and pack cards are passed on to their own template class.
 */
#include "cards/card_view_templates.h"

#include <string>

#include "cards/card_animations.h"
#include "cards/card_black_templates.h"
#include "cards/card_entity.h"
#include "cards/card_load_async.h"
#include "cards/card_special_entity.h"
#include "cards/card_template_parts.h"
#include "cards/card_templates.h"
#include "foundation/label.h"
#include "foundation/popup_template.h"
#include "platform/engine/game_object.h"
#include "platform/render/sprite_renderer.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/progress_bar.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/touch_item.h"

namespace {

// Text numbers of the face's captions.
constexpr int kTextAttack = 20611;
constexpr int kTextDefence = 20612;
constexpr int kTextPower = 20613;
constexpr int kTextLevel = 20614;
constexpr int kTextNew = 20615;
constexpr int kTextBread = 27031;
constexpr int kTextWater = 27032;

constexpr float W = KOTRIL_CardViewTemplates::kFaceWidth;
constexpr float H = KOTRIL_CardViewTemplates::kFaceHeight;

using KOTRIL_CardTemplateParts::AddSprite;
using KOTRIL_CardTemplateParts::AddText;
using KOTRIL_CardTemplateParts::CardObject;
using KOTRIL_CardTemplateParts::Child;
using KOTRIL_CardTemplateParts::Cover;
using KOTRIL_CardTemplateParts::RoundButton;
using KOTRIL_CardTemplateParts::Shadow;

// The text starts empty and the label component carries the text number, so the wording is not
// fixed here.
void Caption(GameObject* parent, const char* name, int code, Vector3 position) {
    GameObject* o = Child(parent, name, position);
    AddText(o, "", 0.38f, {0.15f, 0.15f, 0.15f, 1});
    o->AddComponent<Util_Label>()->_textCode = code;
}

// Makes an existing object touchable. The touch area is the size given here, not the sprite's, so
// a caller that resizes the sprite has to pass the new size too.
void Button(GameObject* o, Vector2 size) {
    o->AddComponent<BoxCollider>()->size = {size.x, size.y, 0};
    o->AddComponent<TouchItem>();
}

// A stat box: its badge sprite, the figure "Value", the caption and, for attack and defence, the bonus.
GameObject* StatBox(GameObject* parent, const char* name, const char* sprite, const char* caption, int code,
                    bool bonus) {
    GameObject* box = GameObject::Create(name, parent);
    AddSprite(box, sprite, {1.7f, 1.3f});
    AddText(Child(box, "Value", {0, -0.1f}), "", 0.8f);
    Caption(box, caption, code, {0, 0.45f});
    // Without a bonus the child is not made at all, so a lookup of "Additional" under the power
    // box finds nothing.
    if (bonus) AddText(Child(box, "Additional", {0, 1.0f}), "", 0.55f, {0.1f, 0.5f, 0.1f, 1});
    return box;
}

// The mark object itself stays active and its Icon child is switched off. The letter hangs under
// the icon, so one switch shows or hides both.
GameObject* SexMark(GameObject* parent, const char* name, const char* icon, const char* letter) {
    GameObject* mark = GameObject::Create(name, parent);
    GameObject* i = Child(mark, "Icon");
    AddSprite(i, icon, {0.9f, 0.9f});
    AddText(Child(i, "Letter"), letter, 0.5f);
    i->SetActive(false);  // the view shows the icon of the record's sex
    return mark;
}

// The fill sprite sits on the bar object itself, beside the progress component that clips it,
// while the button is a child 0.55 above. The caption's z of -0.01 keeps it out of the plane of
// the button sprite it lies on.
GameObject* FeedingBar(GameObject* parent, const char* name, const char* fill, const char* button,
                       int caption, Vector3 at) {
    GameObject* bar = Child(parent, name, at);
    auto* progress = bar->AddComponent<ProgressBar>();
    progress->clippedFill = AddSprite(bar, fill, {1.6f, 0.25f});
    GameObject* b = Child(bar, "Button", {0, 0.55f});
    AddSprite(b, button, {0.9f, 0.9f});
    Caption(b, "Text", caption, {0, 0, -0.01f});
    Button(b, {0.9f, 0.9f});
    return bar;
}

// Picks the builder by exact, case-sensitive part name. A name that matches nothing reaches the
// last line and gives an empty object of that name, so a misspelt part shows up as a part without
// content and not as an error.
GameObject* MakeAnimalPart(const std::string& name, GameObject* parent) {
    if (name == "attack") return StatBox(parent, "attack", "StatAttack", "Att", kTextAttack, true);
    if (name == "defence") return StatBox(parent, "defence", "StatDefence", "Dif", kTextDefence, true);
    if (name == "power") return StatBox(parent, "power", "StatPower", "Pot", kTextPower, false);
    if (name == "exp") {
        GameObject* exp = GameObject::Create("exp", parent);
        AddSprite(exp, "StatLevel", {1.3f, 1.1f});
        AddText(Child(exp, "Value", {0, -0.1f}), "", 0.7f);
        Caption(exp, "Xp", kTextLevel, {0, 0.38f});
        GameObject* bar = Child(exp, "ProgressBar", {1.55f, -0.35f});
        auto* progress = bar->AddComponent<ProgressBar>();
        GameObject* background = Child(bar, "Background");
        AddSprite(background, "BarBackground", {1.8f, 0.3f}, {0.2f, 0.2f, 0.2f, 1});
        GameObject* highlight = Child(background, "ProgressBarHighlight");
        // The clipped sprite lies two levels below the progress component. It has the background's
        // size, 1.8 by 0.3, so a full bar covers the background exactly; resize both together.
        progress->clippedFill = AddSprite(highlight, "BarFill", {1.8f, 0.3f}, {0.3f, 0.8f, 1, 1});
        AddText(Child(bar, "Label", {0, 0.3f}), "", 0.3f, Color::White());
        return exp;
    }
    if (name == "cover") return Cover(parent);
    if (name == "destroy")
        return RoundButton(parent, "destroy", "ButtonDestroy", "X", {0.85f, 0.2f, 0.2f, 1});
    if (name == "F") return SexMark(parent, "F", "IconFemale", "F");
    if (name == "M") return SexMark(parent, "M", "IconMale", "M");
    // The two result marks differ only in name and sprite, and both start inactive, so neither
    // shows until it is switched on.
    if (name == "Failed" || name == "Successed") {
        GameObject* mark = GameObject::Create(name, parent);
        AddSprite(mark, name == "Failed" ? "MarkFailed" : "MarkSuccessed", {3, 3});
        mark->SetActive(false);
        return mark;
    }
    if (name == "Feeding") {
        GameObject* feeding = GameObject::Create("Feeding", parent);
        // The bars are centred 2.6 apart and are 1.6 wide, which leaves a gap of 1.0 between them;
        // the 0.9 wide buttons above do not touch either.
        FeedingBar(feeding, "Bread", "BarBread", "ButtonBread", kTextBread, {-1.3f, -1.2f, 0});
        FeedingBar(feeding, "Water", "BarWater", "ButtonWater", kTextWater, {1.3f, -1.2f, 0});
        // Shown once the view is built and its buttons are heard, when the screen feeds its cards.
        feeding->SetActive(false);
        return feeding;
    }
    if (name == "name") {
        GameObject* text = GameObject::Create("name", parent);
        TextMesh* label = AddText(text, "", 1.2f);
        // Hung near the right edge, the name runs leftwards so that it ends inside the face.
        label->anchor = TextAnchor::kMiddleRight;
        label->alignment = TextAlign::kRight;
        return text;
    }
    if (name == "shadow") return Shadow(parent);
    return GameObject::Create(name, parent);
}

// Handles the names this family builds differently and lets the animal builder make the others,
// such as cover, destroy and shadow. "power" has to be caught before that fallback, because the
// animal box lacks the two effect sprites.
GameObject* MakeSpecialPart(const std::string& name, GameObject* parent) {
    if (name == "info") return RoundButton(parent, "info", "ButtonInfo", "i", {0.2f, 0.4f, 0.9f, 1});
    if (name == "title") {
        GameObject* title = GameObject::Create("title", parent);
        AddText(title, "", 0.5f);
        return title;
    }
    if (name == "power") {
        GameObject* power = GameObject::Create("power", parent);
        AddSprite(power, "StatPower", {1.7f, 1.3f});
        AddText(Child(power, "Value", {0, -0.1f}), "", 0.8f);
        Caption(power, "Pot", kTextPower, {0, 0.45f});
        // The effects are centred 0.6 to each side and are 0.6 wide, so each reaches from 0.3 to
        // 0.9, just past the edge of the box at 0.85.
        AddSprite(Child(power, "FX1", {-0.6f, 0, 0}), "SpecialFx1", {0.6f, 0.6f}, {1, 0.9f, 0.3f, 1});
        AddSprite(Child(power, "FX2", {0.6f, 0, 0}), "SpecialFx2", {0.6f, 0.6f}, {1, 0.6f, 0.2f, 1});
        return power;
    }
    return MakeAnimalPart(name, parent);
}

// The card object every family shares: view, animator, clash animation, loading mark, skin and locators.
GameObject* CardBase(GameObject* parent, const char* name, const char* face) {
    GameObject* card = CardObject(parent, name, face);
    // The lookup is by string, so the name must stay the one CardObject gives the skin.
    GameObject* skin = card->Find("skin");
    GameObject* animal = Child(skin, "animal", {0, 0.6f, 0});
    animal->AddComponent<SpriteRenderer>();
    GameObject* badge = Child(skin, "New", {2.1f, -3.7f, 0});
    AddSprite(badge, "BadgeNew", {1.2f, 0.6f}, {1, 0.8f, 0.1f, 1});
    Caption(badge, "Label", kTextNew, {});
    badge->SetActive(false);
    // The clash locators hang on the card root and not on the skin, so a change to the skin's own
    // transform does not move them.
    Child(card, "locAttackFx", {0, 2.5f, 0});
    Child(card, "locAttackFxOpponent", {0, -2.5f, 0});
    card->AddComponent<KOTRIL_CardAnimations>();
    return card;
}

// A short flash that removes itself.
Template Flash(const std::string& name, Vector2 size, float life) {
    // Name, size and life are captured by value because the builder runs after Flash has returned;
    // references would dangle by then.
    return Template(name, [name, size, life](GameObject* parent) {
        GameObject* fx = GameObject::Create(name, parent);
        fx->AddComponent<SpriteRenderer>()->sprite = SpriteFrame::Placeholder(name, size);
        // The removal is scheduled while building, so the code that spawns a flash does not have
        // to clean it up.
        Object::Destroy(fx, life);
        return fx;
    });
}

// Gives a view the assets it draws on. It takes the base type because the animal and the special
// view are both set up through it. The three hit flashes differ in shape and last 0.4, the small
// particle 0.3.
void SetViewTemplates(KOTRIL_CardEntity* view) {
    view->_backgrounds = KOTRIL_CardViewTemplates::Backgrounds();
    view->_templateStarChange = KOTRIL_CardTemplates::StarChange();
    view->_templatesAttackFx = {Flash("CardHitFx1", {1.5f, 1.5f}, 0.4f),
                                Flash("CardHitFx2", {1.8f, 1.2f}, 0.4f),
                                Flash("CardHitFx3", {1.2f, 1.8f}, 0.4f)};
    view->_templateLittleParticle = Flash("CardHitParticle", {0.3f, 0.3f}, 0.3f);
    view->_templatePopup = FX_PopupTemplates::Popup();
}

}  // namespace

// The name is copied into a string that the builder owns, so the caller's pointer need not outlive
// this call.
Template KOTRIL_CardViewTemplates::AnimalPart(const char* name) {
    const std::string n = name;
    return Template("CardPart_" + n, [n](GameObject* parent) { return MakeAnimalPart(n, parent); });
}

// The prefix differs from the animal one, so the two "power" templates stay apart as
// CardSpecialPart_power and CardPart_power.
Template KOTRIL_CardViewTemplates::SpecialPart(const char* name) {
    const std::string n = name;
    return Template("CardSpecialPart_" + n, [n](GameObject* parent) { return MakeSpecialPart(n, parent); });
}

std::vector<std::shared_ptr<SpriteFrame>> KOTRIL_CardViewTemplates::Backgrounds() {
    std::vector<std::shared_ptr<SpriteFrame>> out;
    for (const char* name : {"bg_land", "bg_amphibia", "bg_water", "bg_flying", "bg_insects",
                             "bg_prehistoric", "bg_special", "bg_black", "bg_pack", "special_preistorici"})
        out.push_back(SpriteFrame::Placeholder(name, {W - 0.6f, H - 1.6f}));
    return out;
}

Template KOTRIL_CardViewTemplates::Animal() {
    return Template("CardAnimal", [](GameObject* parent) {
        GameObject* card = CardBase(parent, "CardAnimal", "Card_Front");
        auto* loader = card->Find("skin")->AddComponent<KOTRIL_CardLoadAsync>();
        loader->_pref_attack = AnimalPart("attack");
        loader->_pref_cover = AnimalPart("cover");
        loader->_pref_defence = AnimalPart("defence");
        loader->_pref_destroy = AnimalPart("destroy");
        loader->_pref_exp = AnimalPart("exp");
        loader->_pref_f = AnimalPart("F");
        loader->_pref_failed = AnimalPart("Failed");
        loader->_pref_feeding = AnimalPart("Feeding");
        loader->_pref_m = AnimalPart("M");
        loader->_pref_name = AnimalPart("name");
        loader->_pref_power = AnimalPart("power");
        loader->_pref_shadow = AnimalPart("shadow");
        loader->_pref_successed = AnimalPart("Successed");
        // The view is added once the loader has its part templates, so it never sits beside a
        // half-filled loader.
        SetViewTemplates(card->AddComponent<KOTRIL_CardEntity>());
        return card;
    });
}

// The loader gets six templates, with none for attack, defence, level, sex, feeding or results, so
// a special card has no such parts to look up.
Template KOTRIL_CardViewTemplates::Special() {
    return Template("CardSpecial", [](GameObject* parent) {
        GameObject* card = CardBase(parent, "CardSpecial", "Card_Special");
        auto* loader = card->Find("skin")->AddComponent<KOTRIL_CardSpecialLoadAsync>();
        loader->_pref_cover = SpecialPart("cover");
        loader->_pref_destroy = SpecialPart("destroy");
        loader->_pref_info = SpecialPart("info");
        loader->_pref_power = SpecialPart("power");
        loader->_pref_shadow = SpecialPart("shadow");
        loader->_pref_title = SpecialPart("title");
        auto* view = card->AddComponent<KOTRIL_CardSpecialEntity>();
        // The check scene reads this flag to decide whether to start the skin's loader and wait
        // for it; without the flag it would create the card at once.
        view->_isSpecial = true;
        SetViewTemplates(view);
        return card;
    });
}

Template KOTRIL_CardViewTemplates::Black() {
    return KOTRIL_CardBlackTemplates::Black();
}

Template KOTRIL_CardViewTemplates::Pack() {
    return KOTRIL_CardBlackTemplates::Pack();
}
