// The grey picture a page's 1-bit plane was made from, lent to a recognition
// library ("Tresk.dll", "Pendril20.dll") beside the plane it is given: the
// recogniser reads the shades of a line's strokes better than their 1-bit
// outline. Where ink lies is still the plane's to say; a library that is
// lent nothing, or a grey of another size than the plane, reads the plane.
#pragma once

#include "outside/include/outside.h"

// Rows of one byte a pixel, 0 black .. 255 white, the paper's light levelled.
struct _greypage {
    const BYTE* levels;  // the top row
    INT width;
    INT height;
    INT stride;  // bytes from one row to the next below it
};

extern "C" {
// Lends page for the recognition calls this thread makes until it lends
// another or NULL (which ends the loan). The library keeps the description,
// not the rows: they must stay valid until the loan ends.
void OR_LendGreyPage(const _greypage* page);
}

using PFN_OR_LENDGREYPAGE = decltype(&OR_LendGreyPage);
