#pragma once
// What the hall's list forms share (challenges, favourites, leaderboard): a scroll list whose rows hang
// one under the other from the content's anchor, a wait label that cycles while the list loads, and an
// empty-list label. Rows outside the list's window are neither drawn nor pressed.
#include "platform/engine/component.h"

class TextMesh;
class UIScrollableArea;

class KOTRIL_ScrollListForm : public Component {
public:
    // Seconds between two steps of the wait label.
    static constexpr float kWaitStep = 0.5f;
    // Gap between rows, as a part of the upper row's height.
    static constexpr float kRowSpacing = 1.1f;

    Ref<GameObject> _content;  // its first child is the anchor the rows hang under
    Ref<UIScrollableArea> _scrollArea;
    Ref<TextMesh> _attendere;
    Ref<TextMesh> _info;
    Ref<GameObject> _last;
    int _index = 0;
    // The first and last rows the last clipping showed, and whether the next one must look at every row.
    Ref<GameObject> _firstShown, _lastShown;
    bool _walkAll = true;

    // Hangs the row under the anchor (the first row, which is returned) or under the last row; without an
    // anchor the row is destroyed.
    GameObject* AddElement(GameObject* row);
    // The anchor's first live row, or null; the row hanging under `row`, or null.
    GameObject* FirstRow() const;
    static GameObject* NextRow(GameObject* row);
    void ClipRows();
    void UpdateContent();

    void LateUpdate() override { ClipRows(); }

protected:
    // The wait label's cycle, every kWaitStep while WaitLabelRuns().
    static Routine __update(Ref<KOTRIL_ScrollListForm> self);
    virtual bool WaitLabelRuns() const { return true; }
    GameObject* Anchor() const;
    // The list's own touch area (drags of the list), switched off while the list is not to be used.
    void SetListTouch(bool enabled);
};
