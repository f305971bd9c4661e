// Stand-ins for the screens other modules bring: saved games with their quick keys. Each
// tells the player the screen is not there yet.

#include "in.h"
#include "menu.h"

// The notice over the screen the stand-in was opened from.
static void NotYet(void (*drawScreen)(), const char *text) {
    drawScreen();
    Message(text);
    MenuFadeIn();
    IN_ClearKeysDown();
    IN_Ack();
    MenuFadeOut();
}

int CP_SaveGame(int) {
    NotYet(DrawMainMenu, "Saving games is not\navailable yet.");
    return 0;
}

int CP_LoadGame(int) {
    NotYet(DrawMainMenu, "Loading games is not\navailable yet.");
    return 0;
}

int CP_CheckQuick(int) { return 0; }

