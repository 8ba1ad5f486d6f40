/*
 * Makes fog with two pairs of components. A manager counts down by the frame time and creates its
 * template under itself; the new piece then draws its random values once, in Start, and leaves the
 * rest to tweens.
 */
#include "dungeon/dungeon_fog.h"

#include "foundation/tween_alpha.h"
#include "foundation/tween_move.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"
#include "platform/render/camera.h"
#include "platform/toolkit/sprite.h"

void KOTRIL_DungeonFogManager::Update() {
    _timeToNewParticle -= Time::deltaTime;
    // Without a template the timer stays below zero, so a puff appears on the first update after
    // one is set.
    if (_timeToNewParticle >= 0 || !_template) return;
    GameObject* puff = Instantiate(_template, GetGameObject());
    if (puff) {
        puff->SetActive(true);
        puff->transform.SetLocalPosition({Random::Normal(-4, 4), Random::Normal(-4, 4), 0});
    }
    _timeToNewParticle = Random::Normal(_minTime, _maxTime);
}

void KOTRIL_DungeonFog::Start() {
    _life = Random::Normal(min_life, max_life);
    GameObject* g = GetGameObject();
    auto* move = g->AddComponent<Util_TweenMoveX>();
    move->_removeScriptWhenFinished = true;
    move->Play({{0, Random::Normal(min_move, max_move), _life, 0}});
    auto* fade = g->AddComponent<Util_TweenAlpha>();
    fade->_autoDestroy = true;
    // Each step takes half the life: a life of 0.8 s gives 0.4 s from alpha_start to alpha_end and
    // 0.4 s back.
    fade->Play({{alpha_start, alpha_end, _life / 2, 0}, {alpha_end, alpha_start, _life / 2, 0}});
}

void KOTRIL_DungeonMapFogManager::Update() {
    _time -= Time::deltaTime;
    if (_time >= 0) return;
    _time = Random::Range(1.0f, 3.0f);
    if (!_template) return;
    if (GameObject* bank = Instantiate(_template, GetGameObject())) bank->SetActive(true);
}

void KOTRIL_DungeonMapFog::Start() {
    Sprite* sprite = GetComponent<Sprite>();
    GameObject* g = GetGameObject();
    const float w = sprite ? sprite->size.x * sprite->scale.x * g->transform.LocalScale().x : 0;
    const Camera* camera = _camera ? _camera.Get() : Camera::Main();
    const float xMax = camera ? camera->ViewSize().x / 2 : 0;

    const int a = Random::Range(0, 100);
    // Half the bank's width is added so that it starts just out of sight: a half view of 9 and a
    // width of 4 give 11 or -11.
    const float startX = a >= 51 ? xMax + w / 2 : -w / 2 - xMax;
    const float y = static_cast<float>(Random::Range(-4, 4));
    pt1 = {startX, y, 0};
    pt2 = {startX < 0 ? xMax + w / 2 : -w / 2 - xMax, y, 0};
    g->transform.SetLocalPosition(pt1);
    // A height of -4 gives t = 0 and a height of 3 gives 7 * 0.125 = 0.875. At 0.875 the crossing
    // takes 5.25 s more than the random 10 to 15 s, and the scale is 0.475.
    const float t = (y + 4) * 0.125f;

    auto* move = g->AddComponent<Util_TweenMove>();
    move->_autodestroy = true;
    move->Play({{pt1, pt2, 6 * t + Random::Range(10.0f, 15.0f), 0}});

    const float s = Mathf::Lerp(1, 0.4f, t);
    g->transform.SetLocalScale({s, s, 1});
    if (sprite) sprite->color = {1, 1, 1, Mathf::Lerp(0.5f, 0.35f, t)};
}
