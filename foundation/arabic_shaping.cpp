/*
 * Prepares Arabic text for a renderer that draws characters left to right without shaping them.
 * Shape decodes UTF-8 and handles each line by itself: Join picks the connected letter forms,
 * Visual reverses the line into display order, and the result is encoded again. Join has to come
 * first, because it looks at neighbours in reading order. Text should pass through once: a second
 * pass would reverse the Arabic again. HasArabic lets a caller find out whether a text holds
 * Arabic at all.
 */
#include "foundation/arabic_shaping.h"

#include <algorithm>
#include <vector>

namespace {

// Isolated, final, initial, medial forms of U+0621..U+064A (0: no such form).
struct Forms {
    // The zeros carry the joining rules: no initial form means the letter never connects to the
    // one after it, no final form that it never connects to the one before.
    char32_t iso, fin, ini, med;
};

// Indexed by code minus 0x0621, so the empty rows must stay: they keep tatweel, 0x0640, at index
// 31.
const Forms kForms[] = {
    {0xFE80, 0, 0, 0},                 // 0621 hamza
    {0xFE81, 0xFE82, 0, 0},            // 0622
    {0xFE83, 0xFE84, 0, 0},            // 0623
    {0xFE85, 0xFE86, 0, 0},            // 0624
    {0xFE87, 0xFE88, 0, 0},            // 0625
    {0xFE89, 0xFE8A, 0xFE8B, 0xFE8C},  // 0626
    {0xFE8D, 0xFE8E, 0, 0},            // 0627 alef
    {0xFE8F, 0xFE90, 0xFE91, 0xFE92},  // 0628
    {0xFE93, 0xFE94, 0, 0},            // 0629
    {0xFE95, 0xFE96, 0xFE97, 0xFE98},  // 062A
    {0xFE99, 0xFE9A, 0xFE9B, 0xFE9C},  // 062B
    {0xFE9D, 0xFE9E, 0xFE9F, 0xFEA0},  // 062C
    {0xFEA1, 0xFEA2, 0xFEA3, 0xFEA4},  // 062D
    {0xFEA5, 0xFEA6, 0xFEA7, 0xFEA8},  // 062E
    {0xFEA9, 0xFEAA, 0, 0},            // 062F
    {0xFEAB, 0xFEAC, 0, 0},            // 0630
    {0xFEAD, 0xFEAE, 0, 0},            // 0631
    {0xFEAF, 0xFEB0, 0, 0},            // 0632
    {0xFEB1, 0xFEB2, 0xFEB3, 0xFEB4},  // 0633
    {0xFEB5, 0xFEB6, 0xFEB7, 0xFEB8},  // 0634
    {0xFEB9, 0xFEBA, 0xFEBB, 0xFEBC},  // 0635
    {0xFEBD, 0xFEBE, 0xFEBF, 0xFEC0},  // 0636
    {0xFEC1, 0xFEC2, 0xFEC3, 0xFEC4},  // 0637
    {0xFEC5, 0xFEC6, 0xFEC7, 0xFEC8},  // 0638
    {0xFEC9, 0xFECA, 0xFECB, 0xFECC},  // 0639
    {0xFECD, 0xFECE, 0xFECF, 0xFED0},  // 063A
    {0, 0, 0, 0},                      // 063B..063F unused
    {0, 0, 0, 0},
    {0, 0, 0, 0},
    {0, 0, 0, 0},
    {0, 0, 0, 0},
    {0x0640, 0x0640, 0x0640, 0x0640},  // 0640 tatweel
    {0xFED1, 0xFED2, 0xFED3, 0xFED4},  // 0641
    {0xFED5, 0xFED6, 0xFED7, 0xFED8},  // 0642
    {0xFED9, 0xFEDA, 0xFEDB, 0xFEDC},  // 0643
    {0xFEDD, 0xFEDE, 0xFEDF, 0xFEE0},  // 0644 lam
    {0xFEE1, 0xFEE2, 0xFEE3, 0xFEE4},  // 0645
    {0xFEE5, 0xFEE6, 0xFEE7, 0xFEE8},  // 0646
    {0xFEE9, 0xFEEA, 0xFEEB, 0xFEEC},  // 0647
    {0xFEED, 0xFEEE, 0, 0},            // 0648
    {0xFEEF, 0xFEF0, 0, 0},            // 0649
    {0xFEF1, 0xFEF2, 0xFEF3, 0xFEF4},  // 064A
};

const Forms* FormsOf(char32_t c) {
    if (c < 0x0621 || c > 0x064A) return nullptr;
    const Forms* f = &kForms[c - 0x0621];
    // An unused row counts as no entry, so its character passes through Join unchanged.
    return f->iso ? f : nullptr;
}
bool IsMark(char32_t c) {
    return (c >= 0x064B && c <= 0x065F) || c == 0x0670;
}
// The second range covers the presentation forms, because Visual applies this test to letters Join
// has already replaced.
bool IsArabic(char32_t c) {
    return (c >= 0x0600 && c <= 0x06FF) || (c >= 0xFE70 && c <= 0xFEFF);
}
bool JoinsForward(char32_t c) {
    const Forms* f = FormsOf(c);
    return f && f->ini;
}
bool JoinsBackward(char32_t c) {
    const Forms* f = FormsOf(c);
    return f && f->fin;
}
// Gives the single character for lam followed by an alef, in its final or isolated form. Zero
// means the character is not one of the four alefs, which Join uses as its test.
char32_t LamAlef(char32_t alef, bool final) {
    switch (alef) {
        case 0x0622:
            return final ? 0xFEF6 : 0xFEF5;
        case 0x0623:
            return final ? 0xFEF8 : 0xFEF7;
        case 0x0625:
            return final ? 0xFEFA : 0xFEF9;
        case 0x0627:
            return final ? 0xFEFC : 0xFEFB;
        default:
            return 0;
    }
}

std::u32string Decode(const std::string& s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        // The number of bytes that follow the lead byte, or -1 for a byte that cannot start a
        // sequence.
        const int n = b < 0x80             ? 0
                      : (b & 0xE0) == 0xC0 ? 1
                      : (b & 0xF0) == 0xE0 ? 2
                      : (b & 0xF8) == 0xF0 ? 3
                                           : -1;
        // A bad lead byte or a sequence cut off by the end becomes U+FFFD, and decoding resumes
        // one byte later. The added (n == 0) lets a final ASCII byte through: at i = 4 of 5 bytes,
        // 4 >= 6 is false, while a two-byte lead there gives 5 >= 5 and is refused.
        if (n < 0 || i + n >= s.size() + (n == 0)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The shifted mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three
        // following bytes. For D8 A8 that is 0x18, and shifting in 0x28 gives 0x0628.
        char32_t c = n == 0 ? b : b & (0x3F >> n);
        for (int k = 1; k <= n; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(c);
        i += n + 1;
    }
    return out;
}

std::string Encode(const std::u32string& s) {
    std::string out;
    for (char32_t c : s) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// Contextual forms in logical order.
std::u32string Join(const std::u32string& line) {
    std::u32string out;
    const std::size_t n = line.size();
    // Finds the nearest character that is not a mark, since vowel marks do not interrupt joining;
    // 0 at either end of the line joins with nothing. The index is signed so that stepping back
    // from 0 ends the loop.
    auto neighbour = [&](std::size_t i, int step) -> char32_t {
        for (long j = static_cast<long>(i) + step; j >= 0 && j < static_cast<long>(n); j += step)
            if (!IsMark(line[static_cast<std::size_t>(j)])) return line[static_cast<std::size_t>(j)];
        return 0;
    };
    for (std::size_t i = 0; i < n; ++i) {
        const char32_t c = line[i];
        const Forms* f = FormsOf(c);
        if (!f) {
            out.push_back(c);
            continue;
        }
        // A connection needs both sides: the letter before must have an initial form and this one
        // a final form. For 0628 0627 the first letter becomes 0xFE91, initial, and the alef
        // 0xFE8E, final.
        const bool prev = JoinsForward(neighbour(i, -1)) && f->fin;
        const char32_t nextChar = neighbour(i, +1);
        if (c == 0x0644 && LamAlef(nextChar, false)) {
            out.push_back(LamAlef(nextChar, prev));
            // drop the alef (and keep marks between them)
            std::size_t j = i + 1;
            while (j < n && IsMark(line[j])) out.push_back(line[j++]);
            // Leaves i on the alef, which the loop's increment then passes. The following letter
            // still sees that alef in the input as its neighbour and so does not join to it.
            i = j;
            continue;
        }
        const bool next = f->ini && JoinsBackward(nextChar);
        out.push_back(prev && next ? f->med : prev ? f->fin : next ? f->ini : f->iso);
    }
    return out;
}

// Visual order: clusters (a base with its marks) reversed, runs of other scripts kept as they read.
std::u32string Visual(const std::u32string& line) {
    std::vector<std::u32string> clusters;
    for (char32_t c : line) {
        // Marks stay behind their base letter when the clusters are reversed. A mark at the start
        // of the line has no base and forms a cluster of its own.
        if (IsMark(c) && !clusters.empty()) {
            clusters.back().push_back(c);
        } else {
            clusters.emplace_back(1, c);
        }
    }
    std::reverse(clusters.begin(), clusters.end());
    // Put runs of left-to-right text back in reading order.
    auto ltr = [](const std::u32string& k) {
        const char32_t c = k[0];
        // Digits, Latin letters and ASCII punctuation count as left-to-right; blanks and U+2000 to
        // U+206F do not.
        return !IsArabic(c) && c != U' ' && !(c >= 0x2000 && c <= 0x206F);
    };
    for (std::size_t i = 0; i < clusters.size();) {
        if (!ltr(clusters[i])) {
            ++i;
            continue;
        }
        std::size_t j = i;
        // A single blank between two left-to-right clusters belongs to the run, so word order
        // survives: "ab 12" has become "21 ba" by the full reversal, and reversing the run as a
        // whole restores it.
        while (j < clusters.size() && (ltr(clusters[j]) || (clusters[j][0] == U' ' &&
                                                            j + 1 < clusters.size() && ltr(clusters[j + 1]))))
            ++j;
        std::reverse(clusters.begin() + static_cast<long>(i), clusters.begin() + static_cast<long>(j));
        i = j;
    }
    std::u32string out;
    for (const auto& k : clusters) out += k;
    return out;
}

}  // namespace

bool ArabicShaping::HasArabic(const std::string& utf8) {
    for (char32_t c : Decode(utf8))
        if (IsArabic(c)) return true;
    return false;
}

std::string ArabicShaping::Shape(const std::string& utf8) {
    const std::u32string text = Decode(utf8);
    std::u32string out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(U'\n', start);
        // Lines are reversed one at a time, so their order from top to bottom stays. The last line
        // has no newline and takes the rest of the text, which is empty after a trailing newline.
        const std::u32string line = text.substr(start, end == std::u32string::npos ? end : end - start);
        out += Visual(Join(line));
        if (end == std::u32string::npos) break;
        out.push_back(U'\n');
        start = end + 1;
    }
    return Encode(out);
}
