// Layout analysis and slant measurement through the library's entries.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

#include "outside/include/plenmar.h"
#include "outside/plenmar/recogniser_layout.h"
#include "outside/tests/harness.h"
#include "outside/tests/loader.h"

using namespace testpages;

namespace {

struct Plenmar {
    Library lib{PLENMAR_DLL};
    PFN_PLENMAR_SEG seg = lib.get<PFN_PLENMAR_SEG>("seg");
    PFN_PLENMAR_SKEW skew = lib.get<PFN_PLENMAR_SKEW>("skew");
    PFN_PLENMAR_DELLINK del = lib.get<PFN_PLENMAR_DELLINK>("DelLink");
};

Plenmar& plenmarLibrary() {
    static Plenmar p;
    return p;
}

struct Area {
    RECT r;
    LONG kind;
};

std::vector<Area> analyse(Page& page, int type) {
    RECT all{0, 0, page.plane.width - 1, page.plane.height - 1};
    CArea* list = plenmarLibrary().seg(page.plane.bits.data(), static_cast<DWORD>(page.plane.width),
                                static_cast<DWORD>(page.plane.height), 300, type, all);
    std::vector<Area> out;
    for (CArea* a = list; a; a = a->next) out.push_back({{a->left, a->top, a->right, a->bottom}, a->kind});
    plenmarLibrary().del(list);
    return out;
}

bool covers(const RECT& a, const Rect& b, int slack = 12) {
    return a.left <= b.left + slack && a.top <= b.top + slack && a.right >= b.right - slack && a.bottom >= b.bottom - slack;
}

// The index of the area that holds the centre of b, or -1.
int areaAt(const std::vector<Area>& areas, const Rect& b) {
    int cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
    for (std::size_t i = 0; i < areas.size(); ++i)
        if (areas[i].r.left <= cx && cx <= areas[i].r.right && areas[i].r.top <= cy && cy <= areas[i].r.bottom)
            return static_cast<int>(i);
    return -1;
}

// The analysis here as one text area over box.
::plenmar::PageLayout ownText(const ::ocrkit::Box& box, int charSize) {
    ::plenmar::PageLayout own;
    own.charSize = charSize;
    own.areas = {{box, ::plenmar::AreaKind::Text}};
    return own;
}

// The place in the reading order of the first area that holds (x, y), or -1.
int readingIndexAt(const std::vector<::plenmar::Area>& areas, int x, int y) {
    for (std::size_t i = 0; i < areas.size(); ++i)
        if (areas[i].box.left <= x && x <= areas[i].box.right && areas[i].box.top <= y && y <= areas[i].box.bottom) return static_cast<int>(i);
    return -1;
}

// Expects the areas holding the points to come in the points' order.
void expectReadInTurn(const std::vector<::plenmar::Area>& areas, std::initializer_list<std::pair<int, int>> points) {
    int last = -1;
    for (const auto& [x, y] : points) {
        const int at = readingIndexAt(areas, x, y);
        EXPECT_GE(at, last) << "the text at " << x << ", " << y << " is read out of turn";
        last = std::max(last, at);
    }
}

// A block of the recogniser's with lines 40 high every 60 pixels.
::ocrkit::LayoutBlock textBlock(int left, int right, int top, int bottom) {
    ::ocrkit::LayoutBlock b{::ocrkit::Box{left, top, right, bottom}, ::ocrkit::BlockKind::Text, {}};
    for (int y = top; y + 40 <= bottom; y += 60) b.lines.push_back(::ocrkit::Box{left, y, right, y + 40});
    return b;
}

// Square marks of a side every pitch pixels over box of a plane w pixels
// wide held in bits: the dots of a halftone, or characters.
void markBox(std::vector<std::uint8_t>& bits, int w, const ::ocrkit::Box& box, int side, int pitch) {
    const int stride = w / 8;
    for (int y = box.top; y < box.bottom; y += pitch)
        for (int x = box.left; x < box.right; x += pitch)
            for (int dy = 0; dy < side; ++dy)
                for (int dx = 0; dx < side; ++dx) bits[(y + dy) * stride + (x + dx) / 8] |= static_cast<std::uint8_t>(0x80 >> ((x + dx) % 8));
}

// A white plane (held in bits) with the dots of a halftone, 3 pixels every
// 5, over box.
::ocrkit::PlaneView halftonePlane(int w, int h, const ::ocrkit::Box& box, std::vector<std::uint8_t>& bits) {
    bits.assign(static_cast<std::size_t>(w / 8) * h, 0);
    markBox(bits, w, box, 3, 5);
    return ::ocrkit::PlaneView(bits.data(), w, h);
}

}  // namespace

TEST(Plenmar, ParagraphsComeInReadingOrder) {
    for (double noise : {0.0, 0.002}) {
        Page page = textPage(simplifiedText(21, 3), 2480, 1500, Style{50, 0, noise, 5});
        auto areas = analyse(page, PLENMAR_PAGE_AUTO);
        // Each paragraph in an area of its own or with those of its column,
        // in their order.
        ASSERT_FALSE(areas.empty()) << "noise " << noise;
        for (const Area& a : areas) {
            EXPECT_NE(a.kind, PLENMAR_AREA_VERTICAL);
            EXPECT_NE(a.kind, PLENMAR_AREA_PICTURE);
        }
        int last = -1;
        for (const TextBlock& b : page.blocks) {
            const Rect start{b.rect.left, b.rect.top, b.rect.left + 200, b.rect.bottom - 20};
            int in = -1;
            for (std::size_t i = 0; i < areas.size() && in < 0; ++i)
                if (covers(areas[i].r, start)) in = static_cast<int>(i);
            EXPECT_GE(in, last) << "noise " << noise;
            last = in;
        }
    }
}

TEST(Plenmar, ColumnsLeftToRightAndVerticalTextRightToLeft) {
    Page two = textPage(englishText(22, 6), 2480, 1400, Style{40}, 2);
    auto areas = analyse(two, PLENMAR_PAGE_COLUMNS);
    int lastIndex = -1;
    for (const TextBlock& b : two.blocks) {
        int i = areaAt(areas, b.rect);
        ASSERT_GE(i, 0);
        EXPECT_GE(i, lastIndex);
        lastIndex = i;
    }
    // Two columns of ragged lines whose gutter is a third wider than a
    // character: two columns all the same, left first.
    {
        const int w = 1600, h = 1000;
        std::vector<std::uint8_t> bits(static_cast<std::size_t>(w / 8) * h, 0);
        for (int y = 100, k = 0; y + 24 <= 900; y += 48, ++k) {
            markBox(bits, w, ::ocrkit::Box{100, y, k % 3 ? 700 : 560, y + 24}, 24, 32);
            markBox(bits, w, ::ocrkit::Box{732, y, k % 4 ? 1332 : 1100, y + 24}, 24, 32);
        }
        const ::plenmar::PageLayout own = ::plenmar::analysePage(::ocrkit::PlaneView(bits.data(), w, h),
                                                                 ::ocrkit::Box{0, 0, w - 1, h - 1}, ::plenmar::LayoutOptions{});
        ASSERT_EQ(own.areas.size(), 2u);
        EXPECT_LT(own.areas[0].box.right, 720);
        EXPECT_GT(own.areas[1].box.left, 720);
        // A heading in characters twice as large across both, closer over
        // them than a line is high: the heading, then each column.
        markBox(bits, w, ::ocrkit::Box{100, 36, 1300, 37}, 48, 56);
        const ::plenmar::PageLayout headed = ::plenmar::analysePage(::ocrkit::PlaneView(bits.data(), w, h),
                                                                    ::ocrkit::Box{0, 0, w - 1, h - 1}, ::plenmar::LayoutOptions{});
        ASSERT_EQ(headed.areas.size(), 3u);
        EXPECT_LT(headed.areas[0].box.bottom, 100);
        EXPECT_LT(headed.areas[1].box.right, 720);
        EXPECT_GT(headed.areas[2].box.left, 720);
    }
    // The recogniser gives the first line of the right column (a little
    // lower than the left column's first), the first paragraph of each
    // column, then the rest of each: the left column's second paragraph
    // begins beside the gap between the right column's first two. The left
    // column is read to its foot first.
    {
        std::vector<std::uint8_t> white(1600 / 8 * 1400, 0);
        ::plenmar::PageLayout own = ownText(::ocrkit::Box{100, 100, 700, 1300}, 30);
        own.areas.push_back({::ocrkit::Box{800, 130, 1400, 1300}, ::plenmar::AreaKind::Text});
        const auto areas = ::plenmar::joinRecogniserLayout({textBlock(800, 1400, 130, 170), textBlock(100, 700, 100, 640), textBlock(800, 1400, 190, 660),
                                                            textBlock(100, 700, 700, 1300), textBlock(800, 1400, 730, 1300)},
                                                           own, ::ocrkit::PlaneView(white.data(), 1600, 1400));
        int last = -1;
        for (auto [x, y] : {std::pair{400, 120}, {400, 720}, {400, 1240}, {1100, 150}, {1100, 210}, {1100, 750}}) {
            const int at = readingIndexAt(areas, x, y);
            EXPECT_GE(at, last) << "the line at " << x << "," << y << " is out of order";
            last = std::max(at, last);
        }
        // A picture under the right column's first line, level with the
        // left column's second paragraph: the left column is still read to
        // its foot first.
        own.areas.push_back({::ocrkit::Box{800, 190, 1400, 560}, ::plenmar::AreaKind::Picture});
        const ::ocrkit::LayoutBlock picture{::ocrkit::Box{800, 190, 1400, 560}, ::ocrkit::BlockKind::Picture, {}};
        const auto pictured = ::plenmar::joinRecogniserLayout({textBlock(800, 1400, 130, 170), textBlock(100, 700, 100, 400), textBlock(100, 700, 460, 760),
                                                               textBlock(100, 700, 820, 1300), picture, textBlock(800, 1400, 600, 1300)},
                                                              own, ::ocrkit::PlaneView(white.data(), 1600, 1400));
        expectReadInTurn(pictured, {{400, 120}, {400, 480}, {400, 900}, {1100, 150}, {1100, 620}});
    }
    // Two columns of vertical text side by side, far apart: the right one first.
    Page right = verticalPage(simplifiedText(23, 1), 700, 1400, Style{});
    Page left = verticalPage(simplifiedText(24, 1), 700, 1400, Style{});
    Page both;
    both.plane.width = 1600;
    both.plane.height = 1400;
    both.plane.bits.assign(static_cast<std::size_t>(both.plane.stride()) * 1400, 0);
    for (int y = 0; y < 1400; ++y)
        for (int x = 0; x < 700; ++x) {
            auto put = [&](int bx, const Plane& src) {
                if (src.black(x, y)) both.plane.bits[y * both.plane.stride() + (bx + x) / 8] |= 0x80 >> ((bx + x) % 8);
            };
            put(0, left.plane);
            put(900, right.plane);
        }
    auto v = analyse(both, PLENMAR_PAGE_AUTO);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].kind, PLENMAR_AREA_VERTICAL);
    EXPECT_EQ(v[1].kind, PLENMAR_AREA_VERTICAL);
    EXPECT_GT(v[0].r.left, v[1].r.right);
}

TEST(Plenmar, LinesBesideAColumnOfVerticalTextInTheRecognisersBlockAreKept) {
    // The recogniser's block takes in a column of vertical text found here
    // and horizontal lines beside it, some running into the column.
    std::vector<std::uint8_t> white(1200 / 8 * 1000, 0);
    const ocrkit::PlaneView plane(white.data(), 1200, 1000);
    ::plenmar::PageLayout own;
    own.charSize = 40;
    own.areas = {{ocrkit::Box{100, 100, 300, 900}, ::plenmar::AreaKind::Vertical}};
    ocrkit::LayoutBlock block{ocrkit::Box{100, 100, 1100, 900}, ocrkit::BlockKind::Text, {}};
    for (int y = 100; y < 880; y += 60) block.lines.push_back(ocrkit::Box{y < 400 ? 200 : 400, y, 1100, y + 40});
    const auto areas = ::plenmar::joinRecogniserLayout({block}, own, plane);
    auto textAt = [&](int x, int y) {
        return std::any_of(areas.begin(), areas.end(), [&](const ::plenmar::Area& a) {
            return a.kind == ::plenmar::AreaKind::Text && a.box.left <= x && x <= a.box.right && a.box.top <= y && y <= a.box.bottom;
        });
    };
    ASSERT_FALSE(areas.empty());
    EXPECT_EQ(areas[0].kind, ::plenmar::AreaKind::Vertical);
    for (const ocrkit::Box& l : block.lines) {
        EXPECT_TRUE(textAt(750, l.top + 20)) << "line at " << l.top << " is lost";
        // What lies in the column is read with it, not again as a line.
        EXPECT_FALSE(textAt(250, l.top + 20)) << "line at " << l.top << " is read twice";
    }
}

