// How the benchmark scores a reading: the candidates of the characters read
// wrongly (a line read out of its place counts only the characters it
// misread, and a right character no candidate can hold in the code page is
// counted apart), and the bag of words.
#include <gtest/gtest.h>

#include <QString>
#include <string>
#include <vector>

#include "bench/common/page_scores.h"

namespace {

using bench::Candidates;
using bench::Reading;

// A reading of lines of single characters; a '1' has an 'l' for its second
// candidate.
Reading readingOf(const std::vector<std::string>& lines) {
    Reading r;
    for (const std::string& line : lines) {
        for (char32_t c : QString::fromStdString(line).toStdU32String()) {
            Candidates cands{QString::fromStdU32String(std::u32string(1, c)).toStdString()};
            if (c == U'1') cands.push_back("l");
            r.chars.push_back(std::move(cands));
        }
        r.chars.emplace_back();
        r.text += line + "\n";
    }
    return r;
}

struct Score {
    int wrong = 0, found = 0, unheld = 0;
};

Score scored(const std::string& truth, const Reading& r, bool byCandidates = false) {
    Score s;
    std::string misses;
    bench::scoreCandidates("p", truth, r, byCandidates, 936, s.wrong, s.found, s.unheld, misses);
    return s;
}

TEST(CandidateScore, ALineReadOutOfItsPlaceCountsOnlyItsMisreadCharacters) {
    const std::string truth = "the morning train leaves at nine\nrain is expected in the valleys\nthe museum opens late on friday\n";
    // The second line is read last, with one character wrong whose right one
    // is its second candidate.
    const Reading r = readingOf({"the morning train leaves at nine", "the museum opens late on friday", "rain is expected in the va1leys"});
    for (bool byCandidates : {false, true}) {
        const Score s = scored(truth, r, byCandidates);
        EXPECT_EQ(s.wrong, 1) << byCandidates;
        EXPECT_EQ(s.found, 1) << byCandidates;
    }
    // A short line (a page number) stays after the line read before it.
    const Score withNumber = scored(truth + "12\n", readingOf({"the morning train leaves at nine", "12", "rain is expected in the valleys",
                                                               "the museum opens late on friday"}));
    EXPECT_EQ(withNumber.wrong, 0);
}

TEST(CandidateScore, ARepeatedSentenceIsPlacedWhereTheReadingHasIt) {
    // The corpus repeats its sentences: a copy read with a slip keeps its own
    // place rather than the place of the copy read right.
    const std::string b = "heavy rain is expected in the northern valleys later this afternoon";
    const std::string truth = "the museum opens late on friday\n" + b + "\nthe museum opens late on friday\n";
    const Score s = scored(truth, readingOf({"the museum opens late on friday", b, "the museum opens 1ate on friday"}));
    EXPECT_EQ(s.wrong, 1);
}

TEST(CandidateScore, ARightCharacterTheCodePageCannotHoldIsCountedApart) {
    const Score s = scored("\u2022 first point\n\u2022 second point\n", readingOf({"\u25a1 first point", "* second point"}));
    EXPECT_EQ(s.wrong, 0);
    EXPECT_EQ(s.unheld, 2);
}

TEST(WordScore, BulletsAndMarksAreNoWordsAndAccentedLettersAreParts) {
    // A bullet read as the white square of a character the code page cannot
    // hold, or not at all, leaves the words whole.
    const std::string truth = "\u2022 caf\u00e9 opens \u2014 at nine\n\u2022 \u4e0a\u5348 2\u00d73\n";
    EXPECT_DOUBLE_EQ(bench::wordF1(truth, "\u25a1 caf\u00e9 opens - at nine\n\u4e0a\u5348 2 3\n"), 1.0);
    // An accented letter read bare is a word wrong.
    EXPECT_LT(bench::wordF1(truth, "\u2022 cafe opens \u2014 at nine\n\u2022 \u4e0a\u5348 2\u00d73\n"), 1.0);
}

}  // namespace
