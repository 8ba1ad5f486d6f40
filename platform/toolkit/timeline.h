#pragma once
// Stand-in for an animator: named timelines of keys (position, scale, rotation, colour, alpha) played on
// the object, with named events at times; an event sends its name as a message to the object and raises
// OnEvent. `speed` scales playback; true/false parameters choose the timeline through rules.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/math.h"
#include "platform/toolkit/keyframe_track.h"

struct TimelineClip {
    std::string name;
    float length = 0;  // 0: the last key or event
    bool loop = false;
    KeyframeTrack<Vector3> position;
    KeyframeTrack<Vector3> scale;
    KeyframeTrack<float> rotation;
    KeyframeTrack<Color> colour;
    KeyframeTrack<float> alpha;
    std::vector<std::pair<float, std::string>> events;

    float Length() const;
};

class Timeline : public Component {
public:
    Event<std::string> OnEvent;
    Event<std::string> OnFinished;  // a timeline that does not loop reached its end
    float speed = 1;
    std::string defaultClip;  // played when the object starts, when set

    void AddClip(TimelineClip clip);
    bool HasClip(const std::string& name) const { return _clips.count(name) > 0; }
    // Starts a timeline from its beginning; false (logged) when there is none of that name.
    bool Play(const std::string& name);
    void Stop() { _playing = false; }
    bool IsPlaying() const { return _playing; }
    const std::string& CurrentClip() const { return _current; }
    float CurrentTime() const { return _time; }

    // When `parameter` becomes `value`, the timeline `clip` plays (rules are tried in the order added).
    void AddRule(const std::string& parameter, bool value, const std::string& clip);
    void SetBool(const std::string& parameter, bool value);
    bool GetBool(const std::string& parameter) const;

    void Start() override;
    void Update() override;

private:
    void Apply(const TimelineClip& clip, float t);
    void FireEvents(const TimelineClip& clip, float from, float to);
    struct Rule {
        std::string parameter;
        bool value;
        std::string clip;
    };
    std::map<std::string, TimelineClip> _clips;
    std::map<std::string, bool> _parameters;
    std::vector<Rule> _rules;
    std::string _current;
    float _time = 0;
    bool _playing = false;
    bool _fresh = false;  // events at time 0 fire on the first step
};
