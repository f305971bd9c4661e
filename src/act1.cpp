// The world's fixed things: statics and items placed on tiles, sliding doors that join the
// areas on their two sides, and the one push wall that may be moving.

#include "act1.h"

#include "ca.h"
#include "numbers.h"
#include "sd.h"

// The plane-0 word of a tile; tiles outside the grid have none.
static word *FloorWord(int tx, int ty) {
    if (!TileInGrid(tx, ty) || !mapsegs[0]) return nullptr;
    return &mapsegs[0][ty * MAPSIZE + tx];
}

int TileArea(int tx, int ty) {
    const word *w = FloorWord(tx, ty);
    return w ? int(*w) - int(AREABASE) : -1;
}

// ---------------------------------------------------------------------------------------------
// Statics and items
// ---------------------------------------------------------------------------------------------

// Every row shows sprite row + 2, except the used clip, which shares the clip's sprite.
static constexpr statinfo_t S(int row, qv_stat_t type, uint32_t flags = 0) {
    return {int16_t(row + 2), type, flags};
}

const statinfo_t statinfo[NUMSTATINFO] = {
    S(0, st_dressing),
    S(1, st_block),
    S(2, st_block),
    S(3, st_block, FL_GLOW),
    S(4, st_dressing, FL_GLOW),
    S(5, st_block),
    S(6, st_dogfood),
    S(7, st_block),
    S(8, st_block),
    S(9, st_dressing),
    S(10, st_block),
    S(11, st_block),
    S(12, st_block),
    S(13, st_block),
    S(14, st_dressing, FL_GLOW),
    S(15, BUILD_A ? st_dressing : st_block),
    S(16, st_block),
    S(17, st_block),
    S(18, st_block),
    S(19, st_dressing),
    S(20, st_key1),
    S(21, st_key2),
    S(22, st_block),
    S(23, st_dressing),
    S(24, st_food),
    S(25, st_firstaid),
    S(26, st_clip),
    S(27, st_machinegun),
    S(28, st_chaingun),
    S(29, st_treasure1),
    S(30, st_treasure2),
    S(31, st_treasure3),
    S(32, st_treasure4),
    S(33, st_fullheal, FL_GLOW),
    S(34, st_gibs),
    S(35, st_block),
    S(36, st_block),
    S(37, st_block),
    S(38, st_gibs),
    S(39, st_block),
    S(40, BUILD_A ? st_block : st_dressing),
    S(41, st_dressing),
    S(42, st_dressing),
    S(43, st_dressing),
    S(44, BUILD_A ? st_dressing : st_block),
    S(45, st_block),
    S(46, st_block),
    S(47, st_dressing),
#if BUILD_A
    {28, st_usedclip, 0},
    {-1, st_dressing, 0},
#else
    S(48, st_block),
    S(49, st_ammobox),
    S(50, st_block),
    S(51, st_ashveil),
    {28, st_usedclip, 0},
    {-1, st_dressing, 0},
#endif
};

void InitStaticList() { laststatobj = statobjlist; }

void SpawnStatic(int tx, int ty, int type) {
    const statinfo_t &info = statinfo[type];
    statstruct *st = laststatobj;
    st->shape = info.picnum;
    st->tx = uint8_t(tx);
    st->ty = uint8_t(ty);
    st->spotmark = &spotvis[tx][ty];

    switch (info.type) {
    case st_block:
        actorat[tx][ty] = CodeCell(BLOCKCODE);  // blocks movement like a wall
        st->flags = 0;
        break;
    case st_dressing:
        st->flags = 0;
        break;
    case st_treasure1:
    case st_treasure2:
    case st_treasure3:
    case st_treasure4:
    case st_fullheal:
        if (!loadedgame) gamestate.treasuresmax++;
        [[fallthrough]];
    default:
        st->flags = FL_PICKUP;
        st->itemkind = uint8_t(info.type);
        break;
    }
    st->flags |= info.specialFlags;

    // The last record stays free for items dropped during play.
    if (++laststatobj == &statobjlist[STATPOOLSIZE]) Quit("Too many static objects!\n");
}

static bool IsKey(int itemkind) { return itemkind >= st_key1 && itemkind <= st_key4; }

