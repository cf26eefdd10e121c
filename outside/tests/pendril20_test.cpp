// The English engine driven through its entries only, on rendered pages.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <cctype>

#include <string>
#include <vector>

#include "outside/include/grey_page.h"
#include "outside/include/pendril20.h"
#include "outside/ocrkit/codepage.h"
#include "outside/tests/harness.h"
#include "outside/tests/loader.h"

using namespace testpages;

namespace {

struct Pendril {
    Library lib{PENDRIL20_DLL};
    PFN_OR_PENDRIL20_RECOGIMG_ENGSTR recog = lib.get<PFN_OR_PENDRIL20_RECOGIMG_ENGSTR>("OR_PENDRIL20_RECOGIMG_ENGSTR");
    PFN_OR_PENDRIL20_FREERGNINFO_ENGSTR freeResult =
        lib.get<PFN_OR_PENDRIL20_FREERGNINFO_ENGSTR>("OR_PENDRIL20_FREERGNINFO_ENGSTR");
};

Pendril& pendril() {
    static Pendril p;
    return p;
}

std::vector<unsigned> g_progress;
int g_pumps = 0;
int g_cancelAfter = -1;
int onProgress(unsigned percent) {
    g_progress.push_back(percent);
    return 1;
}
int onPump() {
    ++g_pumps;
    return g_cancelAfter >= 0 && g_pumps > g_cancelAfter;
}

struct Outcome {
    bool ok = false;
    std::string text;
    int entries = 0;
    int lines = 0;
    int chars = 0;
    bool boxesInside = true;
    bool firstWordHasNoBlanks = true;
    bool otherCaseOffered = true;  // each letter with room left among its candidates offers its other case
};

std::vector<_recblockeng> blocksOf(const Page& page) {
    std::vector<_recblockeng> v;
    for (const TextBlock& b : page.blocks)
        v.push_back({static_cast<short>(b.rect.top - 10), static_cast<short>(b.rect.bottom + 10),
                     static_cast<short>(b.rect.left - 10), static_cast<short>(b.rect.right + 10), nullptr});
    for (std::size_t i = 0; i + 1 < v.size(); ++i) v[i].next = &v[i + 1];
    return v;
}

Outcome recognise(const Page& page, std::vector<_recblockeng> blocks, bool callbacks = true) {
    Outcome o;
    g_progress.clear();
    g_pumps = 0;
    std::vector<std::uint8_t> bits = page.plane.bits;
    _regioninfoeng* r = pendril().recog(bits.data(), static_cast<short>(page.plane.width),
                                        static_cast<short>(page.plane.height), blocks.empty() ? nullptr : blocks.data(),
                                        callbacks ? &onProgress : nullptr, callbacks ? &onPump : nullptr);
    o.ok = r != nullptr;
    std::size_t bi = 0;
    for (_regioninfoeng* e = r; e; e = e->next, ++bi) {
        ++o.entries;
        int n = 0;
        for (_lineinfoeng* l = e->pLines; l; l = l->next, ++n) {
            ++o.lines;
            bool first = true;
            for (_wordinfoeng* w = l->pWords; w; w = w->next) {
                if (first && w->nBlanks != 0) o.firstWordHasNoBlanks = false;
                if (!first) o.text.append(std::max<int>(w->nBlanks, 0), ' ');
                first = false;
                int count = 0;
                for (_charinfoeng* c = w->pChars; c; c = c->next, ++count) {
                    ++o.chars;
                    o.text += ocrkit::toUtf8(ocrkit::unpackCode(c->wCand[0]), ocrkit::ansiCodePage());
                    const _recblockeng& b = blocks[bi];
                    if (c->left < b.left - 5 || c->right > b.right + 5 || c->top < b.top - 5 || c->bottom > b.bottom + 5)
                        o.boxesInside = false;
                    // ASCII, or a double-byte code of the code page; never a lone high byte.
                    for (int k = 0; k < c->nCands; ++k) EXPECT_TRUE(c->wCand[k] < 0x80 || c->wCand[k] > 0xFF);
                    const WORD first = c->wCand[0];
                    if (first < 0x80 && std::isalpha(first) && c->nCands < PENDRIL20_MAX_CANDIDATES) {
                        const WORD other = static_cast<WORD>(std::isupper(first) ? std::tolower(first) : std::toupper(first));
                        if (std::find(c->wCand + 1, c->wCand + c->nCands, other) == c->wCand + c->nCands)
                            o.otherCaseOffered = false;
                    }
                }
                EXPECT_EQ(count, w->nChars);
            }
            o.text += '\n';
        }
        EXPECT_EQ(n, e->nLines);
    }
    pendril().freeResult(r);
    return o;
}

}  // namespace

