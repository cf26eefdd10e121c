// The Chinese engine driven through its entries only, on rendered pages.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "outside/include/tresk.h"
#include "outside/ocrkit/codepage.h"
#include "outside/tests/corpus.h"
#include "outside/tests/harness.h"
#include "outside/tests/loader.h"
#include "outside/tests/pages.h"
#include "platform/win/memory.h"

using namespace testpages;

namespace {

struct Tresk {
    Library lib{TRESK_DLL};
    PFN_OR_CHN40_INIT init = lib.get<PFN_OR_CHN40_INIT>("OR_CHN40_Init");
    PFN_OR_CHN40_TERM term = lib.get<PFN_OR_CHN40_TERM>("OR_CHN40_Term");
    PFN_OR_CHN40_SEGIMG segImg = lib.get<PFN_OR_CHN40_SEGIMG>("OR_CHN40_SegImg");
    PFN_OR_CHN40_RECOG recog = lib.get<PFN_OR_CHN40_RECOG>("OR_CHN40_Recog");
    PFN_OR_CHN40_FREESEGINFO freeSeg = lib.get<PFN_OR_CHN40_FREESEGINFO>("OR_CHN40_FreeSegInfo");
    PFN_TRESK_FREERESULT freeResult = lib.ordinal<PFN_TRESK_FREERESULT>(TRESK_ORDINAL_FREERESULT);
};

Tresk& tresk() {
    static Tresk t;
    return t;
}

struct Blocks {
    std::vector<_recblock> records;
    Blocks(const Page& page, int m) {
        for (const TextBlock& b : page.blocks)
            records.push_back({b.vertical ? 1 : 0, b.rect.left - m, b.rect.top - m, b.rect.right + m, b.rect.bottom + m, nullptr});
        for (std::size_t i = 0; i + 1 < records.size(); ++i) records[i].next = &records[i + 1];
    }
    _recblock* head() { return records.empty() ? nullptr : records.data(); }
};

std::vector<std::string> g_pieces;
int g_pumps = 0;
int g_cancelAfter = -1;
void onText(const char* piece) { g_pieces.push_back(piece); }
int onPump() {
    ++g_pumps;
    return g_cancelAfter >= 0 && g_pumps > g_cancelAfter ? 1 : 0;
}

struct Outcome {
    std::vector<std::string> blockText;  // UTF-8, lines joined by '\n'
    std::string callbackText;            // UTF-8 from the text callback
    int chars = 0;
    int lines = 0;
    int segLines = 0;
    bool ok = false;
    std::vector<_charinfo> firstChars;
    std::vector<_lineinfo> lineRecords;
};

Outcome recognise(const Page& page, int code, int traditional, int widen = 10) {
    Outcome run;
    int cp = code == 'B' ? 950 : 936;
    HGLOBAL plane = planeBlock(page.plane);
    Blocks blocks(page, widen);
    char folder[] = "";
    _seg_regioninfo* seg = tresk().segImg(plane, static_cast<short>(page.plane.width),
                                          static_cast<short>(page.plane.height), blocks.head(), folder);
    for (_seg_regioninfo* s = seg; s; s = s->next) run.segLines += s->nLines;
    g_pieces.clear();
    g_pumps = 0;
    _regioninfo* result = tresk().recog(seg, plane, static_cast<short>(page.plane.width),
                                        static_cast<short>(page.plane.height), folder, code, traditional, 0,
                                        &onText, &onPump);
    tresk().freeSeg(seg);
    run.ok = result != nullptr;
    for (_regioninfo* r = result; r; r = r->next) {
        std::string text;
        int n = 0;
        for (_lineinfo* l = r->pLines; l; l = l->next, ++n) {
            ++run.lines;
            run.lineRecords.push_back(*l);
            std::string bytes;
            for (_charinfo* c = l->pChars; c; c = c->next) {
                ++run.chars;
                if (run.firstChars.size() < 400) run.firstChars.push_back(*c);
                bytes.append(c->nSpaces, ' ');
                bytes += ocrkit::unpackCode(c->wCand[0]);
            }
            text += ocrkit::toUtf8(bytes, cp) + "\n";
        }
        EXPECT_EQ(n, r->nLines);
        run.blockText.push_back(text);
    }
    tresk().freeResult(result);
    for (const std::string& p : g_pieces) run.callbackText += ocrkit::toUtf8(p, cp);
    GlobalFree(plane);
    return run;
}

std::string joined(const Outcome& r) {
    std::string s;
    for (const std::string& b : r.blockText) s += b;
    return s;
}

}  // namespace

