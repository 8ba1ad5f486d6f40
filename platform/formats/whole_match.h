#pragma once
// Regular-expression matching of a whole text (ECMAScript syntax). An anchor never lets a trailing line
// feed through: the pattern has to cover every character. A pattern that does not compile matches nothing.
#include <string>
#include <string_view>

bool WholeMatch(std::string_view text, const std::string& pattern);
