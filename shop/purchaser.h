#pragma once
// The coin-store window. For now the window only opens and closes: activating its object raises
// OnOpen, Close deactivates it and raises OnClose, and it can be opened again. The object is tagged
// "IAP" so that an open store can be found.
#include "platform/engine/component.h"
#include "platform/engine/event.h"

class KOTRIL_Purchaser : public Component {
public:
    static inline ClassEvent<> OnOpen;
    static inline ClassEvent<> OnClose;
    void Close();

protected:
    void Awake() override;
    void OnEnable() override;
};
