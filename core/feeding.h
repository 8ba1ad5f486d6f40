#pragma once
// Per-card feeding cool-downs: after bread (or water) a card waits FEEDING_TIMER_TO_ENABLE_CARD seconds
// before the same feeding again. Counted down every frame and kept in "feeding.bin" between runs.
#include <vector>

#include "core/feeding_file.h"
#include "platform/engine/component.h"

class KOTRIL_Feeding : public Component {
public:
    using FeedingItem = KOTRIL_FeedingItem;
    static constexpr const char* kFileName = "feeding.bin";

    static Ref<KOTRIL_Feeding> Instance() { return _instance; }

    void AddBread(int idcard);
    void AddWater(int idcard);
    // The first running cool-down of the card as a fraction of the whole (1 just after feeding); -1 when
    // none runs, or when the cool-down setting gives nothing to measure against.
    float GetBread(int idcard) const;
    float GetWater(int idcard) const;

    std::vector<FeedingItem> _itemsBread;
    std::vector<FeedingItem> _itemsWater;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Load();
    void Store() const;
    static void Add(std::vector<FeedingItem>& items, int idcard);
    static float Get(const std::vector<FeedingItem>& items, int idcard);

    static inline Ref<KOTRIL_Feeding> _instance;
    bool _live = false;  // a later duplicate never touches the file
};
