#include "foundation/debug_console.h"

void DebugConsole::_log(const std::string& log, Color color) {
    if (_instance == nullptr) return;
    _instance->_logs.push_back({color, log});
    if (static_cast<int>(_instance->_logs.size()) > _instance->_maxRow) _instance->_logs.erase(_instance->_logs.begin());
}