// The record a dropped key takes in a full pool, so that the level can still be finished: the
// oldest item that is not a key, else the oldest decoration that blocks nothing.
static statstruct *KeySlot() {
    for (statstruct *s = statobjlist; s != laststatobj; s++)
        if (s->shape != -1 && (s->flags & FL_PICKUP) && !IsKey(s->itemkind)) return s;
    for (statstruct *s = statobjlist; s != laststatobj; s++)
        if (s->shape != -1 && !(s->flags & FL_PICKUP) && actorat[s->tx][s->ty] != CodeCell(BLOCKCODE)) return s;
    return nullptr;
}

void PlaceItemType(int itemkind, int tx, int ty) {
    const statinfo_t *info = statinfo;
    for (;; info++) {
        if (info->picnum == -1) Quit("PlaceItemType: couldn't find type!");
        if (info->type == itemkind) break;
    }

    // The free slot nearest the start of the pool, else a new one; with none left, nothing but
    // a key, which takes the record of an older item.
    statstruct *spot = statobjlist;
    while (spot != laststatobj && spot->shape != -1) spot++;
    if (spot == laststatobj) {
        if (laststatobj == &statobjlist[STATPOOLSIZE]) {
            spot = IsKey(itemkind) ? KeySlot() : nullptr;
            if (!spot) return;
        } else {
            laststatobj++;
        }
    }

    spot->shape = info->picnum;
    spot->tx = uint8_t(tx);
    spot->ty = uint8_t(ty);
    spot->spotmark = &spotvis[tx][ty];
    spot->flags = FL_PICKUP | info->specialFlags;
    spot->itemkind = uint8_t(info->type);
}

// ---------------------------------------------------------------------------------------------
// Doors and areas
// ---------------------------------------------------------------------------------------------

void InitDoorList() {
    for (auto &row : areaconnect)
        for (uint8_t &cell : row) cell = 0;
    for (uint8_t &cell : areabyplayer) cell = 0;
    lastdoorobj = doorobjlist;
    doornum = 0;
}

// A door beside a door keeps its code: the jamb bit would turn it into no door at all (and a
// door number past the pool).
static void MarkJamb(int tx, int ty) {
    if (TileInGrid(tx, ty) && !(tilemap[tx][ty] & DOORBIT)) tilemap[tx][ty] |= JAMBBIT;
}

void SpawnDoor(int tx, int ty, signed char vertical, int lock) {
    if (doornum == DOORPOOLSIZE) Quit("64+ doors on level!");

    doorposition[doornum] = 0;
    doorobj *door = lastdoorobj;
    door->tx = uint8_t(tx);
    door->ty = uint8_t(ty);
    door->vertical = uint8_t(vertical);
    door->lock = uint8_t(lock);
    door->motion = dm_closed;
    door->opentime = 0;

    const byte code = byte(DOORBIT | doornum);
    actorat[tx][ty] = CodeCell(code);
    tilemap[tx][ty] = code;

    // The door tile takes the floor code of the side it is entered from, so actors in the
    // doorway have an area; at the map's edge the missing neighbour counts as a wall.
    word *here = FloorWord(tx, ty);
    const word *from = vertical ? FloorWord(tx - 1, ty) : FloorWord(tx, ty - 1);
    if (here && from) *here = *from;
    if (vertical) {
        MarkJamb(tx, ty - 1);
        MarkJamb(tx, ty + 1);
    } else {
        MarkJamb(tx - 1, ty);
        MarkJamb(tx + 1, ty);
    }

    doornum++;
    lastdoorobj++;
}

void InitAreas() {
    for (uint8_t &cell : areabyplayer) cell = 0;
    if (AreaValid(player->area)) areabyplayer[player->area] = 1;
}

void RecursiveConnect(int area) {
    if (!AreaValid(area)) return;
    for (int i = 0; i < MAXAREAS; i++) {
        if (areaconnect[area][i] && !areabyplayer[i]) {
            areabyplayer[i] = 1;
            RecursiveConnect(i);
        }
    }
}

void ConnectAreas() {
    for (uint8_t &cell : areabyplayer) cell = 0;
    if (!AreaValid(player->area)) return;
    areabyplayer[player->area] = 1;
    RecursiveConnect(player->area);
}