TEST(Pendril20, ReadsEnglishCleanAndNoisy) {
    Page clean = textPage(englishText(11, 2), 2480, 900, Style{});
    Outcome c = recognise(clean, blocksOf(clean));
    ASSERT_TRUE(c.ok);
    EXPECT_EQ(c.entries, static_cast<int>(clean.blocks.size()));
    EXPECT_EQ(c.lines, expectedLines(clean));
    EXPECT_GE(charAccuracy(expectedText(clean), c.text, true), 0.98) << c.text;
    EXPECT_TRUE(c.boxesInside);
    EXPECT_TRUE(c.firstWordHasNoBlanks);
    // Progress rises to 100; the pump runs throughout.
    ASSERT_FALSE(g_progress.empty());
    EXPECT_TRUE(std::is_sorted(g_progress.begin(), g_progress.end()));
    EXPECT_EQ(g_progress.back(), 100u);
    EXPECT_GT(g_pumps, c.lines);

    Page noisy = textPage(englishText(11, 2), 2480, 900, Style{50, -0.5, 0.002, 3});
    Outcome n = recognise(noisy, blocksOf(noisy));
    ASSERT_TRUE(n.ok);
    EXPECT_GE(charAccuracy(expectedText(noisy), n.text, true), 0.95) << n.text;
    EXPECT_TRUE(c.otherCaseOffered);
    EXPECT_TRUE(n.otherCaseOffered);

    // A paragraph of a long line and a short last one on a tilted page: the
    // long line's box is twice as high as the short one's, and the two are
    // no pieces of one line.
    Page tilted = textPage({"Every morning the bakery on the corner sells fresh bread and warm rolls. The report lists the main "
                            "problems."},
                           1654, 400, Style{30, 1.7});
    ASSERT_EQ(expectedLines(tilted), 2);
    Outcome t = recognise(tilted, blocksOf(tilted));
    ASSERT_TRUE(t.ok);
    EXPECT_EQ(t.lines, 2);
    EXPECT_GE(charAccuracy(expectedText(tilted), t.text, true), 0.97) << t.text;
}

TEST(Pendril20, ABlockCutThroughTheLineAboveReadsNoStrayLine) {
    // The cut between two blocks of a tilted page runs through the lower
    // part of the last line above: the ends of its letters poke into the
    // block below, which reads its own lines and nothing of them.
    Page page = textPage(englishText(11, 1), 2480, 900, Style{});
    ASSERT_FALSE(page.blocks.empty());
    const TextBlock& block = page.blocks.front();
    ASSERT_GE(block.lines.size(), 3u);
    const int pitch = (block.rect.bottom - block.rect.top) / static_cast<int>(block.lines.size());
    std::vector<_recblockeng> cut = blocksOf(page);
    cut.resize(1);
    cut[0].next = nullptr;
    cut[0].top = static_cast<short>(block.rect.top + pitch * 3 / 5);
    const Outcome o = recognise(page, cut);
    ASSERT_TRUE(o.ok);
    EXPECT_EQ(o.lines, static_cast<int>(block.lines.size()) - 1) << o.text;
    std::string rest;
    for (std::size_t i = 1; i < block.lines.size(); ++i) rest += block.lines[i] + "\n";
    EXPECT_GE(charAccuracy(rest, o.text, true), 0.98) << o.text;
}