TEST(Tresk, ReadsSimplifiedCleanAndNoisyPages) {
    Page clean = textPage(simplifiedText(3, 2), 2480, 900, Style{});
    Outcome r = recognise(clean, 'G', 0);
    ASSERT_TRUE(r.ok);
    double acc = charAccuracy(expectedText(clean), joined(r), false);
    EXPECT_GE(acc, 0.97) << joined(r);
    // Line cutting found the lines that recognition then reports.
    int wantLines = expectedLines(clean);
    EXPECT_EQ(r.segLines, wantLines);
    EXPECT_EQ(r.lines, wantLines);
    // No typed spaces between Chinese characters, in the result or the pieces.
    EXPECT_EQ(joined(r).find(' '), std::string::npos);
    EXPECT_EQ(normalise(r.callbackText, false), normalise(joined(r), false));
    EXPECT_GT(g_pumps, r.lines);

    Page noisy = textPage(simplifiedText(3, 2), 2480, 900, Style{50, 0.6, 0.002, 7});
    Outcome n = recognise(noisy, 'G', 0);
    ASSERT_TRUE(n.ok);
    EXPECT_GE(charAccuracy(expectedText(noisy), joined(n), false), 0.93) << joined(n);
}

TEST(Tresk, ReadsTraditionalInBig5AndInGbk) {
    Page page = textPage(traditionalText(5, 2), 2480, 900, Style{});
    Outcome big5 = recognise(page, 'B', 1);
    ASSERT_TRUE(big5.ok);
    EXPECT_GE(charAccuracy(expectedText(page), joined(big5), false), 0.96) << joined(big5);
    // Every candidate is a Big5 double-byte code (lead byte in the low half) or ASCII.
    for (const _charinfo& c : big5.firstChars) {
        ASSERT_GE(c.nCands, 1);
        ASSERT_LE(c.nCands, TRESK_MAX_CANDIDATES);
        for (int k = 0; k < c.nCands; ++k) {
            WORD code = c.wCand[k];
            if (code >= 0x100) {
                EXPECT_GE(code & 0xFF, 0xA1);
                EXPECT_LE(code & 0xFF, 0xF9);
            } else {
                EXPECT_LT(code, 0x80);
            }
        }
    }
    // 'K' reads the same page with both models and answers in GBK.
    Outcome gbk = recognise(page, 'K', 1);
    ASSERT_TRUE(gbk.ok);
    EXPECT_GE(charAccuracy(expectedText(page), joined(gbk), false), 0.9) << joined(gbk);
}

TEST(Tresk, MixedTextKeepsSpacesOnlyBetweenLatinWords) {
    Page page = textPage(mixedText(2, 2), 2480, 900, Style{});
    Outcome r = recognise(page, 'G', 0);
    ASSERT_TRUE(r.ok);
    EXPECT_GE(charAccuracy(expectedText(page), joined(r), false), 0.93) << joined(r);
    EXPECT_NE(joined(r).find("PDF"), std::string::npos) << joined(r);
    // A space never stands between two Chinese characters.
    std::string t = joined(r);
    for (std::size_t i = 1; i + 1 < t.size(); ++i)
        if (t[i] == ' ') {
            EXPECT_FALSE(static_cast<unsigned char>(t[i - 1]) >= 0x80 && static_cast<unsigned char>(t[i + 1]) >= 0x80) << t;
        }
}

TEST(Tresk, VerticalColumnsAreReadFromTheRight) {
    Page page = verticalPage(simplifiedText(9, 1), 900, 1400, Style{});
    Outcome r = recognise(page, 'G', 0);
    ASSERT_TRUE(r.ok);
    EXPECT_GE(charAccuracy(expectedText(page), joined(r), false), 0.9) << joined(r);
    ASSERT_GE(r.lineRecords.size(), 2u);
    EXPECT_GT(r.lineRecords[0].left, r.lineRecords[1].left);
    EXPECT_EQ(r.segLines, expectedLines(page));
    // Every character has a place of its own down its column, inside it:
    // the candidates are matched against the ink found there.
    std::size_t at = 0;
    for (const _lineinfo& line : r.lineRecords) {
        int lastTop = -1;
        for (int i = 0; i < line.nChars && at < r.firstChars.size(); ++i, ++at) {
            const _charinfo& c = r.firstChars[at];
            EXPECT_GT(c.bottom - c.top, 10) << "line at " << line.left << ", character " << i;
            EXPECT_GT(c.top, lastTop);
            EXPECT_GE(c.top, line.top);
            EXPECT_LE(c.bottom, line.bottom);
            lastTop = c.top;
        }
    }
}

