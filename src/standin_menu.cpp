// Stand-ins for the screens other modules bring: saved games with their quick keys, and the
// customisation of the controls. Each tells the player the screen is not there yet.

#include "in.h"
#include "menu.h"

CP_iteminfo CusItems{8, 96, 24, -1, 0};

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

int CustomControls(int) {
    NotYet(DrawCtlScreen, "Customizing controls is\nnot available yet.");
    return 0;
}

int MouseSensitivity(int) {
    NotYet(DrawCtlScreen, "Mouse sensitivity is\nnot available yet.");
    return 0;
}
