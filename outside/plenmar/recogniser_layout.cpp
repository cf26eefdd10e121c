#include "outside/plenmar/recogniser_layout.h"

#include <algorithm>

#include "outside/ocrkit/bands.h"
#include "outside/ocrkit/plane.h"
#include "outside/ocrkit/slant.h"

namespace plenmar {

namespace {

using ocrkit::BlockKind;
using ocrkit::Box;
using ocrkit::LayoutBlock;

long long areaOf(const Box& b) { return b.empty() ? 0 : static_cast<long long>(b.width()) * b.height(); }

Box common(const Box& a, const Box& b) {
    return Box{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

bool centreIn(const Box& inner, const Box& outer) {
    const int cx = inner.left + (inner.right - inner.left) / 2, cy = inner.top + (inner.bottom - inner.top) / 2;
    return cx >= outer.left && cx <= outer.right && cy >= outer.top && cy <= outer.bottom;
}

bool sameBox(const Box& a, const Box& b) { return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom; }

// Most of inner lies in outer.
bool mostlyIn(const Box& inner, const Box& outer) { return areaOf(common(inner, outer)) * 5 >= areaOf(inner) * 3; }

struct Piece {
    AreaKind kind = AreaKind::Text;
    std::vector<Box> lines;  // text: its lines; others: their one box
    // Rows of a table the recogniser found: they run across its columns.
    bool tableRows = false;
    Box box() const {
        Box b;
        for (const Box& l : lines) b.add(l);
        return b;
    }
};

bool isText(AreaKind k) { return k == AreaKind::Text || k == AreaKind::Vertical; }

// Whether a line of a piece of a few lines is in larger type than the
// page's lines (of height `line`, characters of size cs): a heading. Its
// box is taller, and so are its characters (a box the page's tilt or a
// rule through it heightens holds characters of the page's size); thin
// long marks (rules) are left out of them.
bool headingLine(const ocrkit::PlaneView& plane, const Piece& p, const Box& l, int line, int cs) {
    if (p.lines.size() > 3 || l.height() * 2 <= line * 3) return false;
    std::vector<ocrkit::Component> marks;
    for (const ocrkit::Component& c : ocrkit::components(plane, l)) {
        const int thin = std::min(c.box.width(), c.box.height()), lengthwise = std::max(c.box.width(), c.box.height());
        if (!ocrkit::isSpeck(c) && !(lengthwise >= cs && thin * 4 < lengthwise)) marks.push_back(c);
    }
    return ocrkit::typicalCharSize(marks) * 4 >= cs * 5;
}

// The runs of lines a text piece is read in: runs of its lines whose box
// takes in nothing of any other piece.
std::vector<std::vector<Box>> runsOf(const std::vector<Piece>& pieces, std::size_t own) {
    std::vector<std::vector<Box>> runs;
    auto foreign = [&](const Box& b) {
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            if (k == own) continue;
            for (const Box& l : pieces[k].lines)
                if (l.intersects(b)) return true;
        }
        return false;
    };
    Box run;
    for (const Box& line : pieces[own].lines) {
        if (line.empty()) continue;
        Box grown = run;
        grown.add(line);
        if (!run.empty() && foreign(grown)) {
            run = line;
            runs.push_back({line});
        } else {
            run = grown;
            if (runs.empty()) runs.emplace_back();
            runs.back().push_back(line);
        }
    }
    return runs;
}

// The page holds no overlapping areas: one running into an area before it
// is cut back off it, with the text under the cut. On a tilted page whose
// gutter is narrower than a column's shift over its height, the boxes of
// two columns overlap though their lines do not: where runs of two pieces
// overlap, one of them is cut between its lines at the other's top or
// bottom, the cut that leaves neither part over the other run (the parts
// are read one after the other).
void cutOverlappingRuns(std::vector<std::pair<std::size_t, Piece>>& runs) {
    auto cutAt = [](const Piece& r, int y, Piece& upper, Piece& lower) {
        upper = Piece{r.kind, {}}, lower = Piece{r.kind, {}};
        for (const Box& l : r.lines) (l.top + l.height() / 2 < y ? upper : lower).lines.push_back(l);
        return !upper.lines.empty() && !lower.lines.empty();
    };
    // Each cut adds a run of at least one line, so the cuts come to an end.
    for (bool cut = true; cut;) {
        cut = false;
        for (std::size_t i = 0; i < runs.size() && !cut; ++i)
            for (std::size_t j = 0; j < runs.size() && !cut; ++j) {
                if (runs[i].first == runs[j].first || !isText(runs[i].second.kind) || !isText(runs[j].second.kind)) continue;
                const Box a = runs[i].second.box(), b = runs[j].second.box();
                if (!a.intersects(b)) continue;
                // Run i cut at run j's top or just below its bottom.
                for (int y : {b.top, b.bottom + 1}) {
                    Piece upper, lower;
                    if (!cutAt(runs[i].second, y, upper, lower) || upper.box().intersects(b) || lower.box().intersects(b)) continue;
                    const std::size_t owner = runs[i].first;
                    runs[i].second = std::move(upper);
                    runs.insert(runs.begin() + static_cast<long>(i) + 1, {owner, std::move(lower)});
                    cut = true;
                    break;
                }
            }
    }
}

// On a tilted page the box of a line takes in the corners of the lines
// above and below it, and a piece is then read in runs of a line or few
// whose boxes overlap the run before: each run read on its own reads again
// the part of the line before that reaches into its box. A text area that
// overlaps the one read before it and lies under it in the same column
// (about as wide, over the same stretch) is read with it; so is one of a
// paragraph's short last line and the paragraph after it, where the box of
// both meets no text beside the narrower (a heading over two columns and
// the left one stay apart).
void joinRunsOfOneColumn(std::vector<Area>& areas) {
    for (std::size_t k = 1; k < areas.size();) {
        Area& a = areas[k - 1];
        const Area& b = areas[k];
        const int across = std::min(a.box.right, b.box.right) - std::max(a.box.left, b.box.left) + 1;
        const int narrower = std::min(a.box.width(), b.box.width()), wider = std::max(a.box.width(), b.box.width());
        auto besideMet = [&] {
            Box both = a.box;
            both.add(b.box);
            const Box& narrow = a.box.width() < b.box.width() ? a.box : b.box;
            for (std::size_t i = 0; i < areas.size(); ++i)
                if (i != k && i != k - 1 && isText(areas[i].kind) && areas[i].box.intersects(both) &&
                    (areas[i].box.right < narrow.left || areas[i].box.left > narrow.right))
                    return true;
            return false;
        };
        if (a.kind == AreaKind::Text && b.kind == AreaKind::Text && a.box.intersects(b.box) && b.box.top >= a.box.top &&
            across * 10 >= narrower * 9 && (narrower * 5 >= wider * 4 || !besideMet())) {
            a.box.add(b.box);
            areas.erase(areas.begin() + static_cast<long>(k));
            continue;
        }
        ++k;
    }
}

// Black pixels in a box.
long long blackPixels(const ocrkit::PlaneView& plane, const Box& box) {
    long long ink = 0;
    for (int v : ocrkit::rowProfile(plane, plane.clip(box))) ink += v;
    return ink;
}

// A mark of ink that fills little of its long box: a rule, a frame, a grid.
bool isRuleLike(const ocrkit::Component& c, int cs) {
    return std::max(c.box.width(), c.box.height()) >= 3 * cs && c.pixels * 4 < areaOf(c.box);
}

// Whether the ink of a box lies mostly in marks of a character's size: text,
// not the dots and blots of a halftone picture, which a recogniser reads as
// lines of stray letters. With rulesAside, rules are left out of the ink,
// so that a ruled table's cells tell their text from a picture's shapes
// and shading.
bool holdsCharacters(const ocrkit::PlaneView& plane, const Box& box, int cs, bool rulesAside = false) {
    long long all = 0, characters = 0;
    for (const ocrkit::Component& c : ocrkit::components(plane, box)) {
        if (rulesAside && isRuleLike(c, cs)) continue;
        all += c.pixels;
        if (isCharacterSized(c, cs)) characters += c.pixels;
    }
    return all > 0 && characters * 2 >= all;
}

// Whether a fifth of a box is ink that is no rule: the shading of a
// picture, where a ruled table holds its text (and an empty grid nothing).
bool shadedBesideRules(const ocrkit::PlaneView& plane, const Box& box, int cs) {
    long long ink = 0;
    for (const ocrkit::Component& c : ocrkit::components(plane, box))
        if (!isRuleLike(c, cs)) ink += c.pixels;
    return ink * 5 >= areaOf(plane.clip(box));
}

// Whether a text area is a column of running text: at least eight lines,
// nearly all of them (the share given) reaching most of the way to its
// right edge (a ragged right margin ends a little short, paragraphs end
// short; the cells of a table without rules are of all lengths).
bool filledColumn(const ocrkit::PlaneView& plane, const Box& area, int cs, double share = 0.75) {
    const Box box = plane.clip(area);
    if (box.empty()) return false;
    int lines = 0, filled = 0;
    for (auto [top, bottom] : ocrkit::findBands(ocrkit::rowProfile(plane, box), std::max(cs / 4, 1))) {
        const std::vector<int> ink = ocrkit::columnProfile(plane, Box{box.left, box.top + top, box.right, box.top + bottom});
        const auto last = std::find_if(ink.rbegin(), ink.rend(), [](int v) { return v > 0; });
        if (last == ink.rend()) continue;
        ++lines;
        if ((ink.rend() - last) * 10 >= static_cast<long>(ink.size()) * 7) ++filled;
    }
    return lines >= 8 && filled >= share * lines;
}

}  // namespace

bool halftoneRow(const ocrkit::PlaneView& plane, const Box& box, int line) {
    long long all = 0, dots = 0;
    for (const ocrkit::Component& c : ocrkit::components(plane, box)) {
        all += c.pixels;
        if (std::max(c.box.width(), c.box.height()) * 5 < line) dots += c.pixels;
    }
    return all > 0 && (dots * 2 > all || all * 20 > areaOf(box) * 9);
}

bool latticeOfDots(const ocrkit::PlaneView& plane, const Box& box) {
    auto asDouble = [](const std::vector<int>& v) { return std::vector<double>(v.begin(), v.end()); };
    const Box b = plane.clip(box);
    if (b.empty() || b.height() < 16 || b.width() < 16) return false;
    const auto [across, acrossStrength] = strongestPeriod(asDouble(ocrkit::rowProfile(plane, b)), 4, b.height() / 2);
    if (across == 0 || acrossStrength < 0.5) return false;
    const auto [along, alongStrength] = strongestPeriod(asDouble(ocrkit::columnProfile(plane, b)), 4, std::min(b.width() / 2, 4 * across));
    return along > 0 && alongStrength >= 0.5 && std::abs(along - across) * 5 <= std::max(along, across);
}

namespace {

// The rows of halftones beside or in pictures that the recogniser took for
// lines of text: they are part of the picture, and read as no text. Rows of
// a halftone away from any picture are not told from dense or broken text.
class HalftoneRows {
public:
    // pictures: the recogniser's that stand for pictures; textLines: the
    // lines of its blocks of text.
    HalftoneRows(const std::vector<Box>& pictures, const std::vector<Box>& textLines, const PageLayout& own,
                 const ocrkit::PlaneView& plane, int line)
        : plane_(plane), line_(line), near_(pictures) {
        for (const Area& a : own.areas)
            if (a.kind == AreaKind::Picture) near_.push_back(a.box);
        pictures_ = near_;
        std::vector<Box> rows;
        for (const Box& l : textLines)
            if (row(l)) rows.push_back(l);
        // Rows next to a picture, or to such a row, one after another.
        for (bool grown = true; grown;) {
            grown = false;
            for (auto it = rows.begin(); it != rows.end();) {
                if (!nearPicture(*it)) {
                    ++it;
                    continue;
                }
                near_.push_back(*it);
                it = rows.erase(it);
                grown = true;
            }
        }
    }
    // Whether box lies in a halftone next to a picture.
    bool contains(const Box& box) const { return nearPicture(box) && row(box); }

private:
    // A row of a halftone; outside the pictures, ink over half the row that
    // lies for the most part in characters is a line of dense ideographs or
    // of blurred or heavy print. Dots and characters are told apart by the
    // size of the row's own line where that is smaller, down to half the
    // page's: the small print of a caption under a picture, broken into
    // strokes, is no halftone.
    bool row(const Box& b) const {
        if (std::any_of(pictures_.begin(), pictures_.end(), [&](const Box& p) { return centreIn(b, p); }) && latticeOfDots(plane_, b))
            return true;
        const int size = std::max(std::min(line_, b.height()), line_ / 2);
        if (!halftoneRow(plane_, b, size)) return false;
        const bool inPicture = std::any_of(pictures_.begin(), pictures_.end(), [&](const Box& p) { return centreIn(b, p); });
        return inPicture || !holdsCharacters(plane_, b, size);
    }
    bool nearPicture(const Box& b) const {
        const Box grown{b.left - line_, b.top - line_, b.right + line_, b.bottom + line_};
        return std::any_of(near_.begin(), near_.end(), [&](const Box& p) { return p.intersects(grown); });
    }
    const ocrkit::PlaneView& plane_;
    int line_;
    std::vector<Box> near_;  // pictures and the halftone rows found next to them
    std::vector<Box> pictures_;  // the pictures alone
};

// Puts a piece the recogniser's order does not place: after the nearest
// piece above it in its column (the one whose foot is lowest); without one,
// before the first piece below it in its column, or else before the first
// piece below it at all.
void insertByPlace(std::vector<Piece>& pieces, Piece piece) {
    const Box t = piece.box();
    auto across = [&](const Box& b) { return b.left <= t.right && b.right >= t.left; };
    auto above = pieces.end();
    int nearest = 0;
    for (auto it = pieces.begin(); it != pieces.end(); ++it) {
        const Box b = it->box();
        // On a tilted page the foot of the piece above may reach a little
        // beside the top of this one.
        if (!across(b) || b.top >= t.top || b.bottom - t.top > std::min(b.height(), t.height()) / 4) continue;
        if (above == pieces.end() || b.bottom > nearest) {
            above = it;
            nearest = b.bottom;
        }
    }
    if (above != pieces.end()) {
        pieces.insert(above + 1, std::move(piece));
        return;
    }
    auto at = std::find_if(pieces.begin(), pieces.end(), [&](const Piece& p) { const Box b = p.box(); return across(b) && b.top > t.top; });
    if (at == pieces.end())
        at = std::find_if(pieces.begin(), pieces.end(), [&](const Piece& p) { return p.box().top > t.bottom; });
    pieces.insert(at, std::move(piece));
}

// Lines the recogniser set apart as pulled out of the text (a line in
// another face, or one it could not fit into a column's flow) may come last
// in its order, after the lines under them in their column; those are read
// where they stand. Lines under them share a line's height of their width
// at least: on a tilted page the foot of the column to the left reaches a
// little under the lines of the next, and so do the pieces of a rule down
// the gutter that the recogniser reads as text.
void pulledOutInPlace(std::vector<Piece>& pieces, const std::vector<LayoutBlock>& blocks, int line) {
    std::vector<Piece> pulled;
    for (std::size_t i = 0; i < pieces.size();) {
        const Box b = pieces[i].box();
        const bool out = isText(pieces[i].kind) && std::any_of(blocks.begin(), blocks.end(), [&](const LayoutBlock& k) {
            return k.kind == BlockKind::PullOut && centreIn(b, k.box);
        }) && std::any_of(pieces.begin(), pieces.begin() + static_cast<long>(i), [&](const Piece& q) {
            const Box u = q.box();
            const int shared = std::min(u.right, b.right) - std::max(u.left, b.left);
            return isText(q.kind) && u.top > b.bottom && shared >= line;
        });
        if (!out) {
            ++i;
            continue;
        }
        pulled.push_back(std::move(pieces[i]));
        pieces.erase(pieces.begin() + static_cast<long>(i));
    }
    for (Piece& p : pulled) insertByPlace(pieces, std::move(p));
}

// Whether a thin vertical rule runs through the seam of two lines side by
// side, from well above them to well below: the rule between two columns,
// which the recogniser took into the lines of the one column and the other
// (it reaches into the text of both on a blurred or noisy page). In the
// white between the lines the seam holds the rule's few pixels alone, where
// the seam of a line cut apart inside a column holds nothing.
bool ruleInSeam(const ocrkit::PlaneView& plane, const Box& a, const Box& b) {
    const Box& left = a.left <= b.left ? a : b;
    const Box& right = a.left <= b.left ? b : a;
    const int line = std::min(a.height(), b.height());
    const int from = std::min(left.right, right.left) - line / 2, to = std::max(left.right, right.left) + line / 2;
    const Box seam = plane.clip(Box{from, std::min(a.top, b.top) - 2 * line, to, std::max(a.bottom, b.bottom) + 2 * line});
    if (seam.height() < 4 * line) return false;
    const int thin = std::max(3, line / 6);
    int empty = 0, narrow = 0;
    for (int ink : ocrkit::rowProfile(plane, seam)) {
        if (ink == 0) ++empty;
        else if (ink <= thin) ++narrow;
    }
    return empty * 10 <= seam.height() && narrow * 3 >= seam.height();
}

// The runs of white in a profile of ink down the columns of a box, a rule
// of up to 6 pixels between white counting as white (a rule down a gutter,
// whole or broken into dots that a blurred scan spreads): first and last
// column of each, from the left.
std::vector<std::pair<int, int>> whiteRuns(const std::vector<int>& ink) {
    std::vector<std::pair<int, int>> runs;
    const int width = static_cast<int>(ink.size());
    for (int x = 0; x < width;) {
        if (ink[static_cast<std::size_t>(x)] != 0) {
            ++x;
            continue;
        }
        int end = x;
        for (int k = x + 1; k < width && k - end <= 7; ++k)
            if (ink[static_cast<std::size_t>(k)] == 0) end = k;
        runs.push_back({x, end});
        x = end + 1;
    }
    return runs;
}

// The gutter a line of text of height `line` runs across, the recogniser
// having read two columns as one (the analysis here saw none where their
// characters ran together on a blurred scan): a white gap in the line half
// a line wide at least and twice as wide as any other (the rest are gaps
// between words), with the text of a column on either side of it, more
// than two lines wide; and white that goes on from it up or down the page
// over four lines, with three lines of text on either side, and that the
// text does not close the other way: where three lines or more stand over
// (or under) the gap with ink in its middle each, and no ink between them
// there (as a rule down the gutter would leave), the gap is the white of
// punctuation in a column of ideographs, which stand in a grid, so that
// such white may line up down a few lines. The cells of a table's row
// stand as far apart as the columns. Empty where there is none.
Box gutterAcross(const ocrkit::PlaneView& plane, const Box& l, int line) {
    const Box box = plane.clip(l);
    if (box.empty() || box.width() < 5 * line) return Box{};
    std::vector<std::pair<int, int>> gaps = whiteRuns(ocrkit::columnProfile(plane, box));
    std::erase_if(gaps, [&](const auto& g) { return g.first == 0 || g.second + 1 == box.width(); });
    if (gaps.empty()) return Box{};
    std::sort(gaps.begin(), gaps.end(), [](const auto& a, const auto& b) { return a.second - a.first > b.second - b.first; });
    const Box gap{box.left + gaps[0].first, box.top, box.left + gaps[0].second, box.bottom};
    const int second = gaps.size() > 1 ? gaps[1].second - gaps[1].first + 1 : 0;
    if (2 * gap.width() < line || gap.width() < 2 * second || gap.left - box.left <= 2 * line || box.right - gap.right <= 2 * line)
        return Box{};
    // White on from the gap up or down the page, half a line wide and a
    // third of a line of it beside the gap at least (the page may be
    // tilted), with the ink of the columns either side.
    const int quarter = gap.width() / 4;
    const Box middle{gap.left + quarter, gap.top, gap.right - quarter, gap.bottom};
    bool whiteGoesOn = false;
    for (const int top : {box.top - 4 * line, box.bottom + 1}) {
        const Box band = plane.clip(Box{box.left, top, box.right, top + 4 * line - 1});
        if (band.height() < 4 * line) continue;
        std::vector<std::pair<int, int>> rows = ocrkit::findBands(ocrkit::rowProfile(plane, band), std::max(line / 4, 1));
        std::erase_if(rows, [&](const auto& r) { return 2 * (r.second - r.first + 1) < line; });
        // Ink in the middle of the gap on each line, and none between the
        // lines (where a rule down the gutter goes on).
        bool closed = rows.size() >= 3;
        for (std::size_t k = 0; k < rows.size() && closed; ++k) {
            const int rowTop = band.top + rows[k].first, rowBottom = band.top + rows[k].second;
            closed = blackPixels(plane, Box{middle.left, rowTop, middle.right, rowBottom}) > 0 &&
                     (k == 0 || blackPixels(plane, Box{middle.left, band.top + rows[k - 1].second + 1, middle.right, rowTop - 1}) == 0);
        }
        if (closed) return Box{};
        if (whiteGoesOn) continue;
        const std::vector<int> ink = ocrkit::columnProfile(plane, band);
        for (const auto& [from, to] : whiteRuns(ink)) {
            const int left = band.left + from, right = band.left + to;
            if (2 * (right - left + 1) < line || std::min(right, gap.right) - std::max(left, gap.left) + 1 < line / 3) continue;
            auto lines = [&](int l, int r) {
                return r < l ? std::size_t{0} : ocrkit::findBands(ocrkit::rowProfile(plane, Box{l, band.top, r, band.bottom}), std::max(line / 4, 1)).size();
            };
            if (lines(band.left, left - 1) >= 3 && lines(right + 1, band.right) >= 3) whiteGoesOn = true;
        }
    }
    return whiteGoesOn ? gap : Box{};
}

// The gap in a line of text of height `line` where a rule down the page
// crosses it (the recogniser read the columns either side of the rule as
// one): the widest white around the rule, half a line wide at least, with
// more than two lines of text on either side. The rule reaches a line
// beyond the line's top or foot. Empty where there is none.
Box gapAtRule(const ocrkit::PlaneView& plane, const Box& l, const Box& rule, int line) {
    const Box box = plane.clip(l);
    const int middle = box.top + box.height() / 2;
    if (box.empty() || rule.top > middle || rule.bottom < middle || rule.right < box.left || rule.left > box.right ||
        (rule.top > box.top - line && rule.bottom < box.bottom + line))
        return Box{};
    Box gap;
    for (const auto& [from, to] : whiteRuns(ocrkit::columnProfile(plane, box))) {
        const Box g{box.left + from, box.top, box.left + to, box.bottom};
        if (g.right >= rule.left && g.left <= rule.right && 2 * g.width() >= line && (gap.empty() || g.width() > gap.width())) gap = g;
    }
    if (gap.empty() || gap.left - box.left <= 2 * line || box.right - gap.right <= 2 * line) return Box{};
    return gap;
}

// Pieces that are one line the recogniser's analysis cut in two (a heading
// read in two blocks with a column between them) become one, where the gap
// between them is no wider than the line is high and no gutter: the last
// lines of two columns, each a piece of its own, stand a gutter apart.
template <typename GutterOf>
void joinPiecesOfOneLine(std::vector<Piece>& pieces, const GutterOf& gutterOf) {
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i].kind != AreaKind::Text || pieces[i].lines.size() != 1) continue;
        for (std::size_t j = i + 1; j < pieces.size(); ++j) {
            if (pieces[j].kind != AreaKind::Text || pieces[j].lines.size() != 1) continue;
            const Box &a = pieces[i].lines[0], &b = pieces[j].lines[0];
            const int lower = std::min(a.height(), b.height());
            // A tall piece beside a line (a rule between the columns, which
            // the recogniser took for a picture) is no part of it.
            if (std::max(a.height(), b.height()) > 2 * lower) continue;
            const int across = std::min(a.bottom, b.bottom) - std::max(a.top, b.top) + 1;
            const int gap = std::max(a.left, b.left) - std::min(a.right, b.right);
            if (across * 4 < lower * 3 || gap > lower) continue;
            Box joined = a;
            joined.add(b);
            if (!gutterOf(joined).empty()) continue;
            pieces[i].lines[0] = joined;
            pieces.erase(pieces.begin() + static_cast<long>(j));
            break;
        }
    }
}

