/*
 * Releases dragonflies one after another in a room and flaps their wings. The manager's timer
 * counts down only between flights: it is below zero once a dragonfly is out, and is drawn anew
 * when that one's KOTRIL_LibellulaState reports the end. The animation runs on its own clock,
 * independent of the manager.
 */
#include "dungeon/libellula.h"

#include "dungeon/model/dungeon_map.h"
#include "platform/engine/math.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"
#include "platform/toolkit/path_follower.h"

void KOTRIL_LibellulaManager::Start() {
    _timeToLibellula = Random::Range(3.0f, 8.0f);
    // Read once, here; without a map or a current room the index keeps its default 0, which allows
    // dragonflies.
    if (KOTRIL_DungeonMap* map = KOTRIL_DungeonMap::GetInstance())
        if (const KOTRIL_DungeonMapNode* room = map->GetCurrentRoom()) _indexCurrentMap = room->_indexGfxRoom;
}

void KOTRIL_LibellulaManager::Update() {
    if (_indexCurrentMap > 4) {
        // Switching the object off also ends these updates.
        GetGameObject()->SetActive(false);
        return;
    }
    if (GameObject* flying = _libellula.Get()) {
        const auto* state = flying->GetComponent<KOTRIL_LibellulaState>();
        if (state && state->IsFinished()) {
            Object::Destroy(flying);
            _libellula = nullptr;
            _timeToLibellula = Random::Range(3.0f, 8.0f);
        }
    }
    // Below zero means a dragonfly is out, so no second one starts before its end resets the
    // timer.
    if (_timeToLibellula <= 0 || _libellule.empty()) return;
    _timeToLibellula -= Time::deltaTime;
    if (_timeToLibellula >= 0) return;
    const int index = Random::NormalInt(0, static_cast<int>(_libellule.size()) - 1);
    GameObject* dragonfly = Instantiate(_libellule[static_cast<std::size_t>(index)], GetGameObject());
    if (!dragonfly) return;
    dragonfly->SetActive(true);
    _libellula = Ref<GameObject>(dragonfly);
    const float a = Random::Normal(0.6f, 1.4f);
    if (GameObject* actor = dragonfly->Find("Actor")) {
        actor->transform.SetLocalScale({a, a, a});
        // Larger ones fly slower; the divisor as the single-precision difference gives it.
        const float span = 1.4f - 0.6f;
        // A size of 1.4 gives speed 5 and 1.2 gives 5.75, since (1.4 - 1.2) / 0.8 = 0.25 of the
        // way from 5 to 8. Sizes up to 1 keep the speed set on the template.
        if (a > 1)
            if (auto* path = actor->GetComponent<PathFollower>())
                path->speed = Mathf::Lerp(5, 8, (1.4f - a) / span);
    }
}

void KOTRIL_LibellulaAnimation::Update() {
    _time += Time::deltaTime;
    // _speed is a duration here: 10 swaps every 0.1 s, and a larger value flaps more slowly.
    if (_time <= _speed / 100) return;
    _time = 0;
    GameObject* one = sprite1.Get();
    GameObject* two = sprite2.Get();
    const bool firstShown = one && one->ActiveSelf();
    if (one) one->SetActive(!firstShown);
    if (two) two->SetActive(firstShown);
}
