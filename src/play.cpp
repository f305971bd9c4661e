// The play loop and the actor pool.

#include "play.h"


// ---------------------------------------------------------------------------------------------
// Actor pool
// ---------------------------------------------------------------------------------------------

void InitActorList() {
    for (int i = 0; i < OBJPOOLSIZE; i++) {
        objlist[i].prev = i + 1 < OBJPOOLSIZE ? &objlist[i + 1] : nullptr;
        objlist[i].next = nullptr;
    }
    objfreelist = &objlist[0];
    lastobj = nullptr;
    objcount = 0;
    GetNewActor();
    player = newobj;
}

void GetNewActor() {
    if (!objfreelist) Quit("GetNewActor: No free spots in objlist!");
    newobj = objfreelist;
    objfreelist = newobj->prev;
    *newobj = objstruct{};
    if (lastobj) lastobj->next = newobj;
    newobj->prev = lastobj;
    lastobj = newobj;
    objcount++;
}

void RemoveObj(objstruct *gone) {
    if (gone == player) Quit("RemoveObj: Tried to remove the player!");
    gone->state = nullptr;
    // The player always comes first, so a removed record always has a predecessor.
    if (gone == lastobj)
        lastobj = gone->prev;
    else
        gone->next->prev = gone->prev;
    gone->prev->next = gone->next;
    gone->prev = objfreelist;
    objfreelist = gone;
    objcount--;
}
