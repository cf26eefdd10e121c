// The recognition module: Tesseract behind the ocrkit::Engine interface.

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <leptonica/allheaders.h>
#include <memory>
#include <string>
#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include "outside/ocrkit/slant.h"
#include "outside/ocrkit/tess.h"

namespace ocrkit {

namespace {

// The API with its left-to-right result iterator reachable: the bidi-aware
// one works out the order of each line's words again at every step, which
// no text read here needs.
class Api : public tesseract::TessBaseAPI {
public:
    using tesseract::TessBaseAPI::GetLTRIterator;
};

class TessEngine : public Engine {
public:
    Api api;
    bool recognise(Pix* page, const Box& box, bool vertical, const CancelCheck& cancel,
                   std::vector<Line>& lines) override;
    // Reads box of an 8 bpp page from a 1 bpp cut of it.
    bool readCutPiece(Pix* page, const Box& box, const CancelCheck& cancel, std::vector<Line>& lines);
    // Recognises box of page in the given mode.
    bool read(Pix* page, const Box& box, tesseract::PageSegMode mode, const CancelCheck& cancel, std::vector<Line>& lines);
    ~TessEngine() override { api.End(); }
};

struct CancelContext {
    const CancelCheck* check;
    bool cancelled;
};

bool cancelThunk(void* data, int) {
    auto* ctx = static_cast<CancelContext*>(data);
    if (!ctx->cancelled && *ctx->check && (*ctx->check)()) ctx->cancelled = true;
    return ctx->cancelled;
}

Box iteratorBox(const tesseract::PageIterator& it, tesseract::PageIteratorLevel level) {
    int l, t, r, b;
    if (!it.BoundingBox(level, &l, &t, &r, &b)) return Box{};
    return Box{l, t, r - 1, b - 1};
}

std::string takeText(char* s) {
    std::string out = s ? s : "";
    delete[] s;
    return out;
}

// Alternatives of the symbol the iterator stands on, after the symbol's own
// reading: first the recogniser's choices for the symbol, then the readings
// that were among the top ones at the steps of the network the symbol covers
// (where the right character of a misread Latin letter often is), each group
// by its score. Step readings rank below the symbol's choices: with models
// that spell a character in several steps they are often parts of others.
std::vector<Choice> choicesOf(const tesseract::LTRResultIterator& it, const std::string& own, float ownConfidence) {
    std::vector<Choice> choices, steps;
    auto note = [&](std::vector<Choice>& list, const char* text, float p) {
        if (!text || !*text || own == text) return;
        for (Choice& c : list)
            if (c.utf8 == text) {
                c.confidence = std::max(c.confidence, p);
                return;
            }
        list.push_back({text, p});
    };
    tesseract::ChoiceIterator ci(it);
    if (auto* timesteps = ci.Timesteps())
        for (const auto& step : *timesteps)
            for (const auto& [text, p] : step) note(steps, text, p * 100.0f);
    do {
        note(choices, ci.GetUTF8Text(), ci.Confidence() * 100.0f);
    } while (ci.Next());
    auto byScore = [](const Choice& a, const Choice& b) { return a.confidence > b.confidence; };
    std::stable_sort(choices.begin(), choices.end(), byScore);
    std::stable_sort(steps.begin(), steps.end(), byScore);
    std::vector<Choice> out{{own, ownConfidence}};
    for (auto* list : {&choices, &steps})
        for (Choice& c : *list) {
            bool seen = false;
            for (const Choice& o : out) seen = seen || o.utf8 == c.utf8;
            if (!seen && out.size() < 16) out.push_back(std::move(c));
        }
    return out;
}

// The height of a line's characters: the median of its symbols' (its
// box's where it has none). The box of a long line on a tilted page is as
// much taller as the tilt takes it down along its length.
int charactersHeight(const Line& l) {
    std::vector<int> heights;
    for (const Word& w : l.words)
        for (const Symbol& s : w.symbols) heights.push_back(s.box.height());
    if (heights.empty()) return l.box.height();
    std::nth_element(heights.begin(), heights.begin() + static_cast<long>(heights.size() / 2), heights.end());
    return heights[heights.size() / 2];
}

// Whether the lines the block was cut into are pieces of one line: each
// shares most of its height with the others' and lies beside them or is a
// sliver (the top strokes of broken characters, less than half as high as
// the others). The line finder cuts short lines of light, broken characters
// (a table cell) into such pieces.
bool piecesOfOneLine(const std::vector<Line>& lines) {
    if (lines.size() < 2) return false;
    std::vector<int> heights;
    for (const Line& l : lines) heights.push_back(charactersHeight(l));
    for (std::size_t i = 0; i < lines.size(); ++i)
        for (std::size_t j = i + 1; j < lines.size(); ++j) {
            const Box& a = lines[i].box;
            const Box& b = lines[j].box;
            const int lower = std::min(a.height(), b.height());
            const int across = std::min(a.bottom, b.bottom) - std::max(a.top, b.top) + 1;
            const int along = std::min(a.right, b.right) - std::max(a.left, b.left) + 1;
            if (across * 2 < lower) return false;
            const bool beside = along * 4 < std::min(a.width(), b.width());
            const bool sliver = 2 * std::min(heights[i], heights[j]) < std::max(heights[i], heights[j]);
            if (!beside && !sliver) return false;
        }
    return true;
}

// Bands of rows of box holding ink (dark pixels of a 1 or 8 bpp page; on
// 8 bpp, below half the range), apart where two or more white rows part
// them. Bands far thinner than the tallest are specks, left out.
std::vector<std::pair<int, int>> inkBands(Pix* page, const Box& box) {
    std::vector<std::pair<int, int>> bands;
    const int depth = pixGetDepth(page);
    if (depth != 1 && depth != 8) return bands;
    const l_uint32* data = pixGetData(page);
    const int wpl = pixGetWpl(page);
    int white = 0;
    for (int y = box.top; y <= box.bottom; ++y) {
        const l_uint32* row = data + static_cast<std::size_t>(y) * static_cast<std::size_t>(wpl);
        int n = 0;
        for (int x = box.left; x <= box.right && n < 2; ++x)
            n += depth == 1 ? GET_DATA_BIT(row, x) != 0 : GET_DATA_BYTE(row, x) < 128;
        if (n < 2) {
            ++white;
            continue;
        }
        if (bands.empty() || white >= 2)
            bands.push_back({y, y});
        else
            bands.back().second = y;
        white = 0;
    }
    int tallest = 0;
    for (auto [a, b] : bands) tallest = std::max(tallest, b - a + 1);
    std::erase_if(bands, [&](const std::pair<int, int>& b) { return (b.second - b.first + 1) * 5 < tallest; });
    return bands;
}

// A shade darker than this is ink.
constexpr int kFaintestInk = 200;

// Bands thinner than this are specks, never read as lines of their own.
constexpr int kLeastBand = 8;

// Whether bands of ink rows could be the lines of a heading: two or three,
// of about one height.
bool bandsOfAHeading(const std::vector<std::pair<int, int>>& bands) {
    if (bands.size() < 2 || bands.size() > 3) return false;
    int lowest = INT_MAX, tallest = 0;
    for (auto [a, b] : bands) lowest = std::min(lowest, b - a + 1), tallest = std::max(tallest, b - a + 1);
    return tallest * 2 <= lowest * 3;
}

// The mean confidence of the symbols read (0 for none).
double meanConfidence(const std::vector<Line>& lines) {
    double sum = 0;
    int n = 0;
    for (const Line& l : lines)
        for (const Word& w : l.words)
            for (const Symbol& s : w.symbols) sum += s.confidence, ++n;
    return n ? sum / n : 0;
}

// Whether each line read lies in one band of ink rows, and each band holds
// a line read.
bool linesKeepToBands(const std::vector<Line>& lines, const std::vector<std::pair<int, int>>& bands) {
    auto middleIn = [](const Line& l, const std::pair<int, int>& b) {
        const int middle = (l.box.top + l.box.bottom) / 2;
        return middle >= b.first && middle <= b.second;
    };
    for (const Line& l : lines) {
        const auto in = std::find_if(bands.begin(), bands.end(), [&](const std::pair<int, int>& b) { return middleIn(l, b); });
        if (in == bands.end()) return false;
        const int slack = (in->second - in->first + 1) / 4;
        if (l.box.top < in->first - slack || l.box.bottom > in->second + slack) return false;
    }
    return std::all_of(bands.begin(), bands.end(), [&](const std::pair<int, int>& b) {
        return std::any_of(lines.begin(), lines.end(), [&](const Line& l) { return middleIn(l, b); });
    });
}

// How the lines around a block of rows part on a tilted page, from the
// boxes of the marks in a region around the block whose rows first..last
// are the block's: on such a page a rectangle around the block takes in the
// end of the neighbours' lines and cuts its own. A line is the block's when
// its middle lies in the block's rows. `away` holds the neighbours' lines;
// top..bottom are the rows the block's own lines reach. Nothing changes on
// an upright page or where too few characters tell the slant.
struct LinesAround {
    // A neighbour's line: its columns and its rows on the page turned
    // upright (row - slope * column).
    struct Away {
        int left = 0, right = -1;
        double top = 0, bottom = 0;
    };
    std::vector<Away> away;
    double slope = 0;
    int top = 0, bottom = -1;
};

// The marks of boxes that are no specks, each as large as its box.
std::vector<Component> marksBeyondSpecks(BOXA* boxes) {
    std::vector<Component> comps;
    for (l_int32 i = 0, n = boxes ? boxaGetCount(boxes) : 0; i < n; ++i) {
        l_int32 x = 0, y = 0, w = 0, h = 0;
        boxaGetBoxGeometry(boxes, i, &x, &y, &w, &h);
        Component c{Box{x, y, x + w - 1, y + h - 1}, w * h};
        if (!isSpeck(c)) comps.push_back(c);
    }
    return comps;
}

LinesAround linesAround(BOXA* boxes, int first, int last, int blockWidth) {
    LinesAround out;
    out.top = first, out.bottom = last;
    const std::vector<Component> comps = marksBeyondSpecks(boxes);
    const int size = typicalCharSize(comps);
    const double t = std::tan(measureSlant(comps, size) * std::numbers::pi / 180.0);
    if (std::abs(t) * blockWidth < size / 2.0) return out;
    out.slope = t;
    // Characters in order of their height on the page turned upright; a
    // line ends where the next character stands clearly lower.
    auto upright = [&](const Component& c) {
        return (c.box.top + c.box.bottom) / 2.0 - t * (c.box.left + c.box.right) / 2.0;
    };
    std::vector<std::size_t> order;
    for (std::size_t k = 0; k < comps.size(); ++k)
        if (std::max(comps[k].box.width(), comps[k].box.height()) <= 3 * size) order.push_back(k);
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return upright(comps[a]) < upright(comps[b]); });
    for (std::size_t from = 0; from < order.size();) {
        std::size_t to = from + 1;
        while (to < order.size() && upright(comps[order[to]]) - upright(comps[order[to - 1]]) <= 0.4 * size) ++to;
        Box line = comps[order[from]].box;
        LinesAround::Away band{line.left, line.right, 1e9, -1e9};
        double sum = 0;
        for (std::size_t k = from; k < to; ++k) {
            const Box& b = comps[order[k]].box;
            line = Box{std::min(line.left, b.left), std::min(line.top, b.top), std::max(line.right, b.right),
                       std::max(line.bottom, b.bottom)};
            const double shift = t * (b.left + b.right) / 2.0;
            band.top = std::min(band.top, b.top - shift);
            band.bottom = std::max(band.bottom, b.bottom - shift);
            sum += upright(comps[order[k]]);
        }
        const double middle = sum / static_cast<double>(to - from) + t * (line.left + line.right) / 2.0;
        if (middle < first || middle > last) {
            band.left = line.left, band.right = line.right;
            out.away.push_back(band);
        } else {
            out.top = std::min(out.top, line.top);
            out.bottom = std::max(out.bottom, line.bottom);
        }
        from = to;
    }
    return out;
}

