/*
 * Gives card views stateless helpers for texts, drawing order and two animations. The text helpers
 * turn a record into strings, and ApplyPriority stacks all parts around one base number. The two
 * coroutines hold Refs and test them again after their waits, because the view or its texts may be
 * destroyed in between. Both clear the view's _inAction near their end, but only FadeOut sets it.
 */
#include "cards/card_black_parts.h"

#include <charconv>

#include "foundation/audio_manager.h"
#include "foundation/texts.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/render/sprite_renderer.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"

namespace {

void ButtonText(GameObject* button, int order) {
    if (!button) return;
    // Only the first child is given the order; the button object itself keeps its own.
    if (GameObject* first = button->GetChild(0)) SetCardDrawOrder(first->GetComponent<Drawable>(), order);
}

}  // namespace

bool KOTRIL_CardBlackParts::ShowsValue(Type type) {
    return type == Type::kBlack_Duplice || type == Type::kBlack_Forza || type == Type::kBlack_Veleno ||
           type == Type::kBlack_Zombie;
}

std::string KOTRIL_CardBlackParts::NameText(const KOTRIL_CardProperties& record) {
    if (record._name.empty()) return "";
    int code = 0;
    const char* begin = record._name.data();
    const char* end = begin + record._name.size();
    const auto [stop, ec] = std::from_chars(begin, end, code);
    // The whole name must be one int: "12" looks up text 12, while "12a", "+12" or a number too
    // large for int gives the warning and an empty text.
    if (ec != std::errc() || stop != end) {
        Log::Warning("Black card name is not a text number: \"" + record._name + "\"");
        return "";
    }
    return Util_Texts::getText(code);
}

std::string KOTRIL_CardBlackParts::TitleText(const KOTRIL_CardProperties& record) {
    std::string title = NameText(record);
    if (!ShowsValue(record.Type())) return title;
    const int p = record.Power();
    // to_string brings its own minus sign, so only the plus is added: 3 gives "(+3)", 0 gives
    // "(0)" and -2 gives "(-2)".
    return title + (p >= 1 ? "(+" : "(") + std::to_string(p) + ")";
}

std::string KOTRIL_CardBlackParts::CounterText(const KOTRIL_CardProperties& record) {
    // A total of 5 with a _counter_usage of 2 reads "3/5".
    return std::to_string(record._total_usage - record._counter_usage) + "/" +
           std::to_string(record._total_usage);
}

void KOTRIL_CardBlackParts::SetShown(GameObject* part, bool shown) {
    if (Drawable* d = CardPartRenderer(part)) d->rendererEnabled = shown;
}

// A card takes the orders from p - 1 (shadow) to p + 7 (cover), so for p = 200 it fills 199 to
// 207. Two overlapping cards on one layer need bases at least 9 apart, or their parts interleave.
void KOTRIL_CardBlackParts::ApplyPriority(const Parts& parts, int p) {
    if (parts.skin) SetCardDrawOrder(parts.skin->GetComponent<Sprite>(), p);
    SetCardDrawOrder(parts.shadow, p - 1);
    if (parts.background) SetCardDrawOrder(parts.background->GetComponent<SpriteRenderer>(), p + 1);
    SetCardDrawOrder(parts.title, p + 2);
    SetCardPartOrder(parts.fx1, p + 2);
    SetCardPartOrder(parts.fx2, p + 3);
    SetCardDrawOrder(parts.label, p + 5);
    SetCardDrawOrder(parts.value, p + 6);
    SetCardPartOrder(parts.picture, p + 6);
    SetCardDrawOrder(parts.used, p + 6);
    SetCardDrawOrder(parts.counter, p + 6);
    SetCardPartOrder(parts.cover, p + 7);
    ButtonText(parts.info, p + 2);
    ButtonText(parts.destroy, p + 2);
}

