/*
 * Keeps two lists of running cool-downs, bread and water, in one instance that survives scene
 * changes. Awake registers the instance and reads the lists from disk, Update shortens every timer
 * by the frame time, and OnDestroy writes what is left. Add and Get serve both feedings, and each
 * call takes the cool-down length from the tuning values.
 */
#include "core/feeding.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/model/game_properties.h"
#include "foundation/atomic_file.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/time.h"
#include "platform/storage/data_folder.h"

namespace {

// The cool-down in seconds, or none without tuning values.
std::optional<float> CoolDown() {
    const auto tuning = KOTRIL_GameProperties::Instance();
    if (!tuning) return std::nullopt;
    return static_cast<float>(tuning->FEEDING_TIMER_TO_ENABLE_CARD());
}

void CountDown(std::vector<KOTRIL_FeedingItem>& items, float seconds) {
    // Runs from the back because erase shifts the later items down: those have already been
    // counted, so no item is skipped or counted twice. A timer at exactly 0 stays, since only a
    // negative one is removed.
    for (auto i = items.size(); i-- > 0;) {
        items[i]._timer -= seconds;
        if (items[i]._timer < 0) items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

}  // namespace

void KOTRIL_Feeding::Awake() {
    if (_instance && _instance.Get() != this) {
        // Returns before _live is set, so the duplicate's OnDestroy does not store its own empty
        // lists over the real ones.
        Object::Destroy(GetGameObject());
        return;
    }
    _instance = this;
    _live = true;
    DontDestroyOnLoad(GetGameObject());
    Load();
}

void KOTRIL_Feeding::Load() {
    _itemsBread.clear();
    _itemsWater.clear();
    const auto path = DataFolder::Resolve(kFileName);
    std::error_code ec;
    if (!path || !std::filesystem::is_regular_file(*path, ec)) return;
    std::ifstream in(*path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    std::string why;
    auto lists = KOTRIL_FeedingFile::Decode(bytes, &why);
    // Both lists were cleared above, so a damaged file leaves them empty rather than half filled.
    if (!lists) {
        Log::Warning(std::string("Feeding cool-downs start empty: ") + kFileName + " is damaged (" + why +
                     ")");
        return;
    }
    _itemsBread = std::move(lists->bread);
    _itemsWater = std::move(lists->water);
}

void KOTRIL_Feeding::Store() const {
    const auto path = DataFolder::Resolve(kFileName);
    std::string why = "no data folder";
    if (path && DataFolder::Ensure() &&
        Util_AtomicFile::Write(*path, KOTRIL_FeedingFile::Encode({_itemsBread, _itemsWater}), &why))
        return;
    Log::Error(std::string("Feeding cool-downs not saved: ") + why);
}

void KOTRIL_Feeding::OnDestroy() {
    if (!_live) return;
    Store();
    if (_instance.Get() == this) _instance.Reset();
}

void KOTRIL_Feeding::Update() {
    CountDown(_itemsBread, Time::deltaTime);
    CountDown(_itemsWater, Time::deltaTime);
}

void KOTRIL_Feeding::Add(std::vector<FeedingItem>& items, int idcard) {
    const auto seconds = CoolDown();
    if (!seconds) {
        Log::Warning("Feeding cool-down not started: no tuning values");
        return;
    }
    // An item already running for the card is not replaced; the new one goes behind it, and Get
    // reports the earlier one.
    items.push_back({idcard, *seconds});
}

float KOTRIL_Feeding::Get(const std::vector<FeedingItem>& items, int idcard) {
    const auto seconds = CoolDown();
    // A zero setting would make the division below meaningless. With a setting of 120, an item
    // with 30 seconds left gives 0.25.
    if (!seconds || *seconds <= 0) return -1;
    for (const auto& item : items)
        if (item._id == idcard) return item._timer / *seconds;
    return -1;
}

void KOTRIL_Feeding::AddBread(int idcard) {
    Add(_itemsBread, idcard);
}
void KOTRIL_Feeding::AddWater(int idcard) {
    Add(_itemsWater, idcard);
}
float KOTRIL_Feeding::GetBread(int idcard) const {
    return Get(_itemsBread, idcard);
}
float KOTRIL_Feeding::GetWater(int idcard) const {
    return Get(_itemsWater, idcard);
}