// Where a block's piece lies on the page: the page row of its top, and the
// slope its columns were moved by (each by slope * (column - column0)).
struct Placement {
    int top = 0;
    double slope = 0;
    int column = 0;
    // A box read on the piece, on the page (the piece's left column at `left`).
    Box onPage(const Box& b, int left) const {
        if (b.empty()) return b;
        const double a = slope * (b.left - column), z = slope * (b.right - column);
        return Box{b.left + left, top + static_cast<int>(std::floor(b.top + std::min(a, z))), b.right + left,
                   top + static_cast<int>(std::ceil(b.bottom + std::max(a, z)))};
    }
    // The lines read on the piece, and their symbols, moved onto the page.
    void onPage(std::vector<Line>& lines, int left) const {
        for (Line& l : lines) {
            l.box = onPage(l.box, left);
            for (Word& w : l.words)
                for (Symbol& sym : w.symbols) sym.box = onPage(sym.box, left);
        }
    }
};

// Rules standing down a piece of rows of text (the rule of a gutter that
// the box of a column takes in on a tilted page) are whitened, with the
// shading along them: the recogniser reads them as strokes. A rule is a
// mark at least six characters high, four times as high as it is wide,
// no thicker than a fifth of a character, once the gaps of up to half a
// character down it are closed (a light rule falls apart into dashes). On
// grey, ink is what the recogniser takes for ink: what is darker than the
// level that best parts the piece's shades in two.
void whitenUprightRules(Pix* piece) {
    // Too small a piece holds no such rule (and is too small to part).
    if (pixGetWidth(piece) < 16 || pixGetHeight(piece) < 16) return;
    const int depth = pixGetDepth(piece);
    Pix* ink = nullptr;
    if (depth == 1)
        ink = pixClone(piece);
    else if (depth == 8 && pixOtsuAdaptiveThreshold(piece, pixGetWidth(piece), pixGetHeight(piece), 0, 0, 0.0f, nullptr, &ink) != 0)
        pixDestroy(&ink);
    BOXA* boxes = ink ? pixConnComp(ink, nullptr, 8) : nullptr;
    const std::vector<Component> comps = marksBeyondSpecks(boxes);
    boxaDestroy(&boxes);
    const int size = comps.empty() ? 0 : typicalCharSize(comps);
    Pix* closed = ink && size > 0 ? pixCloseBrick(nullptr, ink, 1, std::max(3, size / 2)) : nullptr;
    pixDestroy(&ink);
    PIXA* marks = nullptr;
    boxes = closed ? pixConnComp(closed, &marks, 8) : nullptr;
    pixDestroy(&closed);
    constexpr int kShading = 2;  // pixels either side of the rule's ink
    const int width = pixGetWidth(piece), height = pixGetHeight(piece);
    for (l_int32 i = 0, n = boxes && marks ? boxaGetCount(boxes) : 0; i < n; ++i) {
        l_int32 x = 0, y = 0, w = 0, h = 0;
        boxaGetBoxGeometry(boxes, i, &x, &y, &w, &h);
        if (h < 6 * size || 4 * w > h) continue;
        Pix* mark = pixaGetPix(marks, i, L_CLONE);
        l_int32 pixels = 0;
        if (mark) pixCountPixels(mark, &pixels, nullptr);
        if (mark && pixels <= h * std::max(3, size / 5)) {
            for (int r = 0; r < h && y + r < height; ++r)
                for (int c = 0; c < w; ++c) {
                    l_uint32 v = 0;
                    pixGetPixel(mark, c, r, &v);
                    if (!v) continue;
                    for (int k = std::max(x + c - kShading, 0); k <= std::min(x + c + kShading, width - 1); ++k)
                        pixSetPixel(piece, k, y + r, depth == 1 ? 0 : 255);
                }
        }
        pixDestroy(&mark);
    }
    boxaDestroy(&boxes);
    pixaDestroy(&marks);
}

