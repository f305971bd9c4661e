// The MIDI song reader: any bytes either are refused with a reason or make a song whose notes
// survive the trip to MIDI and back.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "midi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const mkdata::InstrumentBank bank = [] {
        mkdata::InstrumentBank b;
        std::string error;
        if (!mkdata::ParseInstrumentBank(mkdata::DefaultInstrumentBankText(), b, error)) abort();
        return b;
    }();
    std::vector<uint8_t> song, back;
    std::string warnings, error;
    if (!mkdata::MidiToSong(std::vector<uint8_t>(data, data + size), bank, song, warnings, error)) {
        if (error.empty()) abort();
        return 0;
    }
    if (song.empty() || song.size() % 4 || song.size() > 16383 * 4) abort();
    // A song made from MIDI goes to MIDI and back to the same notes.
    uint32_t end = 0, backEnd = 0;
    const std::vector<mkdata::SongNote> notes = mkdata::SongNotes(song, bank, &end);
    if (!mkdata::MidiToSong(mkdata::SongToMidi(song, bank), bank, back, warnings, error)) {
        if (notes.empty()) return 0;  // a song of silence has no MIDI notes to play
        abort();
    }
    if (mkdata::SongNotes(back, bank, &backEnd) != notes || backEnd != end) abort();
    return 0;
}