// Lines of text that stand side by side with no gap between them are
// pieces of one line the recogniser's analysis cut apart (as it can at a
// line that runs into the next column, or on a page tilted beside a table):
// the later piece's part joins the earlier one's line. Pieces left without
// lines are dropped. Lines with a rule of the page between them (text that
// runs up to the rule between columns) stay apart. Returns how many lines
// were joined, or -1 when a joined line would run into another piece's lines.
int joinLinesCutApart(std::vector<Piece>& pieces, const std::vector<Box>& rules, const ocrkit::PlaneView& plane,
                      int cs) {
    auto ruleBetween = [&](const Box& a, const Box& b) {
        const int from = std::min(a.left + a.width() / 2, b.left + b.width() / 2), to = std::max(a.left + a.width() / 2, b.left + b.width() / 2);
        return std::any_of(rules.begin(), rules.end(), [&](const Box& r) {
            const int x = r.left + r.width() / 2;
            return r.height() > 4 * r.width() && x > from && x < to && r.top <= std::max(a.top, b.top) &&
                   r.bottom >= std::min(a.bottom, b.bottom);
        }) || ruleInSeam(plane, a, b);
    };
    int joined = 0;
    std::vector<std::pair<std::size_t, Box>> grown;  // piece, joined line
    for (std::size_t i = 0; i < pieces.size(); ++i)
        for (std::size_t j = i + 1; j < pieces.size(); ++j) {
            if (pieces[i].kind != AreaKind::Text || pieces[j].kind != AreaKind::Text) continue;
            for (Box& a : pieces[i].lines)
                std::erase_if(pieces[j].lines, [&](const Box& b) {
                    // Pieces of one line are about as high as each other (a
                    // picture beside a line is none), and their own height
                    // tells the size of their characters where the size
                    // measured here is too large (a gutter of one character
                    // is no cut between words).
                    if (std::max(a.height(), b.height()) > 2 * std::min(a.height(), b.height())) return false;
                    const int along = std::min(a.right, b.right) - std::max(a.left, b.left) + 1;
                    if (along < -std::min({cs, a.height(), b.height()}) / 2) return false;
                    const int across = std::min(a.bottom, b.bottom) - std::max(a.top, b.top) + 1;
                    if (along * 5 >= std::min(a.width(), b.width()) || across * 2 <= std::min(a.height(), b.height()) ||
                        ruleBetween(a, b))
                        return false;
                    a.add(b);
                    grown.push_back({i, a});
                    ++joined;
                    return true;
                });
        }
    for (const auto& [own, line] : grown)
        for (std::size_t k = 0; k < pieces.size(); ++k)
            if (k != own)
                for (const Box& l : pieces[k].lines)
                    if (l.intersects(line)) return -1;
    std::erase_if(pieces, [](const Piece& p) { return p.kind == AreaKind::Text && p.lines.empty(); });
    return joined;
}

