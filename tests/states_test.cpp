// The state tables of the enemies walked by `next`: every chain's shapes, durations,
// routines and where it leads, as the enemy tables list them (sprite numbers of build A, four
// higher in build B).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "act2.h"
#include "state_ai.h"

namespace {

using Routine = void (*)(objstruct *);

// Checks the enemy state tables against a second, hand-written description of them. Each row gives
// what one state must hold, and a chain strings rows together with the place its last state leads
// to. Small builders produce the cycles many enemies share, and the chain lists combine them with
// rows written out in full. WalkChains then follows the real next pointers from a chain's first
// state and compares state by state. Separate tests add up durations along the pointers without
// using the rows, so a mistake copied into a builder still shows.
struct Step {
    int rotates, shape, duration;  // duration PATCHED: set by the spawner (140 or 5 tics)
    Routine think, action;
};
// Marks a duration the walk must not compare, since its value in the table depends on what has
// been spawned. No row uses -1 as a real duration.
constexpr int PATCHED = -1;

// Describes one path through the state table. The end is judged in a fixed order: a non-null exit
// wins, then a negative loop means the chain ends in null, and otherwise loop is an index into
// steps.
struct Chain {
    const char *name;
    statestruct *first;
    std::vector<Step> steps;
    // When this is set, loop is ignored; the rows with an exit simply carry 0 there.
    statestruct *exit;  // where the last step leads; null: back to step `loop` of the chain
    // Counted from 0. A four-step death whose last state points to itself has loop 3, and a cycle
    // that starts over has loop 0.
    int loop;
};

// Added to the sprite numbers of the chains both builds share: the guard's standing sprite is 50
// in build A and 54 in build B.
constexpr int B = BUILD_B ? 4 : 0;

// The walk and chase cycles of an enemy with walk frames w, w + 8, w + 16, w + 24.
std::vector<Step> Walk(int w, Routine think, int d1, int d1s, int d2) {
    // Two frames are split into a thinking state and a short one without a think, so the same
    // sprite stays up while the actor pauses. Walk(58, ...) shows 58, 58, 66, 74, 74, 82, and one
    // round takes 2 * (d1 + d1s + d2) tics.
    return {{1, w, d1, think, nullptr},      {1, w, d1s, nullptr, nullptr},
            {1, w + 8, d2, think, nullptr},  {1, w + 16, d1, think, nullptr},
            {1, w + 16, d1s, nullptr, nullptr}, {1, w + 24, d2, think, nullptr}};
}
// 2 * (20 + 5 + 15) gives a round of 80 tics.
std::vector<Step> Path(int w) { return Walk(w, T_Path, 20, 5, 15); }
// 2 * (10 + 3 + 8) gives a round of 42 tics. The think is a parameter because the dog chases with
// its own routine.
std::vector<Step> Chase(int w, Routine think = T_Chase) { return Walk(w, think, 10, 3, 8); }

// The bosses: chase cycles of frames w..w+3 with 10, 3, 8, 10, 3, 8 tics.
std::vector<Step> BossChase(int w, Routine think) {
    // Same rhythm as an ordinary chase, 42 tics a round, but these states do not rotate, so the
    // frames are neighbours in number: BossChase(296, ...) shows 296, 296, 297, 298, 298, 299.
    return {{0, w, 10, think, nullptr},     {0, w, 3, nullptr, nullptr}, {0, w + 1, 8, think, nullptr},
            {0, w + 2, 10, think, nullptr}, {0, w + 2, 3, nullptr, nullptr}, {0, w + 3, 8, think, nullptr}};
}
// The chain-gun volleys: frame a for 30, then b, c, b, c, b, c firing, then a again.
std::vector<Step> Volley(int a, int b, int c) {
    // The opening frame only aims: it has no action, so nothing is fired for its 30 tics.
    std::vector<Step> v{{0, a, 30, nullptr, nullptr}};
    // Even turns take b and odd turns c. Volley(300, 301, 302) fires on 301, 302, 301, 302, 301,
    // 302, and with the frames around them the volley lasts 30 + 60 + 10 = 100 tics.
    for (int i = 0; i < 6; i++) v.push_back({0, i % 2 ? c : b, 10, nullptr, T_Shoot});
    v.push_back({0, a, 10, nullptr, nullptr});
    return v;
}
#if BUILD_A
// The armour's and the unarmoured boss's shorter volleys: b, c, b, c, b after frame a.
std::vector<Step> ShortVolley(int a, int b, int c) {
    std::vector<Step> v{{0, a, 30, nullptr, nullptr}};
    // An odd number of shots ends on b, and no closing frame follows, so the volley lasts 30 + 50
    // = 80 tics.
    for (int i = 0; i < 5; i++) v.push_back({0, i % 2 ? c : b, 10, nullptr, T_Shoot});
    return v;
}
// A replay boss's fall: the replay state, the scream, the patched wait, frames, the last frame.
std::vector<Step> ReplayFall(int w, int scream, std::initializer_list<int> frames, int last) {
    // The first three steps all show w. Only the third has a patched duration; the scream step's
    // length differs between bosses (10 or 1) and is therefore a parameter.
    std::vector<Step> v{{0, w, 1, nullptr, nullptr}, {0, w, scream, nullptr, A_DeathScream},
                        {0, w, PATCHED, nullptr, nullptr}};
    // These follow the three opening steps, so three frames take indices 3 to 5 and the last frame
    // is step 6, the loop value the callers give.
    for (int f : frames) v.push_back({0, f, 10, nullptr, nullptr});
    // This state points to itself, so the fallen boss stays on its last frame.
    v.push_back({0, last, 20, nullptr, A_StartDeathCam});
    return v;
}

// Build A's bosses, their projectiles, the ghosts and the victory scene. The columns are rotates,
// shape, duration, think and action. Shoot chains lead to the owner's chase, death chains rest on
// their own last step, and projectiles go round until something other than next takes them out.
std::vector<Chain> BossChains() {
    // Sprite numbers need not rise in the order of play: the first boss falls through 304, 305 and
    // 306 and then lies on 303. When a step is added to a death chain, its loop has to grow too;
    // the eleven steps of the vargoth's death make it 10. A stand chain is one state with duration
    // 0 that points to itself and has only a think.
    std::vector<Chain> c = {
        {"boss stand", &s_bossstand, {{0, 296, 0, T_Stand, nullptr}}, nullptr, 0},
        {"boss chase", &s_bosschase1, BossChase(296, T_Chase), nullptr, 0},
        {"boss shoot", &s_bossshoot1, Volley(300, 301, 302), &s_bosschase1, 0},
        {"boss die", &s_bossdie1,
         {{0, 304, 15, nullptr, A_DeathScream}, {0, 305, 15, nullptr, nullptr}, {0, 306, 15, nullptr, nullptr},
          {0, 303, 0, nullptr, nullptr}},
         nullptr, 3},
        {"ondrith stand", &s_ondrithstand, {{0, 385, 0, T_Stand, nullptr}}, nullptr, 0},
        {"ondrith chase", &s_ondrithchase1, BossChase(385, T_Chase), nullptr, 0},
        {"ondrith shoot", &s_ondrithshoot1, Volley(389, 390, 391), &s_ondrithchase1, 0},
        {"ondrith die", &s_ondrithdie1,
         {{0, 393, 15, nullptr, A_DeathScream}, {0, 394, 15, nullptr, nullptr}, {0, 395, 15, nullptr, nullptr},
          {0, 392, 0, nullptr, nullptr}},
         nullptr, 3},
        {"armour stand", &s_armorstand, {{0, 334, 0, T_Stand, nullptr}}, nullptr, 0},
        {"armour chase", &s_armorchase1,
         {{0, 334, 10, T_Chase, A_ArmorSound}, {0, 334, 6, nullptr, nullptr}, {0, 335, 8, T_Chase, nullptr},
          {0, 336, 10, T_Chase, A_ArmorSound}, {0, 336, 6, nullptr, nullptr}, {0, 337, 8, T_Chase, nullptr}},
         nullptr, 0},
        {"armour shoot", &s_armorshoot1, ShortVolley(338, 339, 340), &s_armorchase1, 0},
        {"armour die", &s_armordie1,
         {{0, 342, 10, nullptr, A_DeathScream}, {0, 343, 10, nullptr, nullptr},
          {0, 344, 10, nullptr, A_VargothMorph}, {0, 341, 0, nullptr, nullptr}},
         nullptr, 3},
        {"vargoth chase", &s_vargothchase1,
         {{0, 345, 6, T_Chase, nullptr}, {0, 345, 4, nullptr, nullptr}, {0, 346, 2, T_Chase, nullptr},
          {0, 347, 6, T_Chase, nullptr}, {0, 347, 4, nullptr, nullptr}, {0, 348, 2, T_Chase, nullptr}},
         nullptr, 0},
        {"vargoth shoot", &s_vargothshoot1, ShortVolley(349, 350, 351), &s_vargothchase1, 0},
        {"vargoth die", &s_vargothdeathcam,
         {{0, 345, 10, nullptr, nullptr}, {0, 345, 1, nullptr, A_DeathScream}, {0, 345, PATCHED, nullptr, nullptr},
          {0, 353, 10, nullptr, A_SlurpSound}, {0, 354, 10, nullptr, nullptr}, {0, 355, 10, nullptr, nullptr},
          {0, 356, 10, nullptr, nullptr}, {0, 357, 10, nullptr, nullptr}, {0, 358, 10, nullptr, nullptr},
          {0, 359, 10, nullptr, nullptr}, {0, 352, 20, nullptr, A_StartDeathCam}},
         nullptr, 10},
        {"morlune stand", &s_morlunestand, {{0, 307, 0, T_Stand, nullptr}}, nullptr, 0},
        {"morlune chase", &s_morlunechase1, BossChase(307, T_Morlune), nullptr, 0},
        {"morlune shoot", &s_morluneshoot1,
         {{0, 311, 30, nullptr, nullptr}, {0, 312, 10, nullptr, T_MorluneThrow}}, &s_morlunechase1, 0},
        {"morlune die", &s_morlunedeathcam, ReplayFall(307, 10, {313, 314, 315}, 316), nullptr, 6},
        {"venom stand", &s_venomstand, {{0, 360, 0, T_Stand, nullptr}}, nullptr, 0},
        {"venom chase", &s_venomchase1, BossChase(360, T_Venom), nullptr, 0},
        {"venom shoot", &s_venomshoot1,
         {{0, 364, 30, nullptr, nullptr}, {0, 365, 10, nullptr, T_VenomThrow}}, &s_venomchase1, 0},
        {"venom die", &s_venomdeathcam, ReplayFall(360, 1, {366, 367, 368}, 369), nullptr, 6},
        {"bulk stand", &s_bulkstand, {{0, 396, 0, T_Stand, nullptr}}, nullptr, 0},
        {"bulk chase", &s_bulkchase1, BossChase(396, T_Bulk), nullptr, 0},
        {"bulk shoot", &s_bulkshoot1,
         {{0, 400, 30, nullptr, nullptr}, {0, 401, 10, nullptr, T_VenomThrow}, {0, 402, 10, nullptr, T_Shoot},
          {0, 403, 10, nullptr, T_Shoot}, {0, 402, 10, nullptr, T_Shoot}, {0, 403, 10, nullptr, T_Shoot}},
         &s_bulkchase1, 0},
        {"bulk die", &s_bulkdeathcam, ReplayFall(396, 1, {404, 405, 406}, 407), nullptr, 6},
        {"decoy stand", &s_decoystand, {{0, 321, 0, T_Stand, nullptr}}, nullptr, 0},
        {"decoy chase", &s_decoychase1, BossChase(321, T_Decoy), nullptr, 0},
        {"decoy die", &s_decoydie1,
         {{0, 328, 10, nullptr, A_DeathScream}, {0, 329, 10, nullptr, nullptr}, {0, 330, 10, nullptr, nullptr},
          {0, 331, 10, nullptr, nullptr}, {0, 332, 10, nullptr, nullptr}, {0, 333, 0, nullptr, nullptr}},
         nullptr, 5},
        {"needle", &s_needle1,
         {{0, 317, 6, T_Projectile, nullptr}, {0, 318, 6, T_Projectile, nullptr},
          {0, 319, 6, T_Projectile, nullptr}, {0, 320, 6, T_Projectile, nullptr}},
         nullptr, 0},
        {"fireball", &s_fire1, {{0, 326, 6, nullptr, T_Projectile}, {0, 327, 6, nullptr, T_Projectile}}, nullptr, 0},
        {"rocket", &s_rocket, {{1, 370, 3, T_Projectile, A_Smoke}}, nullptr, 0},
        {"zurvo", &s_zurvochase1, {{0, 288, 10, T_Ghosts, nullptr}, {0, 289, 10, T_Ghosts, nullptr}}, nullptr, 0},
        {"sevle", &s_sevlechase1, {{0, 290, 10, T_Ghosts, nullptr}, {0, 291, 10, T_Ghosts, nullptr}}, nullptr, 0},
        {"yandro", &s_yandrochase1, {{0, 292, 10, T_Ghosts, nullptr}, {0, 293, 10, T_Ghosts, nullptr}}, nullptr, 0},
        {"quarn", &s_quarnchase1, {{0, 294, 10, T_Ghosts, nullptr}, {0, 295, 10, T_Ghosts, nullptr}}, nullptr, 0},
        {"victory run", &s_tavorun1,
         {{0, 408, 12, T_TavoRun, nullptr}, {0, 408, 3, nullptr, nullptr}, {0, 409, 8, T_TavoRun, nullptr},
          {0, 410, 12, T_TavoRun, nullptr}, {0, 410, 3, nullptr, nullptr}, {0, 411, 8, T_TavoRun, nullptr}},
         nullptr, 0},
        {"victory jump", &s_tavojump1,
         {{0, 412, 14, T_TavoJump, nullptr}, {0, 413, 14, T_TavoJump, T_TavoYell}, {0, 414, 14, T_TavoJump, nullptr},
          {0, 415, 300, nullptr, T_TavoDone}},
         nullptr, 3},
    };
    // The decoy's fire: eight frames that each throw, then one that does not.
    Chain fire{"decoy shoot", &s_decoyshoot1, {}, &s_decoychase1, 0};
    // All nine states show the same sprite for 8 tics, 72 in all, so only the action tells the
    // throwing ones from the last. The chain is built here because its rows come from a loop.
    for (int i = 0; i < 8; i++) fire.steps.push_back({0, 325, 8, nullptr, T_DecoyFire});
    fire.steps.push_back({0, 325, 8, nullptr, nullptr});
    // push_back stores a copy, so the steps must be complete before this line.
    c.push_back(fire);
    // Smoke and explosions end in no state at all: the actor is removed.
    c.push_back({"smoke", &s_smoke1,
                 {{0, 378, 3, nullptr, nullptr}, {0, 379, 3, nullptr, nullptr}, {0, 380, 3, nullptr, nullptr},
                  {0, 381, 3, nullptr, nullptr}},
                 nullptr, -1});
    // With a null exit, loop -1 is what demands a null next after the last frame; 0 would demand a
    // cycle.
    c.push_back({"explosion", &s_boom1,
                 {{0, 382, 6, nullptr, nullptr}, {0, 383, 6, nullptr, nullptr}, {0, 384, 6, nullptr, nullptr}},
                 nullptr, -1});
    return c;
}
#else
// Build B's bosses and projectiles, with their own sprite numbers.
std::vector<Step> Frames(std::vector<int> shapes, int duration, Routine think = nullptr) {
    // For runs of states that differ in sprite alone: none rotates and none has an action, so rows
    // with an action are written out and joined on with Then.
    std::vector<Step> steps;
    for (int shape : shapes) steps.push_back({0, shape, duration, think, nullptr});
    return steps;
}
// The first list is taken by value, so the rows are appended to a copy and the caller's list stays
// as it was.
std::vector<Step> Then(std::vector<Step> a, const std::vector<Step> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Has the name and signature of build A's list, so the boss test below compiles unchanged in
// either build.
std::vector<Chain> BossChains() {
    const Step stand = {0, 0, 0, T_Stand, nullptr};
    // Copies the template row and changes only the sprite, which keeps the duration of 0 and the
    // think the same for all standing bosses.
    auto Stand = [&](int w) { Step s = stand; s.shape = w; return std::vector<Step>{s}; };
    // The spectre's wait and chase share sprites and timing and differ in their think alone. A
    // joined death's loop is the sum of its parts less one: the dovar's 2 + 3 + 1 steps give 5.
    // The herald's shoot has loop 1, not 0: its third state leads back to the launch, so the step
    // that starts the attack is not repeated within a round. Its tired chain needs an exit, as it
    // gives way to the chase.
    return {
        {"spectre wait", &s_spectrewait1, Frames({377, 378, 379, 380}, 10, T_Stand), nullptr, 0},
        {"spectre chase", &s_spectrechase1, Frames({377, 378, 379, 380}, 10, T_Ghosts), nullptr, 0},
        {"spectre die", &s_spectredie1,
         Then(Frames({381, 382, 383}, 10), {{0, 384, 300, nullptr, nullptr}, {0, 384, 10, nullptr, A_Dormant}}),
         nullptr, 4},

        {"dovar stand", &s_dovarstand, Stand(326), nullptr, 0},
        {"dovar chase", &s_dovarchase1, BossChase(326, T_Chase), nullptr, 0},
        {"dovar shoot", &s_dovarshoot1, Volley(330, 331, 332), &s_dovarchase1, 0},
        {"dovar die", &s_dovardie0,
         Then({{0, 326, 1, nullptr, A_DeathScream}, {0, 326, 1, nullptr, nullptr}},
              Then(Frames({334, 335, 336}, 15), Frames({333}, 0))),
         nullptr, 5},

        {"brute stand", &s_brutestand, Stand(349), nullptr, 0},
        {"brute chase", &s_brutechase1, BossChase(349, T_Chase), nullptr, 0},
        {"brute shoot", &s_bruteshoot1,
         {{0, 353, 30, nullptr, nullptr}, {0, 354, 12, nullptr, T_BruteShoot},
          {0, 355, 12, nullptr, T_BruteShoot}, {0, 356, 12, nullptr, T_BruteShoot},
          {0, 355, 12, nullptr, T_BruteShoot}, {0, 354, 12, nullptr, T_BruteShoot},
          {0, 353, 12, nullptr, nullptr}},
         &s_brutechase1, 0},
        {"brute die", &s_brutedie0,
         Then({{0, 349, 1, nullptr, A_DeathScream}, {0, 349, 1, nullptr, nullptr}},
              Then(Frames({357, 358, 359, 360}, 15), Frames({361}, 0))),
         nullptr, 6},

        {"krell stand", &s_krellstand, Stand(337), nullptr, 0},
        {"krell chase", &s_krellchase1, BossChase(337, T_Krell), nullptr, 0},
        {"krell shoot", &s_krellshoot1,
         {{0, 341, 30, nullptr, nullptr}, {0, 342, 10, nullptr, T_Launch}, {0, 343, 10, nullptr, T_Shoot},
          {0, 344, 10, nullptr, T_Shoot}, {0, 343, 10, nullptr, T_Shoot}, {0, 344, 10, nullptr, T_Shoot}},
         &s_krellchase1, 0},
        {"krell die", &s_krelldie1,
         Then({{0, 337, 1, nullptr, A_DeathScream}, {0, 337, 10, nullptr, nullptr}},
              Then(Frames({345, 346, 347}, 10), Frames({348}, 20))),
         nullptr, 5},

        {"reaver stand", &s_reaverstand, Stand(362), nullptr, 0},
        {"reaver chase", &s_reaverchase1, BossChase(362, T_Krell), nullptr, 0},
        {"reaver shoot", &s_reavershoot1,
         {{0, 366, 30, nullptr, nullptr}, {0, 367, 10, nullptr, T_Launch}, {0, 369, 10, nullptr, T_Shoot},
          {0, 368, 10, nullptr, T_Launch}, {0, 369, 10, nullptr, T_Shoot}},
         &s_reaverchase1, 0},
        {"reaver die", &s_reaverdie1,
         Then({{0, 362, 1, nullptr, A_DeathScream}, {0, 362, 10, nullptr, nullptr}},
              Then(Frames({370, 371, 372, 373, 374, 375}, 10), Frames({376}, 0))),
         nullptr, 8},

        {"herald stand", &s_heraldstand, Stand(385), nullptr, 0},
        {"herald chase", &s_heraldchase1, BossChase(385, T_Krell), nullptr, 0},
        {"herald shoot", &s_heraldshoot1,
         {{0, 389, 10, nullptr, A_StartAttack}, {0, 390, 20, nullptr, T_Launch},
          {0, 389, 10, nullptr, A_Relaunch}},
         nullptr, 1},
        {"herald tired", &s_heraldtired,
         {{0, 391, 40, nullptr, A_Breathing}, {0, 392, 40, nullptr, nullptr}, {0, 391, 40, nullptr, A_Breathing},
          {0, 392, 40, nullptr, nullptr}, {0, 391, 40, nullptr, A_Breathing}, {0, 392, 40, nullptr, nullptr},
          {0, 391, 40, nullptr, A_Breathing}},
         &s_heraldchase1, 0},
        {"herald die", &s_heralddie1,
         Then({{0, 385, 1, nullptr, A_DeathScream}, {0, 385, 1, nullptr, nullptr},
               {0, 393, 10, nullptr, A_SlurpSound}},
              Then(Frames({394, 395, 396, 397, 398, 399}, 10), {{0, 400, 130, nullptr, A_Victory}})),
         nullptr, 9},

        {"rocket", &s_rocket, {{1, 292, 3, T_Projectile, A_Smoke}}, nullptr, 0},
        {"smoke", &s_smoke1, Frames({300, 301, 302, 303}, 3), nullptr, -1},
        {"explosion", &s_boom1, Frames({304, 305, 306}, 6), nullptr, -1},
        {"heavy rocket", &s_hrocket, {{1, 307, 3, T_Projectile, A_Smoke}}, nullptr, 0},
        {"heavy smoke", &s_hsmoke1, Frames({315, 316, 317, 318}, 3), nullptr, -1},
        {"heavy explosion", &s_hboom1, Frames({319, 320, 321}, 6), nullptr, -1},
        {"spark", &s_spark1, Frames({322, 323, 324, 325}, 6, T_Projectile), nullptr, 0},
    };
}
#endif

// The enemies both builds have, listed with build A's sprite numbers; the caller supplies the
// shift. Each soldier has two pain states with different sprites, and both lead to the chase. The
// firing states are not always in the same place: the mutant fires in its first state, the guard
// in its second, and the trooper in four of nine. The dog has no stand or pain chain here, and its
// dead frame lasts 15 tics where the others have 0.
std::vector<Chain> Chains() {
    return {
        {"guard stand", &s_grdstand, {{1, 50, 0, T_Stand, nullptr}}, nullptr, 0},
        {"guard path", &s_grdpath1, Path(58), nullptr, 0},
        {"guard chase", &s_grdchase1, Chase(58), nullptr, 0},
        {"guard pain", &s_grdpain, {{2, 90, 10, nullptr, nullptr}}, &s_grdchase1, 0},
        {"guard pain1", &s_grdpain1, {{2, 94, 10, nullptr, nullptr}}, &s_grdchase1, 0},
        {"guard shoot", &s_grdshoot1,
         {{0, 96, 20, nullptr, nullptr}, {0, 97, 20, nullptr, T_Shoot}, {0, 98, 20, nullptr, nullptr}},
         &s_grdchase1, 0},
        {"guard die", &s_grddie1,
         {{0, 91, 15, nullptr, A_DeathScream}, {0, 92, 15, nullptr, nullptr},
          {0, 93, 15, nullptr, nullptr}, {0, 95, 0, nullptr, nullptr}},
         nullptr, 3},

        {"officer stand", &s_ofcstand, {{1, 238, 0, T_Stand, nullptr}}, nullptr, 0},
        {"officer path", &s_ofcpath1, Path(246), nullptr, 0},
        {"officer chase", &s_ofcchase1, Chase(246), nullptr, 0},
        {"officer pain", &s_ofcpain, {{2, 278, 10, nullptr, nullptr}}, &s_ofcchase1, 0},
        {"officer pain1", &s_ofcpain1, {{2, 282, 10, nullptr, nullptr}}, &s_ofcchase1, 0},
        {"officer shoot", &s_ofcshoot1,
         {{0, 285, 6, nullptr, nullptr}, {0, 286, 20, nullptr, T_Shoot}, {0, 287, 10, nullptr, nullptr}},
         &s_ofcchase1, 0},
        {"officer die", &s_ofcdie1,
         {{0, 279, 11, nullptr, A_DeathScream}, {0, 280, 11, nullptr, nullptr},
          {0, 281, 11, nullptr, nullptr}, {0, 283, 11, nullptr, nullptr}, {0, 284, 0, nullptr, nullptr}},
         nullptr, 4},

        {"trooper stand", &s_trpstand, {{1, 138, 0, T_Stand, nullptr}}, nullptr, 0},
        {"trooper path", &s_trppath1, Path(146), nullptr, 0},
        {"trooper chase", &s_trpchase1, Chase(146), nullptr, 0},
        {"trooper pain", &s_trppain, {{2, 178, 10, nullptr, nullptr}}, &s_trpchase1, 0},
        {"trooper pain1", &s_trppain1, {{2, 182, 10, nullptr, nullptr}}, &s_trpchase1, 0},
        {"trooper shoot", &s_trpshoot1,
         {{0, 184, 20, nullptr, nullptr}, {0, 185, 20, nullptr, T_Shoot}, {0, 186, 10, nullptr, nullptr},
          {0, 185, 10, nullptr, T_Shoot}, {0, 186, 10, nullptr, nullptr}, {0, 185, 10, nullptr, T_Shoot},
          {0, 186, 10, nullptr, nullptr}, {0, 185, 10, nullptr, T_Shoot}, {0, 186, 10, nullptr, nullptr}},
         &s_trpchase1, 0},
        {"trooper die", &s_trpdie1,
         {{0, 179, 15, nullptr, A_DeathScream}, {0, 180, 15, nullptr, nullptr},
          {0, 181, 15, nullptr, nullptr}, {0, 183, 0, nullptr, nullptr}},
         nullptr, 3},

        {"mutant stand", &s_mutstand, {{1, 187, 0, T_Stand, nullptr}}, nullptr, 0},
        {"mutant path", &s_mutpath1, Path(195), nullptr, 0},
        {"mutant chase", &s_mutchase1, Chase(195), nullptr, 0},
        {"mutant pain", &s_mutpain, {{2, 227, 10, nullptr, nullptr}}, &s_mutchase1, 0},
        {"mutant pain1", &s_mutpain1, {{2, 231, 10, nullptr, nullptr}}, &s_mutchase1, 0},
        {"mutant shoot", &s_mutshoot1,
         {{0, 234, 6, nullptr, T_Shoot}, {0, 235, 20, nullptr, nullptr}, {0, 236, 10, nullptr, T_Shoot},
          {0, 237, 20, nullptr, nullptr}},
         &s_mutchase1, 0},
        {"mutant die", &s_mutdie1,
         {{0, 228, 7, nullptr, A_DeathScream}, {0, 229, 7, nullptr, nullptr},
          {0, 230, 7, nullptr, nullptr}, {0, 232, 7, nullptr, nullptr}, {0, 233, 0, nullptr, nullptr}},
         nullptr, 4},

        {"dog path", &s_dogpath1, Path(99), nullptr, 0},
        {"dog chase", &s_dogchase1, Chase(99, T_DogChase), nullptr, 0},
        {"dog jump", &s_dogjump1,
         {{0, 135, 10, nullptr, nullptr}, {0, 136, 10, nullptr, T_Bite}, {0, 137, 10, nullptr, nullptr},
          {0, 135, 10, nullptr, nullptr}, {0, 99, 10, nullptr, nullptr}},
         &s_dogchase1, 0},
        {"dog die", &s_dogdie1,
         {{0, 131, 15, nullptr, A_DeathScream}, {0, 132, 15, nullptr, nullptr},
          {0, 133, 15, nullptr, nullptr}, {0, 134, 15, nullptr, nullptr}},
         nullptr, 3},
    };
}

// Walks each chain by `next`, comparing every state with its row; sprite numbers are offset by
// `shapes`. A chain ends in its exit state, back at its step `loop`, or (loop -1) in no state.
void WalkChains(const std::vector<Chain> &chains, int shapes) {
    for (const Chain &c : chains) {
        // Puts the chain's name into each failure below, as the line number is the same for all
        // chains.
        SCOPED_TRACE(c.name);
        // The states in the order visited, kept so that the end of the chain can be compared with
        // the very state at index loop.
        std::vector<statestruct *> seen;
        statestruct *s = c.first;
        // The row count sets the length of the walk, not the pointers, so a chain that closes on
        // itself cannot keep it going. A state too many or too few shows up as a wrong row or a
        // wrong end.
        for (size_t i = 0; i < c.steps.size(); i++) {
            SCOPED_TRACE(testing::Message() << "step " << i);
            // Fatal because s is read right below. It leaves the function, so the chains after
            // this one are not checked in that run.
            ASSERT_NE(s, nullptr);
            const Step &e = c.steps[i];
            EXPECT_EQ(s->rotates, e.rotates);
            // The rows stay in their own numbering and the shift is applied only here.
            EXPECT_EQ(s->shape, e.shape + shapes);
            if (e.duration != PATCHED) EXPECT_EQ(s->duration, e.duration);
            // Routines are compared as function pointers, so a null entry in a row demands that
            // the state has none.
            EXPECT_EQ(s->think, e.think);
            EXPECT_EQ(s->action, e.action);
            seen.push_back(s);
            // Steps past the last row too, so after the loop s is whatever the chain leads to.
            s = s->next;
        }
        // Compares addresses, not contents: a different state that looks the same would fail. For
        // the guard's death, loop 3 means the fourth state must point to itself; for a chase, loop
        // 0 means the sixth must point to the first.
        EXPECT_EQ(s, c.exit ? c.exit : c.loop < 0 ? nullptr : seen[size_t(c.loop)]);
    }
}

// The shared tables need the build's shift.
TEST(StateChains, EveryChainFollowsItsTable) { WalkChains(Chains(), B); }

// No shift, because each build has its own boss list with its own sprite numbers.
TEST(StateChains, EveryBossChainFollowsItsTable) { WalkChains(BossChains(), 0); }

// The tics of one round of the chain from `first` back to it (a chain that ends or never
// comes back stops counting).
int CycleTics(const statestruct *first) {
    int tics = 0;
    const statestruct *s = first;
    // The test comes after the step because s equals first at the start and would otherwise end
    // the count at 0.
    do {
        // Adds the state's time before moving on, so the last state of the round is counted and
        // first is counted once. The limit of 10000 is in tics, not states, so it can only stop a
        // walk whose durations keep adding up.
        tics += s->duration;
        s = s->next;
    } while (s && s != first && tics < 10000);
    return tics;
}

// What the tables add up to: the walk and chase cycles in tics, and the dead frames, which
// hold forever without a think.
TEST(StateChains, CycleLengthsAndDeadFrames) {
    // The five walks must agree although their sprites differ.
    for (statestruct *path : {&s_grdpath1, &s_ofcpath1, &s_trppath1, &s_mutpath1, &s_dogpath1})
        EXPECT_EQ(CycleTics(path), 80);
    for (statestruct *chase : {&s_grdchase1, &s_ofcchase1, &s_trpchase1, &s_mutchase1, &s_dogchase1})
        EXPECT_EQ(CycleTics(chase), 42);
    // These states are named directly instead of being reached by a walk. A next that points to
    // itself keeps the body in place, and a null think leaves it nothing to decide.
    for (statestruct *dead : {&s_grddie4, &s_dogdead}) {
        EXPECT_EQ(dead->next, dead);
        EXPECT_EQ(dead->think, nullptr);
    }
}

#if BUILD_B
// The boss cycles in tics: a chase of 42, the spectre's floating of 40, the spark's spin of 24,
// the herald's 280 tics out of breath.
TEST(StateChains, BuildBBossCycleLengths) {
    // The think routines differ among these bosses, but the rhythm must be the common one.
    for (statestruct *chase : {&s_dovarchase1, &s_brutechase1, &s_krellchase1, &s_reaverchase1, &s_heraldchase1})
        EXPECT_EQ(CycleTics(chase), 42);
    // Four frames of 10 tics, before and after the spectre has noticed the player.
    EXPECT_EQ(CycleTics(&s_spectrewait1), 40);
    EXPECT_EQ(CycleTics(&s_spectrechase1), 40);
    // Four frames of 6 tics.
    EXPECT_EQ(CycleTics(&s_spark1), 24);
    int tired = 0;
    // CycleTics does not fit here: the chain runs into the chase, which never leads back to the
    // tired state, so it would count up to its limit. Stopping at the chase leaves seven states of
    // 40 tics, 280 in all. The loop relies on the chain reaching s_heraldchase1.
    for (statestruct *s = &s_heraldtired; s != &s_heraldchase1; s = s->next) tired += s->duration;
    EXPECT_EQ(tired, 280);
}
#endif

}  // namespace