TEST(Pendril20, ABlockOfATiltedPageReadsItsOwnLineWholeAndNothingOfTheNext) {
    // On a page turned by two degrees a block's box ends a little below the
    // middle of a paragraph's first line: towards the right the line's lower
    // half lies below the box, towards the left the top of the line under it
    // pokes into the box. The block reads the whole first line and nothing
    // of the second.
    constexpr double kDegrees = 2.0;
    constexpr int kWidth = 2480, kHeight = 1100;
    Page page = textPage(englishText(11, 2), kWidth, kHeight, Style{50, kDegrees});
    ASSERT_GE(page.blocks.size(), 2u);
    const TextBlock& block = page.blocks[1];
    ASSERT_GE(block.lines.size(), 3u);
    const double turn = kDegrees * std::numbers::pi / 180.0;
    auto turned = [&](double x, double y) {
        const double dx = x - kWidth / 2.0, dy = y - kHeight / 2.0;
        return std::pair{kWidth / 2.0 + dx * std::cos(turn) - dy * std::sin(turn),
                         kHeight / 2.0 + dx * std::sin(turn) + dy * std::cos(turn)};
    };
    double left = kWidth, right = 0, top = kHeight;
    for (int x : {block.rect.left, block.rect.right})
        for (int y : {block.rect.top, block.rect.bottom}) {
            const auto [tx, ty] = turned(x, y);
            left = std::min(left, tx), right = std::max(right, tx), top = std::min(top, ty);
        }
    const int pitch = (block.rect.bottom - block.rect.top) / static_cast<int>(block.lines.size());
    const double middle = turned((block.rect.left + block.rect.right) / 2.0, block.rect.top + pitch / 2.0).second;
    std::vector<_recblockeng> cut{{static_cast<short>(top - 10), static_cast<short>(middle + 20),
                                   static_cast<short>(left - 10), static_cast<short>(right + 10), nullptr}};
    const Outcome o = recognise(page, cut);
    ASSERT_TRUE(o.ok);
    EXPECT_EQ(o.lines, 1) << o.text;
    EXPECT_GE(charAccuracy(block.lines.front() + "\n", o.text, true), 0.97) << o.text;
}

TEST(Pendril20, CallbacksAreOptionalAndCancelStops) {
    Page page = textPage(englishText(12, 1), 2480, 600, Style{});
    Outcome quiet = recognise(page, blocksOf(page), false);
    EXPECT_TRUE(quiet.ok);
    EXPECT_TRUE(g_progress.empty());
    g_cancelAfter = 1;
    Outcome stopped = recognise(page, blocksOf(page));
    g_cancelAfter = -1;
    EXPECT_FALSE(stopped.ok);
}

TEST(Pendril20, EmptyBlocksAndBadInput) {
    Page page = textPage(englishText(13, 1), 2480, 600, Style{});
    // A white block gives an entry without lines; the list keeps its order.
    std::vector<_recblockeng> blocks = blocksOf(page);
    blocks.insert(blocks.begin(), _recblockeng{500, 590, 10, 100, nullptr});
    for (std::size_t i = 0; i + 1 < blocks.size(); ++i) blocks[i].next = &blocks[i + 1];
    Outcome o = recognise(page, blocks);
    ASSERT_TRUE(o.ok);
    EXPECT_EQ(o.entries, 2);
    EXPECT_EQ(o.lines, expectedLines(page));
    EXPECT_FALSE(recognise(page, {}).ok);
    EXPECT_EQ(pendril().recog(nullptr, 100, 100, blocks.data(), nullptr, nullptr), nullptr);
    std::vector<std::uint8_t> bits(10);
    EXPECT_EQ(pendril().recog(bits.data(), 0, 100, blocks.data(), nullptr, nullptr), nullptr);
    pendril().freeResult(nullptr);
}

TEST(Pendril20, LettersOutsideAsciiComeInTheCodePage) {
    // The code page (GBK) holds e acute; the engine gives it as its
    // double-byte code, not as a placeholder.
    Style st;
    st.families = {"DejaVu Serif"};
    Page page = textPage({"The caf\u00e9 in Z\u00fcrich serves a na\u00efve r\u00e9sum\u00e9 of caf\u00e9 recipes."}, 2480, 400, st);
    Outcome o = recognise(page, blocksOf(page), false);
    ASSERT_TRUE(o.ok);
    EXPECT_NE(o.text.find("caf\u00e9"), std::string::npos) << o.text;
    EXPECT_NE(o.text.find("r\u00e9sum\u00e9"), std::string::npos) << o.text;
    EXPECT_EQ(o.text.find('~'), std::string::npos) << o.text;
}