TEST(Plenmar, ALineRunningIntoTheNextColumnLeavesTheColumnsApart) {
    // Two columns; the recogniser's analysis cut one line of the left
    // column where it runs on into the right one. The analysis here saw one
    // block across both columns.
    std::vector<std::uint8_t> white(2000 / 8 * 1000, 0);
    const ::ocrkit::PlaneView plane(white.data(), 2000, 1000);
    const ::plenmar::PageLayout own = ownText(::ocrkit::Box{100, 100, 1800, 900}, 40);
    ::ocrkit::LayoutBlock left{::ocrkit::Box{100, 100, 900, 880}, ::ocrkit::BlockKind::Text, {}};
    ::ocrkit::LayoutBlock right{::ocrkit::Box{1000, 100, 1800, 880}, ::ocrkit::BlockKind::Text, {}};
    for (int y = 100; y < 880; y += 60) {
        left.lines.push_back(::ocrkit::Box{100, y, y == 400 ? 990 : 900, y + 40});
        right.lines.push_back(::ocrkit::Box{1000, y, 1800, y + 40});
    }
    auto expectColumnsApart = [](const std::vector<::plenmar::Area>& areas, int leftEdge) {
        for (const ::plenmar::Area& a : areas)
            EXPECT_FALSE(a.box.left <= 500 && a.box.right >= 1400 && a.box.bottom - a.box.top > 100)
                << "an area across both columns: " << a.box.left << "," << a.box.top << " " << a.box.right << "," << a.box.bottom;
        ASSERT_FALSE(areas.empty());
        EXPECT_LT(areas.front().box.right, leftEdge);
    };
    expectColumnsApart(::plenmar::joinRecogniserLayout({left, right}, own, plane), 1000);
    // Lines that run over the rule between the columns up to the lines of
    // the next column (a long address that does not break) are no pieces
    // of those lines, however many there are.
    for (int y : {160, 280, 520, 700}) left.lines[static_cast<std::size_t>((y - 100) / 60)].right = 1010;
    const ::ocrkit::LayoutBlock rule{::ocrkit::Box{950, 100, 951, 880}, ::ocrkit::BlockKind::Rule, {}};
    expectColumnsApart(::plenmar::joinRecogniserLayout({left, rule, right}, own, plane), 1011);
    // A narrow gutter on a tilted page: the right column's lines stand half
    // a line lower, and a line of the left one reaches up to them. Joined,
    // it would run into the next line there; the columns stay as found.
    for (::ocrkit::Box& l : right.lines) {
        l.top += 20;
        l.bottom += 20;
    }
    right.box.bottom += 20;
    left.lines[5].right = 1000;
    expectColumnsApart(::plenmar::joinRecogniserLayout({left, right}, own, plane), 1011);

    // Columns of ideographs with a gutter of 32 and a rule down it broken
    // into dots; the recogniser read one line across both in a block of its
    // own, and the analysis here found no columns. The line is cut at the
    // gutter, each part read in its column's flow.
    std::vector<std::uint8_t> inked(2000 / 8 * 1000, 0);
    for (int y = 100; y + 40 <= 880; y += 60) {
        markBox(inked, 2000, ::ocrkit::Box{100, y + 4, 1100, y + 36}, 30, 38);
        markBox(inked, 2000, ::ocrkit::Box{1150, y + 4, 1800, y + 36}, 30, 38);
    }
    markBox(inked, 2000, ::ocrkit::Box{1134, 100, 1135, 880}, 1, 9);
    const ::ocrkit::PlaneView page(inked.data(), 2000, 1000);
    // Each column is two paragraphs, parted at that line.
    std::vector<::ocrkit::LayoutBlock> paragraphs;
    for (const auto& [left, right] : {std::pair{100, 1117}, std::pair{1150, 1825}})
        for (const auto& [top, bottom] : {std::pair{100, 380}, std::pair{460, 880}}) {
            ::ocrkit::LayoutBlock b{::ocrkit::Box{left, top, right, bottom}, ::ocrkit::BlockKind::Text, {}};
            for (int y = top; y + 40 <= bottom; y += 60) b.lines.push_back(::ocrkit::Box{left, y, right, y + 40});
            paragraphs.push_back(b);
        }
    paragraphs.push_back({::ocrkit::Box{100, 400, 1825, 440}, ::ocrkit::BlockKind::PullOut, {{100, 400, 1825, 440}}});
    const auto cut = ::plenmar::joinRecogniserLayout(paragraphs, ownText(::ocrkit::Box{100, 100, 1825, 880}, 40), page);
    auto at = [&](int x, int y) { return readingIndexAt(cut, x, y); };
    for (const ::plenmar::Area& a : cut)
        EXPECT_FALSE(a.box.left < 1100 && a.box.right > 1160) << "an area across the gutter at " << a.box.top;
    ASSERT_GE(at(500, 420), 0);
    ASSERT_GE(at(1500, 420), 0);
    EXPECT_LE(at(500, 420), at(500, 480)) << "the left part is read after the line under it";
    EXPECT_LT(at(500, 420), at(1500, 120)) << "the left part is read after the right column";
    EXPECT_LE(at(500, 360), at(500, 420)) << "the left part is read before the line over it";
    EXPECT_GE(at(1500, 420), at(1500, 360)) << "the right part is read before the line over it";

    // A line that runs on past a narrow column of marks beside its end (a
    // column of single characters the recogniser read as a block) keeps
    // its end.
    std::vector<std::uint8_t> narrow(2000 / 8 * 1000, 0);
    ::ocrkit::LayoutBlock lines{::ocrkit::Box{100, 100, 735, 880}, ::ocrkit::BlockKind::Text, {}};
    for (int y = 100; y + 40 <= 880; y += 60) {
        const bool running = y == 520;
        markBox(narrow, 2000, ::ocrkit::Box{100, y + 4, 660, y + 36}, 30, 38);
        if (running) markBox(narrow, 2000, ::ocrkit::Box{722, y + 4, 735, y + 36}, 12, 38);
        lines.lines.push_back(::ocrkit::Box{100, y, running ? 735 : 680, y + 40});
    }
    markBox(narrow, 2000, ::ocrkit::Box{700, 404, 720, 436}, 18, 38);
    markBox(narrow, 2000, ::ocrkit::Box{700, 664, 720, 696}, 18, 38);
    const ::ocrkit::LayoutBlock marks{::ocrkit::Box{700, 400, 720, 700}, ::ocrkit::BlockKind::Text, {{700, 400, 720, 440}, {700, 660, 720, 700}}};
    const auto ended = ::plenmar::joinRecogniserLayout({lines, marks}, ownText(::ocrkit::Box{100, 100, 735, 880}, 40),
                                                       ::ocrkit::PlaneView(narrow.data(), 2000, 1000));
    EXPECT_GE(readingIndexAt(ended, 730, 540), 0) << "the end of the line past the column is lost";
}

TEST(Plenmar, TheShortLastLineOfAHeadingOverTwoColumnsStaysOutOfTheLeftOne) {
    // A heading over two columns on a tilted page: its second line reaches
    // past the middle of the gutter, and the right column's lines start
    // further left the lower they stand. Put in the left column's area, the
    // line would carry that area over the start of the right column's lines.
    std::vector<std::uint8_t> white(2000 / 8 * 1400, 0);
    const ::ocrkit::PlaneView plane(white.data(), 2000, 1400);
    const ::plenmar::PageLayout own = ownText(::ocrkit::Box{100, 100, 1800, 1300}, 40);
    const ::ocrkit::LayoutBlock first{::ocrkit::Box{100, 100, 1800, 150}, ::ocrkit::BlockKind::Text, {{100, 100, 1800, 150}}};
    const ::ocrkit::LayoutBlock second{::ocrkit::Box{100, 180, 990, 230}, ::ocrkit::BlockKind::Text, {{100, 180, 990, 230}}};
    const ::ocrkit::LayoutBlock left = textBlock(100, 900, 300, 1300);
    ::ocrkit::LayoutBlock right{::ocrkit::Box{960, 300, 1800, 1300}, ::ocrkit::BlockKind::Text, {}};
    for (int y = 300; y + 40 <= 1300; y += 60) right.lines.push_back(::ocrkit::Box{1000 - (y - 300) / 25, y, 1800, y + 40});
    const std::vector<::plenmar::Area> areas = ::plenmar::joinRecogniserLayout({first, second, left, right}, own, plane);
    for (std::size_t i = 0; i < areas.size(); ++i)
        for (std::size_t j = i + 1; j < areas.size(); ++j)
            EXPECT_FALSE(areas[i].box.intersects(areas[j].box))
                << areas[i].box.left << "," << areas[i].box.top << " " << areas[i].box.right << "," << areas[i].box.bottom << " and "
                << areas[j].box.left << "," << areas[j].box.top << " " << areas[j].box.right << "," << areas[j].box.bottom;
    // The heading's lines come first, then the columns left to right.
    ASSERT_GE(areas.size(), 3u);
    EXPECT_LT(areas[1].box.bottom, 300);
    EXPECT_LT(areas.back().box.left, 1000);
    EXPECT_GT(areas.back().box.left, 900);
}

TEST(Plenmar, ColumnsOfTextWithARuledGutterTheRecogniserTookForATableAreReadAsColumns) {
    // Two columns of running text with a rule in the gutter, under a
    // heading: the recogniser took them for a table whose rows run across
    // the rule. The columns are read one after the other. The same rows
    // with short cells stay a table's rows.
    const int w = 1600, h = 1400;
    const ::plenmar::PageLayout own = ownText(::ocrkit::Box{100, 100, 1500, 1300}, 40);
    const ::ocrkit::LayoutBlock heading{::ocrkit::Box{100, 100, 1500, 150}, ::ocrkit::BlockKind::Heading, {{100, 100, 1500, 150}}};
    const ::ocrkit::LayoutBlock rule{::ocrkit::Box{800, 250, 801, 1300}, ::ocrkit::BlockKind::Rule, {}};
    auto read = [&](int leftEnd, int rightEnd, std::vector<std::uint8_t>& bits) {
        bits.assign(static_cast<std::size_t>(w / 8) * h, 0);
        markBox(bits, w, ::ocrkit::Box{100, 100, 1470, 120}, 30, 40);
        ::ocrkit::LayoutBlock rows{::ocrkit::Box{100, 250, 1500, 1290}, ::ocrkit::BlockKind::Table, {}};
        for (int y = 250, i = 0; y + 40 <= 1290; y += 60, ++i) {
            rows.lines.push_back(::ocrkit::Box{100, y, i % 6 == 5 ? 1100 : rightEnd, y + 40});
            markBox(bits, w, ::ocrkit::Box{100, y, leftEnd - 30, y + 10}, 30, 40);
            markBox(bits, w, ::ocrkit::Box{840, y, (i % 6 == 5 ? 1100 : rightEnd) - 30, y + 10}, 30, 40);
        }
        const ::ocrkit::PlaneView plane(bits.data(), w, h);
        return ::plenmar::joinRecogniserLayout({heading, rows, rule}, own, plane);
    };
    std::vector<std::uint8_t> bits;
    const std::vector<::plenmar::Area> text = read(760, 1500, bits);
    ASSERT_EQ(text.size(), 3u);
    EXPECT_LT(text[1].box.right, 800);
    EXPECT_GT(text[2].box.left, 801);
    EXPECT_GT(text[1].box.bottom - text[1].box.top, 900);
    const std::vector<::plenmar::Area> table = read(300, 1000, bits);
    ASSERT_EQ(table.size(), 2u);
    EXPECT_LT(table[1].box.left, 800);
    EXPECT_GT(table[1].box.right, 801);

    // The page tilted, the rule's box as wide as its drift, and the block
    // taking in the end of the heading, whose large ideographs' long
    // strokes the recogniser gives as short rules across and down: still
    // two columns and no table, the heading's end read before them.
    bits.assign(static_cast<std::size_t>(w / 8) * h, 0);
    markBox(bits, w, ::ocrkit::Box{100, 100, 1470, 120}, 30, 40);
    const ::ocrkit::LayoutBlock headingStart{::ocrkit::Box{100, 100, 1150, 150}, ::ocrkit::BlockKind::Heading, {{100, 100, 1150, 150}}};
    ::ocrkit::LayoutBlock rows{::ocrkit::Box{100, 100, 1500, 1290}, ::ocrkit::BlockKind::Table, {{1160, 100, 1500, 150}}};
    for (int y = 250; y + 40 <= 1290; y += 60) {
        rows.lines.push_back(::ocrkit::Box{100, y, 1500, y + 40});
        markBox(bits, w, ::ocrkit::Box{100, y, 730, y + 10}, 30, 40);
        markBox(bits, w, ::ocrkit::Box{860, y, 1470, y + 10}, 30, 40);
    }
    std::vector<::ocrkit::LayoutBlock> blocks{headingStart, rows, {::ocrkit::Box{785, 250, 825, 1300}, ::ocrkit::BlockKind::Rule, {}}};
    for (const ::ocrkit::Box& stroke : {::ocrkit::Box{1200, 100, 1280, 106}, ::ocrkit::Box{1200, 144, 1280, 150},
                                        ::ocrkit::Box{1200, 100, 1206, 150}, ::ocrkit::Box{1274, 100, 1280, 150}})
        blocks.push_back({stroke, ::ocrkit::BlockKind::Rule, {}});
    const std::vector<::plenmar::Area> tilted = ::plenmar::joinRecogniserLayout(blocks, own, ::ocrkit::PlaneView(bits.data(), w, h));
    EXPECT_TRUE(std::none_of(tilted.begin(), tilted.end(), [](const ::plenmar::Area& a) { return a.kind == ::plenmar::AreaKind::Table; }));
    const int left = readingIndexAt(tilted, 400, 800), right = readingIndexAt(tilted, 1200, 800), end = readingIndexAt(tilted, 1300, 125);
    EXPECT_GE(end, 0);
    EXPECT_LT(end, left);
    EXPECT_LT(left, right);
    for (const int k : {left, right}) {
        ASSERT_GE(k, 0);
        EXPECT_GT(tilted[static_cast<std::size_t>(k)].box.height(), 900) << "the column is read whole";
    }
}

TEST(Plenmar, LinesRunAcrossTheColumnsAreCutAndThePictureBesideThemKept) {
    // The recogniser's analysis ran some lines of the left column on into the
    // right one; the analysis here found both columns, and took the
    // recogniser's picture at the top of the right column in with its text.
    std::vector<std::uint8_t> white(2000 / 8 * 1400, 0);
    const ::ocrkit::PlaneView plane(white.data(), 2000, 1400);
    ::plenmar::PageLayout own = ownText(::ocrkit::Box{100, 100, 900, 1300}, 40);
    own.areas.push_back({::ocrkit::Box{1000, 100, 1900, 1300}, ::plenmar::AreaKind::Text});
    const ::ocrkit::LayoutBlock picture{::ocrkit::Box{1000, 100, 1900, 640}, ::ocrkit::BlockKind::Picture, {}};
    const auto areas = ::plenmar::joinRecogniserLayout(
        {textBlock(100, 900, 100, 640), picture, textBlock(100, 1900, 700, 1000), textBlock(1000, 1900, 1060, 1300)}, own, plane);
    auto indexOf = [&](int x, int y) {
        for (std::size_t i = 0; i < areas.size(); ++i)
            if (areas[i].box.left <= x && x <= areas[i].box.right && areas[i].box.top <= y && y <= areas[i].box.bottom)
                return areas[i].kind == ::plenmar::AreaKind::Text ? static_cast<int>(i) : -2;
        return -1;
    };
    EXPECT_EQ(indexOf(1400, 370), -2) << "the picture is read as text";
    // The left column to its foot, then the right one from its top.
    int last = -1;
    for (auto [x, y] : {std::pair{500, 120}, {500, 720}, {500, 960}, {1400, 720}, {1400, 960}, {1400, 1080}}) {
        const int at = indexOf(x, y);
        EXPECT_GE(at, last) << "the line at " << x << "," << y << " is out of order";
        EXPECT_GE(at, 0) << "the line at " << x << "," << y << " is in no area";
        last = std::max(last, at);
    }
    for (const ::plenmar::Area& a : areas) EXPECT_FALSE(a.box.left < 900 && a.box.right > 1000) << "an area across both columns";
    // The same lines as the rows of a table without rules: the white where
    // they pass from the one column found here into the other is no wider
    // than between their other cells. They are rows, read whole.
    std::vector<std::uint8_t> cells(2000 / 8 * 1400, 0);
    for (int y = 700; y + 40 <= 1000; y += 60)
        for (int from : {100, 500, 1000, 1500}) markBox(cells, 2000, ::ocrkit::Box{from, y + 5, from + 370, y + 35}, 30, 30);
    const auto rows = ::plenmar::joinRecogniserLayout(
        {textBlock(100, 900, 100, 640), picture, textBlock(100, 1900, 700, 1000), textBlock(1000, 1900, 1060, 1300)}, own,
        ::ocrkit::PlaneView(cells.data(), 2000, 1400));
    for (int y = 700; y + 40 <= 1000; y += 60)
        EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const ::plenmar::Area& a) { return a.box.contains(::ocrkit::Box{100, y, 1900, y + 40}); }))
            << "the row at " << y << " is cut";
    // Four columns of ideographs in a grid on a page tilted a little, four
    // lines of the third with a comma at the same place: the comma's white
    // lines up down them as a gutter would, but the three lines over them
    // hold characters there. Each column is read whole, in turn.
    std::vector<std::uint8_t> grid(2000 / 8 * 1400, 0);
    ::plenmar::PageLayout fourColumns = ownText(::ocrkit::Box{100, 100, 510, 1000}, 30);
    for (const int left : {540, 980, 1420}) fourColumns.areas.push_back({::ocrkit::Box{left, 100, left + 410, 1000}, ::plenmar::AreaKind::Text});
    std::vector<::ocrkit::LayoutBlock> columns;
    for (const int left : {100, 540, 980, 1420}) {
        ::ocrkit::LayoutBlock column{::ocrkit::Box{left, 100, left + 410, 1000}, ::ocrkit::BlockKind::Text, {}};
        for (int y = 100, k = 0; y + 26 <= 1000; y += 36, ++k) {
            const bool comma = left == 980 && k >= 10 && k <= 13;
            const int n = k % 6 == 3 ? 7 : 13;  // paragraphs' last lines short
            for (int j = 0, x = left + k; j < n; ++j, x += 30)
                if (comma && j == 6)
                    markBox(grid, 2000, ::ocrkit::Box{x, y + 20, x + 1, y + 21}, 6, 6);
                else
                    markBox(grid, 2000, ::ocrkit::Box{x, y, x + 1, y + 1}, 26, 26);
            column.lines.push_back(::ocrkit::Box{left + k, y, left - 4 + k + n * 30, y + 26});
        }
        columns.push_back(column);
    }
    const auto read = ::plenmar::joinRecogniserLayout(columns, fourColumns, ::ocrkit::PlaneView(grid.data(), 2000, 1400));
    last = -1;
    for (const ::ocrkit::LayoutBlock& column : columns)
        for (const ::ocrkit::Box& l : column.lines) {
            const auto at = std::find_if(read.begin(), read.end(), [&](const ::plenmar::Area& a) { return a.box.contains(l); });
            ASSERT_NE(at, read.end()) << "the line at " << l.left << "," << l.top << " is cut";
            EXPECT_GE(at - read.begin(), last) << "the line at " << l.left << "," << l.top << " is out of order";
            last = static_cast<int>(at - read.begin());
        }
}

