// The page's grey lent to a recognition library for one recognition call:
// the library reads the shades of the strokes where the plane has ink.
#pragma once

#include <vector>

#include "imaging/page_image.h"

class CGreyPageLoan {
public:
    // Lends the levelled grey of a grey or colour page to the library named
    // (nothing for a 1-bit page, or a library that takes no loans).
    CGreyPageLoan(CPageImage& image, const char* dllName);
    // Ends the loan before the grey goes.
    ~CGreyPageLoan();
    CGreyPageLoan(const CGreyPageLoan&) = delete;
    CGreyPageLoan& operator=(const CGreyPageLoan&) = delete;

private:
    using Lend = void (*)(const struct _greypage*);
    Lend m_lend = nullptr;
    std::vector<BYTE> m_levels;
};
