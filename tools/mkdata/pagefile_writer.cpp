// Page-file writer: the shape encoder, sound paging and the file layout the page manager reads.

#include "pagefile_writer.h"

#include <algorithm>
#include <stdexcept>

#include "cursor.h"

namespace mkdata {

// Finds the range of columns in use, then appends texels and post lists behind a table of column
// offsets. The lists come last because their offsets are known only once all texels are in place.
// The largest shape, 32 posts in each of 64 columns, takes 14660 bytes, so every offset fits 16
// bits.
std::vector<uint8_t> EncodeSpriteShape(const SpriteImage &sprite) {
    // These start values let the first opaque texel set both ends; x only rises, so right needs no
    // comparison.
    int left = 64, right = -1;
    for (int x = 0; x < 64; x++)
        for (int y = 0; y < 64; y++)
            if (sprite.opaque[x * 64 + y]) {
                if (x < left) left = x;
                right = x;
            }
    std::vector<uint8_t> page(4);
    if (right < 0) {  // nothing to draw: a right column left of the left one
        PutU16(&page[0], 1);
        PutU16(&page[2], 0);
        return page;
    }
    PutU16(&page[0], uint16_t(left));
    PutU16(&page[2], uint16_t(right));
    const int columns = right - left + 1;
    // The offset table is reserved before any texel is appended, so that later offsets count it:
    // columns 10 to 12 take 4 + 6 bytes and the first texel lands at offset 10.
    page.resize(4 + 2 * columns);

    // Texels of every post first, column after column, then the post lists that point at them.
    struct Post { int start, end, base; };
    std::vector<std::vector<Post>> posts(columns);
    for (int c = 0; c < columns; c++) {
        const int x = left + c;
        for (int y = 0; y < 64;) {
            if (!sprite.opaque[x * 64 + y]) { y++; continue; }
            const int start = y;
            while (y < 64 && sprite.opaque[x * 64 + y]) y++;
            const int first = int(page.size());
            for (int r = start; r < y; r++) page.push_back(sprite.texel[x * 64 + r]);
            // The base is chosen so that base + row is the offset of that row's texel. It may be
            // negative: a post from row 20 with its texels at offset 10 gets base -10.
            posts[c].push_back({start, y, first - start});
        }
    }
    for (int c = 0; c < columns; c++) {
        PutU16(&page[4 + 2 * c], uint16_t(page.size()));
        for (const Post &p : posts[c]) {
            const size_t at = page.size();
            page.resize(at + 6);
            // Rows are stored doubled and the end is exclusive: a post over rows 20 to 23 stores
            // 48 here and 40 as its start.
            PutU16(&page[at], uint16_t(p.end * 2));
            PutU16(&page[at + 2], uint16_t(int16_t(p.base)));
            PutU16(&page[at + 4], uint16_t(p.start * 2));
        }
        // A zero word closes the column's list. It cannot be confused with a post, whose first
        // word is at least 2 because its end row is at least 1.
        page.push_back(0);
        page.push_back(0);
    }
    return page;
}

RawPageFile BuildPageFile(const PageFileContent &content) {
    RawPageFile file;
    for (const WallTexture &wall : content.walls)
        file.pages.push_back({std::vector<uint8_t>(wall.texel.begin(), wall.texel.end())});
    // A count above 65535 would be cut by this cast, but the check before the return throws in
    // that case.
    file.spriteStart = uint16_t(file.pages.size());
    for (const SpriteImage &sprite : content.sprites) {
        std::vector<uint8_t> shape = EncodeSpriteShape(sprite);
        if (shape.size() & 1) shape.push_back(0);  // even-sized sprite pages keep the next one aligned
        file.pages.push_back({std::move(shape)});
    }
    file.soundStart = uint16_t(file.pages.size());

    std::vector<uint8_t> info;
    for (const DigiSound &sound : content.sounds) {
        // Counted from the first sound page, not from the start of the file. An empty sound adds
        // no page and so shares this number with the sound after it.
        const size_t first = file.pages.size() - file.soundStart;
        // A sound of 10000 samples becomes pages of 4096, 4096 and 1808 bytes; the last one is not
        // padded.
        for (size_t at = 0; at < sound.samples.size(); at += PAGE_SOUND_BYTES) {
            const size_t n = std::min<size_t>(PAGE_SOUND_BYTES, sound.samples.size() - at);
            file.pages.push_back({std::vector<uint8_t>(sound.samples.begin() + long(at),
                                                       sound.samples.begin() + long(at + n))});
        }
        const size_t at = info.size();
        info.resize(at + 4);
        PutU16(&info[at], uint16_t(first));
        PutU16(&info[at + 2], uint16_t(sound.samples.size()));  // the low 16 bits only
    }
    // Added even when there are no sounds, so the page list is never empty, which WritePageFile
    // would refuse.
    file.pages.push_back({std::move(info)});
    if (file.pages.size() > 0xFFFF) throw std::length_error("too many pages for a page file");
    return file;
}

std::vector<uint8_t> WritePageFile(const RawPageFile &file) {
    const size_t n = file.pages.size();
    if (n == 0 || n > 0xFFFF) throw std::length_error("a page file holds 1 to 65535 pages");
    // Six bytes of counts, then four for the position and two for the length of each page. The sum
    // is even, so evenness measured from dataStart is also evenness in the file.
    const size_t header = 6 + 6 * n;
    std::vector<uint8_t> out(header);
    PutU16(&out[0], uint16_t(n));
    PutU16(&out[2], file.spriteStart);
    PutU16(&out[4], file.soundStart);

    const size_t dataStart = header;
    for (size_t i = 0; i < n; i++) {
        const RawPage &page = file.pages[i];
        const bool aligned = i == n - 1 || (i >= file.spriteStart && i < file.soundStart);
        uint32_t position = 0;
        // An empty last page would stand at the file size, where no page may start: leave it out.
        const bool absent = page.sparse || (page.data.empty() && i == n - 1);
        if (!absent) {
            // The padding byte belongs to no page: it goes in before the position is taken and is
            // not counted in any length.
            if (file.alignEven && aligned && ((out.size() - dataStart) & 1)) out.push_back(0);
            position = uint32_t(out.size());
            out.insert(out.end(), page.data.begin(), page.data.end());
        }
        // Position 0 can mark an absent page because the header occupies that offset, so no stored
        // page starts there.
        PutU32(&out[6 + 4 * i], position);
        const int length = page.storedLength >= 0 ? page.storedLength : int(page.data.size());
        PutU16(&out[6 + 4 * n + 2 * i], uint16_t(length));
    }
    // Positions past 32 bits would have wrapped in the cast above; throwing here keeps such a
    // table from being returned.
    if (out.size() > 0xFFFFFFFFu) throw std::length_error("page file too large");
    return out;
}

std::vector<uint8_t> WritePageFile(const PageFileContent &content) {
    return WritePageFile(BuildPageFile(content));
}

}  // namespace mkdata