TEST(Plenmar, ColumnsTheAnalysisHereMissedAreNotReadAcross) {
    // Three columns the analysis here saw as one block; a footnote under
    // them that the recogniser cut in two, its pieces a little apart in
    // height, so that joined they graze the footnote above.
    std::vector<std::uint8_t> white(2000 / 8 * 1300, 0);
    const ::ocrkit::PlaneView plane(white.data(), 2000, 1300);
    const ::plenmar::PageLayout own = ownText(::ocrkit::Box{100, 100, 1800, 1200}, 40);
    ::ocrkit::LayoutBlock above{::ocrkit::Box{100, 1060, 1000, 1100}, ::ocrkit::BlockKind::Text, {::ocrkit::Box{100, 1060, 1000, 1100}}};
    ::ocrkit::LayoutBlock cutLeft{::ocrkit::Box{100, 1100, 900, 1140}, ::ocrkit::BlockKind::Text, {::ocrkit::Box{100, 1100, 900, 1140}}};
    ::ocrkit::LayoutBlock cutRight{::ocrkit::Box{905, 1085, 1300, 1125}, ::ocrkit::BlockKind::Text, {::ocrkit::Box{905, 1085, 1300, 1125}}};
    const auto areas = ::plenmar::joinRecogniserLayout(
        {textBlock(100, 600, 100, 1000), textBlock(700, 1200, 100, 1000), textBlock(1300, 1800, 100, 1000), above, cutLeft, cutRight},
        own, plane);
    for (const ::plenmar::Area& a : areas)
        EXPECT_FALSE(a.box.left < 600 && a.box.right > 700 && a.box.height() > 200)
            << "an area across the columns: " << a.box.left << "," << a.box.top << " " << a.box.right << "," << a.box.bottom;
}

TEST(Plenmar, ColumnsOfRunningTextTheRecogniserTookForATableAreReadAsColumns) {
    // Two narrow columns whose lines stand level with each other: the
    // recogniser took them for a table without rules and ran its rows across
    // both. Lines of running text reach the right edge of their column; the
    // cells of a real table are of all lengths, and its rows stay rows.
    // Running text set ragged right ends its lines anywhere in the last
    // quarter of the column. The table may be the lower half of the columns
    // only, and the right one there a caption and short paragraphs, a third
    // of its lines short. Where the analysis here saw no columns, lines of
    // the two columns out of step, each of the recogniser's rows taking in
    // two lines of the left one, are no rows either. Nor are the first six
    // lines of two long columns, the recogniser's table over their tops.
    enum Kind { Justified, Ragged, Cells, LowerHalf, OutOfStep, TopLines };
    for (const Kind kind : {Justified, Ragged, Cells, LowerHalf, OutOfStep, TopLines}) {
        const bool running = kind != Cells;
        const int w = 1400, h = 1400, top = kind == LowerHalf ? 700 : 100;
        std::vector<std::uint8_t> bits(static_cast<std::size_t>(w / 8) * h, 0);
        ::plenmar::PageLayout own = ownText(::ocrkit::Box{100, 100, kind == OutOfStep ? 1100 : 500, 1300}, 40);
        if (kind != OutOfStep) own.areas.push_back({::ocrkit::Box{700, 100, 1100, 1300}, ::plenmar::AreaKind::Text});
        const int foot = kind == TopLines ? 440 : 1300;
        ::ocrkit::LayoutBlock table{::ocrkit::Box{100, top, 1100, foot}, ::ocrkit::BlockKind::Table, {}};
        for (int y = 100, k = 0; y + 40 <= 1300; y += 60, ++k) {
            const int reach = kind == Cells ? 80 + (k * 130) % 320 : k % 6 == 5 ? 200 : kind == Ragged ? 300 + (k * 37) % 100 : 400;
            if (kind == OutOfStep) {
                markBox(bits, w, ::ocrkit::Box{100, y, 100 + reach, y + 30}, 30, 36);
                if (y + 60 <= 1300) markBox(bits, w, ::ocrkit::Box{700, y + 30, 700 + reach, y + 60}, 30, 36);
                table.lines.push_back(::ocrkit::Box{100, y, 700 + reach, std::min(y + 90, 1300)});
                continue;
            }
            markBox(bits, w, ::ocrkit::Box{100, y, 100 + reach, y + 24}, 24, 32);
            markBox(bits, w, ::ocrkit::Box{700, y, 700 + (kind == LowerHalf && k % 3 == 2 ? 150 : reach), y + 24}, 24, 32);
            if (y >= top && y + 30 <= foot) table.lines.push_back(::ocrkit::Box{100, y, 700 + reach, y + 30});
        }
        const ::ocrkit::PlaneView plane(bits.data(), w, h);
        std::vector<::ocrkit::LayoutBlock> found{table};
        if (kind == TopLines) found.insert(found.end(), {textBlock(100, 500, 460, 1300), textBlock(700, 1100, 460, 1300)});
        const auto areas = ::plenmar::joinRecogniserLayout(found, own, plane);
        ASSERT_FALSE(areas.empty());
        const bool across = std::any_of(areas.begin(), areas.end(), [](const ::plenmar::Area& a) { return a.box.left < 500 && a.box.right > 700; });
        EXPECT_EQ(across, !running) << (running ? "the columns are read across" : "the table's rows are read as columns") << " (" << kind << ")";
        if (running) {
            EXPECT_LT(areas.front().box.right, 700) << "the left column is not read first";
        }
    }
}