Routine KOTRIL_CardBlackParts::EffectFlight(Ref<KOTRIL_CardEntity> view, Ref<TextMesh> value,
                                            Vector3 destination, float speed,
                                            std::function<void(int)> reached) {
    if (!view) co_return;
    const Vector3 start = view->GetTransform().Position();
    float t = 0;

    // The flying copy of the value text.
    GameObject* parent = view->GetGameObject()->Parent();
    // Made a sibling of the view, so it does not inherit the view's scale and is not destroyed
    // along with it.
    Ref<GameObject> popup = GameObject::Create("EffectValue", parent);
    Ref<TextMesh> text = popup->AddComponent<TextMesh>();
    if (value) {
        text->characterSize = value->characterSize;
        text->anchor = value->anchor;
        text->alignment = value->alignment;
        text->sortingLayerName = value->sortingLayerName;
        text->sortingOrder = value->sortingOrder;
    }
    text->rendererEnabled = true;
    const int power = view->Power();
    if (power >= 1) {
        text->SetColor(Color::White());
        text->SetText("+" + std::to_string(power));
    } else {
        text->SetColor({1, 0, 0, 1});
        text->SetText(std::to_string(power));
    }
    Util_AudioManager::Play("CartaSpeciale", 0);
    view->SetPriority(200);

    while (t < 1) {
        // The flight lasts about 1 / speed seconds and the second phase half of that: speed 2
        // gives 0.5 s and 0.25 s. Speed must be above 0, or t never reaches 1 and the loop does
        // not end.
        t += Time::deltaTime * speed;
        if (t >= 1) {
            t = 1;
            // Runs once, as t is then 1 and the loop ends. The power is read again here, so the
            // callback gets the value at arrival, and a view destroyed on the way gets no
            // callback.
            if (reached && view) reached(view->Power());
        }
        if (popup) {
            popup->transform.SetPosition(Vector3::Lerp(start, destination, t));
            const float s = Mathf::Lerp(0.2f, 0.35f, t);
            popup->transform.SetLocalScale({s, s, s});
        }
        co_await EndOfFrame();
    }

    t = 0;
    // The second phase starts from the view's own scale, or from 1 if the view is gone, and grows
    // x and y by 1.3 while the text turns from opaque black to transparent white.
    const Vector3 scale = view ? view->GetTransform().LocalScale() : Vector3{1, 1, 1};
    const Vector3 grown{1.3f * scale.x, 1.3f * scale.y, scale.z};
    while (t < 1) {
        t += 2 * Time::deltaTime * speed;
        if (t >= 1) {
            t = 1;
            if (view) view->_inAction = false;
        }
        if (popup) popup->transform.SetLocalScale(Vector3::Lerp(scale, grown, t));
        if (text) text->SetColor(Color::Lerp({0, 0, 0, 1}, {1, 1, 1, 0}, t));
        co_await EndOfFrame();
    }
    if (popup) Object::Destroy(popup.Get());
}

Routine KOTRIL_CardBlackParts::FadeOut(Ref<KOTRIL_CardEntity> view) {
    if (!view) co_return;
    GameObject* self = view->GetGameObject();
    // Collected once before the first frame, so parts added to the view later do not fade.
    std::vector<Ref<Drawable>> drawn;
    for (Sprite* s : self->GetComponentsInChildren<Sprite>()) drawn.emplace_back(s);
    for (TextMesh* t : self->GetComponentsInChildren<TextMesh>()) drawn.emplace_back(t);
    view->_inAction = true;
    float a = 1;
    // The x scale is used for all three axes, so the view is expected to be scaled evenly. At 0.01
    // per second a scale of 1 ends near 1.01.
    float s = view->GetTransform().LocalScale().x;
    bool last = false;
    while (!last) {
        co_await EndOfFrame();
        a -= Time::deltaTime;
        if (a < 0) {
            a = 0;
            // The parts keep their last faint alpha during this pause; the 0 is applied after it,
            // in the final pass. The view object itself is not destroyed here.
            co_await WaitForSeconds(0.1f);
            last = true;
            if (view) view->_inAction = false;
        }
        for (const auto& d : drawn)
            if (d) d->SetAlpha(a);
        s += Time::deltaTime * 0.01f;
        if (view) view->GetTransform().SetLocalScale({s, s, s});
    }
}