// The block's piece of the page for the recogniser, and where it lies. On a
// tilted page the piece takes in the whole of the block's own lines, leaves
// out the neighbours' lines that run into it, and is levelled. Marks that
// cross the piece's top or foot but lie mostly outside it are left out: the
// line finder would take such a strip for a line of its own and mix up the
// rows under it.
Pix* pieceOf(Pix* page, const Box& box, bool rows, Placement& placed) {
    placed = Placement{box.top, 0, 0};
    const int depth = pixGetDepth(page), height = pixGetHeight(page);
    auto clip = [&](int top, int bottom) {
        BOX* cut = boxCreate(box.left, top, box.width(), bottom - top + 1);
        Pix* p = cut ? pixClipRectangle(page, cut, nullptr) : nullptr;
        boxDestroy(&cut);
        return p;
    };
    if (depth != 1 && depth != 8) return clip(box.top, box.bottom);
    // The marks around the block, as far as half the tallest characters
    // reach: on grey, for the lines, what is clearly darker than the paper,
    // and for what crosses the piece's edges, all its shading.
    constexpr int kReach = 64, kInkLevel = 128;
    const Box grown{box.left, std::max(box.top - kReach, 0), box.right, std::min(box.bottom + kReach, height - 1)};
    Pix* wide = clip(grown.top, grown.bottom);
    auto marksOf = [&](int level, PIXA** marks) -> BOXA* {
        Pix* ink = !wide ? nullptr : depth == 1 ? pixClone(wide) : pixThresholdToBinary(wide, level);
        BOXA* boxes = ink ? pixConnComp(ink, marks, 8) : nullptr;
        pixDestroy(&ink);
        return boxes;
    };
    LinesAround lines;
    lines.top = box.top - grown.top, lines.bottom = box.bottom - grown.top;
    if (rows) {
        BOXA* boxes = marksOf(kInkLevel, nullptr);
        if (boxes) lines = linesAround(boxes, lines.top, lines.bottom, box.width());
        boxaDestroy(&boxes);
    }
    const int first = lines.top, last = lines.bottom;
    placed.top = grown.top + first;
    Pix* piece = clip(grown.top + first, grown.top + last);
    if (!piece) {
        pixDestroy(&wide);
        return nullptr;
    }
    // The neighbours' lines go with the specks and shading along them.
    constexpr double kBandMargin = 2.0;
    for (const LinesAround::Away& band : lines.away)
        for (int x = std::max(band.left - 2, 0); x <= std::min(band.right + 2, box.width() - 1); ++x) {
            const int from = std::max(static_cast<int>(std::floor(band.top + lines.slope * x - kBandMargin)), first);
            const int to = std::min(static_cast<int>(std::ceil(band.bottom + lines.slope * x + kBandMargin)), last);
            for (int y = from; y <= to; ++y) pixSetPixel(piece, x, y - first, depth == 1 ? 0 : 255);
        }

    auto rowInked = [&](int y) {
        const l_uint32* row =
            pixGetData(wide) + static_cast<std::size_t>(y) * static_cast<std::size_t>(pixGetWpl(wide));
        for (int x = 0; x < box.width(); ++x)
            if (depth == 1 ? GET_DATA_BIT(row, x) != 0 : GET_DATA_BYTE(row, x) != 255) return true;
        return false;
    };
    const bool top = first > 0 && rowInked(first) && rowInked(first - 1);
    const bool foot = last < grown.height() - 1 && rowInked(last) && rowInked(last + 1);
    PIXA* marks = nullptr;
    BOXA* boxes = top || foot ? marksOf(255, &marks) : nullptr;
    pixDestroy(&wide);
    for (l_int32 i = 0, n = boxes && marks ? boxaGetCount(boxes) : 0; i < n; ++i) {
        l_int32 x = 0, y = 0, w = 0, h = 0;
        boxaGetBoxGeometry(boxes, i, &x, &y, &w, &h);
        const int inside = std::min(y + h - 1, last) - std::max(y, first) + 1;
        if (inside <= 0 || inside * 2 >= h) continue;
        // In the piece: the mark's rows from the piece's top or foot.
        const int from = std::max(y, first), to = std::min(y + h - 1, last);
        Pix* mark = pixaGetPix(marks, i, L_CLONE);
        BOX* part = boxCreate(0, from - y, w, to - from + 1);
        Pix* cropped = mark && part ? pixClipRectangle(mark, part, nullptr) : nullptr;
        if (cropped) {
            if (depth == 1)
                pixRasterop(piece, x, from - first, w, to - from + 1, PIX_DST & PIX_NOT(PIX_SRC), cropped, 0, 0);
            else
                pixSetMaskedGeneral(piece, cropped, 255, x, from - first);
        }
        pixDestroy(&cropped);
        boxDestroy(&part);
        pixDestroy(&mark);
    }
    boxaDestroy(&boxes);
    pixaDestroy(&marks);
    if (rows) whitenUprightRules(piece);
    if (lines.slope == 0) return piece;
    // The lines levelled: each column moved up or down by the slope, about
    // the middle one, with room above and below for the columns moved out.
    const int width = pixGetWidth(piece);
    const int room = static_cast<int>(std::ceil(std::abs(lines.slope) * width / 2.0)) + 2;
    Pix* roomy = pixAddBorderGeneral(piece, 0, 0, room, room, depth == 1 ? 0 : 255);
    const float angle = static_cast<float>(-std::atan(lines.slope));
    Pix* level = !roomy ? nullptr
                 : depth == 8 ? pixVShearLI(roomy, width / 2, angle, L_BRING_IN_WHITE)
                              : pixVShear(nullptr, roomy, width / 2, angle, L_BRING_IN_WHITE);
    pixDestroy(&roomy);
    if (!level) return piece;
    pixDestroy(&piece);
    placed = Placement{placed.top - room, lines.slope, width / 2};
    return level;
}

