#include "outside/ocrkit/scan_lookalikes.h"

#include <algorithm>
#include <cctype>

namespace ocrkit {

std::vector<std::string> lettersLike(const std::string& reading) {
    static const std::vector<std::string> groups{"0OoQD", "1lI|i!", "ij", "5Ss", "2Zz", "8B", "6b", "9gq", "nhr", "mn", "uv", "ce"};
    std::vector<std::string> out;
    if (reading.size() != 1 || !std::isalnum(static_cast<unsigned char>(reading[0]))) return out;
    const char c = reading[0];
    auto add = [&](char k) {
        if (k != c && std::find(out.begin(), out.end(), std::string(1, k)) == out.end()) out.push_back(std::string(1, k));
    };
    if (std::isalpha(static_cast<unsigned char>(c)))
        add(static_cast<char>(std::isupper(static_cast<unsigned char>(c)) ? std::tolower(c) : std::toupper(c)));
    for (const std::string& g : groups)
        if (g.find(c) != std::string::npos)
            for (char k : g) add(k);
    // A scan that loses the accent leaves the bare letter, and an accent
    // over a small letter makes it as tall as a capital: the accented small
    // letters, then the accented capitals, come last (those the code page
    // cannot hold fall out where the codes are made).
    static const std::vector<std::pair<char, std::vector<std::string>>> accented{
        {'a', {"\u00E0", "\u00E1", "\u00E2", "\u00E4", "\u00C0", "\u00C1", "\u00C2", "\u00C4"}},
        {'c', {"\u00E7", "\u00C7"}},
        {'e', {"\u00E9", "\u00E8", "\u00EA", "\u00EB", "\u00C9", "\u00C8", "\u00CA", "\u00CB"}},
        {'i', {"\u00ED", "\u00EF", "\u00EE", "\u00EC", "\u00CD", "\u00CF", "\u00CE", "\u00CC"}},
        {'n', {"\u00F1", "\u00D1"}},
        {'o', {"\u00F6", "\u00F3", "\u00F4", "\u00F2", "\u00D6", "\u00D3", "\u00D4", "\u00D2"}},
        {'u', {"\u00FC", "\u00FA", "\u00FB", "\u00F9", "\u00DC", "\u00DA", "\u00DB", "\u00D9"}}};
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const auto& [letter, forms] : accented)
        if (letter == lower) out.insert(out.end(), forms.begin(), forms.end());
    return out;
}

std::vector<std::string> bulletsLike(const std::string& reading) {
    static const std::vector<std::string> marks{"*", "+", "\u00B0", "\u25A1", "\u00B7"};
    if (std::find(marks.begin(), marks.end(), reading) == marks.end()) return {};
    return {"\u2022"};
}

}  // namespace ocrkit
