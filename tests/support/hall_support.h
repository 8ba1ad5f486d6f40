#pragma once
// Test support for the hall screen: its state as a short text, the open box, the overlays' pages, and
// the hall's handlers counted on every source it subscribes to.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/ref.h"
#include "platform/headless/headless_driver.h"

class KOTRIL_MainMenuController;
class KOTRIL_Tutorial;

class GameObject;

namespace HallSupport {

// "open=a,b bar=on pan=off state=kWaitAction logon=1 overlay=-": the open slots in declaration order,
// the bar's Enable, the drag-pan's Enabled, the phase, KOTRIL_GameData::Logon and the loading overlay shown.
std::string Dump(const KOTRIL_MainMenuController& hall);

// "Root/child/grand" of a live object, for taps by path.
std::string PathOf(const GameObject* g);

struct Box {
    bool open = false;
    std::string caption, text;
    int priority = 0;
};
// The box in the hall's slot.
Box OpenBox(const KOTRIL_MainMenuController& hall);
// Every message box on screen, in tree order (the slot keeps only the newest).
std::vector<Box> AllBoxes();
// Every hall box on screen (the slot keeps only the newest), by object name.
int CountObjectsNamed(const std::string& name);

// Turns the open overlay's pages with taps until it closes; the pages read, or stops after maxFrames.
std::vector<std::string> ReadOverlay(HeadlessDriver& driver, KOTRIL_MainMenuController& hall,
                                     int maxFrames = 4000);
// The same for any screen's overlay.
std::vector<std::string> ReadOverlay(HeadlessDriver& driver, Ref<KOTRIL_Tutorial> tutorial,
                                     int maxFrames = 4000);

// "Source.Event=n" for each event of the hall's subscription table on which `owner` holds handlers.
std::string HandlersOf(const void* owner);
// The number of events of the table (each checked by HandlersOf).
int TableSize();

// Waits until the open daily dialog offers its close control (a paying step credits first), then taps it;
// false when it does not come within maxSeconds.
bool CloseDaily(HeadlessDriver& driver, KOTRIL_MainMenuController& hall, float maxSeconds = 8);

// A run of the app starts again: the hall's run-wide statics and its instance.
void ResetHallStatics();

// A road test's fresh start: empty stored preferences in memory, no class events or run-wide state left
// by an earlier test, a 1280 x 720 screen and a seeded draw. `EndRoad` clears what a road leaves behind.
void BeginRoad(unsigned seed);
void EndRoad();

// Taps an empty corner every half second (overlays, pages, results) until cond holds; false when it
// does not within `frames`.
bool TapUntil(HeadlessDriver& driver, const std::function<bool()>& cond, int frames);
// Taps through every first-visit overlay of a screen as its hand shows, until none has been up for
// `quietFrames`; `step` advances one frame (the driver's own step by default). False when one stays up.
bool PassOverlays(HeadlessDriver& driver, int quietFrames, const std::function<void()>& step = {});
// The cards of the stored offline deck.
int StoredCards();
// A remembered account ("Mara") that has seen the black-card introduction: the hall logs it on by itself.
void RememberPlayer();

}  // namespace HallSupport
