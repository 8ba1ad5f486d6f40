#pragma once
// What the black card view and the card pack view share: the title, counter and used-label texts, the
// drawing order of their parts, the value that flies onto a target card, and the fade-out.
#include <functional>
#include <string>

#include "cards/card_entity.h"

class KOTRIL_CardBlackParts {
public:
    using Type = KOTRIL_CardProperties::AAcard_Type;

    // The types whose title carries the card's value.
    static bool ShowsValue(Type type);
    // The record's name text, or the empty text without a name.
    static std::string NameText(const KOTRIL_CardProperties& record);
    // The name text, then "(+P)" or "(P)" for the types that show their value.
    static std::string TitleText(const KOTRIL_CardProperties& record);
    // Uses as "spent from the total" over the total: total minus field 15, "/", the total.
    static std::string CounterText(const KOTRIL_CardProperties& record);

    // The parts that take a drawing order; any may be missing.
    struct Parts {
        GameObject* skin = nullptr;
        Sprite* shadow = nullptr;
        GameObject* background = nullptr;
        TextMesh* title = nullptr;
        GameObject* fx1 = nullptr;
        GameObject* fx2 = nullptr;
        TextMesh* label = nullptr;
        TextMesh* value = nullptr;
        GameObject* picture = nullptr;
        TextMesh* used = nullptr;
        TextMesh* counter = nullptr;
        GameObject* cover = nullptr;
        GameObject* info = nullptr;
        GameObject* destroy = nullptr;
    };
    static void ApplyPriority(const Parts& parts, int p);
    // Shows or hides a part's drawing; the object stays active.
    static void SetShown(GameObject* part, bool shown);

    // The view's value flies from the view to destination, reached(P) at the target; the view's busy
    // flag is cleared at the end of the second phase.
    static Routine EffectFlight(Ref<KOTRIL_CardEntity> view, Ref<TextMesh> value, Vector3 destination,
                                float speed, std::function<void(int)> reached);
    // Fades every sprite and text of the view out over about a second while it grows slightly.
    static Routine FadeOut(Ref<KOTRIL_CardEntity> view);
};
