#include "bench/common/page_scores.h"

#include <QString>
#include <algorithm>
#include <map>

#include "platform/win/codepage.h"

namespace bench {

using testpages::normalise;

namespace {

std::u32string u32(const std::string& s) { return QString::fromStdString(s).toStdU32String(); }

// Whether the code page holds the character (a candidate can be no other).
bool heldBy(char32_t c, int codePage) {
    const std::u16string u = QString::fromStdU32String(std::u32string(1, c)).toStdU16String();
    char out[8];
    BOOL usedDefault = FALSE;
    const int n = WideCharToMultiByte(static_cast<UINT>(codePage), 0, reinterpret_cast<LPCWSTR>(u.data()), static_cast<int>(u.size()),
                                      out, sizeof out, nullptr, &usedDefault);
    return n > 0 && !usedDefault;
}

// Where in the truth a line read ends: of the places where the whole line
// matches a stretch of the truth with the fewest edits (or nearly: the
// corpus repeats its sentences, and a misread copy of one may stand where
// another copy is read right), the one nearest `expected`; and its edits.
std::pair<std::size_t, std::size_t> placeInTruth(const std::u32string& want, const std::u32string& line, std::size_t expected) {
    std::vector<std::size_t> row(want.size() + 1, 0), next(want.size() + 1);
    for (std::size_t i = 1; i <= line.size(); ++i) {
        next[0] = i;
        for (std::size_t j = 1; j <= want.size(); ++j)
            next[j] = std::min({row[j - 1] + (want[j - 1] == line[i - 1] ? 0 : 1), row[j] + 1, next[j - 1] + 1});
        std::swap(row, next);
    }
    const std::size_t fewest = *std::min_element(row.begin(), row.end());
    const std::size_t near = fewest + std::max<std::size_t>(2, line.size() / 10);
    std::size_t place = 0, distance = SIZE_MAX;
    for (std::size_t j = 0; j < row.size(); ++j)
        if (const std::size_t off = j > expected ? j - expected : expected - j; row[j] <= near && off < distance)
            place = j, distance = off;
    return {place, row[place]};
}

}  // namespace

// Aligns our characters with the truth (whitespace removed) by edit distance
// and counts the substitutions and those whose right character is a
// candidate. The lines read are first put in the order their text has in the
// truth, so that a line read out of its place counts by the characters it
// misread rather than by the edits its place costs (a line too short to be
// placed, or too unlike any stretch of the truth, follows the one before
// it). A right character the code page cannot hold is no candidate anyone
// could give: it is counted in `unheld`, not in `wrong`.
// With `byCandidates`, of the alignments with the fewest edits the one with
// the most such substitutions is taken: where a character was dropped and
// another put in further on, the characters between them then pair with the
// truth they were read from rather than each with its neighbour's. Without
// it the plain alignment (substitutions taken first from the end back) is
// scored; both are printed, since the first favours us wherever the
// alignment is ambiguous.
void scoreCandidates(const std::string& page, const std::string& truth, const Reading& ours, bool byCandidates,
                     int codePage, int& wrong, int& found, int& unheld, std::string& misses) {
    std::u32string want = u32(normalise(truth, false));
    struct Line {
        std::vector<const Candidates*> chars;
        std::u32string text;
        std::size_t place = 0;
    };
    std::vector<Line> lines(1);
    for (const Candidates& c : ours.chars) {
        if (c.empty()) {  // the end of a line
            if (!lines.back().text.empty()) lines.emplace_back();
            continue;
        }
        std::u32string first = u32(c[0]);
        if (first.size() != 1 || first[0] == U' ') continue;
        lines.back().chars.push_back(&c);
        lines.back().text += first[0];
    }
    constexpr std::size_t kPlaceable = 8;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        Line& l = lines[k];
        const std::size_t before = k ? lines[k - 1].place : 0;
        l.place = before;
        if (l.text.size() < kPlaceable) continue;
        const auto [end, edits] = placeInTruth(want, l.text, before + l.text.size());
        if (edits * 10 <= l.text.size() * 3) l.place = end;
    }
    std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.place < b.place; });
    std::vector<const Candidates*> got;
    std::vector<std::u32string> gotCands;  // the single characters among each one's candidates
    std::u32string gotText;
    for (const Line& l : lines)
        for (std::size_t k = 0; k < l.chars.size(); ++k) {
            got.push_back(l.chars[k]);
            gotText += l.text[k];
            std::u32string cands;
            for (const std::string& c : *l.chars[k])
                if (std::u32string u = u32(c); u.size() == 1) cands += u[0];
            gotCands.push_back(std::move(cands));
        }
    const std::size_t n = want.size(), m = gotText.size();
    // Cost: edits times (n + m + 1), less one for each substitution whose
    // right character is a candidate (never as much as one edit).
    const long long edit = static_cast<long long>(n + m + 1);
    auto among = [&](std::size_t i, std::size_t j) { return gotCands[j - 1].find(want[i - 1]) != std::u32string::npos; };
    auto substitution = [&](std::size_t i, std::size_t j) {
        return want[i - 1] == gotText[j - 1] ? 0 : edit - (byCandidates && among(i, j) ? 1 : 0);
    };
    std::vector<std::vector<long long>> d(n + 1, std::vector<long long>(m + 1));
    for (std::size_t i = 0; i <= n; ++i) d[i][0] = static_cast<long long>(i) * edit;
    for (std::size_t j = 0; j <= m; ++j) d[0][j] = static_cast<long long>(j) * edit;
    for (std::size_t i = 1; i <= n; ++i)
        for (std::size_t j = 1; j <= m; ++j)
            d[i][j] = std::min({d[i - 1][j] + edit, d[i][j - 1] + edit, d[i - 1][j - 1] + substitution(i, j)});
    for (std::size_t i = n, j = m; i > 0 && j > 0;) {
        if (d[i][j] == d[i - 1][j - 1] + substitution(i, j)) {
            const bool misread = want[i - 1] != gotText[j - 1];
            if (misread && !heldBy(want[i - 1], codePage)) {
                ++unheld;
            } else if (misread) {
                ++wrong;
                found += among(i, j);
                // Each wrong character with its page, its candidates and the
                // truth around it (from the end of the page back).
                misses += page + ": want " + QString::fromStdU32String(std::u32string(1, want[i - 1])).toStdString() + " got";
                for (const std::string& c : *got[j - 1]) misses += " " + c;
                const std::size_t from = i >= 3 ? i - 3 : 0;
                misses += " in " + QString::fromStdU32String(want.substr(from, std::min<std::size_t>(5, n - from))).toStdString() + "\n";
            }
            --i;
            --j;
        } else if (d[i][j] == d[i - 1][j] + edit) {
            --i;
        } else {
            --j;
        }
    }
}

