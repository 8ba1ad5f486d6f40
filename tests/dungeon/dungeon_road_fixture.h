#pragma once
// The dungeon's roads as a player walks them, offline on a fresh data folder, headless at the fixed step:
// the start and clean-up they share, the taps, and the way from the hall's first start onto the board.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/command_line.h"
#include "app/scene_table.h"
#include "core/model/game_data.h"
#include "core/tutorial.h"
#include "deck/deck_controller.h"
#include "dungeon/dungeon_menu.h"
#include "dungeon/model/dungeon_map.h"
#include "foundation/file.h"
#include "hall/main_menu_controller.h"
#include "platform/engine/scene_manager.h"
#include "platform/headless/headless_driver.h"
#include "platform/headless/headless_input.h"
#include "platform/headless/headless_touch.h"
#include "platform/services/device.h"
#include "platform/storage/data_folder.h"
#include "support/hall_support.h"
#include "support/temp_dir.h"

class DungeonRoadFixture : public ::testing::Test {
protected:
    using Hall = KOTRIL_MainMenuController;
    using Menu = KOTRIL_DungeonMenu;

    explicit DungeonRoadFixture(unsigned seed) : _seed(seed) {}

    void SetUp() override {
        _oldRoot = DataFolder::Root();
        DataFolder::SetRoot(_data.Path());
        HallSupport::BeginRoad(_seed);
        Menu::SetCurrentMission(nullptr);
        SetCurrentOptions(AppOptions{});
        Device::SetLanguageOverride("en");
        driver = std::make_unique<HeadlessDriver>([] { RegisterScenes(); });
    }
    void TearDown() override {
        driver.reset();
        Menu::SetCurrentMission(nullptr);
        KOTRIL_DungeonMap::SetInstance(nullptr);
        HallSupport::EndRoad();
        KOTRIL_GameData::DUNGEONMODE = false;
        KOTRIL_GameData::ARENAMODE = false;
        KOTRIL_GameData::ClearDungeonCurrentEnemy();
        KOTRIL_GameData::DungeonArenaCurrentEnemy.reset();
        Util_File::UseTag("");
        DataFolder::SetRoot(_oldRoot);
        Device::SetLanguageOverride("");
    }

    static Hall* TheHall() { return Hall::Instance().Get(); }
    static Menu* Board() { return GameObject::FindObjectOfType<Menu>(); }
    static KOTRIL_DeckController* Deck() { return KOTRIL_DeckController::Instance().Get(); }
    static bool In(const char* scene) { return SceneManager::CurrentScene() == scene; }

    void TapOn(GameObject* g) {
        ASSERT_NE(g, nullptr);
        HeadlessInput::PressOn(g);
        driver->Step();
        HeadlessInput::ReleaseOn(g);
        driver->Step(2);
    }
    void Tap(const std::string& path) {
        ASSERT_TRUE(HeadlessTouch::Tap(*driver, path)) << path;
        driver->Step(2);
    }
    // Taps an empty corner every half second (overlays, pages) until cond holds, for at most `frames`.
    bool TapUntil(const std::function<bool()>& cond, int frames) {
        return HallSupport::TapUntil(*driver, cond, frames);
    }

    // The hall on the first start: its overlays, the offline logon and the daily dialog read, up to its
    // bar taking input.
    void FirstHall() {
        ASSERT_TRUE(driver->Boot("First"));
        ASSERT_TRUE(TapUntil([] { return TheHall() && TheHall()->_tutorial; }, 60 * 40));
        driver->Step(60);
        HallSupport::ReadOverlay(*driver, *TheHall());
        ASSERT_TRUE(driver->RunUntil([] { return KOTRIL_GameData::Logon; }, 3));
        ASSERT_TRUE(driver->RunUntil(
            [] { return TheHall()->_dailyObject && TheHall()->_dailyObject->ActiveSelf(); }, 3));
        ASSERT_TRUE(HallSupport::CloseDaily(*driver, *TheHall()));
        ASSERT_TRUE(
            TapUntil([] { return In("MainMenu") && TheHall() && TheHall()->ButtonsEnabled(); }, 60 * 20));
        driver->Step(60);
    }
    // Into the board from wherever it was loaded, its overlays read, up to taking input.
    Menu* BoardReady() {
        Menu* board = nullptr;
        EXPECT_TRUE(driver->RunUntil([&] { return In("DungeonMenu") && (board = Board()) != nullptr; }, 10))
            << SceneManager::CurrentScene();
        if (!board) return nullptr;
        EXPECT_TRUE(TapUntil(
            [&] {
                return !board->_currentMissions.empty() && board->_enable && !board->_tutorial &&
                       !board->_messageBox;
            },
            60 * 60));
        driver->Step(2);
        return board;
    }
    // The deck screen's first-visit overlays and hints read (they come once its loading overlay has
    // opened), up to the choice taking cards.
    bool DeckReady() {
        if (!driver->RunUntil(
                [] {
                    return In("MainMenuDeck") && Deck() && Deck()->_filter != KOTRIL_DeckController::kNone;
                },
                20))
            return false;
        int quiet = 0;
        for (int frame = 0; frame < 60 * 60; ++frame) {
            KOTRIL_Tutorial* tutorial = Deck()->_tutorial.Get();
            if (tutorial && tutorial->HandShown()) {
                driver->Press({5, 5});
                driver->Step();
                driver->Release({5, 5});
            } else if (!tutorial && Deck()->_messageBox) {
                HeadlessInput::PressOn(Deck()->_messageBox->Find("OK"));
                driver->Step();
                if (Deck()->_messageBox) HeadlessInput::ReleaseOn(Deck()->_messageBox->Find("OK"));
            }
            quiet = tutorial || Deck()->_messageBox ? 0 : quiet + 1;
            if (quiet > 60 * 5) return true;
            driver->Step();
        }
        return false;
    }
    // The hall's dungeon button, then the board ready.
    Menu* EnterBoard() {
        Tap("MainMenu/Buttons/Training");
        return BoardReady();
    }

    std::unique_ptr<HeadlessDriver> driver;

private:
    unsigned _seed;
    ScopedTempDir _data{"dungeon-road"};
    std::filesystem::path _oldRoot;
};
