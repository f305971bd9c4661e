// Articles of build A: the six end texts, their checks, and their pages laid out by the engine.
#include "articles.h"

#include <SDL.h>

#include <cctype>
#include <cstring>
#include <stdexcept>

#include "numbers_a.h"
#include "talvorn.h"

#if BUILD_A
#include "ca.h"
#include "clock.h"
#include "text.h"
#include "vh.h"
#include "vl.h"
#endif

namespace mkdata {

namespace {

using namespace numbers_a;

// Callers here use it for chunk numbers, coordinates, page numbers and byte offsets; size_t
// offsets are cast to int first.
std::string N(int n) { return std::to_string(n); }

constexpr int kScanLimit = 30000;  // bytes the engine searches for the ^E

// A picture beside the text at (x, y), with a light caption plate cut into its foot: the plate
// is a bar of the page colour over the picture's last 11 rows, the caption printed on the text
// row that runs through it. Placed at the end of a page, after the text that flows beside it.
std::string Caption(int picY, int picX, int picH, int picW, const std::string &words) {
    // Adding 9 before dividing by 10 rounds up to the next text row, rows being 10 pixels apart
    // from y 16. For a picture at y 36 and 80 high the plate starts at 105, so row = 98 / 10 = 9
    // and the caption lands at y 106.
    const int row = (picY + picH - 11 - 16 + 9) / 10;  // the first text row inside the plate
    const int y = 16 + row * 10;
    // The bar starts one pixel above the caption and its height is worked back from y, so it ends
    // on the picture's last row: 105 plus 11 rows for the example above. The leading newline keeps
    // ^B from being glued to the last word of the text, which CheckArticleChunk reports, and the
    // closing newline lets a following ^P start its own line.
    return "\n^B " + N(y - 1) + "," + N(picX) + "," + N(picW) + "," + N(picY + picH - y + 1) + "\n^L " + N(y) +
           "," + N(picX + 4) + "\n^C00" + words + "\n";
}

// The episodes' names, as the episode menu gives them.
const char *const kTitles[6] = {"Break Out of Greyhold", "The Vaults Below", "Into the Iron Hall",
                                "A Plan Laid in Ash", "The Tyrant's Road", "Last Stand at the Gate"};

}  // namespace

// Builds the markup of one end text. e must be 0 to 5, because kTitles is indexed with it before
// the switch, so the default case serves episode index 5 and is no fallback for bad values.
std::string EndArticle(int e) {
    // The head already opens the first page with its ^P, so each case adds a ^P just for its later
    // pages. CheckArticleChunk counts those line-leading ^P marks against the pages the engine
    // lays out.
    const std::string head = "^P\n^; End text of episode " + N(e + 1) + ".\n^C29" +
                             std::string("Episode ") + N(e + 1) + ": " + kTitles[e] + "\n^C00\n";
    // Picture numbers are spliced in from the chunk constants, so the texts follow any
    // renumbering; PictureExists checks the same numbers against the picture table.
    const std::string fort = N(PIC_ARTICLE_ART1), tower = N(PIC_ARTICLE_ART2), road = N(PIC_ARTICLE_ART3);
    std::string a;
    switch (e) {
    case 0:
        // The position given to ^G must match the first two arguments of the Caption call that
        // closes the page, here 36 and 16, or the plate is drawn away from its picture.
        a += head + "^G 36,16," + fort + "\n"
             "The cell door gave way on the third blow, and the keep of Greyhold woke around you: "
             "bells, boots on stone, the bark of the warden's dogs.\n\n"
             "You fought your way up through the dungeon, floor by floor, with whatever the "
             "guards let fall. Now the warden lies still beside his chain gun, and the gate "
             "stands open to the night wind." +
             Caption(36, 16, 80, 96, "The keep") +
             "^P\n^C29A way out\n^C00\n^G 26,200," + tower + "\n"
             "Outside, the hills are dark. Far to the north a single light burns in a tower "
             "that no map of yours has ever shown.\n\n"
             "The prisoners you freed tell of a laboratory under that tower, where the lords of "
             "Drelkast make soldiers who do not feel pain. ^C98They say its master has never left "
             "it. ^C00"
             "You count your bullets, check the pistol, and start walking.\n"
             "^P\n^C29Score and secrets\n^C00\n"
             "Every hidden room you find and every treasure you carry out counts at the end of a "
             "floor. Walls that sound hollow may move when pushed.\n\n"
             "Beat a floor's par time and the tally adds a bonus of its own.\n\n"
             "^T 96,200," + tower + ",70\n"
             "^C6BUntil the next keep! ^C00\n^E\n";
        break;
    case 1:
        // The space before the closing ^C00 is needed: without it the command would be glued to
        // the name and reported by CheckArticleChunk.
        a += head + "^G 36,208," + tower + "\n"
             "The laboratory is quiet at last. Its master, the needle thrower, fell among his own "
             "glass tanks.\n\n"
             "In his papers you find the same seal again and again, a red fortress above a "
             "river, and one name written in a careful hand: ^C98Vargoth. ^C00\n\n"
             "They speak of an armoury where the guns of Drelkast are made.\n"
             "^P\n^C29The road south\n^C00\n^G 36,16," + road + "\n"
             "You leave by the drainage tunnels and come out beside the river before dawn. The "
             "road south is full of supply carts, all going the same way.\n\n"
             "You climb onto the last one, under a canvas that smells of oil and powder, and let "
             "it carry you toward the armoury." +
             Caption(36, 16, 80, 96, "South road") +
             "^P\n^C29Hints\n^C00\n"
             "Enemies that throw needles keep their distance. Close in quickly, or fight them "
             "from behind a door that you can open and shut.\n\n"
             "Dogs are fast but weak: the knife is enough for one, and it saves bullets for the "
             "men behind it.\n\n"
             "^C6BThe next episode waits in the menu. ^C00\n"
             "^E\n";
        break;
    case 2:
        a += head + "^G 36,16," + fort + "\n"
             "The armoury burns behind you. Its forges will not make another gun for a long time, "
             "and the one who guarded them, in his suit of iron, has fallen.\n\n"
             "When the armour cracked open there was a man inside, and he ran. You chased him "
             "through the smoke until he, too, lay still." +
             Caption(36, 16, 80, 96, "The forge") +
             "^P\n^C29Vargoth\n^C00\n^G 36,208," + tower + "\n"
             "On his body you find the red seal. He was only a servant, one of many who wear the "
             "same armour, and his master is ^C98Vargoth. ^C00\n\n"
             "The true master waits somewhere behind the walls of the Red Fort, far down the "
             "river, and he has heard your name by now.\n\n"
             "^C6BThe people call you a hero now. ^C00\n"
             "^P\n^C29Before you go\n^C00\n"
             "The harder the difficulty you chose, the more your score means. From the third "
             "difficulty up, the victory screen shows a code for your total time.\n\n"
             "Keep a little ammunition for the last hall of every episode, where its master waits "
             "with his guards.\n\n"
             "^L 136,40\n^C29Well fought! ^C00\n^E\n";
        break;
    case 3:
        a += head + "^G 36,208," + road + "\n"
             "The venom works were the worst place you have seen: vats of poison, and soldiers "
             "who had breathed it for years. Their chief fired rockets until the very end.\n\n"
             "You open the valves and let the vats drain into the marsh, where the reeds can "
             "have them. Nothing here will be used against the villages again.\n"
             "^P\n^C29The messenger\n^C00\n^G 36,16," + tower + "\n"
             "A rider from the river towns finds you at the gate. The people there have heard of "
             "the keep, the laboratory, the armoury and now the works.\n\n"
             "They ask for one more thing: the Red Fort holds their sons as hostages, and only "
             "someone from outside could ever get in." +
             Caption(36, 16, 80, 96, "The tower") +
             "^P\n^C29Rockets\n^C00\n"
             "A rocket is slow enough to dodge. Step sideways as it comes, never straight back, "
             "and keep a wall near you that it can hit instead.\n\n"
             "A rocket that bursts beside you still hurts, so give it room, and never fight its "
             "owner from a narrow corridor.\n\n"
             "^E\n";
        break;
    case 4:
        a += head + "^G 36,16," + fort + "\n"
             "The Red Fort has fallen. Its commander, with a chain gun in each hand, held the "
             "last hall for a long time, and the walls still ring with it.\n\n"
             "You open the cells one by one. The hostages walk out into the yard and look up at "
             "a sky they had not seen in years." +
             Caption(36, 16, 80, 96, "The yard") +
             "^P\n^C29One stronghold left\n^C00\n^G 36,208," + road + "\n"
             "The freed men tell you where Vargoth has gone: to the Last Citadel in the "
             "mountains, the oldest fortress of Drelkast, which no enemy has ever entered.\n\n"
             "^C98They also tell you what waits there with him. ^C00 You do not sleep much that "
             "night.\n\n"
             "At first light you fill your pockets with clips and set out for the mountains.\n"
             "^P\n^C29Secret floors\n^C00\n"
             "Each episode hides a floor of its own, reached only by a second elevator. Its "
             "tally gives a flat bonus instead of ratios.\n\n"
             "Look for it where a wall sounds hollow in a quiet corner of the floor, far from the "
             "way the guards would take.\n\n"
             "^E\n";
        break;
    default:
        a += head + "^G 36,208," + road + "\n"
             "Vargoth is dead. The Last Citadel is silent, and from its highest window you can see "
             "the whole country of Drelkast, from the mountains to the sea.\n\n"
             "The keep, the laboratory, the armoury, the works and the fort: all of them are "
             "open now, and their gates will not be shut again.\n"
             "^P\n^C29Home\n^C00\n^G 36,16," + road + "\n"
             "You walk down the mountain road in the morning. In every village the people come "
             "out to meet you, and the children ask to hold the famous pistol.\n\n"
             "It is empty. You let them hold it anyway. Nobody asks where you are going." +
             Caption(36, 16, 80, 96, "Homeward") +
             "^P\n^C29The end\n^C00\n^G 46,112," + tower + "\n"
             "The country of Drelkast is free at last, and the road home is long and quiet. "
             "Behind you the last tower falls into the valley, and nobody turns to watch it go. "
             "You have walked far enough, and you are glad.\n"
             "\n^> ^C6BThank you for playing! ^C00\n^E\n";
        break;
    }
    return a;
}

// ---------------------------------------------------------------------------------------------
// Checks
// ---------------------------------------------------------------------------------------------

namespace {

// Every finding goes out under the rule name "article", with the article's chunk number as its
// slot. Nothing stops at the first problem, so one run can list several.
void Add(std::vector<Problem> &out, const std::string &file, int chunk, const std::string &text) {
    Problem p;
    p.file = file;
    p.slot = chunk;
    p.rule = "article";
    p.text = text;
    out.push_back(p);
}

// The numbers on the rest of a command's line; false if fewer than `count` are there.
bool LineNumbers(const std::string &t, size_t at, int count, std::vector<long> &nums) {
    // Clearing here means that after a failed call nums holds just what this command's line gave,
    // which the picture check in CheckArticleChunk relies on.
    nums.clear();
    size_t end = t.find('\n', at);
    if (end == std::string::npos) end = t.size();
    size_t i = at;
    // Everything that is not a digit counts as a separator, so commas, spaces and even a minus
    // sign are skipped. "36,16,5" with a count of 3 gives 36, 16 and 5; further numbers on the
    // line are ignored.
    while (int(nums.size()) < count && i < end) {
        while (i < end && !std::isdigit(static_cast<unsigned char>(t[i]))) i++;
        if (i == end) break;
        // The limit in the loop below keeps v from overflowing: a digit is added only while v is
        // under 1000000, so it ends at 9999999 at most.
        long v = 0;
        while (i < end && std::isdigit(static_cast<unsigned char>(t[i])) && v < 1000000) v = v * 10 + (t[i++] - '0');
        nums.push_back(v);
    }
    return int(nums.size()) == count;
}

// Tells whether chunk n is a usable picture. Chunk 0 is read as a table of four bytes per picture,
// width then height, each 16 bits with the low byte first.
bool PictureExists(const std::vector<Bytes> &chunks, long n) {
    // These tests must come before the table is read: they keep the index within NUMPICS entries
    // and make sure chunk 0 is long enough to hold them all.
    if (n < STARTPICS || n >= STARTPICS + NUMPICS || chunks.empty() || chunks[0].size() < size_t(NUMPICS) * 4) return false;
    const size_t i = size_t(n - STARTPICS);
    // Going through int16_t turns sizes of 0x8000 and up negative, so the test for positive width
    // and height rejects them too.
    const int w = int16_t(chunks[0][i * 4] | (chunks[0][i * 4 + 1] << 8));
    const int h = int16_t(chunks[0][i * 4 + 2] | (chunks[0][i * 4 + 3] << 8));
    // The chunk must hold at least one byte per pixel: a 96 by 80 picture needs 7680. The bound on
    // n is tested before chunks is indexed with it.
    return w > 0 && h > 0 && size_t(n) < chunks.size() && chunks[size_t(n)].size() >= size_t(w) * size_t(h);
}

}  // namespace

// Checks the raw markup first, then runs the engine's own layout and compares the two. The article
// number must be a valid index into chunks, since it is used at once.
void CheckArticleChunk(const std::vector<Bytes> &chunks, int article, const std::string &file,
                       std::vector<Problem> &out) {
    const Bytes &a = chunks[size_t(article)];
    const std::string t(a.begin(), a.end());
    // Leading bytes below 33 are skipped as white space. The signed reading makes bytes from 128
    // up negative, so they are skipped as well.
    size_t first = 0;
    while (first < t.size() && static_cast<signed char>(t[first]) < 33) first++;
    // An empty or blank article leaves first at the end of the text, where compare yields a
    // mismatch instead of throwing, so it is reported as lacking its ^P.
    if (t.compare(first, 2, "^P") != 0 && t.compare(first, 2, "^p") != 0) Add(out, file, article, "not headed with ^P");
    const size_t e = t.find("^E");
    if (e == std::string::npos) Add(out, file, article, "no ^E to end it");
    else if (e > size_t(kScanLimit)) Add(out, file, article, "^E lies past the 30000-byte scan");
    // Text after the ^E is not checked. Without a ^E the whole chunk is scanned, so the other
    // problems still show up.
    const size_t end = e == std::string::npos ? t.size() : e;
    int word = 0;
    std::vector<long> nums;
    for (size_t i = 0; i < end; i++) {
        const int ch = static_cast<signed char>(t[i]);
        word = ch >= 33 ? word + 1 : 0;
        // Testing for exactly 80 reports a long word once, at its 80th character, instead of again
        // for each character after it.
        if (word == 80) Add(out, file, article, "a word of more than 79 characters at byte " + N(int(i)));
        if (ch != '^' || i + 1 >= t.size()) continue;
        // Commands are matched in either case, so ^g gets the same checks as ^G.
        const int cmd = std::toupper(static_cast<unsigned char>(t[i + 1]));
        // word already counts the ^ itself, so 1 means the command starts a word. In "end^C00" it
        // is 4 at the ^, and the command is reported.
        if (word > 1 && std::strchr("PEGTCLB;>", cmd))
            Add(out, file, article, std::string("^") + char(cmd) + " at byte " + N(int(i)) + " is glued to a word");
        // How many numbers each command must carry: three for ^G, two for ^L, four for ^T and ^B.
        // Zero means that no numbers are looked for.
        const int want = cmd == 'G' || cmd == 'L' ? (cmd == 'G' ? 3 : 2) : cmd == 'T' || cmd == 'B' ? 4 : 0;
        if (want && !LineNumbers(t, i + 2, want, nums))
            Add(out, file, article, std::string("^") + char(cmd) + " at byte " + N(int(i)) + " needs " + N(want) + " numbers");
        // Both commands name their picture in the third number. nums is fresh here because ^G and
        // ^T have just gone through LineNumbers; a ^T lacking its fourth number still has its
        // picture checked.
        if ((cmd == 'G' || cmd == 'T') && nums.size() >= 3 && !PictureExists(chunks, nums[2]))
            Add(out, file, article, "picture " + N(int(nums[2])) + " does not exist");
        if (cmd == 'C' && (i + 3 >= t.size() || !std::isxdigit(static_cast<unsigned char>(t[i + 2])) ||
                           !std::isxdigit(static_cast<unsigned char>(t[i + 3]))))
            Add(out, file, article, "^C at byte " + N(int(i)) + " needs two hex digits");
    }
    const ArticlePages pages = LayOutArticle(chunks, article);
    if (!pages.fault.empty()) Add(out, file, article, "layout: " + pages.fault);
    int headings = 0;  // pages as written: lines that start with ^P
    for (size_t i = 0; i + 1 < end; i++)
        if ((i == first || t[i - 1] == '\n') && t[i] == '^' && std::toupper(static_cast<unsigned char>(t[i + 1])) == 'P')
            headings++;
    // The two counts can be compared only if the layout ran to its end, as a fault may leave the
    // page count unset.
    if (pages.fault.empty() && pages.pages != headings)
        Add(out, file, article, "the layout counts " + N(pages.pages) + " pages, " + N(headings) + " are written");
    // Pages found overflowing before a fault are still reported, because LayOutArticle clears just
    // the images when it catches one.
    for (int p : pages.overflowing) Add(out, file, article, "page " + N(p) + " runs past its last row");
}

// ---------------------------------------------------------------------------------------------
// Pages through the engine's layout
// ---------------------------------------------------------------------------------------------

#if BUILD_A
namespace {
// Carries the engine's quit message out of the layout. Having its own type lets LayOutArticle
// catch exactly this and nothing else.
struct LayoutQuit {
    std::string message;
};
// Stands in as the engine's quit hook: throwing unwinds out of the engine call instead of ending
// the tool. A null message becomes an empty string.
[[noreturn]] void ThrowLayoutQuit(const char *message) { throw LayoutQuit{message ? message : ""}; }

// Hands the engine copies of the set's font 0 and pictures, and takes them back.
struct EngineChunks {
    // Overwrites the engine's global picture table and chunk pointers without saving them, and the
    // destructor shuts the graphics down, so graphics loaded earlier must not be expected to
    // survive.
    explicit EngineChunks(const std::vector<Bytes> &chunks) {
        // Zeroed memory matters: if chunk 0 is too short for the table, the loop below never runs
        // and every size stays 0 by 0.
        pictable = static_cast<pictabletype *>(calloc(NUMPICS, sizeof(pictabletype)));
        for (int i = 0; i < NUMPICS && chunks[0].size() >= size_t(NUMPICS) * 4; i++)
            pictable[i] = {int16_t(chunks[0][size_t(i) * 4] | (chunks[0][size_t(i) * 4 + 1] << 8)),
                           int16_t(chunks[0][size_t(i) * 4 + 2] | (chunks[0][size_t(i) * 4 + 3] << 8))};
        for (int n = STARTFONT; n < STARTPICS + NUMPICS && size_t(n) < chunks.size(); n++) {
            // The chunk after font 0 is passed over, as are empty chunks; their engine pointers
            // are left as they were.
            if (n == STARTFONT + 1 || chunks[size_t(n)].empty()) continue;
            // A font chunk too small for its header is not handed over, so the header is never
            // read past the end of the copy.
            if (n == STARTFONT && chunks[size_t(n)].size() < sizeof(fontstruct)) continue;
            grsegs[n] = static_cast<byte *>(malloc(chunks[size_t(n)].size()));
            std::memcpy(grsegs[n], chunks[size_t(n)].data(), chunks[size_t(n)].size());
            grsegsize[n] = int32_t(chunks[size_t(n)].size());
        }
    }
    ~EngineChunks() { CAL_ShutdownGrFile(); }
};
}  // namespace
#endif

// Draws the article page by page on a private surface by pointing the engine's globals at it, and
// copies each page out. Since those globals are shared, it must not run alongside other drawing.
// Callers should look at fault before using the rest.
ArticlePages LayOutArticle(const std::vector<Bytes> &chunks, int article) {
    ArticlePages result;
#if BUILD_A
    // A negative article number becomes a huge size_t and is refused here too. The second test
    // guarantees that chunk 0 and the picture range can be indexed.
    if (size_t(article) >= chunks.size() || chunks.size() < size_t(STARTPICS + NUMPICS)) {
        result.fault = "no such chunk";
        return result;
    }
    const Bytes &a = chunks[size_t(article)];
    SDL_Surface *page = SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 200, 8, 0, 0, 0, 0);
    if (!page) {
        result.fault = "no surface";
        return result;
    }
    // All returns above come before any global is touched. From here on, both the normal path and
    // a caught quit must reach the restoring lines at the end.
    SDL_Surface *const savedSurface = curSurface;
    const unsigned savedScale = scaleFactor;
    const int savedFont = fontnumber, savedColour = fontcolor;
    uint32_t clock = 0;
    // The engine now holds the address of a local variable, so it has to be detached before this
    // function returns.
    CLK_SetManual(&clock);
    curSurface = page;
    // One surface pixel per page pixel: the copy below takes exactly 320 by 200 bytes.
    scaleFactor = 1;
    // Font 0 is the one font that EngineChunks supplies.
    fontnumber = 0;
    auto *const savedQuit = QuitHook;
    QuitHook = ThrowLayoutQuit;
    try {
        // Declared inside the try block so that its destructor frees the engine's copies on either
        // way out, before the globals are put back.
        EngineChunks engine(chunks);
        // The text comes straight from the caller's chunk, which stays alive for the whole layout.
        TextSetArticle(reinterpret_cast<const char *>(a.data()), int32_t(a.size()));
        CacheLayoutGraphics();
        result.pages = numpages;
        // At least one page is drawn, and the limit of 64 ends the loop even if the page count is
        // larger. pagenum has no step here: it is PageLayout that must move it on.
        do {
            PageLayout(true);
            bool lost = false;  // anything but white space cut off by a full page
            // Scans from the point of the cut to where the engine's text pointer now stands; a
            // null textcut means nothing to scan. A cut-off newline or space is harmless, while
            // one letter marks the page as overflowing.
            for (const char *p = textcut; p && p < text && !lost; p++) lost = static_cast<signed char>(*p) > 32;
            if (lost) result.overflowing.push_back(pagenum);
            std::vector<uint8_t> image(320 * 200);
            // Copied row by row because the surface's pitch may be wider than 320 bytes.
            for (int y = 0; y < 200; y++)
                std::memcpy(&image[size_t(y) * 320], static_cast<uint8_t *>(page->pixels) + size_t(y) * page->pitch, 320);
            result.images.push_back(image);
        } while (pagenum < numpages && pagenum < 64);
        TextUncacheGraphics();
    } catch (const LayoutQuit &q) {
        result.fault = q.message;
        // Drops the pages drawn before the quit, so a faulty article yields no partial set of
        // images.
        result.images.clear();
    }
    QuitHook = savedQuit;
    CLK_SetManual(nullptr);
    curSurface = savedSurface;
    scaleFactor = savedScale;
    fontnumber = savedFont;
    fontcolor = savedColour;
    // Freed last, once curSurface no longer points to it.
    SDL_FreeSurface(page);
#else
    (void)chunks;
    (void)article;
#endif
    return result;
}

}  // namespace mkdata