// Whether an area found here takes in two pieces of text side by side, each
// of a few lines beside the other: columns the analysis here did not see.
bool readsAcrossColumns(const PageLayout& own, const std::vector<Piece>& pieces, int line) {
    for (const Area& a : own.areas) {
        if (!isText(a.kind)) continue;
        for (const Piece& p : pieces)
            for (const Piece& q : pieces) {
                if (!isText(p.kind) || !isText(q.kind)) continue;
                const Box pb = p.box(), qb = q.box();
                if (pb.right < qb.left && centreIn(pb, a.box) && centreIn(qb, a.box) &&
                    std::min(pb.bottom, qb.bottom) - std::max(pb.top, qb.top) >= 2 * line)
                    return true;
            }
    }
    return false;
}

// Whether a line the recogniser ran from area a into area b beside it (both
// found here) is a row of a table without rules: the white where it passes
// from a into b is no wider than the white between two other parts of it,
// its cells. A line of running text has only word gaps, far narrower than
// the gutter between two columns.
bool rowOfCells(const ocrkit::PlaneView& plane, const Box& l, const Box& a, const Box& b) {
    const Box box = plane.clip(l);
    if (box.empty()) return false;
    std::vector<char> ink(static_cast<std::size_t>(box.width()), 0);
    for (int y = box.top; y <= box.bottom; ++y)
        for (int x = box.left; x <= box.right; ++x)
            if (plane.black(x, y)) ink[static_cast<std::size_t>(x - box.left)] = 1;
    int passage = 0, widest = 0;
    int lastInk = -1;
    for (int i = 0; i < box.width(); ++i) {
        if (!ink[static_cast<std::size_t>(i)]) continue;
        if (lastInk >= 0 && i - lastInk > 1) {
            const int from = box.left + lastInk + 1, to = box.left + i - 1;
            if (from <= b.left && to >= a.right) passage = std::max(passage, to - from + 1);
            else widest = std::max(widest, to - from + 1);
        }
        lastInk = i;
    }
    return passage > 0 && widest * 5 >= passage * 4;
}

// Whether a line of text runs from one column the analysis here found into
// the one beside it (the white gap between them unseen, as on a light scan
// whose characters fall apart). Columns of a few characters are the columns
// of a table without rules, whose rows do run across them; so are the rows
// of a table the recogniser found, however wide its columns, and columns
// where half the lines run across them or more part at the gutter no wider
// than between their cells; a line the analysis here cut at a wide gap (a
// row of a table between two rules) is no column of its own; nor is a line
// in larger type than the page's lines of height `line` (a heading over the
// columns).
bool linesCrossColumns(const std::vector<Piece>& pieces, const PageLayout& own, const ocrkit::PlaneView& plane, int cs, int line) {
    auto share = [](const Box& l, const Box& a) {
        const Box c = common(l, a);
        return c.empty() ? 0 : c.width();
    };
    for (std::size_t i = 0; i < own.areas.size(); ++i)
        for (std::size_t j = 0; j < own.areas.size(); ++j) {
            const Box &a = own.areas[i].box, &b = own.areas[j].box;
            if (own.areas[i].kind != AreaKind::Text || own.areas[j].kind != AreaKind::Text || a.right >= b.left ||
                a.bottom < b.top || b.bottom < a.top || std::min(a.width(), b.width()) <= 6 * cs ||
                std::min(a.height(), b.height()) < 3 * cs)
                continue;
            int crossing = 0, rows = 0;
            for (const Piece& p : pieces)
                for (const Box& l : p.tableRows ? std::vector<Box>{} : p.lines) {
                    const int cy = l.top + l.height() / 2;
                    if (cy < std::max(a.top, b.top) || cy > std::min(a.bottom, b.bottom)) continue;
                    if (share(l, a) < 2 * cs || share(l, b) < 2 * cs || headingLine(plane, p, l, line, cs)) continue;
                    ++crossing;
                    rows += rowOfCells(plane, l, a, b);
                }
            if (crossing > 0 && rows * 2 < crossing) return true;
        }
    return false;
}

// Lines the recogniser ran across the columns found here are cut at their
// gaps, and the pieces are read in the order of the areas found here: the
// recogniser's analysis saw no columns there, and its order reads across
// them. Its pictures and the text it found stay as they are (a halftone the
// analysis here took in with the text around it is no text). A line in
// larger type than the page's lines of height `line` is a heading over the
// columns it runs across: it stays whole, before them.
void cutAtColumnsFoundHere(std::vector<Piece>& pieces, const PageLayout& own, const ocrkit::PlaneView& plane, int cs, int line) {
    auto areaAt = [&](const Box& b) {
        for (std::size_t k = 0; k < own.areas.size(); ++k)
            if (centreIn(b, own.areas[k].box)) return static_cast<long>(k);
        return -1L;
    };
    std::vector<std::pair<Piece, long>> keyed;
    for (Piece& p : pieces) {
        if (!isText(p.kind)) {
            const long key = areaAt(p.box());
            keyed.push_back({std::move(p), key});
            continue;
        }
        // The line's parts, each with the key of the area it is read with
        // (-1: the area its middle lies in).
        std::vector<std::pair<Box, long>> cut;
        for (const Box& l : p.lines) {
            const int cy = l.top + l.height() / 2;
            std::vector<Box> columns;  // the text areas it runs through at its height
            long first = -1;
            for (std::size_t k = 0; k < own.areas.size(); ++k) {
                const Box& a = own.areas[k].box;
                if (!isText(own.areas[k].kind) || cy < a.top || cy > a.bottom || common(l, a).width() < 2 * cs) continue;
                columns.push_back(a);
                if (first < 0) first = static_cast<long>(k);
            }
            const bool heading = columns.size() >= 2 && headingLine(plane, p, l, line, cs);
            if (columns.size() < 2 || heading) {
                cut.push_back({l, heading ? first : -1});
                continue;
            }
            std::sort(columns.begin(), columns.end(), [](const Box& a, const Box& b) { return a.left < b.left; });
            // Side by side only: an area reaching into the one before it adds no column.
            for (std::size_t k = 1; k < columns.size();)
                if (columns[k].left <= columns[k - 1].right) columns.erase(columns.begin() + static_cast<long>(k));
                else ++k;
            if (columns.size() < 2) {
                cut.push_back({l, -1});
                continue;
            }
            for (std::size_t k = 0; k < columns.size(); ++k)
                cut.push_back({Box{k == 0 ? l.left : std::max(l.left, columns[k].left), l.top,
                                   k + 1 == columns.size() ? l.right : std::min(l.right, columns[k].right), l.bottom},
                               -1});
        }
        // The lines of each area in a piece of their own, in their order.
        std::vector<std::pair<Piece, long>> parts;
        for (const auto& [l, given] : cut) {
            const long key = given >= 0 ? given : areaAt(l);
            auto part = std::find_if(parts.begin(), parts.end(), [&](const auto& q) { return q.second == key; });
            if (part == parts.end()) parts.push_back({Piece{p.kind, {l}}, key});
            else part->first.lines.push_back(l);
        }
        for (auto& part : parts) keyed.push_back(std::move(part));
    }
    // What lies in no area found here stays after the piece before it.
    for (std::size_t i = 0; i < keyed.size(); ++i)
        if (keyed[i].second < 0) keyed[i].second = i ? keyed[i - 1].second : 0;
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    pieces.clear();
    for (auto& k : keyed) pieces.push_back(std::move(k.first));
}

// Text beside a table that starts no higher than the table is read after it.
void tablesBeforeTextBeside(std::vector<Piece>& pieces, int cs) {
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i].kind != AreaKind::Table) continue;
        const Box t = pieces[i].box();
        std::size_t to = i;
        for (std::size_t j = i; j-- > 0;) {
            if (!isText(pieces[j].kind)) break;
            const Box b = pieces[j].box();
            const int gap = std::max(b.left, t.left) - std::min(b.right, t.right);
            if (b.top < t.top - cs || b.top > t.bottom || gap > 3 * cs || gap < 0) break;
            to = j;
        }
        if (to == i) continue;
        Piece table = std::move(pieces[i]);
        pieces.erase(pieces.begin() + static_cast<long>(i));
        pieces.insert(pieces.begin() + static_cast<long>(to), std::move(table));
    }
}

