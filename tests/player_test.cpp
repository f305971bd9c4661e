// The player moving through a level: the real play loop fed with pushed key events, and the
// collision and use rules on their own.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "act1.h"
#include "agent.h"
#include "clock.h"
#include "draw.h"
#include "game.h"
#include "in.h"
#include "numbers.h"
#include "play.h"
#include "sd_testutil.h"
#include "testmaps.h"
#include "us.h"

namespace {

using testmaps::Level;

// Only queues the event: SDL copies it, so the local may go out of scope, and the key takes effect
// when the code under test next reads the queue. A release is queued the same way, so a test that
// calls Let must run another pass before the key counts as up.
void PushKey(int sym, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = SDLKey(sym);
    SDL_PushEvent(&e);
}

enum { NORTH, EAST, SOUTH, WEST };  // start directions

// Runs the real play loop without a real clock or user. SetUp starts input and the tables, Setup
// builds a level, Hold and Let queue keys, and Play runs passes and returns the tics they took.
// Expected distances are multiplied by that returned count, because a pass may last one tic or
// two. A key left down stays down from one Play to the next, and several tests rely on it.
class Player : public ::testing::Test {
protected:
    // The code under test reads and advances this value through the pointer given to
    // CLK_SetManual, so time moves only by the waits the code asks for.
    uint32_t clockMs = 50000;
    testmaps::SilentAudio audio;
    std::unique_ptr<testmaps::MapFile> file;

    void SetUp() override {
        // A fatal failure here makes gtest skip the test body, so no test runs against an SDL that
        // did not start. TearDown still runs.
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        ResetParameters();
        fullscreen = false;
        IN_Reset();
        IN_Startup();
        CLK_SetManual(&clockMs);
        SetDefaultControls();
        WorldReset();
        BuildTables();
        loadedgame = demoplayback = demorecord = startgame = false;
        noclip = false;
        playloopFrameLimit = 0;
        singlestep = 0;
        // Adds a short sleep to each pass, so some frames last two tics instead of one.
        extravbls = 1;
    }
    void TearDown() override {
        file.reset();
        playloopFrameLimit = 0;
        IN_Reset();
        // The manual clock is a member of this fixture and goes away with it, so the clock code
        // has to drop the pointer now.
        CLK_SetManual(nullptr);
        SDL_Quit();
    }