TEST(Plenmar, ARuleTiltedBetweenTheColumnsLeavesThemWhole) {
    // The recogniser calls the rule between two columns of a tilted page a
    // picture; its box reaches into the starts of the right column's lines.
    const int w = 2000, h = 1400, stride = w / 8;
    std::vector<std::uint8_t> bits(static_cast<std::size_t>(stride) * h, 0);
    for (int y = 100; y <= 1300; ++y)
        for (int x = 950 + (y - 100) / 12; x < 953 + (y - 100) / 12; ++x) bits[y * stride + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    const ::ocrkit::PlaneView plane(bits.data(), w, h);
    const ::plenmar::PageLayout own = ownText(::ocrkit::Box{100, 100, 1900, 1300}, 40);
    const ::ocrkit::LayoutBlock rule{::ocrkit::Box{950, 100, 1053, 1300}, ::ocrkit::BlockKind::Picture, {}};
    const auto areas = ::plenmar::joinRecogniserLayout({textBlock(100, 930, 100, 1300), rule, textBlock(1000, 1900, 100, 1300)}, own, plane);
    EXPECT_EQ(std::count_if(areas.begin(), areas.end(), [](const ::plenmar::Area& a) { return a.kind == ::plenmar::AreaKind::Text; }), 2)
        << "a column is cut into lines";
    // A piece of the rule that the recogniser joined with the end of a line
    // of the left column into one "line" of a block of its own, after the
    // columns: that line reaches over lines of the left column, which are
    // read once, in their place.
    ::ocrkit::LayoutBlock joined{::ocrkit::Box{500, 460, 990, 700}, ::ocrkit::BlockKind::Text, {{500, 460, 990, 700}}};
    const auto read = ::plenmar::joinRecogniserLayout({textBlock(100, 930, 100, 1300), textBlock(1000, 1900, 100, 1300), joined}, own, plane);
    for (const ::plenmar::Area& a : read)
        EXPECT_FALSE(a.box.top == 460 && a.box.bottom == 700) << "the rule's piece is read with the lines it reaches over";

    // Columns of ideographs either side of the rule, each line with a gap
    // after a stop as wide as the white either side of the rule. The
    // recogniser read the first lines of both columns as two blocks, the
    // second one's top reaching up beside the first one's foot (as on a
    // tilted page), and the foot of the left column after the right one.
    // The lines are cut at the rule, and the left column is read whole
    // before the right one.
    std::vector<std::uint8_t> marked = bits;
    auto fill = [&](int left, int top, int right, int bottom) {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) marked[y * stride + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    };
    for (int y = 20; y + 40 <= 1300; y += y == 20 ? 80 : 60) {
        const int rule = 950 + (y - 100) / 12;
        for (const auto& [from, to] : y == 20 ? std::vector{std::pair{100, 1900}} : std::vector{std::pair{100, rule - 35}, std::pair{rule + 38, 1900}})
            for (int x = from, k = 0; x + 30 <= to; x += 38, ++k)
                if (y == 20 || (k != 3 + y / 60 % 5 && k != 4 + y / 60 % 5)) {
                    fill(x, y + 4, x + 30, y + 8);
                    fill(x, y + 30, x + 30, y + 34);
                    fill(x, y + 4, x + 4, y + 34);
                    fill(x + 26, y + 4, x + 30, y + 34);
                }
    }
    const ::ocrkit::PlaneView page(marked.data(), w, h);
    const auto cut = ::plenmar::joinRecogniserLayout(
        {textBlock(100, 1900, 20, 60), textBlock(100, 1900, 100, 280), textBlock(100, 1900, 250, 430), textBlock(1040, 1900, 460, 1300),
         textBlock(100, 1000, 460, 1300), rule},
        ownText(::ocrkit::Box{100, 20, 1900, 1300}, 40), page);
    auto at = [&](int x, int y) { return readingIndexAt(cut, x, y); };
    ASSERT_GE(at(300, 120), 0);
    ASSERT_GE(at(1600, 120), 0);
    EXPECT_NE(at(300, 120), at(1600, 120)) << "a line is read across the rule";
    EXPECT_LT(at(300, 1200), at(1600, 120)) << "the left column's foot is read after the right column";
    EXPECT_LE(at(1600, 120), at(1600, 400)) << "the right column's top is read after the lines under it";
}

TEST(Plenmar, ALightRuleLeftAsSpecksAndShortDashesPartsTheColumns) {
    // Two columns of characters 30 pixels high, a gutter of 40 with a rule
    // down its middle that the scan left as specks and short dashes 40 to
    // 150 pixels apart, with none over more than a quarter of its length:
    // the white either side of the dashes is narrower than a character, the
    // gutter without them is not.
    const int w = 1600, h = 1400, stride = w / 8;
    std::vector<std::uint8_t> bits(static_cast<std::size_t>(stride) * h, 0);
    auto fill = [&](int left, int top, int right, int bottom) {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) bits[y * stride + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    };
    for (int y = 100; y + 30 <= 1300; y += 45)
        for (const auto& [from, to] : {std::pair{122, 760}, std::pair{800, 1460}})
            for (int x = from; x + 26 <= to; x += 34) {
                fill(x, y, x + 26, y + 4);
                fill(x, y + 26, x + 26, y + 30);
                fill(x + 11, y, x + 15, y + 30);
            }
    for (int y = 100, k = 0; y < 1300; y += 40 + k * 37 % 110, ++k)
        if (y < 500 || y >= 840) fill(780, y, 781, y + 5 + k % 4);
    const ::plenmar::PageLayout own =
        ::plenmar::analysePage(::ocrkit::PlaneView(bits.data(), w, h), ::ocrkit::Box{0, 0, w - 1, h - 1}, ::plenmar::LayoutOptions{});
    ASSERT_FALSE(own.areas.empty());
    for (const ::plenmar::Area& a : own.areas)
        EXPECT_FALSE(a.box.left < 700 && a.box.right > 860) << "an area across the gutter, " << own.charSize << " pixel characters";
}

TEST(Plenmar, TiltedColumnsWithAGutterNarrowerThanTheirDriftGiveAreasApart) {
    // The lines drift a pixel right every 20 rows; the gutter is 30. A piece
    // of the right column above a piece of the left one: no line of the one
    // reaches into the other's box, but the boxes overlap (the right one's
    // top left corner, the left one's bottom right corner). The page takes
    // no overlapping areas (the later one is cut back, and the starts of its
    // lines with it): the pieces are read in runs of lines whose boxes stay
    // apart, and every line is read whole.
    std::vector<std::uint8_t> white(2000 / 8 * 1200, 0);
    const ::ocrkit::PlaneView plane(white.data(), 2000, 1200);
    const ::plenmar::PageLayout own = ownText(::ocrkit::Box{100, 100, 1900, 1000}, 40);
    ::ocrkit::LayoutBlock left{::ocrkit::Box{100, 400, 950, 980}, ::ocrkit::BlockKind::Text, {}};
    ::ocrkit::LayoutBlock right{::ocrkit::Box{930, 100, 1860, 680}, ::ocrkit::BlockKind::Text, {}};
    auto drift = [](int y) { return (y - 100) / 20; };
    for (int y = 400; y <= 940; y += 60) left.lines.push_back(::ocrkit::Box{100 + drift(y), y, 900 + drift(y), y + 40});
    for (int y = 100; y <= 640; y += 60) right.lines.push_back(::ocrkit::Box{930 + drift(y), y, 1830 + drift(y), y + 40});
    const auto areas = ::plenmar::joinRecogniserLayout({left, right}, own, plane);
    for (std::size_t i = 0; i < areas.size(); ++i)
        for (std::size_t j = i + 1; j < areas.size(); ++j)
            EXPECT_FALSE(areas[i].box.intersects(areas[j].box))
                << areas[i].box.left << "," << areas[i].box.top << " " << areas[i].box.right << "," << areas[i].box.bottom << " and "
                << areas[j].box.left << "," << areas[j].box.top << " " << areas[j].box.right << "," << areas[j].box.bottom;
    for (const auto* column : {&left, &right})
        for (const ::ocrkit::Box& l : column->lines)
            EXPECT_TRUE(std::any_of(areas.begin(), areas.end(), [&](const ::plenmar::Area& a) { return a.box.contains(l); }))
                << "line at " << l.left << "," << l.top << " is cut";

    // Two paragraphs of one column on a page tilted by nearly 2 degrees, a
    // picture under them: the box of the last line reaches into the
    // picture's, and that line is read in a run of its own. The lines end
    // in text areas that do not overlap (an area overlapping the one before
    // reads the part of its last line reaching into its box again).
    std::vector<std::uint8_t> page(2400 / 8 * 800, 0);
    const ::ocrkit::PlaneView tilted(page.data(), 2400, 800);
    ::ocrkit::LayoutBlock first{::ocrkit::Box{149, 166, 2236, 516}, ::ocrkit::BlockKind::Text,
                                {{149, 166, 2233, 264}, {150, 274, 663, 320}, {151, 301, 2233, 400}, {154, 360, 2236, 457}, {154, 477, 341, 516}}};
    ::ocrkit::LayoutBlock second{::ocrkit::Box{158, 495, 2241, 648}, ::ocrkit::BlockKind::Text, {{158, 495, 2241, 592}, {172, 555, 2148, 648}}};
    ::ocrkit::LayoutBlock picture{::ocrkit::Box{131, 632, 2297, 780}, ::ocrkit::BlockKind::Picture, {{131, 632, 2297, 780}}};
    for (int y = 632; y <= 780; ++y)
        for (int x = 131; x <= 2297; ++x) page[static_cast<std::size_t>(y) * 300 + static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    const auto paragraphs = ::plenmar::joinRecogniserLayout({first, second, picture}, ownText(::ocrkit::Box{149, 166, 2241, 648}, 41), tilted);
    for (std::size_t i = 0; i < paragraphs.size(); ++i)
        for (std::size_t j = i + 1; j < paragraphs.size(); ++j)
            if (paragraphs[i].kind == ::plenmar::AreaKind::Text && paragraphs[j].kind == ::plenmar::AreaKind::Text) {
                EXPECT_FALSE(paragraphs[i].box.intersects(paragraphs[j].box)) << "text areas " << i << " and " << j << " overlap";
            }
    for (const auto* block : {&first, &second})
        for (const ::ocrkit::Box& l : block->lines)
            EXPECT_TRUE(std::any_of(paragraphs.begin(), paragraphs.end(), [&](const ::plenmar::Area& a) { return a.box.contains(l); }))
                << "line at " << l.left << "," << l.top << " is cut";

    // The recogniser gave each line of the paragraphs a block of its own;
    // the short last line of one reaches into the box of the next
    // paragraph's first line, whose left end lies lower.
    const std::vector<::ocrkit::Box> lines{{201, 748, 2176, 834}, {203, 835, 928, 887}, {205, 860, 2171, 946}, {207, 953, 954, 1001}};
    std::vector<::ocrkit::LayoutBlock> oneEach;
    for (const ::ocrkit::Box& l : lines) oneEach.push_back({l, ::ocrkit::BlockKind::Text, {l}});
    const auto each = ::plenmar::joinRecogniserLayout(oneEach, ownText(::ocrkit::Box{201, 748, 2176, 1001}, 23), tilted);
    for (std::size_t i = 0; i < each.size(); ++i)
        for (std::size_t j = i + 1; j < each.size(); ++j) EXPECT_FALSE(each[i].box.intersects(each[j].box)) << "areas " << i << " and " << j << " overlap";
    for (const ::ocrkit::Box& l : lines)
        EXPECT_TRUE(std::any_of(each.begin(), each.end(), [&](const ::plenmar::Area& a) { return a.box.contains(l); }))
            << "line at " << l.left << "," << l.top << " is cut";
}

TEST(Plenmar, ALineReachingTheRuleBetweenTheColumnsIsNotJoinedToTheLineBeside) {
    // Two columns with a thin rule between them that the recogniser took
    // into the right column's lines and into one line of the left column (a
    // line of a pull-out, a block of its own), so that the two lines touch.
    // They stay in their columns; a line cut apart without a rule between
    // its pieces is joined again.
    const int w = 1600, h = 1400, stride = w / 8;
    auto read = [&](bool rule, std::vector<std::uint8_t>& bits) {
        bits.assign(static_cast<std::size_t>(stride) * h, 0);
        if (rule)
            for (int y = 80; y <= 1320; ++y)
                for (int x = 800; x < 802; ++x) bits[y * stride + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        for (int y = 100; y + 40 <= 1300; y += 60) {
            markBox(bits, w, ::ocrkit::Box{100, y, y == 700 ? 790 : 760, y + 1}, 30, 40);
            markBox(bits, w, ::ocrkit::Box{820, y, 1500, y + 1}, 30, 40);
        }
        const ::ocrkit::LayoutBlock pullOut{::ocrkit::Box{100, 700, 802, 740}, ::ocrkit::BlockKind::PullOut, {{100, 700, 802, 740}}};
        return ::plenmar::joinRecogniserLayout(
            {textBlock(100, 760, 100, 640), pullOut, textBlock(100, 760, 760, 1300), textBlock(798, 1500, 100, 1300)},
            ownText(::ocrkit::Box{100, 80, 1500, 1320}, 40), ::ocrkit::PlaneView(bits.data(), w, h));
    };
    std::vector<std::uint8_t> bits;
    for (const ::plenmar::Area& a : read(true, bits))
        EXPECT_FALSE(a.box.left < 790 && a.box.right > 812) << "an area across the rule at " << a.box.top;
    const std::vector<::plenmar::Area> joined = read(false, bits);
    EXPECT_TRUE(std::any_of(joined.begin(), joined.end(), [](const ::plenmar::Area& a) {
        return a.box.left < 790 && a.box.right > 812 && a.box.top <= 700 && a.box.bottom >= 740;
    })) << "the line cut apart is not joined";

    // The recogniser's analysis put the foot of the left column (its lines
    // running into the rule) and the top of the right one's second part, one
    // under the other, into one block of its own: each column is read whole
    // in its turn, the left one first.
    bits.assign(static_cast<std::size_t>(stride) * h, 0);
    for (int y = 80; y <= 1320; ++y)
        for (int x = 800; x < 802; ++x) bits[y * stride + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    for (int y = 100; y + 40 <= 1300; y += 60) {
        markBox(bits, w, ::ocrkit::Box{100, y, 760, y + 1}, 30, 40);
        markBox(bits, w, ::ocrkit::Box{820, y, 1500, y + 1}, 30, 40);
    }
    ::ocrkit::LayoutBlock stacked{::ocrkit::Box{100, 580, 1500, 980}, ::ocrkit::BlockKind::PullOut, {{100, 580, 802, 620}, {100, 640, 802, 680}}};
    for (int y = 700; y + 40 <= 980; y += 60) stacked.lines.push_back(::ocrkit::Box{800, y, 1500, y + 40});
    ::plenmar::PageLayout columns;
    columns.charSize = 40;
    columns.areas = {{::ocrkit::Box{100, 80, 770, 1320}, ::plenmar::AreaKind::Text}, {::ocrkit::Box{815, 80, 1500, 1320}, ::plenmar::AreaKind::Text}};
    const auto order = ::plenmar::joinRecogniserLayout(
        {textBlock(100, 760, 100, 580), stacked, textBlock(100, 760, 700, 1300), textBlock(820, 1500, 100, 640), textBlock(820, 1500, 1000, 1300)},
        columns, ::ocrkit::PlaneView(bits.data(), w, h));
    expectReadInTurn(order, {{300, 120}, {300, 600}, {300, 1200}, {1200, 120}, {1200, 720}, {1200, 1200}});

    // On a tilted page the left column's lines run on into the rule, its
    // foot a little under three lines of the right column that the
    // recogniser set apart as pulled out, and a piece of the rule comes as
    // a block of text of its own: those lines are read in their column's
    // turn, not after the left column's paragraph beside them.
    std::vector<std::uint8_t> gap = bits;
    for (int y = 640; y < 760; ++y)
        for (int x = 100; x < 780; ++x) gap[y * stride + x / 8] &= static_cast<std::uint8_t>(~(0x80 >> (x % 8)));
    ::ocrkit::LayoutBlock apart = textBlock(785, 1500, 580, 760);
    apart.kind = ::ocrkit::BlockKind::PullOut;
    const ::ocrkit::LayoutBlock ruleBit{::ocrkit::Box{800, 1310, 802, 1318}, ::ocrkit::BlockKind::Text, {{800, 1310, 802, 1318}}};
    const auto tiltedOrder = ::plenmar::joinRecogniserLayout(
        {textBlock(100, 790, 100, 640), textBlock(100, 795, 760, 1300), ruleBit, textBlock(820, 1500, 100, 580), apart,
         textBlock(820, 1500, 760, 1300)},
        columns, ::ocrkit::PlaneView(gap.data(), w, h));
    expectReadInTurn(tiltedOrder, {{300, 120}, {300, 1200}, {1200, 120}, {1200, 660}, {1200, 1200}});

    // Lines of the left column the recogniser read as blocks of their own,
    // run on into the rule, where the analysis here found no columns: they
    // are read in the left column's turn, not after the right column's
    // lines beside them.
    auto single = [](int y) { return ::ocrkit::LayoutBlock{::ocrkit::Box{100, y, 803, y + 40}, ::ocrkit::BlockKind::Text, {{100, y, 803, y + 40}}}; };
    const auto runOn = ::plenmar::joinRecogniserLayout(
        {textBlock(100, 760, 100, 400), single(400), textBlock(100, 760, 460, 760), single(760), textBlock(100, 760, 820, 1300),
         textBlock(798, 1500, 100, 1300)},
        ownText(::ocrkit::Box{100, 80, 1500, 1320}, 40), ::ocrkit::PlaneView(bits.data(), w, h));
    expectReadInTurn(runOn, {{300, 120}, {300, 420}, {300, 500}, {300, 780}, {300, 1200}, {1200, 120}, {1200, 1200}});

    // The recogniser found no rule between the columns, and its order goes
    // from the left column's first paragraph to the right column's and back
    // (as where its picture block reached over both columns): the left
    // column is read to its foot first; the footnote under both, and the
    // page number under it, stay last.
    const auto interleaved = ::plenmar::joinRecogniserLayout(
        {textBlock(100, 760, 100, 400), textBlock(820, 1500, 100, 700), textBlock(100, 760, 460, 1240), textBlock(820, 1500, 760, 1240),
         textBlock(100, 600, 1260, 1300), textBlock(1100, 1160, 1300, 1340)},
        ownText(::ocrkit::Box{100, 80, 1500, 1340}, 40), ::ocrkit::PlaneView(bits.data(), w, h));
    expectReadInTurn(interleaved, {{300, 120}, {300, 500}, {300, 1200}, {1200, 120}, {1200, 1200}, {300, 1270}, {1130, 1320}});
}

TEST(Plenmar, AHalftonePictureAmongTextIsNotReadAsText) {
    // Dots of a halftone, which the analysis here took into the text around
    // it; the recogniser's analysis calls it a picture.
    std::vector<std::uint8_t> bits;
    const ::ocrkit::PlaneView plane = halftonePlane(1200, 1000, ::ocrkit::Box{200, 200, 700, 600}, bits);
    const ::plenmar::PageLayout own = ownText(::ocrkit::Box{100, 100, 1100, 900}, 40);
    const ::ocrkit::LayoutBlock picture{::ocrkit::Box{200, 200, 702, 602}, ::ocrkit::BlockKind::Picture, {}};
    const auto areas = ::plenmar::joinRecogniserLayout({picture}, own, plane);
    bool pictured = false;
    for (const ::plenmar::Area& a : areas) {
        const bool inside = a.box.left <= 450 && 450 <= a.box.right && a.box.top <= 400 && 400 <= a.box.bottom;
        EXPECT_FALSE(inside && a.kind != ::plenmar::AreaKind::Picture) << "the halftone is read as text";
        pictured = pictured || (inside && a.kind == ::plenmar::AreaKind::Picture);
    }
    EXPECT_TRUE(pictured);
    // The recogniser took the upper rows of the halftone for lines of text
    // above its picture; a line of text under it is read.
    const ::ocrkit::LayoutBlock lower{::ocrkit::Box{200, 400, 702, 602}, ::ocrkit::BlockKind::Picture, {}};
    const auto read = ::plenmar::joinRecogniserLayout({textBlock(200, 700, 200, 400), lower, textBlock(100, 1100, 700, 760)}, own, plane);
    auto textAt = [&](int x, int y) {
        return std::any_of(read.begin(), read.end(), [&](const ::plenmar::Area& a) {
            return a.kind == ::plenmar::AreaKind::Text && a.box.left <= x && x <= a.box.right && a.box.top <= y && y <= a.box.bottom;
        });
    };
    EXPECT_FALSE(textAt(450, 300)) << "rows of the halftone are read as text";
    EXPECT_TRUE(textAt(600, 720)) << "the line under the picture is lost";
    // A blurred halftone whose dots ran into marks of a character's size;
    // the analysis here took its lower rows into a text area with the
    // caption under it, which the recogniser reads in a block of its own.
    std::vector<std::uint8_t> blurred(static_cast<std::size_t>(1200 / 8) * 1000, 0);
    markBox(blurred, 1200, ::ocrkit::Box{200, 200, 700, 600}, 20, 24);
    markBox(blurred, 1200, ::ocrkit::Box{200, 620, 600, 640}, 16, 22);
    const ::plenmar::PageLayout intoCaption = ownText(::ocrkit::Box{200, 450, 700, 660}, 40);
    const auto captionAreas = ::plenmar::joinRecogniserLayout({picture, textBlock(200, 600, 612, 660)}, intoCaption,
                                                              ::ocrkit::PlaneView(blurred.data(), 1200, 1000));
    EXPECT_FALSE(std::any_of(captionAreas.begin(), captionAreas.end(), [](const ::plenmar::Area& a) {
        return a.kind == ::plenmar::AreaKind::Text && a.box.top <= 520 && 520 <= a.box.bottom && a.box.left <= 450 && 450 <= a.box.right;
    })) << "the halftone's lower rows are read with the caption";
    // A caption in small print right under the picture, taken by the
    // recogniser as the first line of the paragraph below: its letters,
    // broken into strokes, are far smaller than the page's lines, yet no
    // dots of the halftone.
    std::vector<std::uint8_t> captioned = bits;
    const ::ocrkit::Box caption{200, 612, 600, 625};
    markBox(captioned, 1200, caption, 5, 8);
    ::ocrkit::LayoutBlock below = textBlock(100, 1100, 700, 900);
    below.lines.insert(below.lines.begin(), caption);
    below.box.top = caption.top;
    const auto underPicture = ::plenmar::joinRecogniserLayout(
        {picture, below}, own, ::ocrkit::PlaneView(captioned.data(), 1200, 1000));
    EXPECT_TRUE(std::any_of(underPicture.begin(), underPicture.end(), [&](const ::plenmar::Area& a) {
        return a.kind == ::plenmar::AreaKind::Text && a.box.left <= 400 && 400 <= a.box.right && a.box.top <= 618 &&
               618 <= a.box.bottom;
    })) << "the caption is taken for a row of the halftone";
    // The analysis here took the halftone in its frame for a ruled table,
    // or the part of it under a dark shape's edge; the recogniser calls it
    // a picture, or (its dots run together on a blurred scan) nothing at all.
    for (const ::ocrkit::Box& frame : {::ocrkit::Box{198, 198, 704, 604}, ::ocrkit::Box{198, 450, 704, 604}}) {
        ::plenmar::PageLayout halftoneFramed = own;
        halftoneFramed.areas.push_back({frame, ::plenmar::AreaKind::Table});
        for (const bool seen : {true, false}) {
            const auto framedAreas = ::plenmar::joinRecogniserLayout(
                {seen ? picture : textBlock(100, 1100, 700, 760)}, halftoneFramed, plane);
            for (const ::plenmar::Area& a : framedAreas)
                EXPECT_NE(a.kind, ::plenmar::AreaKind::Table) << "the halftone under " << frame.top << " is read as a table";
            EXPECT_TRUE(std::any_of(framedAreas.begin(), framedAreas.end(), [&](const ::plenmar::Area& a) {
                return a.kind == ::plenmar::AreaKind::Picture && a.box.contains(::ocrkit::Box{450, 500, 451, 501});
            })) << "the halftone under " << frame.top << " is no picture";
        }
    }
    // A coarse halftone, its dots as large as characters, in which the
    // recogniser found a caption block of three lines (both analyses call it
    // a picture): its dots stand in a lattice, and no line of it is read.
    {
        std::vector<std::uint8_t> coarse(static_cast<std::size_t>(1200 / 8) * 1000, 0);
        markBox(coarse, 1200, ::ocrkit::Box{200, 200, 700, 600}, 18, 30);
        ::ocrkit::LayoutBlock inside{::ocrkit::Box{220, 250, 680, 550}, ::ocrkit::BlockKind::Caption, {}};
        for (int y : {250, 360, 470}) inside.lines.push_back(::ocrkit::Box{220, y, 680, y + 80});
        ::plenmar::PageLayout seen = own;
        seen.areas.push_back({::ocrkit::Box{200, 200, 700, 600}, ::plenmar::AreaKind::Picture});
        const auto areas = ::plenmar::joinRecogniserLayout({picture, inside}, seen, ::ocrkit::PlaneView(coarse.data(), 1200, 1000));
        for (const ::plenmar::Area& a : areas)
            EXPECT_FALSE(a.kind == ::plenmar::AreaKind::Text && a.box.top <= 400 && 400 <= a.box.bottom && a.box.left <= 450 && 450 <= a.box.right)
                << "a coarse halftone is read as text";
    }
    // A halftone whose dots run together into marks of a character's size
    // scattered over it (a blurred screen), the analysis here taking its top rows into the
    // text around it and the rest for a picture: the recogniser's picture
    // block over those rows, its middle in that picture, is no text.
    {
        std::vector<std::uint8_t> merged(static_cast<std::size_t>(1200 / 8) * 1000, 0);
        unsigned state = 7;
        auto next = [&](unsigned range) {
            state = state * 1103515245u + 12345u;
            return static_cast<int>((state >> 16) % range);
        };
        for (int k = 0; k < 250; ++k) {
            const int side = 14 + next(6), x = 200 + next(480), y = 200 + next(380);
            markBox(merged, 1200, ::ocrkit::Box{x, y, x + 1, y + 1}, side, side);
        }
        ::plenmar::PageLayout seen = own;
        seen.areas.push_back({::ocrkit::Box{200, 228, 700, 600}, ::plenmar::AreaKind::Picture});
        const ::ocrkit::LayoutBlock top{::ocrkit::Box{200, 200, 700, 270}, ::ocrkit::BlockKind::Picture, {}};
        const auto areas = ::plenmar::joinRecogniserLayout({top, textBlock(100, 1100, 700, 760)}, seen,
                                                           ::ocrkit::PlaneView(merged.data(), 1200, 1000));
        for (const ::plenmar::Area& a : areas)
            EXPECT_FALSE(a.kind == ::plenmar::AreaKind::Text && a.box.top <= 235 && 235 <= a.box.bottom && a.box.left <= 450 && 450 <= a.box.right)
                << "the top rows of a halftone are read as text";
    }
    ::plenmar::PageLayout framed = own;
    framed.areas.push_back({::ocrkit::Box{198, 198, 704, 604}, ::plenmar::AreaKind::Table});
    // So it did with the frames of a picture's solid shapes; a frame the
    // recogniser calls a picture that holds characters stays a table.
    for (const bool characters : {false, true}) {
        std::vector<std::uint8_t> shapes(static_cast<std::size_t>(1200 / 8) * 1000, 0);
        for (int k = 0; k < 3; ++k) {
            markBox(shapes, 1200, ::ocrkit::Box{200, 200 + k * 200, 700, 203 + k * 200}, 3, 3);
            markBox(shapes, 1200, ::ocrkit::Box{200 + k * 250, 200, 203 + k * 250, 600}, 3, 3);
        }
        if (characters)
            markBox(shapes, 1200, ::ocrkit::Box{230, 230, 680, 580}, 24, 48);
        else
            for (const ::ocrkit::Box& solid : {::ocrkit::Box{250, 250, 420, 380}, ::ocrkit::Box{480, 430, 670, 570}})
                markBox(shapes, 1200, solid, 1, 1);
        const ::ocrkit::PlaneView shown(shapes.data(), 1200, 1000);
        const auto joined = ::plenmar::joinRecogniserLayout({picture}, framed, shown);
        EXPECT_EQ(std::any_of(joined.begin(), joined.end(), [](const ::plenmar::Area& a) { return a.kind == ::plenmar::AreaKind::Table; }),
                  characters)
            << (characters ? "a table of characters is taken for a picture" : "a picture's frames are read as a table");
        // A table whose cells the recogniser did not read stays a table.
        if (characters) {
            const auto unread = ::plenmar::joinRecogniserLayout({textBlock(100, 1100, 700, 760)}, framed, shown);
            EXPECT_TRUE(std::any_of(unread.begin(), unread.end(), [](const ::plenmar::Area& a) { return a.kind == ::plenmar::AreaKind::Table; }))
                << "a table of characters the recogniser did not read is taken for a picture";
            // A line of text right under the table the recogniser took for
            // a picture, its letters broken into specks by a noisy scan, is
            // no row of a halftone beside a picture.
            std::vector<std::uint8_t> noisy = shapes;
            markBox(noisy, 1200, ::ocrkit::Box{200, 640, 700, 670}, 3, 5);
            const auto under = ::plenmar::joinRecogniserLayout({picture, textBlock(200, 700, 635, 675)}, framed,
                                                               ::ocrkit::PlaneView(noisy.data(), 1200, 1000));
            EXPECT_TRUE(std::any_of(under.begin(), under.end(), [](const ::plenmar::Area& a) {
                return a.kind == ::plenmar::AreaKind::Text && a.box.top <= 655 && 655 <= a.box.bottom;
            })) << "the line under a table the recogniser took for a picture is lost";
        }
    }
    // A dark halftone whose dots ran into a mesh with long rows and columns
    // (sparse, as a frame is, and more than rules), the dots between as
    // large as characters,
    // between lines of text: the analysis here takes it for a picture, not
    // for a ruled table whose cells are read.
    {
        const int w = 1200, h = 1000;
        std::vector<std::uint8_t> page(static_cast<std::size_t>(w / 8) * h, 0);
        for (int y : {100, 150, 800, 850}) markBox(page, w, ::ocrkit::Box{100, y, 1100, y + 24}, 24, 32);
        const ::ocrkit::Box halftone{200, 250, 1000, 650};
        for (int k = 0; k <= 8; ++k) markBox(page, w, ::ocrkit::Box{200 + k * 100, 250, 202 + k * 100, 652}, 2, 2);
        for (int k = 0; k <= 4; ++k) markBox(page, w, ::ocrkit::Box{200, 250 + k * 100, 1002, 252 + k * 100}, 2, 2);
        for (int x = halftone.left; x < halftone.right; x += 100)
            for (int y = halftone.top; y < halftone.bottom; y += 100) markBox(page, w, ::ocrkit::Box{x + 2, y + 2, x + 96, y + 96}, 12, 20);
        const ::plenmar::PageLayout found =
            ::plenmar::analysePage(::ocrkit::PlaneView(page.data(), w, h), ::ocrkit::Box{0, 0, w - 1, h - 1}, ::plenmar::LayoutOptions{});
        EXPECT_FALSE(std::any_of(found.areas.begin(), found.areas.end(), [](const ::plenmar::Area& a) { return a.kind == ::plenmar::AreaKind::Table; }))
            << "a dark halftone is taken for a ruled table";
        EXPECT_TRUE(std::any_of(found.areas.begin(), found.areas.end(), [&](const ::plenmar::Area& a) {
            return a.kind == ::plenmar::AreaKind::Picture && a.box.contains(::ocrkit::Box{600, 450, 601, 451});
        })) << "the dark halftone is no picture";
    }
}

TEST(Plenmar, PicturesOfTwoColumnsThatTouchLeaveTheTextBesideThemWhole) {
    // Each column holds a picture and a column of text; the analysis here
    // took the two pictures, a gutter apart, for one blob over both columns.
    std::vector<std::uint8_t> white(2000 / 8 * 1400, 0);
    const ::ocrkit::PlaneView plane(white.data(), 2000, 1400);
    ::plenmar::PageLayout own;
    own.charSize = 60;
    own.areas = {{::ocrkit::Box{100, 100, 1900, 1200}, ::plenmar::AreaKind::Text},
                 {::ocrkit::Box{100, 100, 1900, 1200}, ::plenmar::AreaKind::Picture}};
    const ::ocrkit::LayoutBlock left = textBlock(100, 900, 100, 640), right = textBlock(1000, 1900, 660, 1200);
    const ::ocrkit::LayoutBlock leftPicture{::ocrkit::Box{100, 700, 900, 1200}, ::ocrkit::BlockKind::Picture, {}};
    const ::ocrkit::LayoutBlock rightPicture{::ocrkit::Box{1000, 100, 1900, 600}, ::ocrkit::BlockKind::Picture, {}};
    const auto areas = ::plenmar::joinRecogniserLayout({left, leftPicture, rightPicture, right}, own, plane);
    int text = 0, pictures = 0;
    for (const ::plenmar::Area& a : areas) {
        (a.kind == ::plenmar::AreaKind::Picture ? pictures : text) += 1;
        if (a.kind != ::plenmar::AreaKind::Picture) continue;
        for (const auto* block : {&left, &right})
            for (const ::ocrkit::Box& l : block->lines) {
                const int cx = (l.left + l.right) / 2, cy = (l.top + l.bottom) / 2;
                EXPECT_FALSE(a.box.left <= cx && cx <= a.box.right && a.box.top <= cy && cy <= a.box.bottom)
                    << "the line at " << l.left << "," << l.top << " lies in a picture";
            }
    }
    // Each column of text is read in one piece, each picture given once.
    EXPECT_EQ(text, 2);
    EXPECT_EQ(pictures, 2);

    // The analysis here keeps such pictures apart: lines of characters lie
    // between them in the box they would make together.
    const int w = 2000, h = 1400;
    std::vector<std::uint8_t> bits(static_cast<std::size_t>(w / 8) * h, 0);
    markBox(bits, w, ::ocrkit::Box{100, 560, 950, 1200}, 1, 1);
    markBox(bits, w, ::ocrkit::Box{1000, 100, 1900, 640}, 1, 1);
    for (int y = 100; y + 24 <= 530; y += 48) markBox(bits, w, ::ocrkit::Box{100, y, 900, y + 24}, 24, 32);
    for (int y = 680; y + 24 <= 1200; y += 48) markBox(bits, w, ::ocrkit::Box{1000, y, 1900, y + 24}, 24, 32);
    const ::plenmar::PageLayout found = ::plenmar::analysePage(::ocrkit::PlaneView(bits.data(), w, h),
                                                               ::ocrkit::Box{0, 0, w - 1, h - 1}, ::plenmar::LayoutOptions{});
    for (const ::plenmar::Area& a : found.areas)
        EXPECT_FALSE(a.kind == ::plenmar::AreaKind::Picture && a.box.left < 950 && a.box.right > 1000)
            << "one picture over both columns: " << a.box.left << "," << a.box.top << " " << a.box.right << "," << a.box.bottom;

    // A page tilted by 1.5 degrees, each column's picture as wide as the
    // column, a gutter of one and a half characters between them. The boxes
    // of the tilted pictures reach past their corners; turned straight they
    // must not close the gutter.
    const int th = 1700;
    std::vector<std::uint8_t> tilted(static_cast<std::size_t>(w / 8) * th, 0);
    const double slope = std::tan(1.5 * std::acos(-1.0) / 180.0);
    auto put = [&](int x, int y, int side) {
        for (int dy = 0; dy < side; ++dy)
            for (int dx = 0; dx < side; ++dx) {
                const int px = static_cast<int>(std::lround(x + dx - (y + dy) * slope));
                const int py = static_cast<int>(std::lround(y + dy + (x + dx) * slope));
                tilted[static_cast<std::size_t>(py) * (w / 8) + static_cast<std::size_t>(px / 8)] |= static_cast<std::uint8_t>(0x80 >> (px % 8));
            }
    };
    for (int col = 0; col < 2; ++col) {
        const int left = 100 + col * 886, picture = 700 - col * 200;
        for (int y = 100; y + 24 <= 1500; y += 48) {
            if (y + 24 >= picture && y <= picture + 400) continue;
            for (int x = left; x + 24 <= left + 850; x += 32) put(x, y, 24);
        }
        for (int y = picture; y < picture + 400; y += 2)
            for (int x = left; x < left + 850; x += 2) put(x, y, 2);
    }
    const ::plenmar::PageLayout leaning = ::plenmar::analysePage(::ocrkit::PlaneView(tilted.data(), w, th),
                                                                 ::ocrkit::Box{0, 0, w - 1, th - 1}, ::plenmar::LayoutOptions{});
    int leftColumn = 0, rightColumn = 0;
    for (const ::plenmar::Area& a : leaning.areas) {
        if (a.kind != ::plenmar::AreaKind::Text) continue;
        (a.box.left < 500 ? leftColumn : rightColumn) += 1;
        EXPECT_LT(a.box.width(), 950) << "text across the gutter: " << a.box.left << "," << a.box.top << " " << a.box.right << "," << a.box.bottom;
    }
    EXPECT_GE(leftColumn, 1);
    EXPECT_GE(rightColumn, 1);
}

TEST(Plenmar, HeadingsAndATablesHeadRowAreReadWholeAndInPlace) {
    // A heading in larger type over a paragraph: read with the paragraph,
    // its line would be cut by the paragraph's line height.
    {
        std::vector<std::uint8_t> white(2000 / 8 * 1100, 0);
        const ::ocrkit::PlaneView plane(white.data(), 2000, 1100);
        const ::ocrkit::LayoutBlock heading{::ocrkit::Box{100, 100, 1500, 170}, ::ocrkit::BlockKind::Text, {{100, 100, 1500, 170}}};
        const auto areas = ::plenmar::joinRecogniserLayout({heading, textBlock(100, 1800, 220, 1000)},
                                                           ownText(::ocrkit::Box{100, 100, 1800, 1000}, 40), plane);
        ASSERT_GE(areas.size(), 2u);
        EXPECT_LE(areas[0].box.top, 100);
        EXPECT_LT(areas[0].box.bottom, 220) << "the heading is read with the paragraph under it";
    }
    // A heading in larger type over two columns, which the analysis here
    // took into the left column's area and an area beside it: it is read
    // whole, before the columns, not cut at the gutter.
    {
        std::vector<std::uint8_t> bits(2000 / 8 * 1100, 0);
        markBox(bits, 2000, ::ocrkit::Box{100, 115, 1500, 155}, 40, 48);
        const ::ocrkit::PlaneView plane(bits.data(), 2000, 1100);
        ::plenmar::PageLayout own = ownText(::ocrkit::Box{100, 100, 900, 1000}, 20);
        own.areas.push_back({::ocrkit::Box{1000, 100, 1500, 170}, ::plenmar::AreaKind::Text});
        own.areas.push_back({::ocrkit::Box{1000, 220, 1800, 1000}, ::plenmar::AreaKind::Text});
        const ::ocrkit::LayoutBlock heading{::ocrkit::Box{100, 100, 1500, 170}, ::ocrkit::BlockKind::Heading, {{100, 100, 1500, 170}}};
        const auto areas = ::plenmar::joinRecogniserLayout({heading, textBlock(100, 900, 220, 1000), textBlock(1000, 1800, 220, 1000)}, own, plane);
        ASSERT_FALSE(areas.empty());
        EXPECT_TRUE(areas[0].box.left <= 100 && areas[0].box.right >= 1500 && areas[0].box.bottom < 220)
            << "the heading is cut at the gutter: " << areas[0].box.left << "," << areas[0].box.top << " " << areas[0].box.right << ","
            << areas[0].box.bottom;
    }
    // A ruled table the analysis here did not tell from text, whose head
    // row the recogniser's table block left out: the grid's rules run down
    // beside the rows it read, and the head row is still read.
    const int w = 1800, h = 500;
    std::vector<std::uint8_t> bits(static_cast<std::size_t>(w / 8) * h, 0);
    for (int y : {100, 180, 260, 340, 420}) markBox(bits, w, ::ocrkit::Box{100, y, 1703, y + 3}, 3, 3);
    for (int x : {100, 900, 1700}) markBox(bits, w, ::ocrkit::Box{x, 100, x + 3, 423}, 3, 3);
    ::ocrkit::LayoutBlock rows{::ocrkit::Box{150, 190, 1650, 410}, ::ocrkit::BlockKind::Table, {}};
    // Two characters a cell in the head row: less ink than the rules.
    for (int y : {120, 200, 280, 360}) {
        const int reach = y == 120 ? 64 : 650;
        markBox(bits, w, ::ocrkit::Box{150, y, 150 + reach, y + 24}, 24, 32);
        markBox(bits, w, ::ocrkit::Box{950, y, 950 + reach, y + 24}, 24, 32);
        if (y > 120) rows.lines.push_back(::ocrkit::Box{150, y - 4, 1650, y + 30});
    }
    const ::ocrkit::PlaneView plane(bits.data(), w, h);
    const auto areas = ::plenmar::joinRecogniserLayout({rows}, ownText(::ocrkit::Box{100, 100, 1703, 423}, 40), plane);
    EXPECT_TRUE(std::any_of(areas.begin(), areas.end(), [](const ::plenmar::Area& a) {
        return a.box.top <= 120 && a.box.bottom >= 144 && a.box.left <= 150 && a.box.right >= 1014;
    })) << "the head row is lost";
}

TEST(Plenmar, FootnotesUnderTheColumnsComeAfterThem) {
    // The recogniser's order reads the footnotes under the left column
    // before the right column. A last paragraph of the left column that
    // starts below the right column's end stays where it is. A line of the
    // left column the recogniser set apart as pulled out, last in its
    // order, is read where it stands.
    std::vector<std::uint8_t> white(2000 / 8 * 1400, 0);
    const ::ocrkit::PlaneView plane(white.data(), 2000, 1400);
    const ::plenmar::PageLayout own = ownText(::ocrkit::Box{100, 100, 1900, 1300}, 40);
    const auto left = textBlock(100, 900, 100, 380), left2 = textBlock(100, 900, 440, 680), last = textBlock(100, 900, 740, 840);
    const auto footnotes = textBlock(100, 1100, 1000, 1100);
    const auto right = textBlock(1000, 1900, 100, 380), right2 = textBlock(1000, 1900, 440, 680);
    auto pulled = textBlock(100, 900, 390, 430);
    pulled.kind = ::ocrkit::BlockKind::PullOut;
    const auto areas = ::plenmar::joinRecogniserLayout({left, left2, last, footnotes, right, right2, pulled}, own, plane);
    auto indexOf = [&](int x, int y) { return readingIndexAt(areas, x, y); };
    ASSERT_GE(indexOf(500, 780), 0);
    ASSERT_GE(indexOf(1400, 600), 0);
    EXPECT_LT(indexOf(500, 780), indexOf(1400, 600)) << "the left column's last paragraph is read after the right column";
    EXPECT_GT(indexOf(500, 1020), indexOf(1400, 600)) << "the footnotes are read before the right column";
    ASSERT_GE(indexOf(500, 410), 0);
    EXPECT_LT(indexOf(500, 410), indexOf(1400, 200)) << "the pulled out line is read after the column beside it";

    // A picture in the left column whose box the recogniser ends well above
    // the caption and the paragraph under it: they go on with the column,
    // before the right one, which ends higher.
    const ::ocrkit::LayoutBlock picture{::ocrkit::Box{100, 440, 900, 700}, ::ocrkit::BlockKind::Picture, {}};
    const auto underPicture = ::plenmar::joinRecogniserLayout({left, picture, textBlock(100, 900, 850, 1050), right, right2}, own, plane);
    auto at = [&](int x, int y) { return readingIndexAt(underPicture, x, y); };
    ASSERT_GE(at(500, 870), 0);
    EXPECT_LT(at(500, 870), at(1400, 200)) << "the text under the picture is read after the right column";
    // A page number under it is the foot of the page.
    const auto numbered = ::plenmar::joinRecogniserLayout({left, picture, textBlock(480, 560, 900, 940), right, right2}, own, plane);
    ASSERT_FALSE(numbered.empty());
    EXPECT_EQ(numbered.back().box.left, 480) << "the page number is read before the right column";

    // Two lines of footnotes on a tilted page, their area higher by the
    // drift along them, come after the columns too.
    std::vector<::plenmar::Area> tilted{{{100, 100, 900, 900}, ::plenmar::AreaKind::Text},
                                        {{100, 1000, 1100, 1140}, ::plenmar::AreaKind::Text},
                                        {{1000, 100, 1900, 900}, ::plenmar::AreaKind::Text}};
    ::plenmar::readLinesUnderColumnsLast(tilted, 40);
    EXPECT_EQ(tilted.back().box.top, 1000) << "the tilted footnotes are read before the right column";

    // A footnote too short to reach under the right column, which ends
    // higher up, far below the left one; and a last paragraph of the left
    // column at the gap between paragraphs, which stays in it.
    const ::plenmar::Area first{{100, 100, 900, 360}, ::plenmar::AreaKind::Text}, second{{100, 400, 900, 640}, ::plenmar::AreaKind::Text},
        third{{100, 680, 900, 900}, ::plenmar::AreaKind::Text}, shortRight{{1000, 100, 1900, 700}, ::plenmar::AreaKind::Text};
    std::vector<::plenmar::Area> footOfLeft{first, second, third, {{100, 1050, 700, 1100}, ::plenmar::AreaKind::Text}, shortRight};
    ::plenmar::readLinesUnderColumnsLast(footOfLeft, 40);
    EXPECT_EQ(footOfLeft.back().box.top, 1050) << "the footnote under the left column is read before the right column";
    std::vector<::plenmar::Area> lastParagraph{first, second, third, {{100, 960, 900, 1040}, ::plenmar::AreaKind::Text}, shortRight};
    ::plenmar::readLinesUnderColumnsLast(lastParagraph, 40);
    EXPECT_EQ(lastParagraph.back().box.left, 1000) << "the left column's last paragraph is read after the right column";

    // A footnote under a short rule, set closer to the left column than
    // paragraphs are apart, the right column ending higher up.
    auto ruled = textBlock(100, 900, 712, 780);
    ruled.lines = {{100, 712, 500, 720}, {100, 730, 900, 770}};
    const auto ruledAreas = ::plenmar::joinRecogniserLayout({left, textBlock(100, 900, 440, 690), ruled, right, textBlock(1000, 1900, 440, 580)}, own, plane);
    EXPECT_GT(readingIndexAt(ruledAreas, 500, 750), readingIndexAt(ruledAreas, 1400, 460)) << "the footnote under a rule is read before the right column";
}

TEST(Plenmar, AHalftonePictureIsCutOutOfTheOwnAreasWhereTheRecognisersCutsAreGivenUp) {
    // The recogniser's line runs across both columns the analysis here
    // found, so its areas stand; their left column took the dots of a
    // halftone for text, which the recogniser found to be a picture.
    std::vector<std::uint8_t> bits;
    const ::ocrkit::PlaneView plane = halftonePlane(2000, 1500, ::ocrkit::Box{150, 600, 850, 1000}, bits);
    ::plenmar::PageLayout own;
    own.charSize = 40;
    own.areas = {{::ocrkit::Box{100, 100, 900, 1400}, ::plenmar::AreaKind::Text}, {::ocrkit::Box{1000, 100, 1800, 1400}, ::plenmar::AreaKind::Text}};
    const ::ocrkit::LayoutBlock across{::ocrkit::Box{100, 200, 1800, 240}, ::ocrkit::BlockKind::Text, {::ocrkit::Box{100, 200, 1800, 240}}};
    const ::ocrkit::LayoutBlock picture{::ocrkit::Box{150, 600, 852, 1002}, ::ocrkit::BlockKind::Picture, {}};
    const auto areas = ::plenmar::joinRecogniserLayout({across, picture}, own, plane);
    auto kindAt = [&](int x, int y) {
        std::vector<::plenmar::AreaKind> kinds;
        for (const ::plenmar::Area& a : areas)
            if (a.box.left <= x && x <= a.box.right && a.box.top <= y && y <= a.box.bottom) kinds.push_back(a.kind);
        return kinds;
    };
    EXPECT_EQ(kindAt(500, 800), std::vector<::plenmar::AreaKind>{::plenmar::AreaKind::Picture});
    for (int y : {300, 1200}) EXPECT_EQ(kindAt(500, y), std::vector<::plenmar::AreaKind>{::plenmar::AreaKind::Text});
    EXPECT_EQ(kindAt(1400, 800), std::vector<::plenmar::AreaKind>{::plenmar::AreaKind::Text});

    // The picture's box reaches up over the two lines of a paragraph above
    // the halftone (its light top the recogniser took in): they are read.
    std::vector<std::uint8_t> lined = bits;
    for (int y : {490, 545}) markBox(lined, 2000, ::ocrkit::Box{150, y + 6, 850, y + 34}, 26, 36);
    const ::ocrkit::LayoutBlock paragraph{::ocrkit::Box{150, 490, 850, 580}, ::ocrkit::BlockKind::Text,
                                          {::ocrkit::Box{150, 490, 850, 525}, ::ocrkit::Box{150, 545, 850, 580}}};
    const ::ocrkit::LayoutBlock taller{::ocrkit::Box{150, 480, 852, 1002}, ::ocrkit::BlockKind::Picture, {}};
    const auto read = ::plenmar::joinRecogniserLayout({across, paragraph, taller}, own, ::ocrkit::PlaneView(lined.data(), 2000, 1500));
    for (int y : {505, 560})
        EXPECT_TRUE(std::any_of(read.begin(), read.end(), [&](const ::plenmar::Area& a) {
            return a.kind == ::plenmar::AreaKind::Text && a.box.left <= 500 && 500 <= a.box.right && a.box.top <= y && y <= a.box.bottom;
        })) << "the line at " << y << " is taken into the picture";

    // A halftone whose dots ran into a mesh of marks a character's size:
    // the recogniser found no picture and read no line in it, the analysis
    // here found a dark part of it. The band between the lines above and
    // below is the picture.
    std::vector<std::uint8_t> mesh(2000 / 8 * 1500, 0);
    markBox(mesh, 2000, ::ocrkit::Box{150, 600, 850, 1000}, 16, 19);
    for (int y : {490, 545, 1040, 1095}) markBox(mesh, 2000, ::ocrkit::Box{150, y + 6, 850, y + 34}, 26, 36);
    ::plenmar::PageLayout meshOwn = own;
    meshOwn.areas.push_back({::ocrkit::Box{300, 700, 500, 800}, ::plenmar::AreaKind::Picture});
    const ::ocrkit::LayoutBlock below{::ocrkit::Box{150, 1040, 850, 1130}, ::ocrkit::BlockKind::Text,
                                      {::ocrkit::Box{150, 1040, 850, 1075}, ::ocrkit::Box{150, 1095, 850, 1130}}};
    const auto meshed = ::plenmar::joinRecogniserLayout({across, paragraph, below}, meshOwn, ::ocrkit::PlaneView(mesh.data(), 2000, 1500));
    for (int y : {700, 950}) {
        std::vector<::plenmar::AreaKind> kinds;
        for (const ::plenmar::Area& a : meshed)
            if (a.box.left <= 500 && 500 <= a.box.right && a.box.top <= y && y <= a.box.bottom) kinds.push_back(a.kind);
        EXPECT_EQ(kinds, std::vector<::plenmar::AreaKind>{::plenmar::AreaKind::Picture}) << "at " << y;
    }
}

TEST(Plenmar, ParagraphsBetweenTwoPicturesOfOnePictureBlockAreRead) {
    // On a tilted page the recogniser makes one picture block of two
    // halftones of a column and the paragraphs between them, which it also
    // reads as blocks of text; the first picture's box, tilted, takes in
    // most of the caption under it.
    std::vector<std::uint8_t> bits;
    const int w = 2000;
    halftonePlane(w, 2400, ::ocrkit::Box{150, 200, 1850, 870}, bits);
    markBox(bits, w, ::ocrkit::Box{150, 1400, 1850, 2200}, 3, 5);
    const std::vector<int> lineTops{880, 1000, 1080, 1160, 1240};
    for (int top : lineTops) markBox(bits, w, ::ocrkit::Box{160, top, 1800, top + 30}, 24, 48);
    const ::ocrkit::PlaneView plane(bits.data(), w, 2400);
    ::plenmar::PageLayout own = ownText(::ocrkit::Box{100, 100, 1900, 2300}, 40);
    own.areas.push_back({::ocrkit::Box{150, 200, 1850, 905}, ::plenmar::AreaKind::Picture});
    own.areas.push_back({::ocrkit::Box{150, 1400, 1850, 2200}, ::plenmar::AreaKind::Picture});
    std::vector<::ocrkit::LayoutBlock> blocks{{::ocrkit::Box{140, 190, 1860, 2210}, ::ocrkit::BlockKind::Picture, {}}};
    for (int top : lineTops) {
        const ::ocrkit::Box line{160, top, 1800, top + 30};
        blocks.push_back({line, ::ocrkit::BlockKind::Text, {line}});
    }
    const auto areas = ::plenmar::joinRecogniserLayout(blocks, own, plane);
    auto kindsAt = [&](int x, int y) {
        std::vector<::plenmar::AreaKind> kinds;
        for (const ::plenmar::Area& a : areas)
            if (a.box.left <= x && x <= a.box.right && a.box.top <= y && y <= a.box.bottom) kinds.push_back(a.kind);
        return kinds;
    };
    for (int top : lineTops)
        EXPECT_EQ(kindsAt(1000, top + 15), std::vector<::plenmar::AreaKind>{::plenmar::AreaKind::Text}) << "line at " << top;
    for (int y : {500, 1800}) EXPECT_EQ(kindsAt(1000, y), std::vector<::plenmar::AreaKind>{::plenmar::AreaKind::Picture});

    // Lines of dense, blurred ideographs just above a picture cover more
    // than half their boxes; they are characters all the same, not the rows
    // of a halftone.
    std::vector<std::uint8_t> dense;
    halftonePlane(w, 1200, ::ocrkit::Box{200, 600, 1800, 1000}, dense);
    ::ocrkit::LayoutBlock paragraph{::ocrkit::Box{200, 400, 1800, 578}, ::ocrkit::BlockKind::Text, {}};
    for (int top = 400; top < 600; top += 50) {
        markBox(dense, w, ::ocrkit::Box{200, top, 1800, top + 28}, 28, 32);
        paragraph.lines.push_back(::ocrkit::Box{200, top, 1800, top + 28});
    }
    ::plenmar::PageLayout pictured = ownText(::ocrkit::Box{100, 100, 1900, 1100}, 40);
    pictured.areas.push_back({::ocrkit::Box{200, 600, 1800, 1000}, ::plenmar::AreaKind::Picture});
    const ::ocrkit::LayoutBlock below{::ocrkit::Box{200, 600, 1800, 1000}, ::ocrkit::BlockKind::Picture, {}};
    const auto read = ::plenmar::joinRecogniserLayout({paragraph, below}, pictured, ::ocrkit::PlaneView(dense.data(), w, 1200));
    for (const ::ocrkit::Box& l : paragraph.lines)
        EXPECT_TRUE(std::any_of(read.begin(), read.end(), [&](const ::plenmar::Area& a) {
            return a.kind == ::plenmar::AreaKind::Text && a.box.contains(l);
        })) << "the line at " << l.top << " is taken for a row of the halftone";
}

TEST(Plenmar, RowsTheRecogniserReadAsColumnsOfVerticalTextAreReadAsRows) {
    // A blurred page of ideographs in rows, whose characters stand in
    // columns as well, over a picture: the recogniser's analysis reads it
    // as vertical text, one narrow "line" a column of characters, where the
    // analysis here found rows of horizontal text only.
    const int w = 1600, h = 1400;
    std::vector<std::uint8_t> bits;
    const ::ocrkit::PlaneView plane = halftonePlane(w, h, ::ocrkit::Box{200, 1020, 1400, 1300}, bits);
    for (int top = 200; top + 40 <= 1000; top += 60) markBox(bits, w, ::ocrkit::Box{200, top, 1400, top + 40}, 36, 44);
    ::plenmar::PageLayout own = ownText(::ocrkit::Box{200, 200, 1440, 996}, 40);
    own.areas.push_back({::ocrkit::Box{200, 1020, 1400, 1300}, ::plenmar::AreaKind::Picture});
    ::ocrkit::LayoutBlock columns{::ocrkit::Box{200, 200, 1440, 996}, ::ocrkit::BlockKind::Text, {}};
    for (int left = 200; left < 1400; left += 44) columns.lines.push_back(::ocrkit::Box{left, 200, left + 35, 996});
    const auto areas = ::plenmar::joinRecogniserLayout({columns}, own, plane);
    EXPECT_TRUE(std::any_of(areas.begin(), areas.end(), [](const ::plenmar::Area& a) {
        return a.kind == ::plenmar::AreaKind::Text && a.box.contains(::ocrkit::Box{200, 200, 1400, 990});
    })) << "the page's text is lost";

    // Fewer rows over a picture the recogniser found inside the text area
    // here, whose size of a character is that of the picture: the rows are
    // still read.
    std::vector<std::uint8_t> few(static_cast<std::size_t>(w / 8) * h, 0);
    for (int top = 200; top + 40 <= 640; top += 60) markBox(few, w, ::ocrkit::Box{200, top, 1400, top + 40}, 36, 44);
    ::ocrkit::LayoutBlock shorter{::ocrkit::Box{200, 200, 1440, 640}, ::ocrkit::BlockKind::Text, {}};
    for (int left = 200; left < 1400; left += 44) shorter.lines.push_back(::ocrkit::Box{left, 200, left + 35, 640});
    const ::ocrkit::LayoutBlock picture{::ocrkit::Box{200, 650, 1440, 990}, ::ocrkit::BlockKind::Picture, {}};
    const auto rows = ::plenmar::joinRecogniserLayout({shorter, picture}, ownText(::ocrkit::Box{200, 200, 1440, 996}, 1000),
                                                      ::ocrkit::PlaneView(few.data(), w, h));
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const ::plenmar::Area& a) {
        return a.kind == ::plenmar::AreaKind::Text && a.box.contains(::ocrkit::Box{200, 200, 1400, 630});
    })) << "the rows over the picture are lost";
}

TEST(Plenmar, ColumnsOfWordsWhoseLettersRunTogetherAreColumns) {
    // A blurred scan of small print: each word one mark about three times
    // as wide as its line is high, four columns parted by gutters of four
    // letters. The words' size is no measure of the characters; the pitch
    // of their lines is.
    const int w = 1600, h = 1200, stride = w / 8;
    std::vector<std::uint8_t> bits(static_cast<std::size_t>(stride) * h, 0);
    for (int col = 0; col < 4; ++col)
        for (int y = 100; y + 22 < 1100; y += 46)
            for (int x = 100 + col * 370; x + 90 <= 100 + col * 370 + 246; x += 120 - (y / 46) % 3 * 8)
                for (int dy = 0; dy < 22; ++dy)
                    for (int dx = 0; dx < 90; ++dx) bits[(y + dy) * stride + (x + dx) / 8] |= static_cast<std::uint8_t>(0x80 >> ((x + dx) % 8));
    const ::ocrkit::PlaneView plane(bits.data(), w, h);
    const ::plenmar::PageLayout own = ::plenmar::analysePage(plane, ::ocrkit::Box{0, 0, w - 1, h - 1}, ::plenmar::LayoutOptions{});
    EXPECT_LT(own.charSize, 40);
    ASSERT_EQ(own.areas.size(), 4u);
    for (std::size_t col = 0; col < 4; ++col) {
        EXPECT_EQ(own.areas[col].kind, ::plenmar::AreaKind::Text);
        EXPECT_NEAR(own.areas[col].box.left, 100 + static_cast<int>(col) * 370, 30);
        EXPECT_LT(own.areas[col].box.width(), 300);
    }
    // Where the recogniser's analysis finds nothing at all, these areas
    // are read. Where it finds the third column alone, the columns it
    // missed are read whole, in their places: the first two before it.
    EXPECT_EQ(::plenmar::joinRecogniserLayout({}, own, plane).size(), 4u);
    const auto third = ::plenmar::joinRecogniserLayout({textBlock(840, 1086, 100, 1100)}, own, plane);
    ASSERT_GE(third.size(), 4u);
    for (std::size_t col = 0; col < 3; ++col) EXPECT_NEAR(third[col].box.left, 100 + static_cast<int>(col) * 370, 30) << col;

    // Small print blurred: words 12 to 18 high whose centres stand up to four
    // pixels above or below their line's, lines every 33 pixels (a pitch
    // between two of the profile's bins) in paragraphs of five whose last
    // line is short, the columns' lines out of step, gutters of 46.
    std::vector<std::uint8_t> small(static_cast<std::size_t>(stride) * h, 0);
    for (int col = 0; col < 4; ++col)
        for (int y = 100 + col * 11, k = 0; y + 20 < 1100; y += k % 5 == 4 ? 47 : 33, ++k)
            for (int x = 100 + col * 350, j = 0; x + 60 <= 100 + col * 350 + (k % 5 == 4 ? 150 : 304); x += 76 - (k + j) % 3 * 6, ++j)
                markBox(small, w, ::ocrkit::Box{x, y + (k * 7 + j * 3) % 9 - 4, x + 60, y + 12 + (k * 5 + j) % 7}, 1, 1);
    const ::plenmar::PageLayout print = ::plenmar::analysePage(::ocrkit::PlaneView(small.data(), w, h),
                                                               ::ocrkit::Box{0, 0, w - 1, h - 1}, ::plenmar::LayoutOptions{});
    EXPECT_LT(print.charSize, 30);
    ASSERT_EQ(print.areas.size(), 4u);
    for (std::size_t col = 0; col < 4; ++col) EXPECT_NEAR(print.areas[col].box.left, 100 + static_cast<int>(col) * 350, 30);

    // The dots of a large halftone under a few paragraphs repeat at a pitch
    // far shorter than the lines': the characters keep their size.
    std::vector<std::uint8_t> page(static_cast<std::size_t>(stride) * h, 0);
    for (int y = 100; y + 20 < 200; y += 32) markBox(page, w, ::ocrkit::Box{100, y, 1500, y + 1}, 20, 26);
    markBox(page, w, ::ocrkit::Box{100, 250, 1500, 1150}, 6, 8);
    const ::plenmar::PageLayout prose = ::plenmar::analysePage(::ocrkit::PlaneView(page.data(), w, h),
                                                               ::ocrkit::Box{0, 0, w - 1, h - 1}, ::plenmar::LayoutOptions{});
    EXPECT_GE(prose.charSize, 16);

    // Blurred ideographs: in each line every other pair of characters ran
    // together into one mark nearly twice as wide as they are high (which
    // pair alternates from line to line), the characters 38 pixels apart,
    // the lines 50. The marks' size is no measure of the characters, nor
    // is a multiple of their advance; the lines' pitch bounds them.
    std::vector<std::uint8_t> ideographs(static_cast<std::size_t>(stride) * h, 0);
    for (int y = 100, k = 0; y + 34 < 1100; y += 50, ++k)
        for (int x = 100, j = 0; x + 32 <= 1500; x += 38, ++j)
            markBox(ideographs, w, ::ocrkit::Box{x, y, x + ((j + k) % 2 == 0 && x + 70 <= 1500 ? 70 : 32), y + 34}, 1, 1);
    const ::plenmar::PageLayout blurred = ::plenmar::analysePage(::ocrkit::PlaneView(ideographs.data(), w, h),
                                                                 ::ocrkit::Box{0, 0, w - 1, h - 1}, ::plenmar::LayoutOptions{});
    EXPECT_LT(blurred.charSize, 45);
    EXPECT_GE(blurred.charSize, 30);

    // Marks whose rows fill a band of the page evenly, in no lines: their
    // likeness falls steadily from no shift at all, which is no period (it
    // made the characters of a tilted page of blurred ideographs a few
    // pixels small); the lines of a column keep theirs.
    std::vector<double> band(600, 0.0), lines(600, 0.0);
    std::fill(band.begin() + 100, band.begin() + 300, 5.0);
    for (std::size_t y = 100; y < 500; y += 17) lines[y] = lines[y + 1] = 5.0;
    EXPECT_EQ(::plenmar::strongestPeriod(band, 5, 12).first, 0);
    EXPECT_EQ(::plenmar::strongestPeriod(lines, 5, 30).first, 17);
}

TEST(Plenmar, TablesAndPicturesAreTheirOwnAreas) {
    std::vector<std::vector<std::string>> cells = {{"名称", "数量", "价格"}, {"苹果", "12", "35.00"}, {"香蕉", "8", "16.50"}};
    Page page = tablePage("二〇二四年水果销售表", cells, true, Style{});
    auto areas = analyse(page, PLENMAR_PAGE_AUTO);
    ASSERT_EQ(areas.size(), 3u);
    EXPECT_EQ(areas[0].kind, PLENMAR_AREA_TEXT);
    EXPECT_TRUE(covers(areas[0].r, page.blocks[0].rect));
    EXPECT_EQ(areas[1].kind, PLENMAR_AREA_TABLE);
    EXPECT_TRUE(covers(areas[1].r, page.tables[0], 4));
    EXPECT_EQ(areas[2].kind, PLENMAR_AREA_PICTURE);
    EXPECT_TRUE(covers(areas[2].r, page.pictures[0], 4));

    Page pic = picturePage(englishText(25, 2), Style{});
    auto pa = analyse(pic, PLENMAR_PAGE_AUTO);
    // The text (in one area or in its paragraphs), then the picture (its
    // two shapes in one area or each in its own).
    ASSERT_GE(pa.size(), 2u);
    EXPECT_EQ(pa[0].kind, PLENMAR_AREA_TEXT);
    RECT drawn{};
    bool first = true;
    for (std::size_t i = 1; i < pa.size(); ++i) {
        if (pa[i].kind != PLENMAR_AREA_PICTURE) {
            EXPECT_EQ(pa[i].kind, PLENMAR_AREA_TEXT);
            EXPECT_TRUE(first) << "text after the picture";
            continue;
        }
        drawn = first ? pa[i].r : RECT{std::min(drawn.left, pa[i].r.left), std::min(drawn.top, pa[i].r.top),
                                       std::max(drawn.right, pa[i].r.right), std::max(drawn.bottom, pa[i].r.bottom)};
        first = false;
    }
    EXPECT_TRUE(covers(drawn, pic.pictures[0], 4)) << drawn.left << "," << drawn.top << " " << drawn.right << "," << drawn.bottom;

    // A frame of rules one pixel thin, a little off the slant of the text
    // above it (a tenth of a degree: each rule falls by three pixels across
    // the table), is a table, not a picture.
    Page thin = textPage(simplifiedText(27, 2), 2480, 1900, Style{});
    const int top = thin.blocks.back().rect.bottom + 100, left = 200, right = 1800;
    auto ink = [&](int x, int y) { thin.plane.bits[static_cast<std::size_t>(y) * thin.plane.stride() + x / 8] |= 0x80 >> (x % 8); };
    const double fall = 0.002;
    for (int row = 0; row <= 4; ++row)
        for (int x = left; x <= right; ++x) ink(x, top + row * 90 + static_cast<int>(std::lround((x - left) * fall)));
    for (int x : {left, 600, 1000, 1400, right})
        for (int y = 0; y <= 360; ++y) ink(x - static_cast<int>(std::lround(y * fall)), top + y + static_cast<int>(std::lround((x - left) * fall)));
    auto ta = analyse(thin, PLENMAR_PAGE_AUTO);
    const Rect frame{left, top, right, top + 363};
    const int k = areaAt(ta, frame);
    ASSERT_GE(k, 0);
    EXPECT_EQ(ta[static_cast<std::size_t>(k)].kind, PLENMAR_AREA_TABLE);
    EXPECT_TRUE(covers(ta[static_cast<std::size_t>(k)].r, frame, 4));

    // A frame a poor scan broke into dashes is no one piece of ink; the
    // recogniser's analysis still finds its rules and its table: one table
    // area, frame and all (its grid is looked for, and its rules taken out
    // where none is found), not text read with the dashes in it.
    std::vector<std::vector<std::string>> figures = {{"名称", "数量", "价格"}, {"苹果", "12", "35.00"},
                                                     {"香蕉", "8", "16.50"}, {"大米", "40", "7.25"}};
    Page dashed = tablePage("二〇二四年水果销售表", figures, false, Style{});
    const Rect& t = dashed.tables[0];
    for (int y = t.top; y <= t.bottom; ++y)
        for (int x = t.left; x <= t.right; ++x)
            if ((x - t.left) % 16 >= 12 || (y - t.top) % 16 >= 12)
                for (int line : dashed.tableRowLines)
                    if (y >= line && y < line + 3) dashed.plane.bits[static_cast<std::size_t>(y) * dashed.plane.stride() + x / 8] &= static_cast<std::uint8_t>(~(0x80 >> (x % 8)));
    for (int y = t.top; y <= t.bottom; ++y)
        for (int line : dashed.tableColLines)
            for (int x = line; x < line + 3; ++x)
                if ((y - t.top) % 16 >= 12) dashed.plane.bits[static_cast<std::size_t>(y) * dashed.plane.stride() + x / 8] &= static_cast<std::uint8_t>(~(0x80 >> (x % 8)));
    auto da = analyse(dashed, PLENMAR_PAGE_AUTO);
    int tables = 0;
    for (const Area& a : da) {
        if (a.kind != PLENMAR_AREA_TABLE) continue;
        ++tables;
        EXPECT_TRUE(covers(a.r, t, 6)) << a.r.left << "," << a.r.top << " " << a.r.right << "," << a.r.bottom;
    }
    EXPECT_EQ(tables, 1);

    // A table whose rules down it a poor scan broke halfway: the frame found
    // here ends there, the recogniser's rules go on to the foot of the table
    // (its rows below read as text). The table reaches its foot.
    std::vector<std::uint8_t> white(2000 / 8 * 1500, 0);
    ::plenmar::PageLayout own = ownText(::ocrkit::Box{100, 1120, 1060, 1320}, 40);
    own.areas.insert(own.areas.begin(), {::ocrkit::Box{100, 640, 1080, 1090}, ::plenmar::AreaKind::Table});
    std::vector<::ocrkit::LayoutBlock> blocks{textBlock(120, 1060, 660, 1320)};
    for (const ::ocrkit::Box& r : {::ocrkit::Box{100, 636, 1080, 642}, ::ocrkit::Box{100, 1331, 1082, 1337}, ::ocrkit::Box{300, 638, 304, 1336},
                                   ::ocrkit::Box{690, 638, 694, 1336}})
        blocks.push_back({r, ::ocrkit::BlockKind::Rule, {}});
    const auto grown = ::plenmar::joinRecogniserLayout(blocks, own, ::ocrkit::PlaneView(white.data(), 2000, 1500));
    ASSERT_FALSE(grown.empty());
    for (const ::plenmar::Area& a : grown)
        EXPECT_TRUE(a.kind == ::plenmar::AreaKind::Table ? a.box.bottom >= 1331 : a.box.bottom < 640 || a.box.top > 1337)
            << a.box.left << "," << a.box.top << " " << a.box.right << "," << a.box.bottom;
    // A light grid the page's plane kept too little of for a frame (found
    // here as a picture), whose rows the recogniser took for a block of
    // text inside its rules: a table. A block of text in a box, no rule
    // through it, stays text.
    ::plenmar::PageLayout light = ownText(::ocrkit::Box{100, 100, 1500, 300}, 40);
    light.areas.push_back({::ocrkit::Box{100, 400, 1080, 1000}, ::plenmar::AreaKind::Picture});
    std::vector<::ocrkit::LayoutBlock> grid{textBlock(100, 1500, 100, 300), textBlock(120, 1060, 420, 980)};
    for (int y = 400; y <= 1000; y += 100) grid.push_back({::ocrkit::Box{100, y, 1080, y + 6}, ::ocrkit::BlockKind::Rule, {}});
    for (int x = 100; x <= 1080; x += 245) grid.push_back({::ocrkit::Box{x, 400, x + 6, 1006}, ::ocrkit::BlockKind::Rule, {}});
    const auto gridAreas = ::plenmar::joinRecogniserLayout(grid, light, ::ocrkit::PlaneView(white.data(), 2000, 1500));
    EXPECT_EQ(std::count_if(gridAreas.begin(), gridAreas.end(), [](const ::plenmar::Area& a) {
                  return a.kind == ::plenmar::AreaKind::Table && a.box.left <= 100 && a.box.bottom >= 1000;
              }), 1);
    std::vector<::ocrkit::LayoutBlock> boxed{textBlock(120, 1060, 420, 980)};
    for (const ::ocrkit::Box& r : {::ocrkit::Box{100, 400, 1080, 406}, ::ocrkit::Box{100, 1000, 1080, 1006}, ::ocrkit::Box{100, 400, 106, 1006},
                                   ::ocrkit::Box{1074, 400, 1080, 1006}})
        boxed.push_back({r, ::ocrkit::BlockKind::Rule, {}});
    for (const ::plenmar::Area& a : ::plenmar::joinRecogniserLayout(boxed, ownText(::ocrkit::Box{100, 400, 1080, 1006}, 40), ::ocrkit::PlaneView(white.data(), 2000, 1500)))
        EXPECT_NE(a.kind, ::plenmar::AreaKind::Table) << "a box around a paragraph is no table";

    // The part below the break, found here as a table of its own, is read
    // once, with the table.
    own.areas.push_back({::ocrkit::Box{100, 1120, 1080, 1335}, ::plenmar::AreaKind::Table});
    const auto once = ::plenmar::joinRecogniserLayout(blocks, own, ::ocrkit::PlaneView(white.data(), 2000, 1500));
    EXPECT_EQ(std::count_if(once.begin(), once.end(), [](const ::plenmar::Area& a) { return a.kind == ::plenmar::AreaKind::Table; }), 1);

    // A table between two rules across the page, found here as text, that
    // the recogniser found short of its last column (a column of figures far
    // right, its cells level with the table's rows, a block of its own): the
    // table is read whole, row by row, between the text above and below it.
    // So too where the recogniser cut the lines under it apart, and the
    // areas found here are read.
    for (const bool cutApart : {false, true}) {
        std::vector<::ocrkit::LayoutBlock> found{textBlock(100, 1500, 100, 200), {::ocrkit::Box{100, 250, 1500, 254}, ::ocrkit::BlockKind::Rule, {}}};
        ::ocrkit::LayoutBlock table = textBlock(120, 700, 280, 720), figures = textBlock(1060, 1160, 280, 720);
        table.kind = ::ocrkit::BlockKind::Table;
        found.insert(found.end(), {table, figures, {::ocrkit::Box{100, 740, 1500, 744}, ::ocrkit::BlockKind::Rule, {}}});
        // Two lines each side, less than two lines' height in all.
        auto twoLines = [](int left, int right, int y) {
            return ::ocrkit::LayoutBlock{::ocrkit::Box{left, y, right, y + 75}, ::ocrkit::BlockKind::Text, {{left, y, right, y + 35}, {left, y + 40, right, y + 75}}};
        };
        for (int y = 800; y + 75 <= 1100; y += 100)
            if (cutApart) found.insert(found.end(), {twoLines(100, 788, y), twoLines(792, 1500, y)});
        if (!cutApart) found.push_back(textBlock(100, 1500, 800, 1100));
        const auto read = ::plenmar::joinRecogniserLayout(found, ownText(::ocrkit::Box{100, 100, 1500, 1100}, 40),
                                                          ::ocrkit::PlaneView(white.data(), 2000, 1500));
        const int rows = readingIndexAt(read, 400, 300);
        ASSERT_GE(rows, 0) << cutApart;
        EXPECT_EQ(readingIndexAt(read, 1100, 300), rows) << "the last column is read apart from the rows, " << cutApart;
        EXPECT_LT(readingIndexAt(read, 400, 150), rows) << cutApart;
        EXPECT_GT(readingIndexAt(read, 400, 850), rows) << cutApart;
    }
}

TEST(Plenmar, AreaArgumentLimitsTheAnalysisAndBadInputGivesNothing) {
    Page page = textPage(simplifiedText(26, 3), 2480, 1500, Style{});
    RECT firstOnly{0, 0, 2479, page.blocks[0].rect.bottom + 20};
    CArea* list = plenmarLibrary().seg(page.plane.bits.data(), 2480, 1500, 300, 0, firstOnly);
    int n = 0;
    for (CArea* a = list; a; a = a->next, ++n) EXPECT_LE(a->bottom, firstOnly.bottom);
    EXPECT_EQ(n, 1);
    plenmarLibrary().del(list);
    EXPECT_EQ(plenmarLibrary().seg(nullptr, 2480, 1500, 300, 0, firstOnly), nullptr);
    EXPECT_EQ(plenmarLibrary().seg(page.plane.bits.data(), 2480, 1500, 300, 0, RECT{3000, 3000, 4000, 4000}), nullptr);
    std::vector<std::uint8_t> white(2480 / 8 * 100, 0);
    EXPECT_EQ(plenmarLibrary().seg(white.data(), 2480, 100, 300, 0, RECT{0, 0, 2479, 99}), nullptr);
    plenmarLibrary().del(nullptr);
}

TEST(Plenmar, SkewGivesTheSlopeOfTheLines) {
    for (double degrees : {0.0, 1.5, -2.0}) {
        Page page = textPage(englishText(27, 3), 2480, 1500, Style{50, degrees, 0.001, 9});
        HGLOBAL h = planeBlock(page.plane);
        int dx = 0, dy = 0;
        int rc = plenmarLibrary().skew(static_cast<unsigned char*>(GlobalLock(h)), h, 2480, 1500, 300, dx, dy);
        GlobalUnlock(h);
        GlobalFree(h);
        ASSERT_EQ(rc, 0) << degrees;
        ASSERT_GT(dx, 0);
        // The painter turns clockwise: lines then fall to the right (dy > 0).
        double measured = std::atan2(dy, dx) * 180 / M_PI;
        EXPECT_NEAR(measured, degrees, 0.2) << dx << " " << dy;
    }
    std::vector<std::uint8_t> white(2480 / 8 * 100, 0);
    int dx = 7, dy = 7;
    EXPECT_NE(plenmarLibrary().skew(white.data(), nullptr, 2480, 100, 300, dx, dy), 0);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
    EXPECT_NE(plenmarLibrary().skew(nullptr, nullptr, 2480, 100, 300, dx, dy), 0);
}

TEST(Plenmar, APictureBlockReachingOverColumnsLeavesTheirTextWhole) {
    // The recogniser's analysis took two pictures and the columns between
    // them for one picture block; its text blocks hold the columns.
    std::vector<std::uint8_t> bits(2000 / 8 * 2000, 0);
    const ::ocrkit::PlaneView plane(bits.data(), 2000, 2000);
    ::plenmar::PageLayout own;
    own.charSize = 40;
    own.areas = {{::ocrkit::Box{100, 100, 1900, 1900}, ::plenmar::AreaKind::Text},
                 {::ocrkit::Box{1000, 100, 1900, 600}, ::plenmar::AreaKind::Picture},
                 {::ocrkit::Box{100, 1000, 900, 1300}, ::plenmar::AreaKind::Picture}};
    ::ocrkit::LayoutBlock left{::ocrkit::Box{100, 100, 900, 940}, ::ocrkit::BlockKind::Text, {}};
    ::ocrkit::LayoutBlock right{::ocrkit::Box{1000, 700, 1900, 1900}, ::ocrkit::BlockKind::Text, {}};
    for (int y = 100; y < 940; y += 60) left.lines.push_back(::ocrkit::Box{100, y, 900, y + 40});
    for (int y = 700; y < 1900; y += 60) right.lines.push_back(::ocrkit::Box{1000, y, 1900, y + 40});
    for (const ::ocrkit::LayoutBlock* b : {&left, &right})
        for (const ::ocrkit::Box& l : b->lines) markBox(bits, 2000, ::ocrkit::Box{l.left, l.top + 5, l.right - 30, l.bottom - 30}, 30, 40);
    const ::ocrkit::LayoutBlock pictures{::ocrkit::Box{100, 100, 1900, 1850}, ::ocrkit::BlockKind::Picture, {::ocrkit::Box{100, 100, 1900, 1850}}};
    const auto areas = ::plenmar::joinRecogniserLayout({left, pictures, right}, own, plane);
    // Each column one area of text, and the two pictures as they are.
    std::vector<::ocrkit::Box> text, drawn;
    for (const ::plenmar::Area& a : areas) (a.kind == ::plenmar::AreaKind::Picture ? drawn : text).push_back(a.box);
    ASSERT_EQ(text.size(), 2u);
    EXPECT_EQ(text[0].left, 100);
    EXPECT_EQ(text[0].bottom, 920);
    EXPECT_EQ(text[1].left, 1000);
    EXPECT_EQ(text[1].top, 700);
    ASSERT_EQ(drawn.size(), 2u);
    for (const ::ocrkit::Box& d : drawn) EXPECT_LT(d.width(), 1000);
}
