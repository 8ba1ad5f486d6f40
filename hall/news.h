#pragma once
// The news window: the dated items of the content file "news.xml", written into the window's prepared
// entries in file order. The hall creates it, the close control hides it, and the hall destroys it.
#include <array>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/math.h"

class UIScrollableArea;

class KOTRIL_News : public Component {
public:
    using DelegateClose = ClassEvent<>;
    static inline DelegateClose OnClose;
    static const std::array<Vector3, 8> boxExtents;

    // Each entry has a child "Texts" whose child 0 is the date label and child 1 the text label.
    std::vector<Ref<GameObject>> _elements;
    Ref<UIScrollableArea> _scrollArea;
    Ref<GameObject> _locStart;

    // The close control: hides the window and tells the hall.
    void Close();
    // Writes the items of a news file into the entries; false (logged) when the file stops the load, with
    // the entries written so far kept.
    bool Fill(const std::string& text);
    // The scroll length from what the entries show.
    void MeasureScroll();

protected:
    void Start() override;

private:
    static Routine Load(Ref<KOTRIL_News> self);
};
