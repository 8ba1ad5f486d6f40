#pragma once
// The step list shared by the tween components: the list, the current step's working copy, the index and
// the counter, and the timing rule of one interpolating resumption.
#include <cstddef>
#include <vector>

template <class NodeT>
class Util_TweenSteps {
public:
    using Node = NodeT;

    // The step a resumption interpolates, and how far into it.
    struct Landing {
        Node node;
        float fraction = 0;
        bool advanced = false;  // another step (or step 0 again) became current
    };

    std::vector<Node> _nodes;
    int _currentNodeIndex = 0;
    Node _currentNode{};
    float _counter = 0;

    bool PastLast() const { return _currentNodeIndex >= static_cast<int>(_nodes.size()); }

    void MakeCurrent(int index) {
        _currentNodeIndex = index;
        if (!PastLast()) _currentNode = _nodes[static_cast<std::size_t>(index)];
    }

    // Adds the frame time to the counter. Once it strictly exceeds the step's duration the step lands on its
    // end value, the time beyond it is dropped and the next step becomes current (step 0 again when
    // looping). keepCounter measures every step from the start of the first. A step of no duration lands
    // at once, so a zero frame never divides by zero.
    Landing Advance(float deltaTime, bool keepCounter, bool loop) {
        Landing landing{_currentNode, 0};
        _counter += deltaTime;
        const float timeTo = _currentNode._timeTo;
        if (timeTo <= 0 || _counter > timeTo) {
            landing.fraction = 1;
            landing.advanced = true;
            if (!keepCounter) _counter = 0;
            MakeCurrent(_currentNodeIndex + 1);
            if (PastLast() && loop && !_nodes.empty()) {
                _counter = 0;
                MakeCurrent(0);
            }
        } else {
            landing.fraction = _counter / timeTo;
        }
        if (landing.fraction < 0) landing.fraction = 0;
        if (landing.fraction > 1) landing.fraction = 1;
        return landing;
    }
};