    // Builds `level` through level setup, as the game loop does before playing it.
    void Setup(const Level &level) {
        // The old file is destroyed before the new one is made. With the assignment below alone,
        // the new MapFile would be constructed while the old one still existed, and the old
        // destructor would run last, over whatever the new one had set up.
        file.reset();
        file = std::make_unique<testmaps::MapFile>(std::vector<std::pair<int, Level>>{{0, level}});
        gamestate = gametype{};
        gamestate.weapon = gamestate.selweapon = weapon_pistol;
        SetupGameLevel();
    }
    // Runs the play loop for `frames` passes (fewer if the level ends); returns the tics played.
    int32_t Play(uint32_t frames) {
        // A limit of 0 means no limit, so a test passing 0 would run until something in the level
        // ends it.
        playloopFrameLimit = frames;
        // The loop adds to playtime, so clearing it makes the result count this call's tics alone.
        gamestate.playtime = 0;
        PlayLoop();
        return gamestate.playtime;
    }
    static void Hold(int key) { PushKey(key, true); }
    static void Let(int key) { PushKey(key, false); }
};

// A 64 by 64 level of one area, the player at (30, 30).
Level Open(int dir = EAST) { return Level::Walled(1).Start(30, 30, dir); }

// ---------------------------------------------------------------------------------------------
// Walking, running, turning, strafing
// ---------------------------------------------------------------------------------------------

struct MoveCase {
    const char *name;
    std::vector<int> keys;
    // One of the start directions above. East is +x and south is +y, so walking north gives a
    // negative perTicY.
    int dir;
    // Fixed point with 65536 to a tile: a walk of 5250 a tic covers about 0.08 of a tile.
    fixed perTicX, perTicY;  // movement per tic of play
};

class Moves : public Player, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(Moves, GoAtTheirSpeed) {
    const MoveCase &c = GetParam();
    Setup(Open(c.dir));
    const fixed x0 = player->x, y0 = player->y;
    const int angle0 = player->angle;
    for (int k : c.keys) Hold(k);
    const int32_t played = Play(12);
    // Twelve passes must give at least twelve tics. Without this check, a loop that stopped at
    // once would return 0 and the two distance checks below would hold trivially.
    ASSERT_GE(played, 12);
    EXPECT_EQ(player->x - x0, c.perTicX * played);
    EXPECT_EQ(player->y - y0, c.perTicY * played);
    EXPECT_EQ(player->angle, angle0) << "moving does not turn";
    // The tile and the view position are derived from x and must follow it. At the centre of tile
    // 30, x is 1998848, so tx is 30 and plux is 7808.
    EXPECT_EQ(player->tx, player->x >> TILESHIFT);
    EXPECT_EQ(plux, uint16_t(player->x >> 8));
}

// The name of a case becomes part of the gtest test name, so it must be unique and hold no spaces
// or punctuation. A sideways step uses the forward factor: 35 * 150 = 5250. Facing south, left is
// east, which is why RunStrafe expects a positive x.
INSTANTIATE_TEST_SUITE_P(
    Keys, Moves,
    ::testing::Values(
        // 35 input units per tic, 150 per unit forward: 5250 a tic; running doubles.
        MoveCase{"Walk", {SDLK_UP}, EAST, 5250, 0},
        MoveCase{"Run", {SDLK_UP, SDLK_LSHIFT}, EAST, 10500, 0},
        MoveCase{"WalkNorth", {SDLK_UP}, NORTH, 0, -5250},
        MoveCase{"WalkWest", {SDLK_UP}, WEST, -5250, 0},
        // Backward is slower: 100 per unit.
        MoveCase{"Back", {SDLK_DOWN}, EAST, -3500, 0},
        MoveCase{"RunBack", {SDLK_DOWN, SDLK_RSHIFT}, EAST, -7000, 0},
        // The strafe key turns the turning keys into sideways steps.
        MoveCase{"StrafeRight", {SDLK_LALT, SDLK_RIGHT}, EAST, 0, 5250},
        MoveCase{"StrafeLeft", {SDLK_LALT, SDLK_LEFT}, EAST, 0, -5250},
        MoveCase{"RunStrafe", {SDLK_LALT, SDLK_LSHIFT, SDLK_LEFT}, SOUTH, 10500, 0},
        MoveCase{"StrafeWalk", {SDLK_RALT, SDLK_RIGHT, SDLK_UP}, EAST, 5250, 5250}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Player, StrafeButtonsMoveSidewaysAtTheirOwnSpeed) {
    Setup(Open(EAST));
    // These bindings move the player sideways by themselves, without the strafe key that the
    // turning keys need. Facing east, left is north, so y falls.
    buttonscan[btn_strafeleft] = SDLK_a;
    buttonscan[btn_straferight] = SDLK_d;
    const fixed y0 = player->y;
    Hold(SDLK_a);
    int32_t played = Play(6);
    EXPECT_EQ(player->y - y0, -5250 * played);
    Let(SDLK_a);
    Hold(SDLK_d);
    Hold(SDLK_LSHIFT);
    // Measured afresh, since the first run has already moved the player north.
    const fixed y1 = player->y;
    played = Play(6);
    EXPECT_EQ(player->y - y1, 10500 * played);
}

TEST_F(Player, TurningKeysTurnAndTheRemainderCarries) {
    Setup(Open(EAST));
    Hold(SDLK_LEFT);
    int32_t played = Play(20);
    // 35 units a tic, 20 units a degree, the remainder kept: counter-clockwise.
    EXPECT_EQ(player->angle, 35 * played / 20);
    // Turning left feeds negative units, so the remainder is negative too. With 21 tics there are
    // 735 units: 36 degrees, and anglefrac is left at -15.
    EXPECT_EQ(anglefrac, -(35 * played % 20));
    EXPECT_EQ(player->x, TileCentre(30));

    Let(SDLK_LEFT);
    Hold(SDLK_RIGHT);
    Hold(SDLK_LSHIFT);
    const int before = player->angle;
    played = Play(30);  // 70 a tic clockwise, through east into the 300s
    // Adding 360 before the modulo keeps the value from going negative. From 35 degrees, 30 tics
    // of 70 units turn 105 degrees: 35 - 105 + 360 = 290. The formula counts this run's units and
    // leaves out any remainder from the left turn.
    EXPECT_EQ(player->angle, (before - 70 * played / 20 + 360) % 360);
    EXPECT_GT(player->angle, 180);
}

// ---------------------------------------------------------------------------------------------
// Walls
// ---------------------------------------------------------------------------------------------

TEST_F(Player, WalkingIntoAWallStopsTheSquareAtIt) {
    Setup(Open(EAST).Wall(32, 30));
    Hold(SDLK_UP);
    Play(40);
    EXPECT_EQ(player->y, TileCentre(30));
    EXPECT_LT(player->x + PLAYERRADIUS, 32 * TILEUNIT);
    // A step that would touch the wall is dropped whole, not shortened, so a gap smaller than one
    // step remains. A frame may last two tics, which makes the largest walking step 5250 * 2 =
    // 10500.
    EXPECT_GT(player->x + PLAYERRADIUS + 5250 * 2, 32 * TILEUNIT) << "it got as close as a step";
    EXPECT_EQ(player->tx, 31);
}

TEST_F(Player, ADiagonalWalkSlidesAlongTheWall) {
    Level l = Open(EAST);
    for (int x = 1; x < MAPSIZE - 1; x++) l.Wall(x, 29);  // a wall along the north side
    Setup(l);
    // Set after Setup because a level's start position takes one of four directions, none of them
    // diagonal.
    player->angle = 45;  // north-east, into the wall
    Hold(SDLK_UP);
    const int32_t played = Play(30);
    // The northward half is dropped at the wall, the eastward half is kept.
    EXPECT_GE(player->y - PLAYERRADIUS, 30 * TILEUNIT);
    EXPECT_LT(player->y, TileCentre(30));
    // The eastward share of a 5250 step at 45 degrees, about 3712 units a tic. Checking the exact
    // product shows that sliding neither slows the free axis nor speeds it up.
    const fixed step = FixedMul(5250, costable[45]);
    EXPECT_EQ(player->x - TileCentre(30), step * played);
}

TEST_F(Player, ACornerStopsBothAxes) {
    Level l = Open(EAST);
    for (int x = 1; x < MAPSIZE - 1; x++) l.Wall(x, 29);
    for (int y = 1; y < MAPSIZE - 1; y++) l.Wall(31, y);
    Setup(l);
    player->angle = 45;
    Hold(SDLK_UP);
    Play(40);
    const fixed x = player->x, y = player->y;
    // The key is still down, so these passes keep pushing into the corner. A player who crept
    // along either wall would show up as a changed coordinate.
    Play(5);
    EXPECT_EQ(player->x, x);
    EXPECT_EQ(player->y, y);
    EXPECT_LT(player->x + PLAYERRADIUS, 31 * TILEUNIT);
    // The two bounds differ by design of the tile grid: a square whose low edge lies exactly on 30
    // * TILEUNIT is still in tile 30, while a high edge exactly on 31 * TILEUNIT would already be
    // in the wall's tile.
    EXPECT_GE(player->y - PLAYERRADIUS, 30 * TILEUNIT);
}

TEST_F(Player, TheMapsEdgeBlocksEvenWithoutAWall) {
    Level l = Open(WEST);
    l.Floor(0, 30, 1);  // a hole in the outer wall
    l.Start(30, 30, WEST);
    Setup(l);
    // Moved by hand to tile 1 so that thirty passes reach the edge. Both x and tx are set, as tx
    // is not recomputed until the player moves.
    player->x = TileCentre(1);
    player->tx = 1;
    Hold(SDLK_UP);
    Play(30);
    EXPECT_GE(player->x - PLAYERRADIUS, 0);
    // He may enter the column of the hole, but his square must stay at x >= 0, so tile 0 is as far
    // west as he gets.
    EXPECT_EQ(player->tx, 0);
    Let(SDLK_UP);
    Hold(SDLK_SPACE);  // use toward a tile outside the grid: refused, nothing read there
    Play(3);
    EXPECT_EQ(playstate, exit_playing);
}

TEST_F(Player, NoclipWalksThroughWallsButNotOffTheMap) {
    Setup(Open(EAST).Wall(32, 30));
    noclip = true;
    Hold(SDLK_UP);
    Hold(SDLK_LSHIFT);
    // Fifty passes of at least 10500 units carry him eight tiles or more, well past the wall at
    // 32.
    Play(50);
    EXPECT_GT(player->x, 33 * TILEUNIT);
    // Running on for 400 passes would cover at least 64 tiles, the width of the whole map, so the
    // position afterwards is set by the limit near the edge and not by the distance walked.
    Play(400);
    EXPECT_LT(player->x, 63 * TILEUNIT);
    EXPECT_GT(player->x, 61 * TILEUNIT);
}

// ---------------------------------------------------------------------------------------------
// Use: doors, push walls, the exit switch
// ---------------------------------------------------------------------------------------------

TEST_F(Player, TheUseKeyOpensADoorOnceAndWalksThrough) {
    Setup(Open(EAST).Door(31, 30, true));
    ASSERT_EQ(doornum, 1);
    Hold(SDLK_SPACE);
    Play(10);  // held all the while: one operation, not an open and a close
    EXPECT_EQ(doorobjlist[0].motion, dm_opening);
    Let(SDLK_SPACE);
    // Long enough for the door to finish opening, and short enough that it has not begun to close
    // again when it is read.
    Play(70);
    EXPECT_EQ(doorobjlist[0].motion, dm_open);
    Hold(SDLK_UP);
    Play(40);
    EXPECT_GE(player->tx, 32) << "walked through the open door";
}

TEST_F(Player, AClosedDoorBlocksUntilOpened) {
    Setup(Open(EAST).Door(31, 30, true));
    Hold(SDLK_UP);
    // Thirty passes would carry him more than two tiles on open floor. Still being in tile 30
    // shows that the door blocks, and its unchanged motion shows that walking into it does not
    // operate it.
    Play(30);
    EXPECT_EQ(player->tx, 30);
    EXPECT_EQ(doorobjlist[0].motion, dm_closed);
}

TEST_F(Player, UseFacingAPushWallSlidesItAway) {
    Level l = Open(EAST);
    // Object code 98 on a wall tile makes the wall pushable. The 7 is its wall code, which lets
    // the test recognise the same wall where it comes to rest.
    l.Wall(31, 30, 7).Object(31, 30, 98);
    Setup(l);
    Hold(SDLK_SPACE);
    Play(3);
    EXPECT_NE(pwallstate, 0);
    EXPECT_EQ(gamestate.secrets, 1);
    EXPECT_EQ(pwalldir, 1);  // east
    Let(SDLK_SPACE);
    // Enough passes for the wall to travel its two tiles, from 31 to 33, and stop.
    Play(300);
    EXPECT_EQ(pwallstate, 0);
    EXPECT_EQ(tilemap[33][30], 7) << "two tiles on";
    EXPECT_EQ(tilemap[31][30], 0);
    Hold(SDLK_UP);
    Play(30);
    // He has to cross tile 31, which the wall left, and is then held in front of the wall now
    // standing in 33.
    EXPECT_EQ(player->tx, 32);
}

TEST_F(Player, TheExitSwitchEndsTheLevel) {
    // Facing the switch from the west; standing on area 1, not the secret floor.
    Setup(Open(EAST).Wall(31, 30, 21));
    Hold(SDLK_SPACE);
    Play(50);
    EXPECT_EQ(playstate, exit_completed);
    EXPECT_EQ(tilemap[31][30], 22) << "the switch is thrown";
    EXPECT_EQ(gamestate.playtime, 1) << "the loop stopped after the frame";
}

TEST_F(Player, TheSwitchOnTheSecretFloorLeadsToTheSecretLevel) {
    Level l = Open(WEST).Wall(29, 30, 21);
    l.Floor(30, 30, 0);  // plane-0 code 107 under the player
    Setup(l);
    Hold(SDLK_SPACE);
    Play(50);
    // The switch is the same as in the test above. The floor area the player stands on decides
    // which way the level ends.
    EXPECT_EQ(playstate, exit_secretlevel);
}

TEST_F(Player, TheSwitchFacedFromNorthOrSouthDoesNothing) {
    for (int dir : {NORTH, SOUTH}) {
        // A new level for each direction, with the switch on the side he faces, so that only the
        // axis of approach differs from the tests where the switch works.
        Setup(Level::Walled(1).Wall(30, dir == NORTH ? 29 : 31, 21).Start(30, 30, dir));
        Hold(SDLK_SPACE);
        Play(5);
        Let(SDLK_SPACE);
        EXPECT_EQ(playstate, exit_playing) << dir;
        EXPECT_EQ(tilemap[30][dir == NORTH ? 29 : 31], 21);
    }
}

// ---------------------------------------------------------------------------------------------
// Collision and thrust on their own
// ---------------------------------------------------------------------------------------------

class PlayerRules : public Player {
protected:
    void SetUp() override {
        // Must come first: Setup below needs the input, clock and tables that it prepares.
        Player::SetUp();
        Setup(Open(EAST));
        tics = 1;
        std::memset(buttonstate, 0, sizeof buttonstate);
        std::memset(buttonheld, 0, sizeof buttonheld);
        controlx = controly = 0;
        // Thrust adds to this total, so it has to start at zero for the sum to be checked.
        thrustspeed = 0;
    }
    // GetNewActor leaves the new record in newobj, which is filled in here and entered in actorat
    // at its tile. The hittable flag is what tells a living enemy from a corpse in these tests. dx
    // and dy shift the enemy from the tile's centre.
    objstruct *Enemy(int tx, int ty, fixed dx, fixed dy, bool alive) {
        GetNewActor();
        newobj->tx = uint16_t(tx);
        newobj->ty = uint16_t(ty);
        newobj->x = TileCentre(tx) + dx;
        newobj->y = TileCentre(ty) + dy;
        newobj->flags = alive ? FL_HITTABLE : 0;
        actorat[tx][ty] = newobj;
        return newobj;
    }
};

TEST_F(PlayerRules, ALivingEnemyKeepsThePlayerAFullTileAway) {
    Enemy(32, 30, 0, 0, true);
    // The distance is judged on each axis by itself, so the blocked zone is a square. At (31, 29)
    // the enemy is about 1.41 tiles off in a straight line and still blocks, yet one more unit
    // along y alone frees the move.
    struct Case {
        fixed x, y;
        bool free;
    } cases[] = {
        {TileCentre(31) - 1, TileCentre(30), true},
        {TileCentre(31), TileCentre(30), false},  // exactly one tile: blocked
        {TileCentre(31), TileCentre(29), false},  // diagonal, one tile on both axes
        {TileCentre(31), TileCentre(29) - 1, true},
        {TileCentre(32), TileCentre(31), false},  // sideways
    };
    for (const Case &c : cases) {
        // The position is written before the call, because TryMove judges the place the player
        // already occupies.
        player->x = c.x;
        player->y = c.y;
        EXPECT_EQ(TryMove(player), c.free) << c.x << "," << c.y;
    }
}

TEST_F(PlayerRules, AMoveIntoAWallSlidesAlongTheAxisThatIsFree) {
    // From the centre of (30, 30): the whole move first, then its x part alone, then its y part.
    const struct {
        const char *name;
        std::vector<std::pair<int, int>> walls;
        fixed xmove, ymove;
        fixed xgone, ygone;  // the move made
    } cases[] = {
        {"free", {}, 0x4000, -0x4000, 0x4000, -0x4000},
        {"a wall east: north along it", {{31, 30}}, 0x8000, -0x4000, 0, -0x4000},
        {"a wall north: east along it", {{30, 29}}, 0x4000, -0x8000, 0x4000, 0},
        {"a wall west: south along it", {{29, 30}}, -0x8000, 0x4000, 0, 0x4000},
        {"a corner: no move", {{31, 30}, {30, 29}, {31, 29}}, 0x8000, -0x8000, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Puts a wall into the collision grid alone, without rebuilding the level for each case.
        for (const auto &[x, y] : c.walls) actorat[x][y] = CodeCell(1);
        player->x = TileCentre(30);
        player->y = TileCentre(30);
        ClipMove(player, c.xmove, c.ymove);
        EXPECT_EQ(player->x - TileCentre(30), c.xgone);
        EXPECT_EQ(player->y - TileCentre(30), c.ygone);
        // Opens the cells again, or one case's walls would still stand in the next.
        for (const auto &[x, y] : c.walls) actorat[x][y] = nullptr;
    }
}

TEST_F(PlayerRules, UseActsOnTheTileTheViewAngleFaces) {
    // Doors on all four sides of the player: east below 45 and above 315, north from 45 to
    // 134, west from 135 to 224, south from 225 to 315.
    Setup(Open(EAST).Door(31, 30, true).Door(29, 30, true).Door(30, 29, false).Door(30, 31, false));
    // Finds a door by its tile, so the test does not depend on the order in which level setup
    // numbers them.
    const auto doorAt = [](int x, int y) {
        for (int d = 0; d < doornum; d++)
            if (doorobjlist[d].tx == x && doorobjlist[d].ty == y) return d;
        return -1;
    };
    const int east = doorAt(31, 30), west = doorAt(29, 30), north = doorAt(30, 29), south = doorAt(30, 31);
    ASSERT_TRUE(east >= 0 && west >= 0 && north >= 0 && south >= 0);
    const struct {
        int angle, door;
    } cases[] = {{0, east},    {44, east},   {45, north},  {90, north},  {134, north}, {135, west},
                 {224, west},  {225, south}, {270, south}, {315, south}, {316, east},  {359, east}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.angle);
        // Back to closed for each angle, so the one door that moves can only be the one this call
        // used.
        for (int d = 0; d < doornum; d++) doorobjlist[d].motion = dm_closed;
        // A use button marked as held is refused, and Cmd_Use marks it when it opens a door, so
        // each case has to clear it to count as a fresh press.
        buttonheld[btn_use] = false;
        buttonstate[btn_use] = true;
        player->angle = int16_t(c.angle);
        Cmd_Use();
        for (int d = 0; d < doornum; d++) EXPECT_EQ(doorobjlist[d].motion, d == c.door ? dm_opening : dm_closed) << d;
    }
    buttonstate[btn_use] = buttonheld[btn_use] = false;
}

TEST_F(PlayerRules, UseOnASecretWallPushesItAwayFromThePlayer) {
    // Secret walls on the four sides of the player: each slides the way he faces it (the push
    // directions are 0 north, 1 east, 2 south, 3 west).
    Setup(Open(EAST)
              .Wall(31, 30, 5).Object(31, 30, 98)
              .Wall(29, 30, 5).Object(29, 30, 98)
              .Wall(30, 29, 5).Object(30, 29, 98)
              .Wall(30, 31, 5).Object(30, 31, 98));
    const struct {
        int angle, x, y, dir;
    } cases[] = {{0, 31, 30, 1}, {90, 30, 29, 0}, {180, 29, 30, 3}, {270, 30, 31, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.angle);
        // No frames run here, so the wall pushed in the previous case never finishes its slide.
        // Clearing the state lets the next push begin. Each case has a wall of its own and does
        // not need the earlier one back.
        pwallstate = 0;
        buttonheld[btn_use] = false;
        buttonstate[btn_use] = true;
        player->angle = int16_t(c.angle);
        Cmd_Use();
        ASSERT_EQ(pwallstate, 1);
        EXPECT_EQ(pwallx, c.x);
        EXPECT_EQ(pwally, c.y);
        EXPECT_EQ(pwalldir, c.dir);
    }
    pwallstate = 0;
    buttonstate[btn_use] = buttonheld[btn_use] = false;
}

TEST_F(PlayerRules, CorpsesNeverBlock) {
    Enemy(31, 30, 0, 0, false);
    // Moves him onto the corpse's own tile, the closest he can get, where a living enemy would
    // block.
    player->x = TileCentre(31);
    EXPECT_TRUE(TryMove(player));
}

TEST_F(PlayerRules, AThrustIsCutJustUnderTwoRadii) {
    const fixed x0 = player->x;
    // The limit is two radii, 0xB000: a speed of exactly that is cut to 0xAFFF, and so is a much
    // larger one. 0xAFFE is below the limit and passes whole, hence the -1 in the third sum.
    Thrust(0, 0xB000);
    EXPECT_EQ(player->x - x0, 0xAFFF);
    Thrust(0, 0x20000);
    EXPECT_EQ(player->x - x0, 2 * 0xAFFF);
    Thrust(0, 0xAFFE);
    EXPECT_EQ(player->x - x0, 3 * 0xAFFF - 1);
    EXPECT_EQ(thrustspeed, 0xB000 + 0x20000 + 0xAFFE) << "the uncut speeds are counted";
}

TEST_F(PlayerRules, DemosUseTheTruncatedSignMagnitudeProduct) {
    // In demos a step of 5250 along an axis comes out as 5249. At 45 degrees the product is cut to
    // 3712 before the sign is applied, so the northward step is -3712. Shifting the negative
    // product instead would round down to -3713.
    struct Case {
        int angle;
        fixed dx, dy;
    } cases[] = {{0, 5249, 0}, {90, 0, -5249}, {180, -5249, 0}, {270, 0, 5249},
                 {45, 5250 * 46340 >> 16, -(5250 * 46340 >> 16)}};
    for (bool demo : {false, true}) {
        demoplayback = demo;
        for (const Case &c : cases) {
            const fixed x0 = player->x, y0 = player->y;
            Thrust(c.angle, 5250);
            const fixed dx = player->x - x0, dy = player->y - y0;
            if (demo) {
                EXPECT_EQ(dx, c.dx) << c.angle;
                EXPECT_EQ(dy, c.dy) << c.angle;
            } else {
                EXPECT_EQ(dx, FixedMul(5250, costable[c.angle])) << c.angle;
                // The sine is subtracted because angles run counter-clockwise while y grows to the
                // south: at 90 degrees the player moves towards smaller y.
                EXPECT_EQ(dy, -FixedMul(5250, sintable[c.angle])) << c.angle;
            }
            // Puts him back so that rounding and distance do not build up over the angles.
            player->x = x0;
            player->y = y0;
        }
    }
    demoplayback = false;
}

TEST_F(PlayerRules, NineteenUnitsTurnNothingThenOneDegree) {
    player->angle = 100;
    anglefrac = 0;
    controly = 0;
    controlx = 19;
    ControlMovement(player);
    EXPECT_EQ(player->angle, 100);
    ControlMovement(player);
    EXPECT_EQ(player->angle, 99);
    // The 19 units kept from the first call and 19 new ones make 38: one degree clockwise, which
    // lowers the angle, and 18 kept.
    EXPECT_EQ(anglefrac, 18);
    controlx = -40;  // 18 - 40 = -22: one degree back, -2 kept
    ControlMovement(player);
    EXPECT_EQ(player->angle, 100);
    EXPECT_EQ(anglefrac, -2);
    // One degree clockwise from 0 must wrap to 359 and not leave -1, since angles index the sine
    // and cosine tables.
    player->angle = 0;
    controlx = 20;
    anglefrac = 0;
    ControlMovement(player);
    EXPECT_EQ(player->angle, 359);
}

TEST_F(PlayerRules, AMovingPushWallBlocksOnlyWhatItStillCovers) {
    // A wall moving east from tile 31, a quarter of the way into tile 32.
    tilemap[31][30] = tilemap[32][30] = PWALLMARK;
    actorat[31][30] = actorat[32][30] = CodeCell(7);
    pwallx = 31;
    pwally = 30;
    pwalldir = 1;
    pwallpos = 16;
    player->y = TileCentre(30);
    // pwallpos counts 64ths of a tile, 1024 units each, so at 16 the wall's west face is 16384
    // units into tile 31. The player's east edge is placed one unit short of it, and the next unit
    // makes contact.
    player->x = 31 * TILEUNIT + 16 * 1024 - PLAYERRADIUS - 1;
    EXPECT_TRUE(TryMove(player)) << "west of the wall's face";
    player->x += 1;
    EXPECT_FALSE(TryMove(player));
    pwalldir = 3;  // moving west: it covers the east part of its tile
    pwallpos = 16;
    // A wall that left tile 31 westwards does not reach tile 32. The marks have to go, as the
    // player now stands to the east and they would block him.
    actorat[32][30] = nullptr;
    tilemap[32][30] = 0;
    // Mirrored for the other direction: the face is (63 - 16) * 1024 = 48128 units into tile 31,
    // and his west edge starts one unit beyond it.
    player->x = 31 * TILEUNIT + (63 - 16) * 1024 + PLAYERRADIUS + 1;
    EXPECT_TRUE(TryMove(player));
    player->x -= 1;
    EXPECT_FALSE(TryMove(player));
}

TEST_F(PlayerRules, SpawnFacesTheStartDirection) {
    // Indexed by start direction: north, east, south, west. Angles run counter-clockwise from
    // east, so south is 270 and west 180.
    const int angles[4] = {90, 0, 270, 180};
    for (int dir = 0; dir < 4; dir++) {
        SpawnPlayer(20, 21, dir);
        EXPECT_EQ(player->angle, angles[dir]);
        EXPECT_EQ(player->x, TileCentre(20));
        EXPECT_EQ(player->y, TileCentre(21));
        EXPECT_EQ(player->tx, 20);
        EXPECT_EQ(player->area, 1);
        EXPECT_EQ(player->state, &s_player);
        EXPECT_EQ(player->flags, FL_NOMARK);
        EXPECT_EQ(player->objclass, cl_player);
        EXPECT_TRUE(areabyplayer[1]);
    }
}

TEST_F(PlayerRules, TheVictorySpinTurnsSouthAndBacksAway) {
    player->angle = 300;
    player->ty = 30;
    tics = 4;
    gamestate.victory = 1;
    T_Player(player);
    // Three degrees a tic towards 270: 300 - 3 * 4 = 288. In the same call he moves north by 4096
    // a tic, which is backwards for someone turning to face south.
    EXPECT_EQ(player->angle, 288);
    EXPECT_EQ(player->y, TileCentre(30) - 4 * 4096);
    // One degree short of south and 100 units short of the target, while a four-tic step would be
    // 12 degrees and 16384 units. Both have to stop exactly at their ends. The target lies 0x3000
    // north of row 25, five rows up from the ty set above.
    player->angle = 269;
    player->y = 25 * TILEUNIT - 0x3000 + 100;
    T_Player(player);
    EXPECT_EQ(player->angle, 270);
    EXPECT_EQ(player->y, 25 * TILEUNIT - 0x3000) << "stops at its target";
}

TEST_F(PlayerRules, TheFireButtonStartsOneAttackPerPress) {
    buttonstate[btn_fire] = true;
    buttonheld[btn_fire] = false;
    T_Player(player);
    EXPECT_EQ(player->state, &s_attack);
    EXPECT_TRUE(buttonheld[btn_fire]);
    EXPECT_EQ(gamestate.atkcount, 6);
    EXPECT_EQ(gamestate.gunframe, 1);
    // Puts the state back as if the attack were over while the button is still down. The held mark
    // set by the first call is what prevents a second attack.
    player->state = &s_player;
    T_Player(player);  // still held: no new attack
    EXPECT_EQ(player->state, &s_player);
}

// ---------------------------------------------------------------------------------------------
// Sounds
// ---------------------------------------------------------------------------------------------

class PlayerSounds : public sdtest::SoundFixture {
protected:
    void SetUp() override {
        sdtest::aw::AudioSet set = sdtest::EmptySet();
        // One slot for each sound number, so that the assignments below stay inside the vector.
        // Slots not assigned stay empty.
        set.adlib.resize(SOUNDCOUNT);
        const std::vector<uint8_t> notes(40, 0x50);
        set.adlib[WALLBUMPSND] = sdtest::TestEffect(10, notes);
        set.adlib[NOUSESND] = sdtest::TestEffect(10, notes);
        set.adlib[BLOCKEDSND] = sdtest::TestEffect(10, notes);
        set.adlib[EXTRALIFESND] = sdtest::TestEffect(10, notes);
        for (const int pickup : {SLURPSND, FOODSND, MEDKITSND, KEYPICKSND, TREASURE1SND, TREASURE2SND, TREASURE3SND,
                                 TREASURE4SND, AMMOPICKSND})
            set.adlib[size_t(pickup)] = sdtest::TestEffect(10, notes);
        set.adlib[MENUMOVESND] = sdtest::TestEffect(0, notes);  // below the bump's priority
        Start(set);
        SD_SetSoundMode(SFX_ADLIB);
        CA_LoadAllSounds();

        WorldReset();
        BuildTables();
        Level l = Open(EAST).Wall(32, 30).Wall(30, 29).Door(30, 31, false);
        // A gap in the outer wall at row 40, used by the test that faces out of the grid.
        l.Floor(0, 40, 1);
        testmaps::LoadPlanes(l);
        testmaps::FillGrids();
        InitActorList();
        // Clears the list before SpawnDoor adds to it, so the one door is number 0, as the tests
        // assume.
        InitDoorList();
        SpawnDoor(30, 31, 0, 0);
        SpawnPlayer(30, 30, EAST);
        tics = 1;
        std::memset(buttonstate, 0, sizeof buttonstate);
        std::memset(buttonheld, 0, sizeof buttonheld);
        // Starts each test in silence, whatever the setup may have played.
        SD_StopSound();
    }
    void TearDown() override {
        // The maps are released while the base fixture is still up, the reverse of the order in
        // SetUp.
        testmaps::ReleaseMaps();
        SoundFixture::TearDown();
    }
    // The effect being played is held in alSound and null means silence. SoundNumber then tells
    // which one it is.
    static bool EffectSounding() { return alSound.load() != nullptr; }
};

TEST_F(PlayerSounds, BumpingAWallSoundsOnlyWhenNothingElseDoes) {
    // Half a tile each time: the first two steps take him from 30.5 to 31.5, and the third would
    // put his edge inside tile 32, so it is the one that bumps.
    for (int i = 0; i < 3; i++) Thrust(0, 0x8000);  // up against the wall at x = 32
    EXPECT_TRUE(EffectSounding());
    EXPECT_EQ(SoundNumber.load(), WALLBUMPSND);

    SD_StopSound();
    Thrust(180, 0x1000);  // a free step makes no sound
    EXPECT_FALSE(EffectSounding());

    // This effect's priority of 0 is below the bump's 10, so a bump that was played at all would
    // replace it. The sound surviving shows that the bump is held back while something else is
    // sounding.
    SD_PlaySound(MENUMOVESND);
    Thrust(0, 0x8000);
    EXPECT_EQ(SoundNumber.load(), MENUMOVESND) << "the bump would have taken the voice";
}

TEST_F(PlayerSounds, UseRefusesWallsEveryFrameAndDoorsOnceOpened) {
    player->angle = 90;  // the plain wall north
    buttonstate[btn_use] = true;
    Cmd_Use();
    EXPECT_EQ(SoundNumber.load(), NOUSESND);
    EXPECT_FALSE(buttonheld[btn_use]) << "a refusal does not mark the key held";
    SD_StopSound();
    buttonheld[btn_use] = true;  // still down the next frame
    Cmd_Use();
    EXPECT_EQ(SoundNumber.load(), NOUSESND);

    SD_StopSound();
    player->angle = 270;  // the door south
    buttonheld[btn_use] = false;
    Cmd_Use();
    EXPECT_EQ(doorobjlist[0].motion, dm_opening);
    EXPECT_FALSE(EffectSounding());
    EXPECT_TRUE(buttonheld[btn_use]);
    Cmd_Use();  // held: refused, the door keeps opening
    EXPECT_EQ(SoundNumber.load(), NOUSESND);
    EXPECT_EQ(doorobjlist[0].motion, dm_opening);
}

TEST_F(PlayerSounds, UseOnALockedDoorWithoutItsKeySoundsBlockedAndOpensNothing) {
    // Lock n needs bit n - 1 of keys. Lock 4 needs the value 8, so the three lower keys together,
    // 7, do not open it, and lock 2 is not opened by key bit 1.
    const struct {
        int lock, keys;
        bool opens;
    } cases[] = {{1, 0, false}, {1, 1, true}, {2, 1, false}, {4, 7, false}, {4, 8, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "lock " << c.lock << " keys " << c.keys);
        doorobjlist[0].lock = uint8_t(c.lock);
        doorobjlist[0].motion = dm_closed;
        gamestate.keys = int16_t(c.keys);
        SD_StopSound();
        player->angle = 270;  // the door south
        buttonstate[btn_use] = true;
        buttonheld[btn_use] = false;
        Cmd_Use();
        EXPECT_EQ(doorobjlist[0].motion, c.opens ? dm_opening : dm_closed);
        EXPECT_EQ(EffectSounding(), !c.opens);
        if (!c.opens) {
            EXPECT_EQ(SoundNumber.load(), BLOCKEDSND);
        }
    }
    gamestate.keys = 0;
    doorobjlist[0].lock = 0;
}

TEST_F(PlayerSounds, AnExtraLifeIsHeardAlsoWithNineLives) {
    for (const int lives : {3, 9}) {
        SCOPED_TRACE(lives);
        gamestate.lives = int16_t(lives);
        gamestate.score = 0;
        // Points reaching the mark exactly are enough: 39999 stays silent and one more makes
        // 40000.
        gamestate.nextlife = 40000;
        SD_StopSound();
        GivePoints(39999);
        EXPECT_FALSE(EffectSounding());
        GivePoints(1);
        EXPECT_TRUE(EffectSounding());
        EXPECT_EQ(SoundNumber.load(), EXTRALIFESND);
    }
}

TEST_F(PlayerSounds, EachPickupIsTakenOnItsConditionWithItsSoundAndEffect) {
    // A refused pickup stays and does nothing; a taken one plays its sound, takes effect,
    // flashes (18 tics) and goes.
    const struct {
        const char *name;
        int kind, health, ammo;
        bool taken;
        int sound, healthAfter, ammoAfter;
        int32_t points;
        int treasures;
    } cases[] = {
        {"gibs at 10", st_gibs, 10, 50, true, SLURPSND, 11, 50, 0, 0},
        {"gibs at 11", st_gibs, 11, 50, false, 0, 11, 50, 0, 0},
        {"dog food at 99", st_dogfood, 99, 50, true, FOODSND, 100, 50, 0, 0},
        {"dog food at 90", st_dogfood, 90, 50, true, FOODSND, 94, 50, 0, 0},
        {"dog food at 100", st_dogfood, 100, 50, false, 0, 100, 50, 0, 0},
        {"first aid at 60", st_firstaid, 60, 50, true, MEDKITSND, 85, 50, 0, 0},
        {"first aid at 100", st_firstaid, 100, 50, false, 0, 100, 50, 0, 0},
        {"food at 50", st_food, 50, 50, true, FOODSND, 60, 50, 0, 0},
        {"food at 100", st_food, 100, 50, false, 0, 100, 50, 0, 0},
        {"the first treasure", st_treasure1, 100, 50, true, TREASURE1SND, 100, 50, 100, 1},
        {"the second treasure", st_treasure2, 100, 50, true, TREASURE2SND, 100, 50, 500, 1},
        {"the third treasure", st_treasure3, 100, 50, true, TREASURE3SND, 100, 50, 1000, 1},
        {"the fourth treasure", st_treasure4, 100, 50, true, TREASURE4SND, 100, 50, 5000, 1},
        {"a clip at 98", st_clip, 100, 98, true, AMMOPICKSND, 100, 99, 0, 0},
        {"a clip at 50", st_clip, 100, 50, true, AMMOPICKSND, 100, 58, 0, 0},
        {"a clip at 99", st_clip, 100, 99, false, 0, 100, 99, 0, 0},
        {"a used clip at 50", st_usedclip, 100, 50, true, AMMOPICKSND, 100, 54, 0, 0},
        {"a used clip at 99", st_usedclip, 100, 99, false, 0, 100, 99, 0, 0},
        {"the second key", st_key2, 100, 50, true, KEYPICKSND, 100, 50, 0, 0},
    };
    const bool wasIngame = ingame;
    const int wasViewsize = viewsize;
    ingame = true;
    viewsize = 21;  // the bar is not drawn
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        gamestate.health = int16_t(c.health);
        gamestate.ammo = int16_t(c.ammo);
        gamestate.score = 0;
        // Far above the largest award of 5000, so no treasure earns an extra life whose sound
        // would replace the pickup's own.
        gamestate.nextlife = 40000;
        gamestate.treasures = 0;
        gamestate.keys = 0;
        bonuscount = 0;
        SD_StopSound();
        statstruct item{};
        item.itemkind = uint8_t(c.kind);
        // An arbitrary valid shape. A taken item has its shape set to -1, so an unchanged 5 shows
        // that it was left lying.
        item.shape = 5;
        GetBonus(&item);
        EXPECT_EQ(item.shape, c.taken ? -1 : 5);
        EXPECT_EQ(bonuscount, c.taken ? 18 : 0);
        EXPECT_EQ(EffectSounding(), c.taken);
        if (c.taken) {
            EXPECT_EQ(SoundNumber.load(), c.sound);
        }
        EXPECT_EQ(gamestate.health, c.healthAfter);
        EXPECT_EQ(gamestate.ammo, c.ammoAfter);
        EXPECT_EQ(gamestate.score, c.points);
        EXPECT_EQ(gamestate.treasures, c.treasures);
        // Keys are bits: the second key sets the value 2 and the other items leave the zero set
        // above.
        EXPECT_EQ(gamestate.keys, c.kind == st_key2 ? 2 : 0);
    }
    // These are globals that other tests share, so their earlier values are put back.
    ingame = wasIngame;
    viewsize = wasViewsize;
    bonuscount = 0;
    gamestate.keys = 0;
}

TEST_F(PlayerSounds, UseTowardOutsideTheGridIsRefused) {
    player->x = TileCentre(0);
    player->y = TileCentre(40);
    // Set along with x and y, because no move is made here that would bring the tile up to date.
    player->tx = 0;
    player->ty = 40;
    player->angle = 180;
    Cmd_Use();
    EXPECT_EQ(SoundNumber.load(), NOUSESND);
}

}  // namespace
