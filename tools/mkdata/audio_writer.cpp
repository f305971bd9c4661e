// Writer of the audio header and chunk file.

#include "audio_writer.h"

#include <stdexcept>

namespace audiowriter {

namespace {
// Low byte first, so 0x1234 is stored as 34 12. Bits above the sixteenth are dropped without
// notice; callers must check the range themselves.
void Put16(std::vector<uint8_t> &out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t> &out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
// Each command takes exactly four bytes, which the length sums in EncodeMusic and WriteAudioSet
// rely on.
void PutCommands(std::vector<uint8_t> &out, const std::vector<MusicCommand> &commands) {
    for (const MusicCommand &c : commands) {
        out.push_back(c.reg);
        out.push_back(c.value);
        Put16(out, c.delay);
    }
}
}  // namespace

// The byte offsets are length 0, priority 4, instrument 6, unread bytes 16, block 22 and notes
// from 23. CheckAudio reads the sustain bytes at 12 and 13, so the order of the instrument bytes
// must not change.
std::vector<uint8_t> EncodeAdlibSound(const AdlibSound &sound) {
    std::vector<uint8_t> out;
    out.reserve(adlibHeaderSize + sound.notes.size());
    // Counts the notes alone, without the 23 header bytes.
    Put32(out, uint32_t(sound.notes.size()));
    Put16(out, sound.priority);
    const Instrument &i = sound.instrument;
    for (uint8_t b : {i.mChar, i.cChar, i.mScale, i.cScale, i.mAttack, i.cAttack, i.mSus, i.cSus,
                      i.mWave, i.cWave})
        out.push_back(b);
    out.insert(out.end(), i.unused.begin(), i.unused.end());
    out.push_back(uint8_t(sound.block & 7));
    out.insert(out.end(), sound.notes.begin(), sound.notes.end());
    return out;
}

std::vector<uint8_t> EncodePcSound(const PcSound &sound) {
    std::vector<uint8_t> out;
    Put32(out, uint32_t(sound.data.size()));
    Put16(out, sound.priority);
    out.insert(out.end(), sound.data.begin(), sound.data.end());
    return out;
}

std::vector<uint8_t> EncodeMusic(const std::vector<MusicCommand> &commands) {
    const size_t bytes = commands.size() * 4;
    // 16383 commands make 65532 bytes, the most the length word can hold in whole commands. An
    // empty song is refused because a first word of 0 marks a stream without a length.
    if (bytes == 0 || bytes > 0xFFFF)
        throw std::length_error("a song needs between 1 and 16383 commands");
    std::vector<uint8_t> out;
    out.reserve(2 + bytes);
    Put16(out, uint32_t(bytes));
    PutCommands(out, commands);
    return out;
}

std::vector<uint8_t> EncodeMusicUnprefixed(const std::vector<MusicCommand> &commands,
                                           uint16_t firstdelay) {
    std::vector<uint8_t> out;
    out.reserve(4 + commands.size() * 4);
    // Register 0 and value 0 are the chunk's first two bytes, and together they form the zero word
    // that tells a reader no length follows.
    PutCommands(out, {MusicCommand{0, 0, firstdelay}});
    PutCommands(out, commands);
    return out;
}

// Each position is noted before its chunk is appended, so an empty chunk repeats the position of
// the next one: sizes 5, 0 and 3 give 0, 5, 5, 8.
AudioFiles WriteAudioFiles(const std::vector<std::vector<uint8_t>> &chunks) {
    AudioFiles files;
    // Kept in 64 bits so that passing 4 GiB is seen before a position is cut to 32 bits.
    uint64_t pos = 0;
    for (const auto &c : chunks) {
        Put32(files.header, uint32_t(pos));
        files.chunks.insert(files.chunks.end(), c.begin(), c.end());
        pos += c.size();
        if (pos > 0xFFFFFFFFu) throw std::length_error("audio chunk file beyond 4 GiB");
    }
    // The closing position is the only record of where the last chunk ends.
    Put32(files.header, uint32_t(pos));
    return files;
}

AudioFiles WriteAudioSet(const AudioSet &set) {
    const AudioLayout &l = set.layout;
    // A list longer than its block would spill into the next block's chunks.
    if (int(set.pc.size()) > l.soundcount || int(set.adlib.size()) > l.soundcount ||
        int(set.digi.size()) > l.soundcount || int(set.music.size()) > l.musiccount)
        throw std::length_error("more sounds or songs than the layout holds");

    std::vector<std::vector<uint8_t>> chunks(size_t(l.chunks()));
    for (size_t n = 0; n < set.pc.size(); n++)
        if (!set.pc[n].data.empty()) chunks[n] = EncodePcSound(set.pc[n]);
    // With 100 effects in the layout, AdLib effect 5 lands in chunk 105, digitized sound 5 in 205
    // and song 5 in 305.
    for (size_t n = 0; n < set.adlib.size(); n++)
        chunks[size_t(l.adlibbase()) + n] = EncodeAdlibSound(set.adlib[n]);
    for (size_t n = 0; n < set.digi.size(); n++) chunks[size_t(l.digibase()) + n] = set.digi[n];
    // A song too long for the 16-bit length word goes without it: the chunk is the stream.
    for (size_t n = 0; n < set.music.size(); n++) {
        const auto &song = set.music[n];
        // An empty song keeps its empty chunk; EncodeMusic would throw on it.
        if (song.empty()) continue;
        chunks[size_t(l.musicbase()) + n] =
            song.size() * 4 > 0xFFFF ? EncodeMusicUnprefixed(song) : EncodeMusic(song);
    }
    return WriteAudioFiles(chunks);
}

}  // namespace audiowriter
