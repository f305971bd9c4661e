// The instrument bank the builder carries: tools/mkdata/instruments.txt, built in.
#include "midi.h"

namespace mkdata {

const std::string &DefaultInstrumentBankText() {
    static const std::string text =
#include "instruments.inc"
        ;
    return text;
}

}  // namespace mkdata