// The areas on the two sides of a door: east or north first, then west or south.
static void DoorSides(const doorobj &door, int &a, int &b) {
    if (door.vertical) {
        a = TileArea(door.tx + 1, door.ty);
        b = TileArea(door.tx - 1, door.ty);
    } else {
        a = TileArea(door.tx, door.ty - 1);
        b = TileArea(door.tx, door.ty + 1);
    }
}

void OperateDoor(int door) {
    const int lock = doorobjlist[door].lock;
    if (lock >= 1 && lock <= 4 && !(gamestate.keys & (1 << (lock - 1)))) {
        SD_PlaySound(BLOCKEDSND);  // locked, and the key is missing
        return;
    }
    switch (doorobjlist[door].motion) {
    case dm_closed:
    case dm_closing:
        doorobjlist[door].motion = dm_opening;
        break;
    case dm_open:
    case dm_opening:
        CloseDoor(door);
        break;
    }
}

void OpenDoor(int door) {
    if (doorobjlist[door].motion == dm_open)
        doorobjlist[door].opentime = 0;  // stays open longer
    else
        doorobjlist[door].motion = dm_opening;
}

// An actor beside the door whose square, reaching `reach` toward the door, covers the door's
// row or column; tiles outside the grid hold nobody.
static bool ActorReaches(int tx, int ty, fixed reach, bool alongx, int doorline) {
    if (!TileInGrid(tx, ty)) return false;
    const objstruct *ob = actorat[tx][ty];
    if (!CellIsActor(ob)) return false;
    const fixed pos = alongx ? ob->x : ob->y;
    return ((pos + reach) >> TILESHIFT) == doorline;
}

void CloseDoor(int door) {
    doorobj &d = doorobjlist[door];
    const int tx = d.tx, ty = d.ty;

    // Doors close only when nothing stands in the doorway or reaches into it.
    if (actorat[tx][ty]) return;
    if (player->tx == tx && player->ty == ty) return;
    if (d.vertical) {
        if (player->ty == ty && (((player->x + PLAYERRADIUS) >> TILESHIFT) == tx ||
                                 ((player->x - PLAYERRADIUS) >> TILESHIFT) == tx))
            return;
        if (ActorReaches(tx - 1, ty, PLAYERRADIUS, true, tx)) return;
        if (ActorReaches(tx + 1, ty, -PLAYERRADIUS, true, tx)) return;
    } else {
        if (player->tx == tx && (((player->y + PLAYERRADIUS) >> TILESHIFT) == ty ||
                                 ((player->y - PLAYERRADIUS) >> TILESHIFT) == ty))
            return;
        if (ActorReaches(tx, ty - 1, PLAYERRADIUS, false, ty)) return;
        if (ActorReaches(tx, ty + 1, -PLAYERRADIUS, false, ty)) return;
    }

    if (AreaConnected(TileArea(tx, ty))) PlaySoundLocTile(DOORCLOSESND, tx, ty);
    d.motion = dm_closing;
    actorat[tx][ty] = CodeCell(DOORBIT | door);
}

void MoveDoors() {
    if (gamestate.victory) return;  // doors freeze while the victory sequence runs
    for (int door = 0; door < doornum; door++) {
        switch (doorobjlist[door].motion) {
        case dm_open:
            DoorOpen(door);
            break;
        case dm_opening:
            DoorOpening(door);
            break;
        case dm_closing:
            DoorClosing(door);
            break;
        case dm_closed:
            break;
        }
    }
}

void DoorOpen(int door) {
    doorobj &d = doorobjlist[door];
    d.opentime = int16_t(d.opentime + tics);
    // A blocked door keeps its time and tries again every frame.
    if (d.opentime >= OPENTICS) CloseDoor(door);
}

void DoorOpening(int door) {
    doorobj &d = doorobjlist[door];
    int32_t position = doorposition[door];
    if (position == 0) {
        // The areas join from the first frame of motion, so what is behind is heard at once.
        int a, b;
        DoorSides(d, a, b);
        if (AreaValid(a) && AreaValid(b)) {
            areaconnect[a][b]++;
            areaconnect[b][a]++;
        }
        if (AreaValid(player->area)) ConnectAreas();
        if (AreaConnected(a)) PlaySoundLocTile(DOOROPENSND, d.tx, d.ty);
    }

    position += tics * 1024;
    if (position >= 0xFFFF) {
        position = 0xFFFF;
        d.opentime = 0;
        d.motion = dm_open;
        actorat[d.tx][d.ty] = nullptr;  // the doorway is free
    }
    doorposition[door] = uint16_t(position);
}

