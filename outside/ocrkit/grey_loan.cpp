#include "outside/ocrkit/grey_loan.h"

#include <leptonica/allheaders.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "outside/include/grey_page.h"

namespace ocrkit {

namespace {

// The loans of the threads that have one. Kept in the library's ordinary
// data rather than in thread-local storage: the library is loaded and
// unloaded at run time, and a thread's slot of an unloaded library's
// thread-local data is left dangling.
struct Loans {
    std::mutex mutex;
    std::vector<std::pair<std::thread::id, GreyView>> lent;
};

Loans& loans() {
    static Loans all;
    return all;
}

// Ink must be darker than the paper beside it by this many levels on
// average, or the grey is not the page the plane shows (light ink on a
// dark ground, a plane edited since).
constexpr double kLeastContrast = 24.0;

// The side of the square tiles over which the level of the paper is taken.
constexpr int kPaperTile = 64;

}  // namespace

std::optional<GreyView> lentGrey() {
    Loans& all = loans();
    std::lock_guard lock(all.mutex);
    for (const auto& [thread, view] : all.lent)
        if (thread == std::this_thread::get_id()) return view;
    return std::nullopt;
}

Pix* pixToRead(const PlaneView& p, int speckPixels, Shades shades) {
    Pix* ink = toPix(p, speckPixels);
    const std::optional<GreyView> grey = lentGrey();
    if (!ink || !grey || grey->width != p.width || grey->height != p.height) return ink;
    Pix* near = pixDilateBrick(nullptr, ink, 5, 5);
    Pix* shaded = near ? pixCreate(p.width, p.height, 8) : nullptr;
    if (!shaded) {
        pixDestroy(&near);
        return ink;
    }
    const l_int32 inkWpl = pixGetWpl(ink), nearWpl = pixGetWpl(near), wpl = pixGetWpl(shaded);
    l_uint32* const inkData = pixGetData(ink);
    l_uint32* const nearData = pixGetData(near);
    l_uint32* const data = pixGetData(shaded);
    // The level of the paper beside the ink, tile by tile (only to scale by).
    const bool againstPaper = shades == Shades::AgainstPaper;
    const int tilesAcross = (p.width + kPaperTile - 1) / kPaperTile;
    std::vector<std::pair<double, int>> paperOfTile(
        againstPaper ? static_cast<std::size_t>(tilesAcross) * ((p.height + kPaperTile - 1) / kPaperTile) : 0);
    double inkSum = 0, paperSum = 0;
    long long inkCount = 0, paperCount = 0;
    // The levels of the paper away from the ink (as scanned only).
    std::array<long long, 256> away{};
    for (int y = 0; y < p.height; ++y) {
        const std::uint8_t* src = grey->levels + static_cast<std::ptrdiff_t>(y) * grey->stride;
        const l_uint32* inkRow = inkData + static_cast<std::size_t>(y) * inkWpl;
        const l_uint32* nearRow = nearData + static_cast<std::size_t>(y) * nearWpl;
        auto* tiles = againstPaper ? &paperOfTile[static_cast<std::size_t>(y / kPaperTile) * tilesAcross] : nullptr;
        for (int x = 0; x < p.width; ++x) {
            // Against the paper beside the ink, what lies far from it is not
            // looked at: a word of the mask at a time.
            if (againstPaper && x % 32 == 0 && nearRow[x / 32] == 0) {
                x += 31;
                continue;
            }
            if (!GET_DATA_BIT(nearRow, x)) {
                if (!againstPaper) ++away[src[x]];
                continue;
            }
            if (GET_DATA_BIT(inkRow, x)) {
                inkSum += src[x];
                ++inkCount;
            } else {
                paperSum += src[x];
                ++paperCount;
                if (tiles) {
                    tiles[x / kPaperTile].first += src[x];
                    ++tiles[x / kPaperTile].second;
                }
            }
        }
    }
    const double pagePaper = paperCount > 0 ? paperSum / static_cast<double>(paperCount) : 255.0;
    std::vector<double> scaleOfTile(paperOfTile.size());
    for (std::size_t t = 0; t < paperOfTile.size(); ++t) {
        const auto& [sum, count] = paperOfTile[t];
        scaleOfTile[t] = 255.0 / std::clamp(count > 0 ? sum / count : pagePaper, 1.0, 255.0);
    }
    // As scanned, the shades are scaled so that the paper (coloured, or a
    // grey scan's) is white: left as it is, the paper next to the ink would
    // stand out against the white away from it as a rim around each
    // character, which the recogniser reads as strokes. Paper darker than
    // the middle grey is none (a page mostly picture).
    double paperAway = 255;
    if (!againstPaper) {
        long long all = 0, seen = 0;
        for (const long long n : away) all += n;
        for (int level = 0; level < 256 && all > 0; ++level)
            if ((seen += away[static_cast<std::size_t>(level)]) * 2 > all) {
                paperAway = level;
                break;
            }
    }
    const double asScannedScale = paperAway >= 128 ? 255.0 / paperAway : 1.0;
    for (int y = 0; y < p.height; ++y) {
        const std::uint8_t* src = grey->levels + static_cast<std::ptrdiff_t>(y) * grey->stride;
        const l_uint32* nearRow = nearData + static_cast<std::size_t>(y) * nearWpl;
        l_uint32* row = data + static_cast<std::size_t>(y) * wpl;
        const double* scales = againstPaper ? &scaleOfTile[static_cast<std::size_t>(y / kPaperTile) * tilesAcross] : nullptr;
        // White where no ink is near, the grey (levelled against the paper) where it is.
        std::memset(row, 0xFF, static_cast<std::size_t>(wpl) * sizeof(l_uint32));
        for (int x = 0; x < p.width; ++x) {
            if (x % 32 == 0 && nearRow[x / 32] == 0) {
                x += 31;
                continue;
            }
            if (!GET_DATA_BIT(nearRow, x)) continue;
            SET_DATA_BYTE(row, x, std::min(255, static_cast<int>(src[x] * (scales ? scales[x / kPaperTile] : asScannedScale) + 0.5)));
        }
    }
    pixDestroy(&near);
    const bool darkInk = inkCount == 0 || paperCount == 0 ||
                         pagePaper - inkSum / static_cast<double>(inkCount) >= kLeastContrast;
    pixDestroy(darkInk ? &ink : &shaded);
    return darkInk ? shaded : ink;
}

void lendGrey(const _greypage* page) {
    Loans& all = loans();
    std::lock_guard lock(all.mutex);
    std::erase_if(all.lent, [](const auto& loan) { return loan.first == std::this_thread::get_id(); });
    if (!page || !page->levels || page->width <= 0 || page->height <= 0 || page->stride < page->width) return;
    all.lent.emplace_back(std::this_thread::get_id(), GreyView{page->levels, page->width, page->height, page->stride});
}

}  // namespace ocrkit