// Text under the foot of the columns (footnotes, a page number) that the
// recogniser's order reads before the columns beside it is read after them:
// a piece of text that lies below all that follows it, apart from the lines
// on its own height or lower (more footnotes, a page number; a paragraph
// beside it is a column going on), and is set off from the text above it in
// its column by twice the usual gap between paragraphs and at least one and
// a half lines, or by a rule over its first line (or follows such a piece):
// the last paragraph of a column longer than the one beside it is no
// footnote. It goes after the last piece that ends above it.
void footAfterColumns(std::vector<Piece>& pieces, int line) {
    const std::size_t n = pieces.size();
    std::vector<Box> boxes(n);
    for (std::size_t i = 0; i < n; ++i) boxes[i] = pieces[i].box();
    std::vector<std::size_t> byTop(n);
    for (std::size_t i = 0; i < n; ++i) byTop[i] = i;
    std::stable_sort(byTop.begin(), byTop.end(), [&](std::size_t a, std::size_t b) { return boxes[a].top < boxes[b].top; });
    // The text above each piece in its column, and the gap between
    // paragraphs: the usual one between such pieces.
    std::vector<long> above(n, -1);
    std::vector<int> gaps;
    for (std::size_t i = 0; i < n; ++i) {
        const Box& p = boxes[i];
        for (std::size_t k = 0; k < n; ++k)
            if (k != i && boxes[k].left <= p.right && boxes[k].right >= p.left && boxes[k].bottom < p.top &&
                (above[i] < 0 || boxes[k].bottom > boxes[static_cast<std::size_t>(above[i])].bottom))
                above[i] = static_cast<long>(k);
        if (above[i] < 0) continue;
        const Box& a = boxes[static_cast<std::size_t>(above[i])];
        // Paragraphs of one column are about as wide as each other; a
        // heading over the columns is no paragraph of any.
        if (isText(pieces[i].kind) && isText(pieces[static_cast<std::size_t>(above[i])].kind) &&
            std::min(a.width(), p.width()) * 10 >= std::max(a.width(), p.width()) * 7)
            gaps.push_back(p.top - a.bottom);
    }
    const int apart = std::max(3 * line / 2, 2 * ocrkit::median(gaps));
    std::vector<char> foot(n, 0);
    std::vector<long> after(n, -1);  // the piece a foot piece goes after
    for (std::size_t i : byTop) {
        const Box& p = boxes[i];
        if (!isText(pieces[i].kind)) continue;
        bool below = true;
        for (std::size_t j = i + 1; j < n && below; ++j)
            if (boxes[j].bottom < p.top)
                after[i] = static_cast<long>(j);
            else if (boxes[j].top < p.top - line ||
                     (boxes[j].height() > 2 * line && (boxes[j].right < p.left || boxes[j].left > p.right)))
                below = false;
        if (!below || after[i] < 0) continue;
        if (above[i] < 0) continue;
        // Text under a picture as wide as half of it (its caption, the
        // column going on) is no foot, however far the picture's box ends
        // above it (a light picture's foot the recogniser took for paper);
        // a page number under it is.
        const std::size_t a = static_cast<std::size_t>(above[i]);
        const bool underPicture = pieces[a].kind == AreaKind::Picture && 2 * p.width() >= boxes[a].width();
        // A rule over its first line (a footnote's) sets it off, however
        // close it comes to the column.
        const std::vector<Box>& lines = pieces[i].lines;
        const bool ruleOver = lines.size() >= 2 && 2 * lines[0].height() <= line && lines[0].width() >= 4 * line;
        foot[i] = foot[a] || ((p.top - boxes[a].bottom >= apart || ruleOver) && !underPicture);
    }
    // Each goes after a piece that stays where it is.
    for (std::size_t i = 0; i < n; ++i) {
        if (!foot[i]) continue;
        after[i] = -1;
        for (std::size_t j = i + 1; j < n; ++j)
            if (!foot[j] && boxes[j].bottom < boxes[i].top) after[i] = static_cast<long>(j);
        foot[i] = after[i] >= 0;
    }
    if (std::none_of(foot.begin(), foot.end(), [](char f) { return f; })) return;
    std::vector<Piece> ordered;
    ordered.reserve(n);
    for (std::size_t j = 0; j < n; ++j) {
        if (foot[j]) continue;
        ordered.push_back(std::move(pieces[j]));
        for (std::size_t i = 0; i < n; ++i)
            if (foot[i] && after[i] == static_cast<long>(j)) ordered.push_back(std::move(pieces[i]));
    }
    pieces = std::move(ordered);
}

// The lines of a piece of text cut at the gutters they run across: the
// parts left of each, the parts right of it, a piece each (left to right);
// the lines that run across none go with the side of the nearest gutter
// they lie on. Nothing when no line runs across one.
template <typename GutterOf>
std::vector<Piece> cutAtGutters(const Piece& p, const GutterOf& gutterOf) {
    std::vector<std::pair<std::size_t, Box>> gutters;  // line, gutter
    for (std::size_t k = 0; k < p.lines.size(); ++k)
        if (const Box g = gutterOf(p.lines[k]); !g.empty()) gutters.push_back({k, g});
    if (gutters.empty()) return {};
    Piece left{p.kind, {}}, right{p.kind, {}};
    for (std::size_t k = 0; k < p.lines.size(); ++k) {
        const Box& l = p.lines[k];
        const auto nearest = std::min_element(gutters.begin(), gutters.end(), [&](const auto& a, const auto& b) {
            return std::abs(a.second.top - l.top) < std::abs(b.second.top - l.top);
        });
        const Box& g = nearest->second;
        if (nearest->first == k) {
            left.lines.push_back(Box{l.left, l.top, g.left - 1, l.bottom});
            right.lines.push_back(Box{g.right + 1, l.top, l.right, l.bottom});
        } else {
            (l.left + l.width() / 2 < g.left + g.width() / 2 ? left : right).lines.push_back(l);
        }
    }
    std::vector<Piece> out;
    for (Piece* part : {&left, &right}) {
        if (part->lines.empty()) continue;
        // The right side may run across a further gutter (three columns).
        std::vector<Piece> further = part == &right ? cutAtGutters(*part, gutterOf) : std::vector<Piece>{};
        if (further.empty())
            out.push_back(std::move(*part));
        else
            for (Piece& f : further) out.push_back(std::move(f));
    }
    return out;
}

// A line whose end reaches a little way into a column of text beside it (the
// rule between them, which the recogniser took into the lines either side)
// ends halfway along the white between its own ink and that column's first
// (the rule's, which may lie just outside its box): it is no line over or
// under that column. One that runs on past the column is not cut.
void endLinesAtColumnsBeside(std::vector<Piece>& pieces, const std::vector<Piece>& more, const ocrkit::PlaneView& plane, int cs) {
    std::vector<Box> columns;
    for (const std::vector<Piece>* list : {static_cast<const std::vector<Piece>*>(&pieces), &more})
        for (const Piece& p : *list)
            if (isText(p.kind) && !p.tableRows && p.lines.size() >= 2) columns.push_back(p.box());
    for (Piece& p : pieces) {
        if (!isText(p.kind) || p.tableRows) continue;
        for (Box& l : p.lines)
            for (const Box& c : columns)
                if (c.left > l.left + l.width() / 2 && c.left <= l.right && l.right <= c.right && l.right - c.left < cs && c.top <= l.bottom &&
                    c.bottom >= l.top) {
                    // Which columns of the line, up to that column's start, hold ink.
                    const Box before = plane.clip(Box{l.left, l.top, c.left - 1, l.bottom});
                    if (before.empty()) continue;
                    const std::vector<int> ink = ocrkit::columnProfile(plane, before);
                    auto inked = [&](int x) { return ink[static_cast<std::size_t>(x - before.left)] > 0; };
                    // The rule's stroke, no more: a line whose characters
                    // run on into the column is one line cut apart.
                    int end = before.right;
                    while (end > before.left && end >= c.left - 1 - std::max(3, cs / 6) && inked(end)) --end;
                    if (inked(end)) continue;
                    int text = end;
                    while (text > std::max(before.left, l.left + l.width() / 2) && !inked(text)) --text;
                    l.right = std::min(l.right, (text + end) / 2);
                }
    }
}

// The lines of a block each in one of the columns found here side by side
// (the recogniser's analysis put the foot of one column and the top of the
// next into one block, one under the other): a piece for each column, in
// the order of the block's lines. Nothing when a line runs from one column
// into another or lies in none, or when the columns are not side by side.
std::vector<Piece> partsInColumnsFoundHere(const Piece& p, const std::vector<const Area*>& ownText, int cs) {
    std::vector<std::pair<const Area*, Piece>> parts;
    for (const Box& l : p.lines) {
        const int cy = l.top + l.height() / 2;
        const Area* in = nullptr;
        for (const Area* a : ownText) {
            if (cy < a->box.top || cy > a->box.bottom || common(l, a->box).width() < 2 * cs) continue;
            if (in) return {};
            in = a;
        }
        if (!in) return {};
        auto part = std::find_if(parts.begin(), parts.end(), [&](const auto& q) { return q.first == in; });
        if (part == parts.end()) parts.push_back({in, Piece{p.kind, {l}}});
        else part->second.lines.push_back(l);
    }
    const bool besideEachOther = std::any_of(parts.begin(), parts.end(), [&](const auto& a) {
        return std::any_of(parts.begin(), parts.end(), [&](const auto& b) {
            return a.first->box.right < b.first->box.left && a.first->box.top <= b.first->box.bottom && b.first->box.top <= a.first->box.bottom;
        });
    });
    if (!besideEachOther) return {};
    // A line that runs on into the gutter (into the rule down it) ends in
    // its middle, clear of the next column's lines.
    std::vector<Piece> out;
    for (auto& [a, part] : parts) {
        for (Box& l : part.lines)
            for (const auto& other : parts) {
                const Box &o = other.first->box, &own = a->box;
                if (o.bottom < own.top || o.top > own.bottom) continue;
                if (o.left > own.right) l.right = std::max(l.left, std::min(l.right, (own.right + o.left) / 2 - 1));
                if (o.right < own.left) l.left = std::min(l.right, std::max(l.left, (o.right + own.left) / 2 + 1));
            }
        out.push_back(std::move(part));
    }
    return out;
}

// The parts of lines between cuts down a block (sorted left to right), a
// piece for each column from the block's left edge to its right. A part is
// kept where it is the whole line or more than half a character wide (less
// is a stray mark of the line in the next column).
std::vector<Piece> partsBetweenCuts(const std::vector<Box>& lines, const std::vector<Box>& cuts, const Box& block, int cs) {
    std::vector<Piece> columns(cuts.size() + 1);
    for (const Box& l : lines)
        for (std::size_t k = 0; k < columns.size(); ++k) {
            const int left = k == 0 ? block.left : cuts[k - 1].right + 1;
            const int right = k == cuts.size() ? block.right : cuts[k].left - 1;
            const Box part{std::max(l.left, left), l.top, std::min(l.right, right), l.bottom};
            if (part.width() == l.width() || part.width() > cs / 2) columns[k].lines.push_back(part);
        }
    return columns;
}

// A block the recogniser took for a table whose rows run across rules
// standing from its top to its bottom, with a column of running text
// between each two (columns of text with ruled gutters): its columns, each
// a piece of the parts of the rows between its rules, left to right. Lines
// above or below the rules (a heading over the columns) stay whole, before
// or after them. Nothing when the block is no such table.
std::vector<Piece> columnsBetweenRules(const Piece& rows, const Box& block, const std::vector<LayoutBlock>& blocks,
                                       const ocrkit::PlaneView& plane, int cs) {
    std::vector<Box> cuts;
    for (const LayoutBlock& r : blocks) {
        const Box& rule = r.box;
        // A rule tilted with the page (by up to 2 degrees) is wider by its
        // drift over its height than its stroke.
        const int drift = rule.height() / 28;
        if (r.kind != BlockKind::Rule || (rule.width() - drift) * 4 > cs || rule.height() < 8 * cs) continue;
        if (rule.left < block.left + 4 * cs || rule.right > block.right - 4 * cs) continue;
        const int across = std::min(rule.bottom, block.bottom) - std::max(rule.top, block.top) + 1;
        if (across * 10 < block.height() * 7) continue;
        cuts.push_back(rule);
    }
    if (cuts.empty()) return {};
    std::sort(cuts.begin(), cuts.end(), [](const Box& a, const Box& b) { return a.left < b.left; });
    int top = block.top, bottom = block.bottom;
    for (const Box& c : cuts) top = std::max(top, c.top), bottom = std::min(bottom, c.bottom);
    Piece before, after;
    std::vector<Box> between;
    for (const Box& l : rows.lines) {
        const int middle = l.top + (l.bottom - l.top) / 2;
        (middle < top ? before.lines : middle > bottom ? after.lines : between).push_back(l);
    }
    std::vector<Piece> columns = partsBetweenCuts(between, cuts, block, cs);
    // Words of Latin letters among ideographs leave more lines short.
    for (const Piece& c : columns)
        if (c.lines.empty() || !filledColumn(plane, c.box(), cs, 2.0 / 3.0)) return {};
    std::vector<Piece> out;
    if (!before.lines.empty()) out.push_back(std::move(before));
    for (Piece& c : columns) out.push_back(std::move(c));
    if (!after.lines.empty()) out.push_back(std::move(after));
    return out;
}

// Columns either side of a rule down the page are read one after the
// other (on a tilted page the recogniser may read the foot of a column
// after the column beside it): a piece beside the rule to its left, with
// a column to its right beside it, that comes after a piece to its right
// is read before that one, half a line of either reaching into the rule's
// tilted box. The rest keep their order.
void columnsBesideRulesInTurn(std::vector<Piece>& pieces, const std::vector<Box>& uprightRules, int line) {
    for (const Box& r : uprightRules) {
        auto side = [&](const Piece& p) {
            const Box b = p.box();
            if (b.top < r.top - line || b.bottom > r.bottom + line) return 0;
            const bool left = b.right <= r.right + line / 2 && b.left < r.left, right = b.left >= r.left - line / 2 && b.right > r.right;
            return left == right ? 0 : left ? -1 : 1;
        };
        // A piece to the left with a column to the right beside it, three
        // lines high at least: lines under the columns that run up to the
        // rule or across it (footnotes) have none.
        auto besideRight = [&](const Box& b) {
            return std::any_of(pieces.begin(), pieces.end(), [&](const Piece& q) {
                const Box c = q.box();
                return side(q) > 0 && c.height() >= 3 * line && c.top <= b.bottom && c.bottom >= b.top;
            });
        };
        for (std::size_t j = 0, firstRight = pieces.size(); j < pieces.size(); ++j) {
            const int s = side(pieces[j]);
            if (s > 0 && firstRight == pieces.size()) firstRight = j;
            if (s >= 0 || firstRight == pieces.size() || !besideRight(pieces[j].box())) continue;
            Piece moved = std::move(pieces[j]);
            pieces.erase(pieces.begin() + static_cast<long>(j));
            pieces.insert(pieces.begin() + static_cast<long>(firstRight), std::move(moved));
            ++firstRight;
        }
    }
}

