#include "ocrdoc/document/grey_page_loan.h"

#include "ocrdoc/document/outside_library.h"
#include "outside/include/grey_page.h"

CGreyPageLoan::CGreyPageLoan(CPageImage& image, const char* dllName) {
    auto lend = OutsideEntry<PFN_OR_LENDGREYPAGE>(dllName, "OR_LendGreyPage");
    if (!lend || !image.LevelledGrey(m_levels)) return;
    const _greypage page{m_levels.data(), image.m_nWidth, image.m_nHeight, image.m_nWidth};
    lend(&page);
    m_lend = lend;
}

CGreyPageLoan::~CGreyPageLoan() {
    if (m_lend) m_lend(nullptr);
}
