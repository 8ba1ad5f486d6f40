#pragma once
// Skin builders: a component on a card's "skin" that makes the face's parts from templates, one at a
// time with a pause between them, so a screen full of new cards gets its parts over several frames.
// Disabling the builder removes every part it made.
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/math.h"
#include "platform/engine/scene_manager.h"

class KOTRIL_CardSkinBuilder : public Component {
public:
    CallbackList _loaded;  // raised once the last part exists

    // Starts the build. A builder that holds parts (built or being built) builds nothing new, so the
    // view never fills an older set while a newer one shows.
    void Load();
    // Every part exists.
    bool IsLoaded() const;
    bool IsBuilding() const { return _building; }

    void OnEnable() override;
    void OnDisable() override;

protected:
    struct Slot {
        const char* name;
        Template* pref;
        Ref<GameObject>* part;
        Vector3 position;
        Vector3 scale;
        bool inactive = false;
    };
    virtual std::vector<Slot> Slots() = 0;
    // Seconds before the first part; a negative value waits for the end of the frame instead.
    virtual float FirstWait() const = 0;
    virtual float Pause() const = 0;

private:
    Routine __load();
    void Clear();
    bool _building = false;
    bool _pendingLoad = false;
    RoutineHandle _routine;
};

// The animal card's thirteen parts.
class KOTRIL_CardLoadAsync : public KOTRIL_CardSkinBuilder {
public:
    Template _pref_attack, _pref_cover, _pref_defence, _pref_destroy, _pref_exp, _pref_f, _pref_failed,
        _pref_feeding, _pref_m, _pref_name, _pref_power, _pref_shadow, _pref_successed;
    Ref<GameObject> _attack, _cover, _defence, _destroy, _exp, _f, _failed, _feeding, _m, _name, _power,
        _shadow, _successed;

protected:
    std::vector<Slot> Slots() override;
    float FirstWait() const override { return -1; }
    float Pause() const override { return 1.0f / 15.0f; }
};

// The special card's six parts.
class KOTRIL_CardSpecialLoadAsync : public KOTRIL_CardSkinBuilder {
public:
    Template _pref_cover, _pref_destroy, _pref_info, _pref_power, _pref_shadow, _pref_title;
    Ref<GameObject> _cover, _destroy, _info, _power, _shadow, _title;

protected:
    std::vector<Slot> Slots() override;
    float FirstWait() const override { return 1.0f / 30.0f; }
    float Pause() const override { return 1.0f / 30.0f; }
};