bool TessEngine::recognise(Pix* page, const Box& boxIn, bool vertical, const CancelCheck& cancel,
                       std::vector<Line>& lines) {
    lines.clear();
    if (!page) return false;
    int pw = pixGetWidth(page), ph = pixGetHeight(page);
    // A few pixels of margin help the line finder with tightly cut blocks.
    Box box{std::max(boxIn.left - 4, 0), std::max(boxIn.top - 4, 0), std::min(boxIn.right + 4, pw - 1),
            std::min(boxIn.bottom + 4, ph - 1)};
    if (box.empty()) return true;
    if (!read(page, box, vertical ? tesseract::PSM_SINGLE_BLOCK_VERT_TEXT : tesseract::PSM_SINGLE_BLOCK, cancel, lines))
        return false;
    if (vertical) return true;
    const std::vector<std::pair<int, int>> bands = inkBands(page, box);
    // Reads each band (of those from first to before last) as a line, with
    // white above and below it up to the bands beside it; false where
    // cancelled.
    auto readBands = [&](std::vector<Line>& out, std::size_t first = 0, std::size_t last = SIZE_MAX) {
        for (std::size_t k = first; k < std::min(last, bands.size()); ++k) {
            const auto [top, bottom] = bands[k];
            if (bottom - top + 1 < kLeastBand) continue;
            const int room = bottom - top + 1;
            const int from = std::max(k > 0 ? (bands[k - 1].second + top) / 2 + 1 : box.top, top - room);
            const int to = std::min(k + 1 < bands.size() ? (bottom + bands[k + 1].first) / 2 : box.bottom, bottom + room);
            std::vector<Line> band;
            if (!read(page, Box{box.left, from, box.right, to}, tesseract::PSM_SINGLE_LINE, cancel, band)) return false;
            out.insert(out.end(), std::make_move_iterator(band.begin()), std::make_move_iterator(band.end()));
        }
        return true;
    };
    // A few lines of large type (a heading) whose ink white rows part into
    // bands of one height, where the lines read do not keep to those bands:
    // the line finder mixed up lines of their own (the last line holding a
    // character or two). Each band is read as a line, and that reading is
    // kept where the recogniser is surer of it.
    std::vector<Line> again;
    if (bandsOfAHeading(bands) && !linesKeepToBands(lines, bands)) {
        if (!readBands(again)) return false;
        if (!again.empty() && meanConfidence(again) >= meanConfidence(lines)) lines = std::move(again);
        return true;
    }
    // A block of a line or few in which the line finder found nothing (the
    // figures of a small table cell) is read band by band as well.
    if (lines.empty() && bands.size() <= 3) {
        if (!readBands(lines)) return false;
        // On the grey, light ink that the recogniser's own cut of so small a
        // piece loses is read from a cut of the piece halfway between its
        // darkest shade and white.
        if (lines.empty() && !bands.empty() && pixGetDepth(page) == 8) return readCutPiece(page, box, cancel, lines);
        return true;
    }
    // Pieces of one line are read again as the one line they are, unless
    // nothing comes of that.
    if (piecesOfOneLine(lines) && !read(page, box, tesseract::PSM_SINGLE_LINE, cancel, again)) return false;
    if (!again.empty()) {
        lines = std::move(again);
        return true;
    }
    // A line the line finder ran over two bands of the block (the short last
    // line of a paragraph taken in with the start of the line above it) is
    // read again band by band, and that reading is kept where the
    // recogniser is surer of it. Lines that share a band (in a block of
    // large type the line finder may take a part of the next line into
    // each) are read again together: read line by line, the band they
    // share would be read twice.
    auto bandsOf = [&](const Line& l) {
        std::size_t first = bands.size(), last = 0;
        for (std::size_t k = 0; k < bands.size(); ++k) {
            const int middle = (bands[k].first + bands[k].second) / 2;
            if (middle < l.box.top || middle > l.box.bottom) continue;
            first = std::min(first, k);
            last = k + 1;
        }
        return std::make_pair(first, last);
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        auto [first, last] = bandsOf(lines[i]);
        if (first >= last) continue;
        bool several = last - first >= 2;
        std::size_t end = i + 1;
        for (; end < lines.size(); ++end) {
            const auto [from, to] = bandsOf(lines[end]);
            if (from >= to || from >= last || to <= first) break;
            first = std::min(first, from);
            last = std::max(last, to);
            several = several || to - from >= 2;
        }
        if (!several) continue;
        std::vector<Line> rows;
        if (!readBands(rows, first, last)) return false;
        const std::vector<Line> group(lines.begin() + static_cast<long>(i), lines.begin() + static_cast<long>(end));
        if (rows.empty() || meanConfidence(rows) < meanConfidence(group)) {
            i = end - 1;
            continue;
        }
        const std::size_t n = rows.size();
        lines.erase(lines.begin() + static_cast<long>(i), lines.begin() + static_cast<long>(end));
        lines.insert(lines.begin() + static_cast<long>(i), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
        i += n - 1;
    }
    return true;
}

bool TessEngine::readCutPiece(Pix* page, const Box& box, const CancelCheck& cancel, std::vector<Line>& lines) {
    BOX* cut = boxCreate(box.left, box.top, box.width(), box.height());
    Pix* piece = cut ? pixClipRectangle(page, cut, nullptr) : nullptr;
    boxDestroy(&cut);
    if (!piece) return true;
    l_int32 darkest = 255;
    pixGetExtremeValue(piece, 1, L_SELECT_MIN, nullptr, nullptr, nullptr, &darkest);
    Pix* ink = darkest < kFaintestInk ? pixThresholdToBinary(piece, darkest + (255 - darkest) / 2) : nullptr;
    pixDestroy(&piece);
    if (!ink) return true;
    const bool read = recognise(ink, Box{0, 0, pixGetWidth(ink) - 1, pixGetHeight(ink) - 1}, false, cancel, lines);
    pixDestroy(&ink);
    Placement{box.top, 0, 0}.onPage(lines, box.left);
    return read;
}

bool TessEngine::read(Pix* page, const Box& box, tesseract::PageSegMode mode, const CancelCheck& cancel,
                      std::vector<Line>& lines) {
    lines.clear();
    // The recogniser takes a copy of the picture it is given: only the
    // block's piece is given, and what it finds is moved back onto the page.
    Placement placed;
    Pix* piece = pieceOf(page, box, mode != tesseract::PSM_SINGLE_BLOCK_VERT_TEXT, placed);
    if (!piece) return false;
    api.SetImage(piece);
    pixDestroy(&piece);
    api.SetSourceResolution(300);
    api.SetPageSegMode(mode);
    tesseract::ETEXT_DESC monitor;
    CancelContext ctx{&cancel, false};
    monitor.cancel = &cancelThunk;
    monitor.cancel_this = &ctx;
    int rc = api.Recognize(&monitor);
    if (ctx.cancelled || rc != 0) {
        api.Clear();
        return false;
    }
    std::unique_ptr<tesseract::LTRResultIterator> it(api.GetLTRIterator());
    if (!it) {
        api.Clear();
        return true;
    }
    using tesseract::RIL_PARA;
    using tesseract::RIL_SYMBOL;
    using tesseract::RIL_TEXTLINE;
    using tesseract::RIL_WORD;
    it->Begin();
    do {
        if (it->Empty(RIL_SYMBOL)) continue;
        if (lines.empty() || it->IsAtBeginningOf(RIL_TEXTLINE)) {
            Line line;
            line.box = iteratorBox(*it, RIL_TEXTLINE);
            line.paragraphStart = it->IsAtBeginningOf(RIL_PARA);
            lines.push_back(std::move(line));
        }
        Line& line = lines.back();
        if (line.words.empty() || it->IsAtBeginningOf(RIL_WORD)) {
            Word w;
            w.blanks = line.words.empty() ? 0 : std::max(it->BlanksBeforeWord(), 1);
            line.words.push_back(std::move(w));
        }
        Symbol s;
        s.utf8 = takeText(it->GetUTF8Text(RIL_SYMBOL));
        if (s.utf8.empty()) continue;
        s.box = iteratorBox(*it, RIL_SYMBOL);
        s.confidence = it->Confidence(RIL_SYMBOL);
        s.choices = choicesOf(*it, s.utf8, s.confidence);
        line.words.back().symbols.push_back(std::move(s));
    } while (it->Next(RIL_SYMBOL));
    // Words or lines that ended up without symbols are of no use.
    for (Line& l : lines)
        std::erase_if(l.words, [](const Word& w) { return w.symbols.empty(); });
    std::erase_if(lines, [](const Line& l) { return l.words.empty(); });
    placed.onPage(lines, box.left);
    it.reset();
    api.Clear();
    return true;
}

BlockKind kindOf(tesseract::PolyBlockType type) {
    switch (type) {
    case tesseract::PT_HEADING_TEXT: return BlockKind::Heading;
    case tesseract::PT_PULLOUT_TEXT: return BlockKind::PullOut;
    case tesseract::PT_CAPTION_TEXT: return BlockKind::Caption;
    case tesseract::PT_VERTICAL_TEXT: return BlockKind::Vertical;
    case tesseract::PT_TABLE: return BlockKind::Table;
    case tesseract::PT_FLOWING_IMAGE:
    case tesseract::PT_HEADING_IMAGE:
    case tesseract::PT_PULLOUT_IMAGE: return BlockKind::Picture;
    case tesseract::PT_HORZ_LINE:
    case tesseract::PT_VERT_LINE: return BlockKind::Rule;
    case tesseract::PT_NOISE:
    case tesseract::PT_UNKNOWN:
    case tesseract::PT_COUNT: return BlockKind::Noise;
    default: return BlockKind::Text;
    }
}

// The page mode's layout analysis alone: no model is loaded for it.
class TessLayoutFinder : public LayoutFinder {
public:
    tesseract::TessBaseAPI api;
    TessLayoutFinder() {
        api.InitForAnalysePage();
        api.SetVariable("debug_file", "/dev/null");
    }
    ~TessLayoutFinder() override { api.End(); }

    bool analyse(Pix* page, const Box& region, std::vector<LayoutBlock>& blocks) override {
        blocks.clear();
        if (!page || region.empty()) return false;
        api.SetImage(page);
        api.SetSourceResolution(300);
        api.SetPageSegMode(tesseract::PSM_AUTO);
        api.SetRectangle(region.left, region.top, region.width(), region.height());
        std::unique_ptr<tesseract::PageIterator> it(api.AnalyseLayout());
        if (it) {
            it->Begin();
            do {
                LayoutBlock b;
                b.box = iteratorBox(*it, tesseract::RIL_BLOCK);
                b.kind = kindOf(it->BlockType());
                blocks.push_back(std::move(b));
            } while (it->Next(tesseract::RIL_BLOCK));
            // Each line goes to the block it lies in, found by its box from
            // where the last one was.
            it->Begin();
            std::size_t at = 0;
            do {
                if (it->Empty(tesseract::RIL_TEXTLINE)) continue;
                const Box block = iteratorBox(*it, tesseract::RIL_BLOCK);
                const Box line = iteratorBox(*it, tesseract::RIL_TEXTLINE);
                for (std::size_t k = at; k < blocks.size(); ++k) {
                    const Box& b = blocks[k].box;
                    if (b.left == block.left && b.top == block.top && b.right == block.right && b.bottom == block.bottom) {
                        at = k;
                        if (!line.empty()) blocks[k].lines.push_back(line);
                        break;
                    }
                }
            } while (it->Next(tesseract::RIL_TEXTLINE));
            std::erase_if(blocks, [](const LayoutBlock& b) { return b.box.empty(); });
        }
        it.reset();
        api.Clear();
        return true;
    }
};

}  // namespace
}  // namespace ocrkit

