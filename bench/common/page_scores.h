// How a reading of a page is scored against its truth.
#pragma once

#include <string>

#include "bench/common/engine_reading.h"

namespace bench {

// Aligns the characters read with the truth (whitespace removed) by edit
// distance, its lines put in the truth's order first; `wrong` gets the
// substitutions and `found` those whose right character is among the
// candidates, `misses` a line for each. A right character that the code page
// of the candidates cannot hold goes to `unheld` instead. With
// `byCandidates`, of the alignments with the fewest edits the one pairing most
// wrong characters with a right candidate is taken; without it the plain one.
void scoreCandidates(const std::string& page, const std::string& truth, const Reading& ours, bool byCandidates,
                     int codePage, int& wrong, int& found, int& unheld, std::string& misses);

// Characters of a UTF-8 string.
int characterCount(const std::string& utf8);

// The text with the characters that draw table frames ('|' and the
// box-drawing ones) each made a blank.
std::string withoutTableFrames(const std::string& text);

// F1 of the bags of words of the truth and of a reading: words are runs of
// Latin letters and digits, and every ideograph is a word of its own.
double wordF1(const std::string& truth, const std::string& got);

}  // namespace bench
