/*
 * Makes the touch manager drop an item's press and hover on disable.
 */
#include "platform/toolkit/touch_item.h"

#include "platform/toolkit/touch_manager.h"

void TouchItem::OnDisable() {
    TouchManager::Forget(this);
}