// A column of horizontal text is read to its foot before the column to its
// right: a piece of text that the recogniser's order puts after a piece
// wholly to its right that begins above its foot (beside it or higher up),
// and which begins beside that piece's column (above the foot of the text
// to its right that begins above it, or of the paragraphs and pictures that
// follow that text beside it: the column beside it may part between
// paragraphs level with its top), goes before it, unless something reaches
// across the gutter between them (a heading or picture over both columns
// begins a new stretch of columns). Lines under all the columns
// (footnotes) begin below the foot of the text beside them that begins
// above them (a page number lower still is no column), and stay where they
// are.
void leftColumnsFirst(std::vector<Piece>& pieces) {
    for (std::size_t j = 1; j < pieces.size(); ++j) {
        if (pieces[j].kind != AreaKind::Text) continue;
        const Box q = pieces[j].box();
        int foot = -1;  // the foot of the text to the right of q
        for (const Piece& r : pieces)
            if (r.kind == AreaKind::Text && r.box().left > q.right && r.box().top < q.top) foot = std::max(foot, r.box().bottom);
        // That text goes on beside q after a gap between paragraphs (less
        // than two of its lines) level with q's top, or after a picture in
        // its column; where none begins above q, text that begins so close
        // under q's top stands beside it.
        if (foot < 0) foot = q.top;
        const int qLine = pieces[j].lines.empty() ? q.height() : pieces[j].lines.front().height();
        for (bool grown = true; grown;) {
            grown = false;
            for (const Piece& r : pieces) {
                const Box b = r.box();
                const bool text = r.kind == AreaKind::Text && !r.lines.empty();
                if ((!text && r.kind != AreaKind::Picture) || b.left <= q.right || b.top >= q.bottom || b.bottom <= foot ||
                    b.top - foot > 2 * (text ? r.lines.front().height() : qLine))
                    continue;
                foot = b.bottom;
                grown = true;
            }
        }
        for (std::size_t i = 0; i < j; ++i) {
            const Box p = pieces[i].box();
            if (pieces[i].kind != AreaKind::Text || p.left <= q.right || p.top >= q.bottom || q.top >= foot) continue;
            const bool across = std::any_of(pieces.begin(), pieces.end(), [&](const Piece& w) {
                const Box b = w.box();
                return b.left <= q.right && b.right >= p.left && b.bottom > p.top && b.top < q.top;
            });
            if (across) continue;
            Piece moved = std::move(pieces[j]);
            pieces.erase(pieces.begin() + static_cast<long>(j));
            pieces.insert(pieces.begin() + static_cast<long>(i), std::move(moved));
            break;
        }
    }
}

// Pieces of text that follow each other in one column are one piece: on a
// tilted page the boxes of its paragraphs overlap, and each would take in
// slices of the lines of the next. Where another piece reaches in between
// their lines, the piece is cut again (runsOf).
void joinColumns(std::vector<Piece>& pieces, int cs) {
    // Whether the box reaches past the middle of the gutter between the
    // column below and a column of text beside it (the short last line of a
    // heading over both): joined to the one, its area would take in the
    // start of the other's lines.
    auto reachesOverColumnBeside = [&](const Box& above, const Box& below) {
        for (const Piece& c : pieces) {
            if (c.kind != AreaKind::Text) continue;
            const Box cb = c.box();
            if (cb.top > below.bottom || cb.bottom < below.top) continue;
            if (cb.left > below.right && above.right >= (below.right + cb.left) / 2) return true;
            if (cb.right < below.left && above.left <= (cb.right + below.left) / 2) return true;
        }
        return false;
    };
    // The middle height of a piece's lines. A heading of a few lines in
    // larger type over the text below it stays a piece of its own: read
    // together with the text, its lines are cut by the text's line height
    // and fall apart.
    auto lineHeight = [](const Piece& p) {
        std::vector<int> h;
        for (const Box& l : p.lines) h.push_back(l.height());
        return ocrkit::median(std::move(h));
    };
    auto headingOver = [&](const Piece& a, const Piece& b) {
        return !a.lines.empty() && a.lines.size() <= 3 && !b.lines.empty() && lineHeight(a) * 4 > lineHeight(b) * 5;
    };
    for (std::size_t i = 0; i + 1 < pieces.size();) {
        Piece &a = pieces[i], &b = pieces[i + 1];
        const Box ab = a.box(), bb = b.box();
        const int overlap = std::min(ab.right, bb.right) - std::max(ab.left, bb.left) + 1;
        const bool column = a.kind == AreaKind::Text && b.kind == AreaKind::Text &&
                            overlap * 10 >= std::max(ab.width(), bb.width()) * 8 && bb.top - ab.bottom <= 4 * cs &&
                            bb.top >= ab.top && !headingOver(a, b) && !reachesOverColumnBeside(ab, bb);
        if (!column) {
            ++i;
            continue;
        }
        a.lines.insert(a.lines.end(), b.lines.begin(), b.lines.end());
        pieces.erase(pieces.begin() + static_cast<long>(i) + 1);
    }
}

// Ink of a text area that no piece takes in: boxes of it, apart from marks
// no wider than a rule's stroke and the rules the recogniser found (a rule
// tilted with the page runs through every row of the page).
std::vector<Box> uncoveredInk(const Box& area, const std::vector<Piece>& pieces, const std::vector<Box>& rules,
                              const ocrkit::PlaneView& plane, int cs) {
    const Box clipped = plane.clip(area);
    if (clipped.empty()) return {};
    std::vector<const Box*> near;
    for (const Piece& p : pieces)
        for (const Box& l : p.lines)
            if (l.intersects(clipped)) near.push_back(&l);
    const std::size_t lines = near.size();
    for (const Box& r : rules)
        if (r.intersects(clipped)) near.push_back(&r);
    std::vector<std::pair<int, int>> spans;  // x ranges of the pieces on a row
    // Calls f(x) for every black pixel of row y outside the pieces.
    auto uncovered = [&](int y, auto f) {
        spans.clear();
        for (const Box* l : near)
            if (y >= l->top && y <= l->bottom) spans.push_back({l->left, l->right});
        for (int x = clipped.left; x <= clipped.right; ++x) {
            if (!plane.black(x, y)) continue;
            bool inPiece = false;
            for (auto [a, b] : spans) inPiece = inPiece || (x >= a && x <= b);
            if (!inPiece) f(x);
        }
    };
    std::vector<std::pair<int, int>> bands;
    int start = -1, last = -1;
    for (int y = clipped.top; y <= clipped.bottom; ++y) {
        int count = 0;
        uncovered(y, [&](int) { ++count; });
        if (count < 2) continue;
        if (start >= 0 && y - last > cs / 4) {
            bands.push_back({start, last});
            start = -1;
        }
        if (start < 0) start = y;
        last = y;
    }
    if (start >= 0) bands.push_back({start, last});
    std::vector<Box> out;
    std::vector<int> columns(static_cast<std::size_t>(clipped.width()));
    for (auto [top, bottom] : bands) {
        if ((bottom - top + 1) * 3 < cs) continue;
        std::fill(columns.begin(), columns.end(), 0);
        for (int y = top; y <= bottom; ++y) uncovered(y, [&](int x) { ++columns[x - clipped.left]; });
        // Pieces of the band apart by more than half a character.
        for (int x = 0; x < clipped.width();) {
            if (!columns[x]) {
                ++x;
                continue;
            }
            int end = x, gap = 0;
            for (int k = x + 1; k < clipped.width() && gap <= cs / 2; ++k) {
                if (columns[k]) {
                    end = k;
                    gap = 0;
                } else {
                    ++gap;
                }
            }
            const Box ink{clipped.left + x, top, clipped.left + end, bottom};
            // Ink whose box takes in lines that are read already is no line
            // left out: reading it would read those lines again. What of it
            // lies above or below them still is (the head row of a table
            // whose rules run down beside the rows read).
            Box held;
            for (std::size_t k = 0; k < lines; ++k)
                if (centreIn(*near[k], ink)) held.add(*near[k]);
            if ((end - x + 1) * 6 >= cs) {
                if (held.empty())
                    out.push_back(ink);
                else
                    for (const Box& part : {Box{ink.left, ink.top, ink.right, held.top - 1},
                                            Box{ink.left, held.bottom + 1, ink.right, ink.bottom}})
                        if (part.height() * 3 >= cs) out.push_back(part);
            }
            x = end + 1;
        }
    }
    return out;
}

// Ink beside a line of a piece (a mark its analysis left out) becomes part
// of that line; false when there is no such line.
bool joinToLine(std::vector<Piece>& pieces, const Box& ink, int cs) {
    // Inside a piece of text: read with it, in its place among its lines.
    for (Piece& p : pieces) {
        if (!isText(p.kind) || !mostlyIn(ink, p.box())) continue;
        auto at = std::find_if(p.lines.begin(), p.lines.end(), [&](const Box& l) { return l.top > ink.top; });
        p.lines.insert(at, ink);
        return true;
    }
    for (Piece& p : pieces) {
        if (!isText(p.kind)) continue;
        for (Box& l : p.lines) {
            const int across = std::min(l.bottom, ink.bottom) - std::max(l.top, ink.top) + 1;
            const int gap = std::max(l.left, ink.left) - std::min(l.right, ink.right);
            if (across * 2 >= ink.height() && gap <= 2 * cs) {
                l.add(ink);
                return true;
            }
        }
    }
    return false;
}

// The recogniser's rules across the width of a table, just above or below it.
std::vector<Box> rulesAcross(const Box& t, const std::vector<LayoutBlock>& blocks, int cs) {
    std::vector<Box> rules;
    for (const LayoutBlock& r : blocks)
        if (r.kind == BlockKind::Rule && r.box.width() >= 4 * r.box.height() && r.box.left <= t.left + cs && r.box.right >= t.right - cs &&
            ((r.box.bottom <= t.top + cs && r.box.bottom >= t.top - 3 * cs) || (r.box.top >= t.bottom - cs && r.box.top <= t.bottom + 3 * cs)))
            rules.push_back(r.box);
    return rules;
}

// A table the recogniser found short of a column of it (a column of figures
// far right of the others, read as a block of its own): a block of text
// beside it, under or over a rule across both just above or below the
// table, whose lines are level with the table's rows, is that column. The
// table takes it in.
std::vector<LayoutBlock> tablesWithTheirColumns(std::vector<LayoutBlock> blocks, int cs) {
    auto levelWith = [](const Box& l, const std::vector<Box>& rows) {
        const int middle = l.top + l.height() / 2;
        return std::any_of(rows.begin(), rows.end(), [&](const Box& r) { return std::abs(r.top + r.height() / 2 - middle) * 2 <= std::min(r.height(), l.height()); });
    };
    for (LayoutBlock& t : blocks) {
        if (t.kind != BlockKind::Table || t.lines.size() < 2) continue;
        const std::vector<Box> rules = rulesAcross(t.box, blocks, cs);
        for (LayoutBlock& b : blocks) {
            const bool text = b.kind == BlockKind::Text || b.kind == BlockKind::Heading || b.kind == BlockKind::PullOut;
            if (!text || &b == &t || b.lines.size() < 2 || (b.box.left <= t.box.right && b.box.right >= t.box.left) ||
                b.box.top < t.box.top - cs || b.box.bottom > t.box.bottom + 2 * cs)
                continue;
            const bool underRule = std::any_of(rules.begin(), rules.end(), [&](const Box& r) { return r.left <= b.box.left + cs && r.right >= b.box.right - cs; });
            const auto level = std::count_if(b.lines.begin(), b.lines.end(), [&](const Box& l) { return levelWith(l, t.lines); });
            if (!underRule || level * 5 < static_cast<long>(b.lines.size()) * 4) continue;
            t.box.add(b.box);
            t.lines.insert(t.lines.end(), b.lines.begin(), b.lines.end());
            std::stable_sort(t.lines.begin(), t.lines.end(), [](const Box& u, const Box& v) { return u.top < v.top; });
            b.kind = BlockKind::Noise;
        }
    }
    return blocks;
}