extern "C" __attribute__((visibility("default"))) ocrkit::LayoutFinder* SuiteTessCreateLayoutFinder() {
    return new ocrkit::TessLayoutFinder();
}

extern "C" __attribute__((visibility("default"))) ocrkit::Engine* SuiteTessCreateEngine(const char* modelFolder,
                                                                                       const char* languages) {
    auto e = std::make_unique<ocrkit::TessEngine>();
    // Per-character alternatives come from the LSTM's choice mode; one pass
    // of its search already gives them. For Chinese, Tresk puts them after
    // the nearest glyph shapes: they hold the right character of many a
    // misread Latin letter and of small or heavy print the shapes miss.
    std::vector<std::string> names{"lstm_choice_mode", "lstm_choice_iterations"};
    std::vector<std::string> values{"2", "1"};
    if (e->api.Init(modelFolder, languages, tesseract::OEM_LSTM_ONLY, nullptr, 0, &names, &values, false) != 0)
        return nullptr;
    e->api.SetVariable("debug_file", "/dev/null");
    // Lines read with little confidence are read a second time inverted, in
    // case they are light text on a dark ground. Pages come here as 1-bit
    // scans whose dark grounds the layout analysis makes pictures; on a poor
    // scan nearly every line is doubtful, and the second reading cost about a
    // fifth of the time and changed nothing.
    e->api.SetVariable("tessedit_do_invert", "0");
    return e.release();
}
