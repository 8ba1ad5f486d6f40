#pragma once
// The shared screen pieces as templates, with the child names the components look up ("skin",
// "Hand", "Content/Text", "COINS/+", "Background"). Screens instantiate them by name.
#include "platform/engine/scene_manager.h"

namespace ScreenTemplates {
Template MessageBox();        // "FormMessageBox": OK, NO, close (hidden) and exit (hidden) buttons
Template NoticeBox();         // the same box for a notice: its OK alone, in the middle, no picture
Template DoubleMessageBox();  // "FormDoubleMessageBox": yes/no with a second confirmation
Template Tutorial();          // "Tutorial": figure, bubble text and pointing hand
Template CoinCounter();       // "Gui": coin icon, number and "+", with its coin-store window
Template CoinStore();         // "CoinStore": the store window, tagged "IAP", hidden until opened
Template GameLoading();       // "GameLoading": halves, step bar and wait text
Template WaitLabel();         // "Attendere"
// Makes them reachable through Template::Lookup.
void Register();
}  // namespace ScreenTemplates
