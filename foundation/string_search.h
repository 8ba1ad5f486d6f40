#pragma once
// Finds every occurrence of a set of keywords in one pass over a text (a keyword tree with failure
// links). Positions count 16-bit text units, as the game's callers count them.
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Util_StringSearch {

class StringSearchResult {
public:
    StringSearchResult() = default;
    StringSearchResult(int index, std::string keyword) : _index(index), _keyword(std::move(keyword)) {}

    int Index() const { return _index; }
    const std::string& Keyword() const { return _keyword; }
    static StringSearchResult Empty() { return StringSearchResult(); }

    bool operator==(const StringSearchResult&) const = default;

private:
    int _index = -1;
    std::string _keyword;
};

class IStringSearchAlgorithm {
public:
    virtual ~IStringSearchAlgorithm() = default;
    virtual const std::vector<std::string>& Keywords() const = 0;
    virtual void Keywords(std::vector<std::string> keywords) = 0;
    virtual std::vector<StringSearchResult> FindAll(const std::string& text) const = 0;
    virtual StringSearchResult FindFirst(const std::string& text) const = 0;
    virtual bool ContainsAny(const std::string& text) const = 0;
};

class StringSearch : public IStringSearchAlgorithm {
public:
    StringSearch() = default;
    explicit StringSearch(std::vector<std::string> keywords);

    const std::vector<std::string>& Keywords() const override { return _keywords; }
    void Keywords(std::vector<std::string> keywords) override;
    std::vector<StringSearchResult> FindAll(const std::string& text) const override;
    StringSearchResult FindFirst(const std::string& text) const override;
    bool ContainsAny(const std::string& text) const override;

private:
    class TreeNode {
    public:
        TreeNode(TreeNode* parent, char16_t c) : _char(c), _parent(parent) {}

        TreeNode* AddTransition(char16_t c);
        TreeNode* GetTransition(char16_t c) const;
        void AddResult(const std::u16string& result);

        char16_t _char;
        TreeNode* _parent;
        TreeNode* _failure = nullptr;
        std::vector<std::u16string> _resultsAr;
        std::map<char16_t, std::unique_ptr<TreeNode>> _transHash;
        std::vector<TreeNode*> _transitionsAr;
    };

    void BuildTree();
    // Walks the text; `visit` gets (start index, keyword) and returns false to stop.
    template <class Visit>
    void Walk(const std::string& text, Visit visit) const;

    std::vector<std::string> _keywords;
    std::unique_ptr<TreeNode> _root;
};

}  // namespace Util_StringSearch