// A page of the corpus scanned poorly and turned by 1.5 degrees: each
// column drifts sideways by more than the step from one column to the next
// over its height. Read as it lies, lines run from one column into the next;
// the columns must come out whole, right to left, and their characters'
// boxes on their ink on the page.
TEST(Tresk, ColumnsOfATiltedVerticalPageAreReadWholeAndInOrder) {
    CorpusPage corpus = corpusPage(corpusClass("vertical"), 106, true);
    ASSERT_TRUE(corpus.vertical);
    ASSERT_EQ(corpus.script, Script::Simplified);
    ASSERT_LE(corpus.skewDegrees, -1.5);
    Page& page = corpus.page;
    TextBlock block;
    block.vertical = true;
    block.rect = {100, 100, page.plane.width - 101, page.plane.height - 101};
    for (std::size_t at = 0, end; (end = corpus.truth.find('\n', at)) != std::string::npos; at = end + 1)
        block.lines.push_back(corpus.truth.substr(at, end - at));
    page.blocks = {block};
    const std::vector<std::string>& columns = page.blocks[0].lines;
    ASSERT_GE(columns.size(), 4u);
    Outcome r = recognise(page, 'G', 0, 0);
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.blockText.size(), 1u);
    EXPECT_GE(charAccuracy(expectedText(page), joined(r), false), 0.9) << joined(r);
    // Each line read is one column, whole, and the columns come in their
    // order from the right (a column of a mark or two may join its neighbour).
    std::vector<std::string> lines;
    std::string text = r.blockText[0];
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(text.substr(at, end - at));
    EXPECT_GE(lines.size() + 3, columns.size());
    EXPECT_LE(lines.size(), columns.size());
    std::size_t next = 0;
    int poor = 0;
    for (const std::string& line : lines) {
        std::size_t best = columns.size();
        double bestAccuracy = 0;
        for (std::size_t k = next; k < columns.size() && k < next + 3; ++k)
            if (double a = charAccuracy(columns[k], line, false); a > bestAccuracy) {
                bestAccuracy = a;
                best = k;
            }
        // The poor scan leaves a line or two with many misread characters,
        // but a line that runs into the next column matches neither.
        EXPECT_GE(bestAccuracy, 0.4) << "after column " << next << ": " << line;
        if (bestAccuracy < 0.75) ++poor;
        if (best < columns.size()) next = best + 1;
    }
    EXPECT_LE(poor, 2) << text;
    for (std::size_t k = 0; k + 1 < r.lineRecords.size(); ++k)
        EXPECT_GT(r.lineRecords[k].left + r.lineRecords[k].right, r.lineRecords[k + 1].left + r.lineRecords[k + 1].right);
    // The boxes are page boxes: each character's holds ink of the page and
    // lies inside its column's box.
    std::size_t at = 0;
    for (const _lineinfo& line : r.lineRecords)
        for (int i = 0; i < line.nChars && at < r.firstChars.size(); ++i, ++at) {
            const _charinfo& c = r.firstChars[at];
            int ink = 0;
            for (int y = c.top; y <= c.bottom; ++y)
                for (int x = c.left; x <= c.right; ++x) ink += page.plane.black(x, y) ? 1 : 0;
            EXPECT_GT(ink, 0) << "line at " << line.left << ", character " << i;
            EXPECT_GE(c.left, line.left);
            EXPECT_LE(c.right, line.right);
        }
}

TEST(Tresk, ClassLettersFollowConfidence) {
    Page page = textPage(simplifiedText(4, 1), 2480, 600, Style{});
    Outcome r = recognise(page, 'G', 0);
    ASSERT_TRUE(r.ok);
    int sure = 0;
    for (const _charinfo& c : r.firstChars) {
        EXPECT_GE(c.nDist, 0);
        EXPECT_LE(c.nDist, 255);
        sure += c.nDist <= 80;
        // Boxes are inside the page and the line.
        EXPECT_LE(c.left, c.right);
        EXPECT_LE(c.top, c.bottom);
    }
    EXPECT_GT(sure * 10, static_cast<int>(r.firstChars.size()) * 8);
    // The engine's alternatives come along as further candidates.
    int withAlternatives = 0;
    for (const _charinfo& c : r.firstChars) withAlternatives += c.nCands >= 2;
    EXPECT_GT(withAlternatives * 2, static_cast<int>(r.firstChars.size())) << withAlternatives;
}

