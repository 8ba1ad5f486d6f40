#pragma once
// The tags of the picture-update groups applied so far, read from the "update.bin" record whenever the
// object is enabled. Kept across scene loads; the object enabled last is the instance.
#include <string>
#include <vector>

#include "platform/engine/component.h"

class KOTRIL_SkipUpdate : public Component {
public:
    static void Add(const std::string& tag);
    static bool Contains(const std::string& tag);
    static const std::vector<std::string>& TAG();
    static Ref<KOTRIL_SkipUpdate> Instance() { return _instance; }

    std::vector<std::string> _TAG;

protected:
    void OnEnable() override;

private:
    static inline Ref<KOTRIL_SkipUpdate> _instance;
};
