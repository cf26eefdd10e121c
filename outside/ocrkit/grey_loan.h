// The grey page a recognition library's caller lent it for this thread
// (outside/include/grey_page.h), and the recogniser's picture made of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "outside/ocrkit/plane.h"

struct Pix;
struct _greypage;

namespace ocrkit {

struct GreyView {
    const std::uint8_t* levels = nullptr;  // the top row
    int width = 0;
    int height = 0;
    std::ptrdiff_t stride = 0;
};

// An engine's OR_LendGreyPage: the loan of this thread (a page of no size
// ends it as NULL does).
void lendGrey(const _greypage* page);

// What this thread's caller lent, if anything.
std::optional<GreyView> lentGrey();

// How the lent grey's shades are given: as scanned, save that the page's
// paper (the middle level away from the ink) is made white, as the white
// away from the ink is; or scaled so that the paper beside the ink (its mean
// over tiles of the page) is white. Scaled so, a grey gap between two
// letters of a dim or coloured page stays as light beside the white as it
// was beside the paper, and does not join the letters ("rn" read as "m");
// the strokes of ideographs read better as scanned.
enum class Shades { AsScanned, AgainstPaper };

// The recogniser's picture of the plane's page: from the lent grey, 8 bits,
// its shades where the plane has ink within two pixels (specks of at most
// speckPixels pixels left out, as toPix does), white elsewhere, so that rules
// and specks taken off the plane stay off. The plane's own copy (toPix's)
// when nothing is lent, the grey is of another size than the plane, its ink
// is not clearly darker than the paper around it, or memory fails for the
// shaded one; null when memory fails for that too.
Pix* pixToRead(const PlaneView& p, int speckPixels, Shades shades = Shades::AsScanned);

}  // namespace ocrkit