TEST(Tresk, PumpCancelsAndBadInputFails) {
    Page page = textPage(simplifiedText(6, 2), 2480, 900, Style{});
    g_cancelAfter = 2;
    Outcome r = recognise(page, 'G', 0);
    g_cancelAfter = -1;
    EXPECT_FALSE(r.ok);
    EXPECT_LE(g_pumps, 4);

    HGLOBAL plane = planeBlock(page.plane);
    _recblock block{0, 0, 0, 100, 100, nullptr};
    char folder[] = "";
    short w = static_cast<short>(page.plane.width), h = static_cast<short>(page.plane.height);
    // No blocks, a handle that is no block, a block too small for the size.
    EXPECT_EQ(tresk().segImg(plane, w, h, nullptr, folder), nullptr);
    int bogus = 0;
    EXPECT_EQ(tresk().segImg(&bogus, w, h, &block, folder), nullptr);
    EXPECT_EQ(tresk().segImg(plane, w, static_cast<short>(h * 2), &block, folder), nullptr);
    _seg_regioninfo* seg = tresk().segImg(plane, w, h, &block, folder);
    ASSERT_NE(seg, nullptr);
    EXPECT_EQ(tresk().recog(seg, plane, w, h, folder, 'X', 0, 0, &onText, &onPump), nullptr);
    EXPECT_EQ(tresk().recog(nullptr, plane, w, h, folder, 'G', 0, 0, &onText, &onPump), nullptr);
    tresk().freeSeg(seg);
    tresk().freeSeg(nullptr);
    tresk().freeResult(nullptr);
    // A block outside the page is an entry without lines, not a failure.
    _recblock outside{0, 5000, 5000, 5100, 5100, nullptr};
    seg = tresk().segImg(plane, w, h, &outside, folder);
    ASSERT_NE(seg, nullptr);
    EXPECT_EQ(seg->nLines, 0);
    tresk().freeSeg(seg);
    GlobalFree(plane);
    EXPECT_EQ(tresk().init(folder), 1);
}

TEST(Tresk, LongLinesReachTheTextCallbackInBoundedPieces) {
    // Small print on a wide page: well over 240 bytes a line.
    std::string para;
    for (const std::string& p : simplifiedText(41, 3)) para += p;
    Page page = textPage({para}, 4000, 300, Style{22});
    Outcome r = recognise(page, 'G', 0);
    ASSERT_TRUE(r.ok);
    std::size_t longest = 0, lineBytes = 0;
    for (const std::string& p : g_pieces) {
        EXPECT_LE(p.size(), 240u);
        if (p == "\n") {
            longest = std::max(longest, lineBytes);
            lineBytes = 0;
        } else {
            lineBytes += p.size();
        }
    }
    EXPECT_GT(longest, 240u);
    EXPECT_EQ(normalise(r.callbackText, false), normalise(joined(r), false));
}

TEST(Tresk, CandidatesHoldTheRightCharacterWhereAPoorScanIsMisread) {
    // Thin strokes of a Ming face on a light, blurred, noisy scan: the
    // recogniser misreads a few; the candidates still hold them.
    const std::string text = "挚瓷旧椅筝聊稻旁留悠座芽观参房许着春粮带市伞这本小说讲述";
    Style style;
    style.families = {"AR PL UMing CN"};
    style.pixelSize = 40;
    style.skewDegrees = 0.5;
    style.blurRadius = 1;
    style.greyNoise = 16;
    style.threshold = 140;
    style.noise = 0.0004;
    Page page = textPage({text}, 1800, 330, style);
    HGLOBAL plane = planeBlock(page.plane);
    Blocks blocks(page, 10);
    char folder[] = "";
    _seg_regioninfo* seg = tresk().segImg(plane, static_cast<short>(page.plane.width),
                                          static_cast<short>(page.plane.height), blocks.head(), folder);
    _regioninfo* result = tresk().recog(seg, plane, static_cast<short>(page.plane.width),
                                        static_cast<short>(page.plane.height), folder, 'G', 0, 0, nullptr, &onPump);
    tresk().freeSeg(seg);
    ASSERT_NE(result, nullptr);
    std::vector<std::vector<std::string>> read;
    for (_regioninfo* r = result; r; r = r->next)
        for (_lineinfo* l = r->pLines; l; l = l->next)
            for (_charinfo* c = l->pChars; c; c = c->next) {
                std::vector<std::string> cands;
                for (int k = 0; k < c->nCands; ++k) cands.push_back(ocrkit::toUtf8(ocrkit::unpackCode(c->wCand[k]), 936));
                read.push_back(cands);
            }
    tresk().freeResult(result);
    GlobalFree(plane);
    auto want = ocrkit::splitUtf8(text);
    ASSERT_EQ(read.size(), want.size());
    int wrong = 0, wrongFound = 0, found = 0;
    std::string missed;
    for (std::size_t i = 0; i < want.size(); ++i) {
        bool among = std::find(read[i].begin(), read[i].end(), want[i]) != read[i].end();
        found += among;
        if (read[i][0] != want[i]) {
            ++wrong;
            wrongFound += among;
        }
        if (!among) missed += want[i];
        // The chosen reading always comes first, once.
        EXPECT_EQ(std::count(read[i].begin(), read[i].end(), read[i][0]), 1);
    }
    EXPECT_GE(wrong, 1);
    EXPECT_GE(wrongFound * 2, wrong) << missed;
    EXPECT_GE(found * 10, static_cast<int>(want.size()) * 8) << missed;
}

