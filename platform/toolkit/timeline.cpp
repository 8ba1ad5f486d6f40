/*
 * Plays one named clip at a time: Update advances the clock, fires the events passed in that step,
 * then writes the track values to the transform and drawables. SetBool can start a clip through
 * the rules. Event handlers may destroy the component or switch clips, so its state is checked
 * again after they run.
 */
#include "platform/toolkit/timeline.h"

#include <cmath>

#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/render/drawable.h"

float TimelineClip::Length() const {
    if (length > 0) return length;
    float l =
        std::max({position.Length(), scale.Length(), rotation.Length(), colour.Length(), alpha.Length()});
    for (const auto& [t, name] : events) l = std::max(l, t);
    return l;
}

void Timeline::AddClip(TimelineClip clip) {
    // A clip with a name already in use replaces the earlier one.
    std::string name = clip.name;
    _clips[name] = std::move(clip);
}

bool Timeline::Play(const std::string& name) {
    auto it = _clips.find(name);
    if (it == _clips.end()) {
        Log::Warning("Timeline on " + GetGameObject()->Path() + ": no timeline \"" + name + "\"");
        return false;
    }
    _current = name;
    _time = 0;
    _playing = true;
    _fresh = true;
    // The first pose shows at once, but events at time 0 wait for the next Update.
    Apply(it->second, 0);
    return true;
}

void Timeline::AddRule(const std::string& parameter, bool value, const std::string& clip) {
    _rules.push_back(Rule{parameter, value, clip});
}

void Timeline::SetBool(const std::string& parameter, bool value) {
    auto it = _parameters.find(parameter);
    // A parameter never set counts as changed, so a first SetBool to false can start a clip
    // although GetBool already returned false.
    const bool changed = it == _parameters.end() || it->second != value;
    _parameters[parameter] = value;
    if (!changed) return;
    for (const Rule& rule : _rules)
        if (rule.parameter == parameter && rule.value == value) {
            Play(rule.clip);
            return;
        }
}

bool Timeline::GetBool(const std::string& parameter) const {
    auto it = _parameters.find(parameter);
    return it != _parameters.end() && it->second;
}

void Timeline::Start() {
    // A clip started before Start is kept.
    if (!defaultClip.empty() && !_playing) Play(defaultClip);
}

void Timeline::FireEvents(const TimelineClip& clip, float from, float to) {
    Ref<Timeline> self(this);
    for (const auto& [at, name] : clip.events) {
        // The start is excluded and the end included, so an event at 0.5 fires once over steps 0.4
        // to 0.5 to 0.6. A fresh clip or loop also includes its start.
        const bool due = (at > from && at <= to) || (_fresh && at == from && at <= to);
        if (!due) continue;
        GetGameObject()->SendMessage(name);
        if (!self) return;
        OnEvent.Raise(name);
        if (!self || _current != clip.name) return;  // a handler may switch timelines
    }
}

void Timeline::Update() {
    if (!_playing) return;
    auto it = _clips.find(_current);
    if (it == _clips.end()) return;
    const TimelineClip& clip = it->second;
    const float length = clip.Length();
    const float from = _time;
    float to = from + Time::deltaTime * speed;
    Ref<Timeline> self(this);
    const std::string name = _current;
    // With length 2, a step from 1.9 to 2.3 fires events up to 2, then those from 0 to 0.3. The
    // length test also keeps fmod from dividing by zero.
    if (clip.loop && length > 0 && to >= length) {
        FireEvents(clip, from, length);
        if (!self || _current != name || !_playing) return;
        _fresh = true;
        to = std::fmod(to, length);
        FireEvents(clip, 0, to);
    } else {
        FireEvents(clip, from, std::min(to, length));
    }
    if (!self || _current != name || !_playing) return;
    _fresh = false;
    _time = clip.loop ? to : std::min(to, length);
    Apply(clip, _time);
    if (!clip.loop && to >= length) {
        // Cleared before the event, so a handler can start another clip without it being stopped
        // here.
        _playing = false;
        OnFinished.Raise(name);
    }
}

void Timeline::Apply(const TimelineClip& clip, float t) {
    Transform& tr = GetTransform();
    if (!clip.position.Empty()) tr.SetLocalPosition(clip.position.Evaluate(t));
    if (!clip.scale.Empty()) tr.SetLocalScale(clip.scale.Evaluate(t));
    if (!clip.rotation.Empty()) tr.SetLocalRotation(clip.rotation.Evaluate(t));
    if (clip.colour.Empty() && clip.alpha.Empty()) return;
    for (Drawable* d : GetGameObject()->GetComponents<Drawable>()) {
        if (!clip.colour.Empty()) d->SetColor(clip.colour.Evaluate(t));
        // Set after the colour, so the alpha track has the last word.
        if (!clip.alpha.Empty()) d->SetAlpha(clip.alpha.Evaluate(t));
    }
}
