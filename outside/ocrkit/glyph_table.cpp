#include "outside/ocrkit/glyph_table.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "outside/ocrkit/codepage.h"
#include "outside/ocrkit/shape_features.h"
#include "platform/win/codepage.h"

namespace ocrkit {

namespace {

namespace fs = std::filesystem;

constexpr char kMagic[8] = {'G', 'L', 'Y', 'P', 'H', 'T', 'A', 'B'};
constexpr std::uint32_t kVersion = 3;
constexpr std::size_t kHeaderSize = 8 + 8 * 4 + 8;
constexpr std::size_t kEntryBytes = 4 + kShapeRoughSize + kShapeCoarseSize + kShapeFineSize;
// Bounds far above the largest set (Big5's 13,000 ideographs, a few drawings
// each), so that a damaged count is refused before anything is allocated.
constexpr std::uint32_t kMostCharacters = 70000;
constexpr std::uint32_t kMostEntriesPerCharacter = 16;
constexpr std::uintmax_t kLargestFile = kHeaderSize + 4ull * kMostCharacters +
                                        kEntryBytes * kMostCharacters * kMostEntriesPerCharacter +
                                        4ull * kTableLookalikes * kMostCharacters + 8;

constexpr std::uint64_t kFnvBasis = 14695981039346656037ull, kFnvPrime = 1099511628211ull;

std::uint64_t fnv1a(const std::uint8_t* data, std::size_t size, std::uint64_t hash = kFnvBasis) {
    for (std::size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * kFnvPrime;
    return hash;
}

// The shape features' answer on a fixed drawing: a table made by other
// features gives another fingerprint and is refused.
std::uint64_t featureFingerprint() {
    static const std::uint64_t fingerprint = [] {
        InkRaster r;
        r.width = 41;
        r.height = 37;
        r.ink.assign(static_cast<std::size_t>(r.width) * r.height, 0.0f);
        for (int y = 0; y < r.height; ++y)
            for (int x = 0; x < r.width; ++x) {
                const bool frame = (y < 4 || y > 32) && x > 2 && x < 38;
                const bool stem = x >= 18 && x <= 21;
                const bool slant = std::abs(x - y - 2) <= 1 && y > 8;
                r.ink[static_cast<std::size_t>(y) * r.width + x] = frame || stem || slant ? 1.0f : (x + y) % 7 == 0 ? 0.3f : 0.0f;
            }
        const ShapeBytes b = shapeBytes(shapeFeatures(r));
        std::uint64_t h = fnv1a(b.rough.data(), b.rough.size());
        h = fnv1a(b.coarse.data(), b.coarse.size(), h);
        return fnv1a(b.fine.data(), b.fine.size(), h);
    }();
    return fingerprint;
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void put64(std::vector<std::uint8_t>& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
std::uint32_t get32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 | static_cast<std::uint32_t>(p[2]) << 16 |
           static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint64_t get64(const std::uint8_t* p) {
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = v << 8 | p[i];
    return v;
}

// The checksum of a table: FNV-1a over little-endian 64-bit words in four
// interleaved lanes, folded, then over the bytes left. Each step is a
// one-to-one map of the lane, so any change of the bytes changes it, as the
// byte-wise hash does, at an eighth of the steps and without one long chain
// of multiplications: a table is tens of megabytes, read by every process.
std::uint64_t tableChecksum(const std::uint8_t* data, std::size_t size) {
    std::uint64_t lanes[4] = {kFnvBasis, kFnvBasis ^ 1, kFnvBasis ^ 2, kFnvBasis ^ 3};
    std::size_t i = 0;
    for (; i + 32 <= size; i += 32)
        for (int k = 0; k < 4; ++k) lanes[k] = (lanes[k] ^ get64(data + i + 8 * k)) * kFnvPrime;
    std::uint64_t hash = kFnvBasis;
    for (std::uint64_t lane : lanes) hash = (hash ^ lane) * kFnvPrime;
    return fnv1a(data + i, size - i, hash);
}

}  // namespace

std::string glyphTableName(int codePage) { return "glyphs-" + std::to_string(codePage) + ".tab"; }

std::vector<std::uint8_t> encodeGlyphTable(int codePage, const GlyphEntries& e) {
    std::vector<std::uint8_t> out(kMagic, kMagic + sizeof kMagic);
    // Lookalikes that do not cover every character are left out.
    const bool lookalikes = e.lookalikes.size() == e.characters.size() * kTableLookalikes;
    for (std::uint32_t v : {kVersion, static_cast<std::uint32_t>(codePage), static_cast<std::uint32_t>(kShapeRoughSize),
                            static_cast<std::uint32_t>(kShapeCoarseSize), static_cast<std::uint32_t>(kShapeFineSize),
                            static_cast<std::uint32_t>(e.characters.size()), static_cast<std::uint32_t>(e.owner.size()),
                            static_cast<std::uint32_t>(lookalikes ? kTableLookalikes : 0)})
        put32(out, v);
    put64(out, featureFingerprint());
    for (const std::string& c : e.characters) put32(out, static_cast<std::uint32_t>(firstCodePoint(c)));
    for (int who : e.owner) put32(out, static_cast<std::uint32_t>(who));
    for (const auto* part : {&e.rough, &e.coarse, &e.fine}) out.insert(out.end(), part->begin(), part->end());
    if (lookalikes)
        for (std::uint32_t k : e.lookalikes) put32(out, k);
    put64(out, tableChecksum(out.data(), out.size()));
    return out;
}

std::optional<GlyphEntries> decodeGlyphTable(const std::uint8_t* data, std::size_t size, int codePage, std::string& why) {
    auto refuse = [&](const char* reason) {
        why = reason;
        return std::optional<GlyphEntries>();
    };
    if (!data || size < kHeaderSize + 8) return refuse("shorter than a header");
    if (!std::equal(kMagic, kMagic + sizeof kMagic, data)) return refuse("not a glyph table");
    const std::uint8_t* p = data + sizeof kMagic;
    if (get32(p) != kVersion) return refuse("another version");
    if (get32(p + 4) != static_cast<std::uint32_t>(codePage)) return refuse("another code page");
    if (get32(p + 8) != kShapeRoughSize || get32(p + 12) != kShapeCoarseSize || get32(p + 16) != kShapeFineSize)
        return refuse("other feature sizes");
    const std::uint32_t characters = get32(p + 20), entries = get32(p + 24), lookalikes = get32(p + 28);
    if (characters == 0 || characters > kMostCharacters || entries < characters ||
        entries > characters * kMostEntriesPerCharacter || (lookalikes != 0 && lookalikes != kTableLookalikes))
        return refuse("implausible counts");
    if (get64(p + 32) != featureFingerprint()) return refuse("made with other shape features");
    const std::size_t want = kHeaderSize + 4ull * characters + kEntryBytes * entries + 4ull * lookalikes * characters + 8;
    if (size != want) return refuse("not of the size its counts give");
    if (get64(data + size - 8) != tableChecksum(data, size - 8)) return refuse("checksum does not match");
    GlyphEntries e;
    const std::uint8_t* at = data + kHeaderSize;
    // The sets hold ideographs of the basic plane, rising.
    std::u16string text;
    for (std::uint32_t i = 0; i < characters; ++i, at += 4) {
        const std::uint32_t c = get32(at);
        if (c < 0x80 || c > 0xFFFF || (c >= 0xD800 && c <= 0xDFFF) || (!text.empty() && c <= text.back()))
            return refuse("characters out of order or invalid");
        text += static_cast<char16_t>(c);
    }
    e.characters = splitUtf8(suite::Utf16ToUtf8(text));
    if (e.characters.size() != characters) return refuse("characters out of order or invalid");
    e.owner.reserve(entries);
    for (std::uint32_t i = 0; i < entries; ++i, at += 4) {
        const std::uint32_t who = get32(at);
        if (who >= characters || (!e.owner.empty() && who < static_cast<std::uint32_t>(e.owner.back())))
            return refuse("entries out of order");
        e.owner.push_back(static_cast<int>(who));
    }
    for (auto [part, width] : {std::pair{&e.rough, kShapeRoughSize}, {&e.coarse, kShapeCoarseSize}, {&e.fine, kShapeFineSize}}) {
        const std::size_t n = static_cast<std::size_t>(width) * entries;
        part->assign(at, at + n);
        at += n;
    }
    // A character's lookalikes are other characters of the table, each once,
    // the padding after them.
    e.lookalikes.reserve(static_cast<std::size_t>(lookalikes) * characters);
    for (std::uint32_t c = 0; c < characters; ++c) {
        const auto start = static_cast<std::ptrdiff_t>(e.lookalikes.size());
        bool padded = false;
        for (std::uint32_t k = 0; k < lookalikes; ++k, at += 4) {
            const std::uint32_t who = get32(at);
            padded = padded || who == kNoLookalike;
            if (padded ? who != kNoLookalike
                       : who >= characters || who == c ||
                             std::find(e.lookalikes.begin() + start, e.lookalikes.end(), who) != e.lookalikes.end())
                return refuse("lookalikes out of the table");
            e.lookalikes.push_back(who);
        }
    }
    return e;
}

std::optional<GlyphEntries> loadGlyphTable(int codePage) {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&loadGlyphTable), &info) || !info.dli_fname) return std::nullopt;
    const fs::path file = fs::path(info.dli_fname).parent_path() / glyphTableName(codePage);
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 ||
        static_cast<std::uintmax_t>(st.st_size) > kLargestFile) {
        ::close(fd);
        return std::nullopt;
    }
    // Decoded straight from the file's pages, mapped at once: no buffer of
    // tens of megabytes is cleared, filled and read again.
    const auto size = static_cast<std::size_t>(st.st_size);
    void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    ::close(fd);
    if (mapped == MAP_FAILED) return std::nullopt;
    struct Unmap {
        void* at;
        std::size_t bytes;
        ~Unmap() { ::munmap(at, bytes); }
    } unmap{mapped, size};
    std::string why;
    return decodeGlyphTable(static_cast<const std::uint8_t*>(mapped), size, codePage, why);
}

}  // namespace ocrkit