void DoorClosing(int door) {
    doorobj &d = doorobjlist[door];
    // Something stepped into the doorway: open again from where the panel is.
    if (CellValue(actorat[d.tx][d.ty]) != uintptr_t(DOORBIT | door) ||
        (player->tx == d.tx && player->ty == d.ty)) {
        OpenDoor(door);
        return;
    }

    const int32_t position = int32_t(doorposition[door]) - tics * 1024;
    if (position > 0) {
        doorposition[door] = uint16_t(position);
        return;
    }

    doorposition[door] = 0;
    d.motion = dm_closed;
    int a, b;
    DoorSides(d, a, b);
    if (AreaValid(a) && AreaValid(b)) {
        areaconnect[a][b]--;
        areaconnect[b][a]--;
        if (AreaValid(player->area)) ConnectAreas();
    }
}

// ---------------------------------------------------------------------------------------------
// Push walls
// ---------------------------------------------------------------------------------------------

// A push wall cannot move into a tile outside the grid or one that something occupies.
static bool PWallTargetBlocked(int tx, int ty) { return !TileInGrid(tx, ty) || actorat[tx][ty]; }

void PushWall(int checkx, int checky, int dir) {
    if (pwallstate) return;  // only one wall moves at a time
    if (!TileInGrid(checkx, checky)) return;
    const byte oldtile = tilemap[checkx][checky];
    if (!oldtile) return;

    const int dx = dirs[dir][0], dy = dirs[dir][1];
    const int nx = checkx + dx, ny = checky + dy;
    if (PWallTargetBlocked(nx, ny)) {
        SD_PlaySound(BLOCKEDSND);
        return;
    }

    actorat[nx][ny] = CodeCell(oldtile);
    tilemap[checkx][checky] = PWALLMARK;
    tilemap[nx][ny] = PWALLMARK;
    gamestate.secrets++;
    pwalldir = uint8_t(dir);
    pwalltile = oldtile;
    pwallx = uint16_t(checkx);
    pwally = uint16_t(checky);
    pwallstate = 1;
    pwallpos = 0;
    mapsegs[1][checky * MAPSIZE + checkx] = 0;  // it cannot be pushed again
    const word *under = FloorWord(player->tx, player->ty);
    if (under) mapsegs[0][checky * MAPSIZE + checkx] = *under;
    SD_PlaySound(WALLSLIDESND);
}

void MovePWalls() {
    if (!pwallstate) return;
    const int oldblock = pwallstate / PWALLTICS;
    pwallstate = uint16_t(pwallstate + tics);
    if (pwallstate / PWALLTICS != oldblock) {
        // The block has crossed into its next tile: free the one it leaves.
        tilemap[pwallx][pwally] = 0;
        actorat[pwallx][pwally] = nullptr;
        mapsegs[0][pwally * MAPSIZE + pwallx] = word(AREABASE + player->area);
        const int dx = dirs[pwalldir][0], dy = dirs[pwalldir][1];

        if (pwallstate >= 2 * PWALLTICS) {
            // Two tiles: it stands as an ordinary wall again.
            tilemap[pwallx + dx][pwally + dy] = pwalltile;
            pwallstate = 0;
            return;
        }

        pwallx = uint16_t(pwallx + dx);
        pwally = uint16_t(pwally + dy);
        const int nx = pwallx + dx, ny = pwally + dy;
        const int xl = (player->x - PLAYERRADIUS) >> TILESHIFT;
        const int xh = (player->x + PLAYERRADIUS) >> TILESHIFT;
        const int yl = (player->y - PLAYERRADIUS) >> TILESHIFT;
        const int yh = (player->y + PLAYERRADIUS) >> TILESHIFT;
        if (PWallTargetBlocked(nx, ny) || (xl <= nx && nx <= xh && yl <= ny && ny <= yh)) {
            tilemap[pwallx][pwally] = pwalltile;  // stops after one tile
            pwallstate = 0;
            return;
        }
        actorat[nx][ny] = CodeCell(pwalltile);
        tilemap[nx][ny] = PWALLMARK;
    }
    pwallpos = uint16_t((pwallstate / 2) & 63);
}
