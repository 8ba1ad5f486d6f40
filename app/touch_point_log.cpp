/*
 * At each frame's end, finds the touch items that a click at their own point would hit and logs
 * what changed. Seen() carries one entry per item from frame to frame: Step() clears the reached
 * marks, sets them again for the items it finds, and drops the entries left unmarked.
 */
#include "app/touch_point_log.h"

#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/instance_list.h"
#include "platform/engine/log.h"
#include "platform/render/render_device.h"
#include "platform/render/screen.h"
#include "platform/toolkit/touch_item.h"
#include "platform/toolkit/touch_manager.h"

// The keys are compared but never dereferenced, so an entry may outlive its item until the next
// look erases it.
std::map<const TouchItem*, TouchPointLog::Item>& TouchPointLog::Seen() {
    static std::map<const TouchItem*, Item> seen;
    return seen;
}

void TouchPointLog::Install() {
    Reset();
    Engine::AddHook(FrameHook::kFrameEnd, [] { Step(); });
}

void TouchPointLog::Step() {
    auto& seen = Seen();
    // Logged once the look is over: nothing a log listener does can change the items looked through.
    std::vector<std::string> lines;
    for (auto& [item, entry] : seen) entry.reached = false;
    for (TouchItem* item : InstanceList<TouchItem>::All()) {
        GameObject* g = item->GetGameObject();
        Vector2 point;
        if (!g || !item->IsActiveAndEnabled() || !TouchManager::ScreenPointOf(g, point)) continue;
        if (TouchManager::ItemAt(point) != item) continue;
        // Screen points have their origin at the bottom left; windows at the top left.
        const SDL_Point at = RenderDevice::ToWindow(point.x, static_cast<float>(Screen::height) - point.y);
        const std::string path = g->Path();
        Item& entry = seen[item];
        // A new entry has an empty path and so lands here too, but was never logged and gives no
        // "gone" line.
        if (entry.path != path || entry.x != at.x || entry.y != at.y) {
            if (entry.logged) lines.push_back("touch point gone " + entry.path);
            entry = Item{path, at.x, at.y};
        }
        entry.reached = true;
        // Equality logs the point once, on the tenth still frame; the count then runs on past it.
        if (++entry.stillFrames == kStillFrames) {
            entry.logged = true;
            lines.push_back("touch point " + std::to_string(at.x) + "," + std::to_string(at.y) + " " + path);
        }
    }
    for (auto it = seen.begin(); it != seen.end();) {
        if (it->second.reached) {
            ++it;
            continue;
        }
        if (it->second.logged) lines.push_back("touch point gone " + it->second.path);
        it = seen.erase(it);
    }
    for (const std::string& line : lines) Log::Info(line);
}
