// Shared helpers of the data-set builder: byte output, a deterministic generator, set facts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mkdata {

using Bytes = std::vector<uint8_t>;

inline void Put8(Bytes &out, unsigned v) { out.push_back(uint8_t(v)); }
inline void Put16(Bytes &out, unsigned v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
inline void Put24(Bytes &out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put8(out, (v >> 16) & 0xFF);
}
inline void Put32(Bytes &out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
inline void Append(Bytes &out, const Bytes &more) { out.insert(out.end(), more.begin(), more.end()); }

// Small, fast and fully deterministic (splitmix64): the same seed gives the same data set.
class Rng {
  public:
    explicit Rng(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x1234567ull) {}
    uint64_t Next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 .. n-1 (n > 0).
    int Below(int n) { return n <= 1 ? 0 : int(Next() % uint64_t(n)); }
    // lo .. hi inclusive.
    int Range(int lo, int hi) { return hi <= lo ? lo : lo + Below(hi - lo + 1); }
    bool Chance(int percent) { return Below(100) < percent; }
    double Unit() { return double(Next() >> 11) * (1.0 / 9007199254740992.0); }

  private:
    uint64_t state_;
};

inline uint64_t HashSeed(const std::string &text, uint64_t salt) {
    uint64_t h = 1469598103934665603ull ^ salt;
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    return h;
}

// One data set: its extension, its build and what it holds.
struct SetInfo {
    std::string name;  // extension: qv1 qv3 qv6 avl av2 av3
    bool buildA = true;
    int episodes = 1;       // build A: 1, 3 or 6
    int mapSlots = 10;      // maps in slots 0 .. mapSlots-1
    bool ownGraphics = true;  // false for av2/av3: they use the avl graphics and audio files
};

bool FindSet(const std::string &name, SetInfo &info);
const std::vector<std::string> &AllSetNames();

}  // namespace mkdata