namespace {

// A grey scan of the plane's page: ink 40 and paper 230 (or as given),
// softened over three pixels, as a scanner's optics give it.
std::vector<std::uint8_t> greyOf(const Plane& p, std::uint8_t paper = 230) {
    std::vector<std::uint8_t> sharp(static_cast<std::size_t>(p.width) * p.height);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) sharp[static_cast<std::size_t>(y) * p.width + x] = p.black(x, y) ? 40 : paper;
    std::vector<std::uint8_t> soft(sharp.size());
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            int sum = 0, n = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (x + dx >= 0 && x + dx < p.width && y + dy >= 0 && y + dy < p.height) {
                        sum += sharp[static_cast<std::size_t>(y + dy) * p.width + x + dx];
                        ++n;
                    }
            soft[static_cast<std::size_t>(y) * p.width + x] = static_cast<std::uint8_t>(sum / n);
        }
    return soft;
}

Outcome recogniseWithGrey(const Page& page, const std::vector<std::uint8_t>& grey, int greyWidth) {
    auto lend = pendril().lib.get<PFN_OR_LENDGREYPAGE>("OR_LendGreyPage");
    EXPECT_NE(lend, nullptr);
    if (!lend) return {};
    const _greypage loan{grey.data(), greyWidth, page.plane.height, page.plane.width};
    lend(&loan);
    Outcome o = recognise(page, blocksOf(page), false);
    lend(nullptr);
    return o;
}

}  // namespace

// The grey of a page is read only where the plane has ink: what the program
// took off the plane (a rule, a speck) stays off, and a grey that does not
// show the plane's page (inverted, another size) leaves the plane to be read.
TEST(Pendril20, LentGreyIsReadWhereThePlaneHasInk) {
    Page page = textPage(englishText(14, 1), 2480, 700, Style{});
    const std::string want = expectedText(page);
    std::vector<std::uint8_t> grey = greyOf(page.plane);
    const Outcome shaded = recogniseWithGrey(page, grey, page.plane.width);
    ASSERT_TRUE(shaded.ok);
    EXPECT_GE(charAccuracy(want, shaded.text, true), 0.98) << shaded.text;

    // A rule in the block's margin that the plane no longer has.
    const TextBlock& block = page.blocks.front();
    for (int y = block.rect.top - 8; y <= block.rect.bottom + 8; ++y)
        for (int x = block.rect.left - 8; x <= block.rect.left - 5; ++x)
            grey[static_cast<std::size_t>(y) * page.plane.width + x] = 20;
    const Outcome ruled = recogniseWithGrey(page, grey, page.plane.width);
    ASSERT_TRUE(ruled.ok);
    EXPECT_EQ(ruled.text, shaded.text);
    // A light rule there, which the plane holds broken into dashes: in the
    // grey it is one long stroke, and no character at the start of a line.
    {
        Page dashed = page;
        std::vector<std::uint8_t> light = greyOf(page.plane);
        for (int y = block.rect.top - 40; y <= block.rect.bottom + 40; ++y)
            for (int x = block.rect.left - 8; x <= block.rect.left - 6; ++x) {
                light[static_cast<std::size_t>(y) * page.plane.width + x] = 100;
                if (y % 8 < 3) dashed.plane.bits[static_cast<std::size_t>(y) * dashed.plane.stride() + x / 8] |= 0x80 >> (x % 8);
            }
        const Outcome lightRuled = recogniseWithGrey(dashed, light, page.plane.width);
        ASSERT_TRUE(lightRuled.ok);
        EXPECT_EQ(lightRuled.text, shaded.text);
    }

    for (std::uint8_t& v : grey) v = static_cast<std::uint8_t>(255 - v);
    const Outcome inverted = recogniseWithGrey(page, grey, page.plane.width);
    ASSERT_TRUE(inverted.ok);
    EXPECT_GE(charAccuracy(want, inverted.text, true), 0.98) << inverted.text;
    const Outcome narrower = recogniseWithGrey(page, grey, page.plane.width - 1);
    ASSERT_TRUE(narrower.ok);
    EXPECT_EQ(narrower.text, inverted.text);

    // On a dim page (paper 150) the shades are read against its own paper:
    // the grey in the gap of "rn" is no ink ("corner", not "comer").
    Style small;
    small.pixelSize = 30;
    small.families = {"DejaVu Sans"};
    const Page dim = textPage({"The corner barn in the northern modern town burns in the morning and afternoon."}, 2480, 300, small);
    const Outcome read = recogniseWithGrey(dim, greyOf(dim.plane, 150), dim.plane.width);
    ASSERT_TRUE(read.ok);
    for (const char* word : {"corner", "barn", "northern", "modern", "burns", "morning", "afternoon"})
        EXPECT_NE(read.text.find(word), std::string::npos) << word << " in " << read.text;
}