// Tables the recogniser found with rules around and through them that the
// analysis here missed (a frame a poor scan broke into dashes is no one
// piece of ink): the block and the rules it meets, at least two each way and
// none much longer than the block, are a ruled table, whose grid the form
// library then looks for (and which is read as text, its rules taken out,
// where none is found). So is a block the recogniser took for text inside a
// grid of its rules (a light frame whose ink the page's plane kept too
// little of for a frame here): three rules each way at least, each along
// nearly all of it, one each way running through it.
void addRecognisersRuledTables(const std::vector<LayoutBlock>& blocks, int cs, std::vector<Box>& tables) {
    for (const LayoutBlock& t : blocks) {
        if (t.kind != BlockKind::Table && t.kind != BlockKind::Text) continue;
        const bool text = t.kind == BlockKind::Text;
        const Box near{t.box.left - cs, t.box.top - cs, t.box.right + cs, t.box.bottom + cs};
        Box frame = t.box;
        int across = 0, down = 0, acrossThrough = 0, downThrough = 0;
        for (const LayoutBlock& r : blocks) {
            if (r.kind != BlockKind::Rule || !r.box.intersects(near)) continue;
            const bool level = r.box.width() >= r.box.height();
            // The long straight strokes of large characters (a heading's
            // ideographs the recogniser ran into the block) are no rules.
            if (std::max(r.box.width(), r.box.height()) < 3 * cs) continue;
            if ((level ? r.box.width() : r.box.height()) * 2 > 3 * (level ? t.box.width() : t.box.height()) + 4 * cs)
                continue;
            if (text && (level ? r.box.width() * 5 < t.box.width() * 4 : r.box.height() * 5 < t.box.height() * 4)) continue;
            ++(level ? across : down);
            if (level && r.box.top > t.box.top + cs && r.box.bottom < t.box.bottom - cs) ++acrossThrough;
            if (!level && r.box.left > t.box.left + cs && r.box.right < t.box.right - cs) ++downThrough;
            frame.add(r.box);
        }
        const bool known = std::any_of(tables.begin(), tables.end(), [&](const Box& k) { return centreIn(frame, k) || centreIn(k, frame); });
        const bool grid = text ? across >= 3 && down >= 3 && acrossThrough >= 1 && downThrough >= 1 : across >= 2 && down >= 2;
        if (grid && !known) tables.push_back(frame);
    }
}

// A table found here whose frame a poor scan broke short of its foot or
// head: two or more of the recogniser's rules down through it that reach on
// to a rule of its own width beyond it take it to that rule.
void growTablesAlongRules(const std::vector<LayoutBlock>& blocks, int cs, std::vector<Box>& tables) {
    std::vector<Box> across, down;
    for (const LayoutBlock& b : blocks)
        if (b.kind == BlockKind::Rule) (b.box.width() >= b.box.height() ? across : down).push_back(b.box);
    for (Box& t : tables) {
        std::vector<Box> through;
        for (const Box& d : down)
            if (d.left >= t.left - cs && d.right <= t.right + cs && d.top <= t.bottom && d.bottom >= t.top) through.push_back(d);
        if (through.size() < 2) continue;
        Box grown = t;
        for (const Box& a : across) {
            if (std::abs(a.left - t.left) > cs || std::abs(a.right - t.right) > cs) continue;
            const auto reaching = std::count_if(through.begin(), through.end(), [&](const Box& d) {
                return d.bottom >= a.top - cs && d.top <= a.bottom + cs;
            });
            if (reaching < 2) continue;
            if (a.top > t.bottom) grown.bottom = std::max(grown.bottom, a.bottom);
            if (a.bottom < t.top) grown.top = std::min(grown.top, a.top);
        }
        t = grown;
    }
    // Tables found here that now lie mostly in one another (the parts above
    // and below the break) are one.
    std::vector<Box> whole;
    for (const Box& t : tables) {
        const auto into = std::find_if(whole.begin(), whole.end(), [&](const Box& w) { return mostlyIn(t, w) || mostlyIn(w, t); });
        if (into == whole.end())
            whole.push_back(t);
        else
            into->add(t);
    }
    tables = std::move(whole);
}

// The pictures found here inside a picture block of the recogniser, where
// lines of text (those isText says are) lie in the block outside them; each
// is cut back off the lines that reach out of it at its top or foot (a
// caption under it). Empty where the block holds no such line or no such
// picture.
template <typename IsText>
std::vector<Box> picturesAroundText(const Box& block, const PageLayout& own, const std::vector<Box>& textLines,
                                    IsText isText) {
    std::vector<Box> inside;
    for (const Area& a : own.areas)
        if (a.kind == AreaKind::Picture && mostlyIn(a.box, block)) inside.push_back(a.box);
    if (inside.empty()) return {};
    std::vector<Box> lines;
    for (const Box& l : textLines)
        if (centreIn(l, block) && isText(l)) lines.push_back(l);
    const bool between = std::any_of(lines.begin(), lines.end(), [&](const Box& l) {
        return std::none_of(inside.begin(), inside.end(), [&](const Box& p) { return mostlyIn(l, p); });
    });
    if (!between) return {};
    std::vector<Box> out;
    for (Box p : inside) {
        for (const Box& l : lines) {
            if (!l.intersects(p) || (l.top >= p.top && l.bottom <= p.bottom)) continue;
            if (l.top + l.bottom > p.top + p.bottom)
                p.bottom = std::min(p.bottom, l.top - 1);
            else
                p.top = std::max(p.top, l.bottom + 1);
        }
        if (!p.empty()) out.push_back(p);
    }
    return out;
}

// The areas of the analysis here, where the recogniser's cuts are given up,
// without the pictures the recogniser found across its text areas (the dots
// of a halftone the analysis here took for text, which would be read as
// lines of stray characters): a text area keeps what lies above and below
// such a picture, with the picture between them. So too for the recogniser's
// tables across them (`rows`), read as areas of text of their own, row by
// row, in their place. What is left above or below a cut is dropped where
// it is no higher than half a character found here, or half the
// recogniser's `line` where that is less (the size of a character found
// here may be a picture's, on a page of few lines).
std::vector<Area> ownAreasWithoutPictures(const PageLayout& own, const std::vector<Box>& pictures,
                                          const ocrkit::PlaneView& plane, int cs, int line, const std::vector<Box>& rows = {}) {
    const int sliver = std::min(cs, line) / 2;
    std::vector<Area> out;
    std::vector<Box> cuts = pictures;
    cuts.insert(cuts.end(), rows.begin(), rows.end());
    std::vector<char> placed(cuts.size(), 0);
    for (const Area& a : own.areas) {
        if (a.kind != AreaKind::Text) {
            out.push_back(a);
            continue;
        }
        std::vector<Area> parts{a};
        for (std::size_t k = 0; k < cuts.size(); ++k) {
            const bool picture = k < pictures.size();
            std::vector<Area> next;
            for (const Area& t : parts) {
                const Box c = common(t.box, cuts[k]);
                // A picture or table across most of the area, and no wider
                // than it (one over whole columns is the recogniser's
                // mistake); a picture's ink no characters, or the dots or
                // mesh of a halftone.
                const bool across = !c.empty() && c.width() * 10 >= t.box.width() * 7 && cuts[k].width() * 10 <= t.box.width() * 13;
                if (t.kind != AreaKind::Text || !across || (picture && holdsCharacters(plane, c, cs) && !halftoneRow(plane, c, cs))) {
                    next.push_back(t);
                    continue;
                }
                if (c.top - t.box.top > sliver) next.push_back({Box{t.box.left, t.box.top, t.box.right, c.top - 1}, AreaKind::Text});
                if (!placed[k]) next.push_back({cuts[k], picture ? AreaKind::Picture : AreaKind::Text});
                placed[k] = 1;
                if (t.box.bottom - c.bottom > sliver) next.push_back({Box{t.box.left, c.bottom + 1, t.box.right, t.box.bottom}, AreaKind::Text});
            }
            parts = std::move(next);
        }
        out.insert(out.end(), parts.begin(), parts.end());
    }
    // The pictures found here inside those are one with them.
    std::erase_if(out, [&](const Area& a) {
        if (a.kind != AreaKind::Picture) return false;
        for (std::size_t k = 0; k < pictures.size(); ++k)
            if (placed[k] && !sameBox(a.box, pictures[k]) && mostlyIn(a.box, pictures[k])) return true;
        return false;
    });
    return out;
}

// Whether a text area of the analysis here takes in two of the
// recogniser's blocks of text that stand side by side: it reads across
// their columns.
bool readsAcrossBlocks(const PageLayout& own, const std::vector<LayoutBlock>& blocks) {
    for (const Area& a : own.areas) {
        if (a.kind != AreaKind::Text) continue;
        for (const LayoutBlock& l : blocks)
            for (const LayoutBlock& r : blocks) {
                if (l.kind != BlockKind::Text || r.kind != BlockKind::Text || l.lines.size() < 2 || r.lines.size() < 2) continue;
                const bool besides = l.box.right < r.box.left && l.box.top <= r.box.bottom && r.box.top <= l.box.bottom;
                if (besides && mostlyIn(l.box, a.box) && mostlyIn(r.box, a.box)) return true;
            }
    }
    return false;
}

}  // namespace

bool ownLayoutFits(const PageLayout& own) {
    long long vertical = 0, horizontal = 0;
    for (const Area& a : own.areas) {
        if (a.kind == AreaKind::Vertical) vertical += areaOf(a.box);
        if (a.kind == AreaKind::Text) horizontal += areaOf(a.box);
    }
    return vertical > horizontal;
}

