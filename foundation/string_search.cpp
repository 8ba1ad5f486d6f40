/*
 * Finds many keywords in one pass over a text, by the Aho-Corasick method. Keywords builds a tree
 * with one UTF-16 unit per node, then links each node to the longest shorter ending that is also
 * in the tree. Walk follows the tree through the text and calls a visitor for each keyword that
 * ends at the current unit. The public searches differ only in that visitor, which returns false
 * to stop. Positions count UTF-16 units, not bytes of the UTF-8 input.
 */
#include "foundation/string_search.h"

#include <algorithm>
#include <deque>

namespace Util_StringSearch {
namespace {

// UTF-8 to UTF-16 code units; a malformed byte stands for itself so nothing is lost.
std::u16string ToUtf16(const std::string& text) {
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        unsigned char b = static_cast<unsigned char>(text[i]);
        int extra = b < 0x80             ? 0
                    : (b & 0xE0) == 0xC0 ? 1
                    : (b & 0xF0) == 0xE0 ? 2
                    : (b & 0xF8) == 0xF0 ? 3
                                         : -1;
        // Also catches a sequence cut off by the end of the text.
        if (extra < 0 || i + extra >= text.size()) {
            out.push_back(b);
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three further
        // bytes. C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9.
        char32_t cp = extra == 0 ? b : b & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            unsigned char c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (!ok) {
            // Only the lead byte is used up; the byte after it is tried as a new start.
            out.push_back(b);
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            // Splits into a surrogate pair: 0x1F600 leaves 0xF600, which gives D83D and DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += extra + 1;
    }
    return out;
}

}  // namespace

// For a unit that has no child yet: an existing child would be replaced and its whole subtree
// freed.
StringSearch::TreeNode* StringSearch::TreeNode::AddTransition(char16_t c) {
    auto node = std::make_unique<TreeNode>(this, c);
    TreeNode* raw = node.get();
    _transHash[c] = std::move(node);
    // The hash owns the children; this list only points at them and is rebuilt after each
    // addition.
    _transitionsAr.clear();
    for (auto& [key, child] : _transHash) _transitionsAr.push_back(child.get());
    return raw;
}

StringSearch::TreeNode* StringSearch::TreeNode::GetTransition(char16_t c) const {
    auto it = _transHash.find(c);
    return it == _transHash.end() ? nullptr : it->second.get();
}

void StringSearch::TreeNode::AddResult(const std::u16string& result) {
    // Keeps a keyword that was given twice from being reported twice at one place.
    if (std::find(_resultsAr.begin(), _resultsAr.end(), result) == _resultsAr.end())
        _resultsAr.push_back(result);
}

StringSearch::StringSearch(std::vector<std::string> keywords) {
    Keywords(std::move(keywords));
}

void StringSearch::Keywords(std::vector<std::string> keywords) {
    _keywords = std::move(keywords);
    BuildTree();
}

void StringSearch::BuildTree() {
    _root = std::make_unique<TreeNode>(nullptr, u' ');
    for (const std::string& keyword : _keywords) {
        std::u16string units = ToUtf16(keyword);
        if (units.empty()) continue;  // an empty keyword would match between every unit
        TreeNode* node = _root.get();
        for (char16_t c : units) {
            TreeNode* next = nullptr;
            for (TreeNode* child : node->_transitionsAr) {
                if (child->_char == c) {
                    next = child;
                    break;
                }
            }
            node = next ? next : node->AddTransition(c);
        }
        node->AddResult(units);
    }

    // Goes breadth first, after the whole tree exists. A failure link leads to a shallower node,
    // whose own link and results must be complete before a deeper node uses them.
    std::deque<TreeNode*> level;
    for (TreeNode* child : _root->_transitionsAr) {
        child->_failure = _root.get();
        for (TreeNode* grand : child->_transitionsAr) level.push_back(grand);
    }
    while (!level.empty()) {
        TreeNode* node = level.front();
        level.pop_front();
        // With the keywords "she" and "he", the node for "sh" links to "h". For "she" the search
        // starts at that "h", finds its child "e", links to "he" and takes over its result.
        TreeNode* failure = node->_parent->_failure;
        // The root has no parent, which ends the climb with null when no shorter ending fits.
        while (failure && !failure->GetTransition(node->_char))
            failure = failure->_parent ? failure->_failure : nullptr;
        if (failure) {
            node->_failure = failure->GetTransition(node->_char);
            for (const std::u16string& r : node->_failure->_resultsAr) node->AddResult(r);
        } else {
            node->_failure = _root.get();
        }
        for (TreeNode* child : node->_transitionsAr) level.push_back(child);
    }
    _root->_failure = _root.get();
}

template <class Visit>
void StringSearch::Walk(const std::string& text, Visit visit) const {
    if (!_root) return;
    std::u16string units = ToUtf16(text);
    const TreeNode* node = _root.get();
    for (std::size_t index = 0; index < units.size(); ++index) {
        char16_t c = units[index];
        // On a mismatch only the node falls back, along the failure links; the text index does
        // not, so no unit is read twice.
        const TreeNode* next = nullptr;
        while (!(next = node->GetTransition(c)) && node != _root.get()) node = node->_failure;
        if (next) node = next;
        for (const std::u16string& r : node->_resultsAr) {
            // The index is that of the keyword's last unit: "she" ending at index 2 starts at 2 -
            // 3 + 1 = 0, and "he" at 1.
            int start = static_cast<int>(index) - static_cast<int>(r.size()) + 1;
            if (!visit(start, r)) return;
        }
    }
}

namespace {
std::string ToUtf8(const std::u16string& units) {
    std::string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t cp = units[i];
        // Joins a surrogate pair and skips its second half. A lone surrogate falls through and is
        // written as three bytes.
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] < 0xE000)
            cp = 0x10000 + ((cp - 0xD800) << 10) + (units[++i] - 0xDC00);
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}
}  // namespace

std::vector<StringSearchResult> StringSearch::FindAll(const std::string& text) const {
    std::vector<StringSearchResult> results;
    Walk(text, [&](int start, const std::u16string& r) {
        // The keyword is encoded anew, so a malformed byte in it comes back as a two-byte
        // character: FF becomes C3 BF.
        results.emplace_back(start, ToUtf8(r));
        return true;
    });
    return results;
}

// Returns the hit that ends first, not the one that starts first: "abcd" and "bc" in the text
// "abcd" give "bc" at 1. Among hits ending at the same unit the longest comes first. Without a hit
// the result stays as constructed.
StringSearchResult StringSearch::FindFirst(const std::string& text) const {
    StringSearchResult first;
    Walk(text, [&](int start, const std::u16string& r) {
        first = StringSearchResult(start, ToUtf8(r));
        return false;
    });
    return first;
}

bool StringSearch::ContainsAny(const std::string& text) const {
    bool found = false;
    Walk(text, [&](int, const std::u16string&) {
        found = true;
        // One hit settles the answer, so the walk stops.
        return false;
    });
    return found;
}

}  // namespace Util_StringSearch