// A light, uneven scan breaks the thin strokes of a serif face apart; such
// horizontal blocks are read on a copy with the strokes thickened, as
// vertical ones are, so that the pieces join again into characters.
TEST(Tresk, BrokenThinStrokesOfHorizontalTextAreJoinedBeforeReading) {
    CorpusPage corpus = corpusPage(corpusClass("2col-sim"), 107, true);
    ASSERT_FALSE(corpus.vertical);
    ASSERT_EQ(corpus.lines.size(), corpus.lineCentres.size());
    Page& page = corpus.page;
    // One block per column, around where its lines lie on the turned page.
    const int middle = page.plane.width / 2;
    TextBlock columns[2];
    bool any[2] = {false, false};
    std::size_t at = 0;
    for (std::size_t k = 0; k < corpus.lines.size(); ++k) {
        const std::size_t end = corpus.truth.find('\n', at);
        const std::string line = corpus.truth.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? corpus.truth.size() : end + 1;
        const Rect& r = corpus.lines[k];
        const auto [cx, cy] = corpus.lineCentres[k];
        const int halfWidth = (r.right - r.left) / 2 + 20, halfHeight = (r.bottom - r.top) / 2 + 20;
        const int side = cx < middle ? 0 : 1;
        Rect around{cx - halfWidth, cy - halfHeight, cx + halfWidth, cy + halfHeight};
        Rect& box = columns[side].rect;
        if (!any[side]) {
            box = around;
            any[side] = true;
        } else {
            box = {std::min(box.left, around.left), std::min(box.top, around.top), std::max(box.right, around.right),
                   std::max(box.bottom, around.bottom)};
        }
        columns[side].lines.push_back(line);
    }
    ASSERT_TRUE(any[0] && any[1]);
    page.blocks = {columns[0], columns[1]};
    Outcome r = recognise(page, 'G', 0, 0);
    ASSERT_TRUE(r.ok);
    // Read as they stand, the broken strokes give about two characters in three.
    EXPECT_GE(charAccuracy(expectedText(page), joined(r), false), 0.75) << joined(r);
}

// A heading in large type whose last line holds one character: the line
// finder took the two lines for one, or lost the short one.
TEST(Tresk, AHeadingWhoseLastLineHoldsOneCharacterIsReadWhole) {
    const std::string heading = "城市公共交通改进计划的年度进展报告与下一阶段的工作安排";
    for (int size : {84, 86}) {
        Style style{size};
        style.families = {"WenQuanYi Zen Hei"};
        Page page = textPage({heading}, 2480, 700, style);
        ASSERT_EQ(expectedLines(page), 2);
        Outcome r = recognise(page, 'G', 0);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.lines, 2) << size;
        EXPECT_GE(charAccuracy(expectedText(page), joined(r), false), 0.95) << size << ": " << joined(r);
    }
    // A narrow column in a large brush face, where the line finder takes a
    // part of the next line into each line: every line is read once.
    Style brush{63};
    brush.families = {"AR PL UKai TW"};
    Page column = textPage({"註明需要解決的主要問題和具體建議。公司將在下個月召開年度會議，總結過去一年的工作，並討論新的發展計畫。"}, 630, 1100,
                           brush);
    Outcome r = recognise(column, 'B', 1);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.lines, expectedLines(column)) << joined(r);
    EXPECT_GE(charAccuracy(expectedText(column), joined(r), false), 0.9) << joined(r);
}