std::vector<Area> joinRecogniserLayout(const std::vector<LayoutBlock>& recognised, const PageLayout& own,
                                       const ocrkit::PlaneView& plane) {
    // Where the recogniser's analysis found nothing (a noisy dark page), the
    // analysis here is all there is.
    if (recognised.empty()) return own.areas;
    const int cs = std::max(own.charSize, 4);
    const std::vector<LayoutBlock> blocks = tablesWithTheirColumns(recognised, cs);
    std::vector<Box> tables;
    std::vector<const Area*> ownText, ownVertical;
    for (const Area& a : own.areas) {
        if (a.kind == AreaKind::Table) tables.push_back(a.box);
        if (isText(a.kind)) ownText.push_back(&a);
        if (a.kind == AreaKind::Vertical) ownVertical.push_back(&a);
    }
    addRecognisersRuledTables(blocks, cs, tables);
    growTablesAlongRules(blocks, cs, tables);
    // The lines of the recogniser's blocks of text.
    std::vector<Box> textLines;
    for (const LayoutBlock& b : blocks)
        if (b.kind != BlockKind::Picture && b.kind != BlockKind::Rule && b.kind != BlockKind::Noise)
            textLines.insert(textLines.end(), b.lines.begin(), b.lines.end());
    // The height of a line: the median of the recogniser's.
    std::vector<int> lineHeights;
    for (const Box& l : textLines) lineHeights.push_back(l.height());
    const int line = std::max(ocrkit::median(lineHeights), cs / 2);
    // How much of box the lines of text inside it cover (lines of
    // characters, not the dots of a halftone read as stray letters).
    auto linesIn = [&](const Box& box) {
        long long inked = 0;
        for (const Box& l : textLines)
            if (mostlyIn(l, box) && holdsCharacters(plane, l, cs)) inked += areaOf(l);
        return inked;
    };
    // A picture block that lines of characters cover a third of reaches
    // over columns: the recogniser joined the pictures of a page with the
    // text between them. The others stand for pictures.
    auto reachesOverText = [&](const Box& box) { return linesIn(box) * 3 >= areaOf(box); };
    std::vector<Box> pictures;
    for (const LayoutBlock& b : blocks)
        if (b.kind == BlockKind::Picture && !reachesOverText(b.box)) pictures.push_back(b.box);
    // The recogniser read the lines as columns of vertical text where the
    // analysis here found horizontal text alone (a blurred or tilted page of
    // ideographs, which stand in columns as well as in rows): its cuts are
    // given up.
    long long upright = 0, level = 0;
    for (const Box& l : textLines) (l.height() > 2 * l.width() ? upright : level) += areaOf(l);
    if (ownVertical.empty() && !ownText.empty() && upright > level)
        return ownAreasWithoutPictures(own, pictures, plane, cs, line);
    // A frame found here around a halftone the recogniser calls a picture,
    // or around a part of it, is the picture's, not a table; so is one
    // around the shapes and shading of a picture, in which the recogniser
    // read no line and whose ink, its rules aside, is no characters.
    auto linesOfCharactersIn = [&](const Box& t) {
        return std::any_of(textLines.begin(), textLines.end(),
                           [&](const Box& l) { return centreIn(l, t) && holdsCharacters(plane, l, cs); });
    };
    std::erase_if(tables, [&](const Box& t) {
        return std::any_of(blocks.begin(), blocks.end(), [&](const LayoutBlock& b) {
            return b.kind == BlockKind::Picture && (centreIn(b.box, t) || mostlyIn(t, b.box)) &&
                   (halftoneRow(plane, t, line) || (!linesOfCharactersIn(t) && !holdsCharacters(plane, t, cs, true)));
        });
    });
    // So is a frame around a halftone in which the recogniser found no
    // picture and read no line of characters (the dots of a blurred scan
    // run together): it is a picture, and what the recogniser read in it
    // is no text.
    std::vector<Box> framedPictures;
    std::erase_if(tables, [&](const Box& t) {
        const bool picture = !linesOfCharactersIn(t) && (halftoneRow(plane, t, line) ||
                                                         (shadedBesideRules(plane, t, cs) && !holdsCharacters(plane, t, cs, true)));
        if (picture) framedPictures.push_back(t);
        return picture;
    });
    auto inFramedPicture = [&](const Box& l) {
        return std::any_of(framedPictures.begin(), framedPictures.end(), [&](const Box& f) { return centreIn(l, f); });
    };
    // The recogniser's pictures that are parts of a table found here (a
    // ruled table on a noisy or tilted page) are read with the table: the
    // lines of text by them are no rows of a halftone.
    std::vector<Box> picturesOutsideTables = pictures;
    std::erase_if(picturesOutsideTables, [&](const Box& p) {
        return std::any_of(tables.begin(), tables.end(), [&](const Box& t) { return centreIn(p, t); });
    });
    const HalftoneRows halftone(picturesOutsideTables, textLines, own, plane, line);
    // Whether the recogniser's lines across two columns found here are lines
    // of each out of step with the other's: a third of them or more hold two
    // lines in one of the columns, where the cells of a table's row stand
    // level with each other.
    auto outOfStep = [&](const LayoutBlock& block, const Box& a, const Box& b) {
        int across = 0, two = 0;
        for (const Box& l : block.lines) {
            const Box la = common(l, a), lb = common(l, b);
            if (la.empty() || lb.empty() || la.width() < 2 * cs || lb.width() < 2 * cs) continue;
            ++across;
            for (const Box& part : {la, lb}) {
                const auto bands = ocrkit::findBands(ocrkit::rowProfile(plane, part), std::max(cs / 4, 1));
                if (std::count_if(bands.begin(), bands.end(), [&](const auto& band) { return 3 * (band.second - band.first + 1) >= cs; }) >= 2) {
                    ++two;
                    break;
                }
            }
        }
        return across > 0 && 3 * two >= across;
    };
    auto holdsTextColumns = [&](const LayoutBlock& block) {
        // Parts of the areas found here that lie in the block side by side,
        // half of their lines at least reaching across them (captions and
        // short paragraphs among them), and one with nearly all of them or
        // the recogniser's lines across both out of step; the block may take
        // in the foot of the columns only, or their top lines alone, where
        // the area found here, twice as high as the block at least, is a
        // column of running text.
        std::vector<std::pair<Box, bool>> columns;
        for (const Area* a : ownText) {
            const Box c = common(a->box, block.box);
            if (c.empty() || c.width() <= 6 * cs) continue;
            const bool column = a->box.height() >= 2 * c.height() && filledColumn(plane, a->box, cs);
            if (!column && !filledColumn(plane, c, cs, 0.5)) continue;
            columns.push_back({c, column || filledColumn(plane, c, cs)});
        }
        for (const auto& [a, full] : columns)
            for (const auto& [b, alsoFull] : columns)
                if (a.right < b.left && a.top <= b.bottom && b.top <= a.bottom && (full || alsoFull || outOfStep(block, a, b)))
                    return true;
        return false;
    };
    // Where the analysis here found no columns in such a block: a white
    // gutter down all of it (a rule of up to 6 pixels down it, whole or
    // broken into dots, or none), half a line wide at least, whose sides'
    // lines are out of step (its left and right edges; empty where there is
    // none).
    auto gutterOfTextColumns = [&](const LayoutBlock& block) {
        const Box box = plane.clip(block.box);
        if (box.empty()) return Box{};
        for (const auto& [x, end] : whiteRuns(ocrkit::columnProfile(plane, box))) {
            const Box gutter{box.left + x, box.top, box.left + end, box.bottom};
            if (x > 0 && end + 1 < box.width() && 2 * gutter.width() >= line &&
                outOfStep(block, Box{box.left, box.top, gutter.left - 1, box.bottom}, Box{gutter.right + 1, box.top, box.right, box.bottom}))
                return gutter;
        }
        return Box{};
    };
    auto inPicture = [&](const Box& b) {
        return std::any_of(blocks.begin(), blocks.end(), [&](const LayoutBlock& p) { return p.kind == BlockKind::Picture && centreIn(b, p.box); });
    };
    auto tableOf = [&](const Box& b) {
        for (std::size_t k = 0; k < tables.size(); ++k)
            if (centreIn(b, tables[k])) return static_cast<int>(k);
        return -1;
    };
    auto inTable = [&](const Box& b) { return tableOf(b) >= 0; };
    // A table is read where the recogniser's order first meets it.
    std::vector<char> tablePlaced(tables.size(), 0);
    auto inOwnText = [&](const Box& b) {
        for (const Area* t : ownText)
            if (mostlyIn(b, t->box)) return true;
        return false;
    };
    auto inOwnPicture = [&](const Box& b) {
        return std::any_of(own.areas.begin(), own.areas.end(), [&](const Area& a) { return a.kind == AreaKind::Picture && centreIn(b, a.box); });
    };
    std::vector<Piece> pieces;
    std::vector<Box> rules;
    std::vector<char> verticalTaken(ownVertical.size(), 0);
    // A picture block that is a rule tilted with the page: long, holding
    // little ink, its box reaching into the lines beside it.
    auto tiltedRule = [&](const LayoutBlock& b) {
        const Box& r = b.box;
        return b.kind == BlockKind::Picture && std::max(r.width(), r.height()) >= 4 * std::min(r.width(), r.height()) &&
               blackPixels(plane, r) * 10 <= areaOf(r);
    };
    // Rules down the page, several lines high.
    std::vector<Box> uprightRules;
    for (const LayoutBlock& b : blocks)
        if ((b.kind == BlockKind::Rule || tiltedRule(b)) && b.box.height() >= 6 * line && b.box.height() >= 4 * b.box.width())
            uprightRules.push_back(b.box);
    // The gutter a line of text runs across where the analysis here saw
    // none (the line lies in one of its text areas; the columns it found
    // cut the lines across them later), or the gap where such a rule
    // crosses it.
    auto unseenGutter = [&](const Box& l) {
        const bool inOneArea = std::any_of(ownText.begin(), ownText.end(), [&](const Area* t) {
            return l.left >= t->box.left - cs && l.right <= t->box.right + cs && centreIn(l, t->box);
        });
        if (!inOneArea) return Box{};
        if (const Box g = gutterAcross(plane, l, line); !g.empty()) return g;
        for (const Box& r : uprightRules)
            if (const Box g = gapAtRule(plane, l, r, line); !g.empty()) return g;
        return Box{};
    };
    std::vector<Piece> byPlace;  // parts of pieces cut at gutters
    for (const LayoutBlock& b : blocks) {
        const bool picture = b.kind == BlockKind::Picture;
        if (b.kind == BlockKind::Rule) rules.push_back(b.box);
        if (b.kind == BlockKind::Rule || b.kind == BlockKind::Noise) continue;
        if (const int k = tableOf(b.box); k >= 0 && (picture || b.lines.empty())) {
            if (!tablePlaced[k]) pieces.push_back({AreaKind::Table, {tables[k]}});
            tablePlaced[k] = 1;
            continue;
        }
        // A picture no wider than a stroke is a rule; one inside the text
        // found here is a part of that text (a large or dark character).
        if (picture && std::min(b.box.width(), b.box.height()) * 3 <= cs) continue;
        // So is a tilted one.
        if (tiltedRule(b)) {
            rules.push_back(b.box);
            continue;
        }
        // A picture block that reaches over lines of other blocks (the
        // recogniser's analysis joined the pictures of a page with the
        // columns of text between them) stands for the pictures found here
        // inside it.
        if (picture && reachesOverText(b.box)) {
            for (const Area& a : own.areas)
                if (a.kind == AreaKind::Picture && mostlyIn(a.box, b.box)) pieces.push_back({AreaKind::Picture, {a.box}});
            continue;
        }
        // A picture block around pictures found here with lines of text
        // between them (on a tilted page the recogniser joins the halftones
        // of a column with the paragraphs between them) stands for those
        // pictures; the lines are read with their own blocks.
        if (picture) {
            const std::vector<Box> parts = picturesAroundText(b.box, own, textLines, [&](const Box& l) {
                return holdsCharacters(plane, l, cs) && !halftone.contains(l);
            });
            for (const Box& part : parts) pieces.push_back({AreaKind::Picture, {part}});
            if (!parts.empty()) continue;
        }
        // A picture block whose ink is marks of a character's size inside
        // the text found here is that text, unless its middle lies in a
        // picture found here as well (the top rows of a blurred halftone,
        // which the analysis here took into the text around the picture).
        if (picture && (!holdsCharacters(plane, b.box, cs) || !inOwnText(b.box) || inOwnPicture(b.box))) {
            // Text the analysis here finds in it is read: its areas come
            // first, and the picture keeps what they leave of it. An area
            // whose part in the picture is rows of a halftone is none (the
            // dots of a blurred one, which the analysis here took into the
            // text with the caption under them).
            for (const Area* t : ownText)
                if (mostlyIn(t->box, b.box) && !inTable(t->box) && holdsCharacters(plane, t->box, cs) &&
                    !halftoneRow(plane, common(t->box, b.box), line))
                    pieces.push_back({t->kind, {t->box}});
            // The blobs found here that it meets give its whole extent, as
            // long as that takes in no line the recogniser read beside it:
            // pictures of two columns close to each other are one blob here,
            // and the column of text between them no part of either.
            Box whole = b.box;
            for (const Area& a : own.areas) {
                if (a.kind != AreaKind::Picture || !a.box.intersects(b.box)) continue;
                Box grown = whole;
                grown.add(a.box);
                const bool takesInText = std::any_of(textLines.begin(), textLines.end(), [&](const Box& l) {
                    return centreIn(l, grown) && !centreIn(l, b.box);
                });
                if (!takesInText) whole = grown;
            }
            // Two of its blocks that grow into one picture give it once.
            const bool given = std::any_of(pieces.begin(), pieces.end(), [&](const Piece& p) {
                return p.kind == AreaKind::Picture && p.lines[0].contains(whole);
            });
            if (!given) pieces.push_back({AreaKind::Picture, {whole}});
            continue;
        }
        // The direction of text is the one found here: columns of vertical
        // text are its areas, whatever the recogniser took them for.
        bool vertical = false;
        auto takeVertical = [&](std::size_t k) {
            if (!verticalTaken[k]) pieces.push_back({AreaKind::Vertical, {ownVertical[k]->box}});
            verticalTaken[k] = 1;
        };
        for (std::size_t k = 0; k < ownVertical.size(); ++k) {
            const Box& v = ownVertical[k]->box;
            if (!centreIn(b.box, v) && !mostlyIn(v, b.box)) continue;
            vertical = true;
            takeVertical(k);
        }
        if (vertical) {
            // The lines of the block outside the columns of vertical text
            // (the block reached over text beside them) are read as they
            // are, without what of them lies in a column.
            Piece rest{AreaKind::Text, {}};
            for (const Box& l : b.lines.empty() ? std::vector<Box>{b.box} : b.lines) {
                if (inTable(l)) continue;
                std::vector<Box> parts{l};
                for (std::size_t k = 0; k < ownVertical.size(); ++k) {
                    const Box& v = ownVertical[k]->box;
                    const int across = std::min(l.bottom, v.bottom) - std::max(l.top, v.top) + 1;
                    if (across * 2 < l.height() || v.right < l.left || v.left > l.right) continue;
                    takeVertical(k);
                    std::vector<Box> outside;
                    for (const Box& p : parts) {
                        if (p.left < v.left) outside.push_back(Box{p.left, p.top, std::min(p.right, v.left - 1), p.bottom});
                        if (p.right > v.right) outside.push_back(Box{std::max(p.left, v.right + 1), p.top, p.right, p.bottom});
                    }
                    parts = std::move(outside);
                }
                for (const Box& p : parts)
                    if (p.width() == l.width() || p.width() > cs) rest.lines.push_back(p);
            }
            if (!rest.lines.empty()) pieces.push_back(std::move(rest));
            continue;
        }
        // A block the recogniser took for a table without rules whose
        // columns are columns of running text (narrow ones, their lines
        // level with each other's, or the two sides of a gutter whose lines
        // are out of step) is read as columns of text.
        const bool textColumns = b.kind == BlockKind::Table && holdsTextColumns(b);
        const Box gutter = b.kind == BlockKind::Table && !textColumns ? gutterOfTextColumns(b) : Box{};
        const bool tableRows = b.kind == BlockKind::Table && !textColumns && gutter.empty();
        Piece p{AreaKind::Text, {}, tableRows};
        bool wholeBlock = true;  // p holds all the block's lines
        for (const Box& l : b.lines.empty() || picture ? std::vector<Box>{b.box} : b.lines) {
            if (halftone.contains(l) || inFramedPicture(l)) continue;
            // A "line" several lines high that takes in lines of text read
            // on their own (a piece of the rule down a gutter that the
            // recogniser joined with a mark beside it) is none.
            if (l.height() > 3 * line && std::count_if(textLines.begin(), textLines.end(), [&](const Box& o) {
                    return o.height() <= 2 * line && centreIn(o, l);
                }) >= 2)
                continue;
            // Specks in a picture smaller than a character are no text.
            if (l.height() * 2 < line && l.width() < line && inPicture(l)) continue;
            const int k = tableOf(l);
            if (k < 0) {
                p.lines.push_back(l);
                continue;
            }
            // A line of text beside the table that the line finder ran
            // into the table's rows keeps its part beside the table.
            const Box& t = tables[static_cast<std::size_t>(k)];
            if (l.right - t.right > cs) p.lines.push_back(Box{t.right + 1, l.top, l.right, l.bottom});
            if (t.left - l.left > cs) p.lines.push_back(Box{l.left, l.top, t.left - 1, l.bottom});
            if (tablePlaced[k]) continue;
            tablePlaced[k] = 1;
            if (!p.lines.empty()) pieces.push_back(std::move(p));
            p = Piece{AreaKind::Text, {}, tableRows};
            wholeBlock = false;
            pieces.push_back({AreaKind::Table, {tables[k]}});
        }
        if (p.lines.empty()) continue;
        std::vector<Piece> columns;
        if (tableRows && wholeBlock) columns = columnsBetweenRules(p, b.box, blocks, plane, cs);
        // The columns either side of the gutter, one after the other.
        if (!gutter.empty() && wholeBlock) {
            columns = partsBetweenCuts(p.lines, {gutter}, b.box, cs);
            std::erase_if(columns, [](const Piece& c) { return c.lines.empty(); });
        }
        // Lines run across a gutter are cut at it; the parts are read in
        // their columns' flow.
        if (columns.empty() && !tableRows) {
            std::vector<Piece> parts = wholeBlock ? partsInColumnsFoundHere(p, ownText, cs) : std::vector<Piece>{};
            if (parts.empty()) parts = cutAtGutters(p, unseenGutter);
            for (Piece& part : parts) byPlace.push_back(std::move(part));
            if (!parts.empty()) continue;
        }
        if (columns.empty()) pieces.push_back(std::move(p));
        for (Piece& c : columns) pieces.push_back(std::move(c));
    }
    endLinesAtColumnsBeside(pieces, byPlace, plane, cs);
    endLinesAtColumnsBeside(byPlace, pieces, plane, cs);
    // Each part joins the piece of text its column holds over and under it,
    // among its lines, or else goes after the piece above it in its column;
    // those of one line beside each other are put in from the right, so
    // that they are read from the left.
    std::stable_sort(byPlace.begin(), byPlace.end(), [](const Piece& a, const Piece& b) {
        const Box u = a.box(), v = b.box();
        return u.top != v.top ? u.top < v.top : u.left > v.left;
    });
    for (Piece& part : byPlace) {
        const Box t = part.box();
        const auto around = std::find_if(pieces.begin(), pieces.end(), [&](const Piece& q) {
            const Box b = q.box();
            return q.kind == part.kind && !q.tableRows && b.top < t.top && b.bottom > t.bottom && b.left <= t.left + t.width() / 2 &&
                   b.right >= t.left + t.width() / 2;
        });
        if (around == pieces.end()) {
            insertByPlace(pieces, std::move(part));
            continue;
        }
        for (const Box& l : part.lines)
            around->lines.insert(std::find_if(around->lines.begin(), around->lines.end(), [&](const Box& o) { return o.top > l.top; }), l);
    }
    pulledOutInPlace(pieces, blocks, line);
    footAfterColumns(pieces, line);
    joinPiecesOfOneLine(pieces, unseenGutter);
    // A line or two cut apart is joined again; where the recogniser's
    // analysis cut many, or the joined line runs into others, it cut up a
    // whole column, which the analysis here reads whole.
    std::vector<Piece> whole = pieces;
    const int joined = joinLinesCutApart(whole, rules, plane, cs);
    // Where the recogniser's cuts are given up, the analysis here is read,
    // with the pictures the recogniser found cut out of its text areas.
    // Its pictures cut back off the lines of characters it read at their top
    // or foot: the box of a light picture may reach over the paragraph next
    // to it, which its text blocks hold.
    auto ownAreas = [&] {
        std::vector<Box> offText = pictures;
        for (Box& p : offText)
            for (bool moved = true; moved && !p.empty();) {
                moved = false;
                for (const Box& l : textLines) {
                    if (!centreIn(l, p) || !holdsCharacters(plane, l, cs)) continue;
                    if (l.top - p.top <= line) {
                        p.top = l.bottom + 1;
                        moved = true;
                    } else if (p.bottom - l.bottom <= line) {
                        p.bottom = l.top - 1;
                        moved = true;
                    }
                }
            }
        std::erase_if(offText, [](const Box& p) { return p.empty(); });
        // A halftone neither analysis took whole for a picture (its fine
        // dots run into a mesh, of which the pictures found here are the
        // darker parts) is the band across the text area found here between
        // the recogniser's lines of characters above and below such a part,
        // where the band's ink is no characters, or dots, or covers near
        // half of it.
        for (const Area& p : own.areas) {
            if (p.kind != AreaKind::Picture) continue;
            const int middle = p.box.top + p.box.height() / 2;
            for (const Area* t : ownText) {
                if (!mostlyIn(p.box, t->box)) continue;
                Box band{t->box.left, t->box.top, t->box.right, t->box.bottom};
                for (const Box& l : textLines) {
                    if (l.right < t->box.left || l.left > t->box.right || !holdsCharacters(plane, l, cs)) continue;
                    if (l.bottom < middle) band.top = std::max(band.top, l.bottom + 1);
                    else if (l.top > middle) band.bottom = std::min(band.bottom, l.top - 1);
                    else band = Box{};
                    if (band.empty()) break;
                }
                const bool known = std::any_of(offText.begin(), offText.end(), [&](const Box& o) { return mostlyIn(o, band) || mostlyIn(band, o); });
                if (!band.empty() && !known && band.height() >= 2 * line &&
                    (!holdsCharacters(plane, band, cs) || halftoneRow(plane, band, line)))
                    offText.push_back(band);
            }
        }
        // The recogniser's tables under or over a rule across them (a table
        // ruled at its head and foot alone, which the analysis here takes
        // for text); one without rules may be the paragraphs of a tilted
        // page.
        std::vector<Box> tableRows;
        for (const Piece& p : pieces)
            if (p.tableRows && !p.lines.empty() && !rulesAcross(p.box(), blocks, cs).empty()) tableRows.push_back(p.box());
        return ownAreasWithoutPictures(own, offText, plane, cs, line, tableRows);
    };
    // Lines beside each other in two columns (a narrow gutter on a tilted
    // page) are no line cut apart where the analysis here reads straight
    // across those columns: they stay as the recogniser found them.
    const bool asFound = joined < 0 && readsAcrossBlocks(own, blocks);
    // Unless the analysis here reads across columns the recogniser found:
    // then its pieces are read as they are.
    if (!asFound) {
        if (joined >= 0 && joined <= 2)
            pieces = std::move(whole);
        else if (!readsAcrossColumns(own, pieces, line))
            return ownAreas();
    }
    // Lines run across the columns found here are cut at their gaps; where
    // the recogniser's lines cover less than a third of the text found here,
    // its analysis did not see the page's text (a light scan whose
    // characters fall apart): the analysis here is read whole.
    if (!asFound && linesCrossColumns(pieces, own, plane, cs, line)) {
        long long seen = 0, found = 0;
        for (const Piece& p : pieces)
            if (isText(p.kind))
                for (const Box& l : p.lines) seen += areaOf(l);
        for (const Area* t : ownText) found += areaOf(t->box);
        if (seen * 3 < found) return ownAreas();
        cutAtColumnsFoundHere(pieces, own, plane, cs, line);
    }
    tablesBeforeTextBeside(pieces, cs);
    columnsBesideRulesInTurn(pieces, uprightRules, line);
    leftColumnsFirst(pieces);
    joinColumns(pieces, cs);
    for (std::size_t k = 0; k < tables.size(); ++k)
        if (!tablePlaced[k]) insertByPlace(pieces, Piece{AreaKind::Table, {tables[k]}});
    for (const Box& f : framedPictures) insertByPlace(pieces, Piece{AreaKind::Picture, {f}});
    // Lines of text found here that no piece takes in: the recogniser's
    // analysis took them for noise, or into a table's lines. An area of
    // several such lines that no piece meets (a column the recogniser's
    // analysis missed whole) is read as one column, before the pieces
    // beside it to its right or below it.
    std::vector<Box> missed;
    std::vector<Piece> missedColumns;
    for (const Area* t : ownText) {
        if (t->kind != AreaKind::Text) continue;
        std::vector<Box> found;
        for (const Box& m : uncoveredInk(t->box, pieces, rules, plane, cs))
            if (holdsCharacters(plane, m, cs, true) && !halftone.contains(m)) found.push_back(m);
        const bool untouched = std::none_of(pieces.begin(), pieces.end(), [&](const Piece& p) {
            return std::any_of(p.lines.begin(), p.lines.end(), [&](const Box& l) { return l.intersects(t->box); });
        });
        if (untouched && found.size() >= 2)
            missedColumns.push_back(Piece{AreaKind::Text, std::move(found)});
        else
            missed.insert(missed.end(), found.begin(), found.end());
    }
    for (Piece& column : missedColumns) {
        const Box c = column.box();
        const auto at = std::find_if(pieces.begin(), pieces.end(), [&](const Piece& p) {
            const Box b = p.box();
            const bool beside = b.left > c.right - cs && b.top <= c.bottom && b.bottom >= c.top;
            const bool below = b.left <= c.right && b.right >= c.left && b.top > c.top;
            return beside || below;
        });
        pieces.insert(at, std::move(column));
    }
    for (const Box& m : missed)
        if (!joinToLine(pieces, m, cs)) insertByPlace(pieces, Piece{AreaKind::Text, {m}});
    std::vector<std::pair<std::size_t, Piece>> runs;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (!isText(pieces[i].kind)) {
            runs.push_back({i, pieces[i]});
            continue;
        }
        for (std::vector<Box>& r : runsOf(pieces, i)) runs.push_back({i, Piece{pieces[i].kind, std::move(r)}});
    }
    cutOverlappingRuns(runs);
    std::vector<Area> out;
    for (const auto& run : runs) out.push_back({run.second.box(), run.second.kind});
    joinRunsOfOneColumn(out);
    readLinesUnderColumnsLast(out, cs);
    return out;
}

}  // namespace plenmar
