#pragma once
// The shared screen pieces as templates, with the child names the components look up ("skin",
// "Hand", "Content/Text", "COINS/+", "Background"). Screens instantiate them by name.
#include <vector>

#include "platform/engine/scene_manager.h"

class BoxTextLayout;
class Sprite;
class TextMesh;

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
// Keeps a box's text beside the pictures on its left and right (BoxTextLayout on the box's root): a
// template that adds a picture beside the text adds it here too.
BoxTextLayout* SideBySide(GameObject* root, Sprite& frame, TextMesh& text,
                          const std::vector<GameObject*>& left, const std::vector<GameObject*>& right = {});
}  // namespace ScreenTemplates
