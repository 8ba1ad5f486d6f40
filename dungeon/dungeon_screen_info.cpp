/*
 * Shows two lines of mission text and rewrites them from the map, the current mission and the
 * maze's figures. Build creates the objects, Awake registers the repeating check under its name,
 * and Start looks up the progress text and the icon. Enabling starts the repetition and disabling
 * cancels it. Check then picks one of two readings, objects to find or opponents left, and calls
 * GoalMet when the count reaches zero.
 */
#include "dungeon/dungeon_screen_info.h"

#include <string>

#include "dungeon/dungeon_main.h"
#include "dungeon/dungeon_menu.h"
#include "dungeon/model/dungeon_map.h"
#include "dungeon/model/dungeon_mission_objects.h"
#include "foundation/texts.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"

KOTRIL_DungeonScreenInfo* KOTRIL_DungeonScreenInfo::Build(GameObject* parent) {
    auto* g = GameObject::Create("Progress", parent);
    auto* line = g->AddComponent<TextMesh>();
    line->characterSize = 0.3f;
    line->anchor = TextAnchor::kMiddleLeft;
    line->alignment = TextAlign::kLeft;
    line->sortingOrder = 20;
    // The icon sits on "Goal" and the text on its child; Start relies on this nesting to find the
    // icon from the text.
    auto* goal = GameObject::Create("Goal", g);
    goal->transform.SetLocalPosition({0.25f, -0.45f, 0});
    auto* icon = goal->AddComponent<Sprite>();
    icon->SetSprite("dungeon", "Mission_Goal");
    icon->size = {0.4f, 0.4f};
    icon->sortingOrder = 20;
    auto* goalText = GameObject::Create("Text", goal);
    goalText->transform.SetLocalPosition({0.35f, 0, 0});
    auto* text2 = goalText->AddComponent<TextMesh>();
    text2->characterSize = 0.26f;
    text2->anchor = TextAnchor::kMiddleLeft;
    text2->alignment = TextAlign::kLeft;
    text2->color = {0.85f, 0.8f, 0.65f, 1};
    text2->sortingOrder = 20;
    auto* info = g->AddComponent<KOTRIL_DungeonScreenInfo>();
    // Only the goal text is handed over here; the other two references are filled in Start.
    info->_text2 = Ref<TextMesh>(text2);
    return info;
}

void KOTRIL_DungeonScreenInfo::Awake() {
    // The name must match the one given to InvokeRepeating and CancelInvoke.
    RegisterMessage("Check", [this] { Check(); });
}

void KOTRIL_DungeonScreenInfo::Start() {
    _text = Ref<TextMesh>(GetComponent<TextMesh>());
    TextMesh* text2 = _text2.Get();
    GameObject* holder = text2 ? text2->GetGameObject()->Parent() : nullptr;
    sprite = Ref<Sprite>(holder ? holder->GetComponent<Sprite>() : nullptr);
}

void KOTRIL_DungeonScreenInfo::OnEnable() {
    // The first check comes after one second, so the lines stay as built until then.
    InvokeRepeating("Check", 1, 1);
}

void KOTRIL_DungeonScreenInfo::OnDisable() {
    CancelInvoke("Check");
}

// Besides changing the icon, gives the goal text the progress line's colour in place of the duller
// one set in Build.
void KOTRIL_DungeonScreenInfo::GoalMet() const {
    if (Sprite* icon = sprite.Get()) icon->SetSprite(kStepDone);
    if (TextMesh* text2 = _text2.Get())
        if (const TextMesh* text = _text.Get()) text2->color = text->color;
}

void KOTRIL_DungeonScreenInfo::Check() {
    TextMesh* text = _text.Get();
    TextMesh* text2 = _text2.Get();
    KOTRIL_DungeonMap* map = KOTRIL_DungeonMap::GetInstance();
    if (!map) {
        // Hiding the object would stop this very check; the line alone goes.
        if (text) text->rendererEnabled = false;
        return;
    }
    const KOTRIL_DungeonMapNode* room = map->GetCurrentRoom();
    // Without a current room or either text, the lines keep what they last showed.
    if (!room || !text || !text2) return;
    const KOTRIL_DungeonMenu::Mission* mission = KOTRIL_DungeonMenu::CurrentMission();
    // This mission type depends on the mission's counter and not on the room's opponents, so it
    // returns before they are counted.
    if (mission && mission->_mode == DungeonMissionMode::kFindObjects) {
        text->text =
            Util_Texts::getText(31026) + " " + std::to_string(mission->_findObjectsCount) + " " +
            Util_Texts::getText(KOTRIL_DungeonMissionObjects::TypeText(mission->_findObjectName1)) + " " +
            Util_Texts::getText(KOTRIL_DungeonMissionObjects::NameText(mission->_findObjectName2)) + ".";
        text2->text = Util_Texts::getText(31029);
        if (mission->_findObjectsCount == 0) GoalMet();
        return;
    }
    const KOTRIL_DungeonMain* maze = KOTRIL_DungeonMain::Instance();
    // Counts references that still point to a figure; an emptied entry no longer counts. With 5
    // avatars in the room and 2 figures left, the line shows 2 and 3.
    int live = 0;
    if (maze)
        for (const auto& figure : maze->Avatars()) live += figure ? 1 : 0;
    const int total = static_cast<int>(room->_avatars.size());
    if (live > 0) {
        text->rendererEnabled = true;
        text->text = Util_Texts::getText(20005) + " " + std::to_string(live) + Util_Texts::getText(20006) +
                     std::to_string(total - live);
    } else {
        // The progress line is not rewritten at zero and keeps its last text.
        GoalMet();
    }
    text2->text = Util_Texts::getText(31030);
}
