#pragma once
// A drop-down list: a click opens the list of options under `list` (items "Item0", "Item1", ... made when
// the control wakes); a click on an item selects it and closes the list. `label` shows the selected option.
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"

class TextMesh;
class TouchItem;

class DropDown : public Component {
public:
    Event<int> OnValueChanged;
    std::vector<std::string> options;
    Ref<TextMesh> label;
    Ref<GameObject> list;
    float itemHeight = 0.5f;

    int Value() const { return _value; }
    // Out of range values are refused (logged); OnValueChanged when it changes and `notify` is set.
    void SetValue(int value, bool notify = true);
    std::string SelectedText() const;

    bool InputEnabled() const { return _inputEnabled; }
    void SetInputEnabled(bool on);
    bool IsOpen() const;
    void Open();
    void Close();

    void Awake() override;
    // A builder sets the label after adding the control: show the choice once it is all there.
    void Start() override { Refresh(); }
    void OnEnable() override;
    void OnDisable() override;

private:
    void Clicked();
    void Refresh();
    int _value = 0;
    bool _inputEnabled = true;
    Ref<TouchItem> _item;
};

// One entry of a drop-down's list.
class DropDownItem : public Component {
public:
    int index = 0;
    Ref<DropDown> owner;

    void OnEnable() override;
    void OnDisable() override;

private:
    void Clicked();
    Ref<TouchItem> _item;
};