// Characters of a UTF-8 string (every byte that does not continue one).
int characterCount(const std::string& utf8) {
    return static_cast<int>(std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

namespace {

bool isFrame(char32_t c) { return c == U'|' || (c >= 0x2500 && c <= 0x257F) || c == 0xFF5C; }

// Latin letters and digits, and the letters from U+00C0 to U+1FFF (accented
// Latin, Greek, Cyrillic and the like) but the signs of times and division;
// punctuation and symbols from U+2000 on (dashes, quotes, bullets, the
// white square of a character the code page cannot hold) are no part of a
// word.
bool isWordCharacter(char32_t c) {
    return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= 0xC0 && c < 0x2000 && c != 0xD7 && c != 0xF7);
}

bool isIdeograph(char32_t c) { return (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x20000 && c <= 0x2FFFF); }

// The words of a text: runs of Latin letters and digits, and each ideograph
// on its own; punctuation is no word.
std::map<std::u32string, int> wordBag(const std::string& text) {
    std::map<std::u32string, int> bag;
    std::u32string word;
    for (char32_t c : u32(text)) {
        if (isWordCharacter(c)) {
            word += c;
            continue;
        }
        if (!word.empty()) ++bag[word], word.clear();
        if (isIdeograph(c)) ++bag[std::u32string(1, c)];
    }
    if (!word.empty()) ++bag[word];
    return bag;
}

}  // namespace

std::string withoutTableFrames(const std::string& text) {
    std::u32string out;
    // A frame character parts the words on either side of it, as a blank does.
    for (char32_t c : u32(text)) out += isFrame(c) ? U' ' : c;
    return QString::fromStdU32String(out).toStdString();
}

double wordF1(const std::string& truth, const std::string& got) {
    const auto want = wordBag(truth), have = wordBag(got);
    long wanted = 0, had = 0, common = 0;
    for (const auto& [w, n] : want) {
        wanted += n;
        if (auto it = have.find(w); it != have.end()) common += std::min(n, it->second);
    }
    for (const auto& [w, n] : have) had += n;
    if (wanted == 0 && had == 0) return 1;
    if (common == 0) return 0;
    const double precision = static_cast<double>(common) / had, recall = static_cast<double>(common) / wanted;
    return 2 * precision * recall / (precision + recall);
}

}  // namespace bench
