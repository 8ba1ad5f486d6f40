// The shop's explanations: a row's info button (animals and packs) and the info button of special and
// black card views.
#include <cmath>
#include <string>

#include "cards/card_entity.h"
#include "cards/card_info_text.h"
#include "core/form_message_box.h"
#include "core/model/game_properties.h"
#include "foundation/debug_console.h"
#include "foundation/texts.h"
#include "platform/engine/game_object.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"
#include "server/request.h"
#include "shop/bazar_controller.h"

namespace {

using Grender = KOTRIL_CardProperties::AAcard_Grender;
using Type = KOTRIL_CardProperties::AAcard_Type;

// Text numbers for Util_Texts::getText, used by AnimalInfoText for the words around its figures.
constexpr int kTextAttack = 2200;
constexpr int kTextDefence = 2201;
constexpr int kTextPower = 2202;
constexpr int kTextAdult = 2203;
constexpr int kTextMaximum = 2204;

// The text numbers do not follow the order of the types, so they are listed one by one and cannot
// be computed from the type. Any other type gives an empty name, and the description then shows
// empty brackets after the animal's name.
std::string FamilyName(Type type) {
    switch (type) {
        case Type::kLand:
            return Util_Texts::getText(30203);
        case Type::kAmphibia:
            return Util_Texts::getText(30206);
        case Type::kWater:
            return Util_Texts::getText(30205);
        case Type::kFlying:
            return Util_Texts::getText(30204);
        case Type::kInsects:
            return Util_Texts::getText(30208);
        case Type::kPrehistoric:
            return Util_Texts::getText(30207);
        default:
            return "";
    }
}

// The box's text mesh as the explanations want it.
void LayOut(KOTRIL_FormMessageBox* form) {
    // HandleInfoButton passes null here when the record's family opened no box.
    if (!form || !form->_text) return;
    TextMesh* text = form->_text.Get();
    text->anchor = TextAnchor::kMiddleCenter;
    // Kept at the template's depth, in front of the box's picture.
    text->GetTransform().SetLocalPosition({0, 0.64f, text->GetTransform().LocalPosition().z});
    text->Commit();
}

}  // namespace

// Has to name the same families that HandleInfoButton answers, or a row would offer a button that
// does nothing. Special and black cards get their info button on the card view instead, in
// CreateCard.
bool KOTRIL_BazarController::HasInfoButton(const KOTRIL_CardProperties& record) {
    const Grender g = record.Grender();
    return g == Grender::kMale || g == Grender::kFemale || g == Grender::kBustine;
}

std::string KOTRIL_BazarController::AnimalInfoText(const KOTRIL_CardProperties& r) {
    auto props = KOTRIL_GameProperties::Instance();
    // The adult figures are the maximum ones scaled by the adult level over 99. Without the game
    // properties the level is taken as 66, which gives two thirds.
    const float adult = static_cast<float>(props ? props->MAX_LEVEL_FOR_ADULT() : 66) / 99.0f;
    const int defence = static_cast<int>(std::trunc(adult * static_cast<float>(r._maxDefence)));
    const int attack = static_cast<int>(std::trunc(adult * static_cast<float>(r._maxAttack)));
    // Averages the figures already cut to whole numbers, so that it agrees with the two shown
    // beside it. With maxima of 100 and 50 at level 66 they are 66 and 33, and the power is 49,
    // not 50. The maximum power is (100 + 50) / 2 = 75.
    const int power = static_cast<int>(std::trunc(static_cast<float>(defence + attack) * 0.5f));
    const int maxPower =
        static_cast<int>(std::trunc(static_cast<float>(r._maxDefence + r._maxAttack) * 0.5f));
    // The record's _name holds a text number written as a string. If it does not parse, text 0 is
    // asked for.
    const std::string name = Util_Texts::getText(KOTRIL_Request::ParseInt(r._name).value_or(0));
    auto grey = [](int id) { return "<color=grey>" + Util_Texts::getText(id) + "</color>"; };
    auto red = [](int n) { return "<color=red>" + std::to_string(n) + "</color>"; };
    return name + " (<i>" + FamilyName(r.Type()) + "</i>)\n\n" + Util_Texts::getText(kTextAdult) + " " +
           grey(kTextDefence) + ": " + std::to_string(defence) + ", " + grey(kTextAttack) + ": " +
           std::to_string(attack) + ", " + grey(kTextPower) + ": " + red(power) + "\n" +
           Util_Texts::getText(kTextMaximum) + " " + grey(kTextDefence) + ": " +
           std::to_string(r._maxDefence) + ", " + grey(kTextAttack) + ": " + std::to_string(r._maxAttack) +
           ", " + grey(kTextPower) + ": " + red(maxPower);
}

// Finds the entry through the row the button sits on, then opens a box that suits its family.
void KOTRIL_BazarController::HandleInfoButton(GameObject* button) {
    if (_messageBox) return;
    ItemDef* item = ItemOfButton(button);
    // The row may show no entry at the moment, and an entry may have no record to describe.
    if (!item || !item->_properties) return;
    const KOTRIL_CardProperties& record = *item->_properties;
    KOTRIL_FormMessageBox* form = nullptr;
    if (record.Grender() == Grender::kBustine) {
        // A pack's description is the text numbered by its field 15.
        Enabled(false);
        form = ShowMessageBox("", Util_Texts::getText(record._feeding_count_bread), 100);
    } else if (record.Grender() == Grender::kMale || record.Grender() == Grender::kFemale) {
        // Called only in the branches that open a box, so a family without an explanation does not
        // leave the shop disabled.
        Enabled(false);
        form = ShowMessageBox("", AnimalInfoText(record), 100);
        // Either the box or its card may be absent, in which case the text is shown without a
        // picture.
        if (auto* view = form ? dynamic_cast<KOTRIL_CardEntity*>(form->_card.Get()) : nullptr) {
            view->GetGameObject()->SetActive(true);
            // Added before Create, so that a view that finishes loading inside that call still
            // reaches ChangeCardLayer.
            view->onLoaded.Add(this, &KOTRIL_BazarController::ChangeCardLayer);
            view->Create(item->_properties, true);
        }
    }
    LayOut(form);
}

void KOTRIL_BazarController::HandleSpecialCard_OnInfoSpecialCard(Type type) {
    DebugConsole::Log("Info " + KOTRIL_CardProperties::GetNameType(type));
    const int text = KOTRIL_CardInfoText::Of(type);
    // Zero means that there is no explanation for this type, and no box is opened.
    if (!text) return;
    ShowMessageBox(text, 5);
}
