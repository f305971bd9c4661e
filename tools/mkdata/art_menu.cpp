// Pictures of the control panel drawn on the menu's own colours.

#include "art_menu.h"

namespace mkdata {

Canvas MenuCursor(int frame, int back) {
    Canvas c(24, 16, back);
    const int outline = Rgb(10, 10, 12);
    const int steel = Rgb(150, 155, 165), light = Rgb(215, 220, 230), dark = Rgb(80, 85, 95);
    const int grip = Rgb(120, 70, 35), gripLight = Rgb(170, 110, 60);
    // Outline first, one pixel round every part, then the parts lit from the top left.
    c.Rect(1, 4, 18, 6, outline);   // slide and barrel
    c.Rect(2, 8, 7, 8, outline);    // grip
    c.Rect(8, 9, 5, 4, outline);    // trigger guard
    c.Rect(2, 5, 16, 4, steel);
    c.Rect(2, 5, 16, 1, light);
    c.Rect(2, 8, 16, 1, dark);
    c.Rect(16, 6, 2, 2, dark);      // muzzle
    c.Rect(3, 9, 5, 6, grip);
    c.Rect(3, 9, 1, 6, gripLight);
    c.Frame(9, 9, 3, 3, dark);      // trigger guard ring
    c.Set(10, 10, back);
    c.Set(3, 4, light);              // rear sight
    c.Set(16, 4, light);             // front sight
    if (frame == 1) {
        // A flash with a star shape and a bright core.
        const int flame = Rgb(255, 150, 20), core = Rgb(255, 250, 200);
        c.Line(19, 7, 23, 7, 1, flame);
        c.Line(19, 4, 22, 10, 1, flame);
        c.Line(19, 10, 22, 4, 1, flame);
        c.Ellipse(20.5, 7, 1.6, 1.6, core);
    }
    return c;
}

Canvas MenuOption(bool selected, int back) {
    Canvas c(16, 16, back);
    c.Ellipse(7.5, 7.5, 6.5, 6.5, Rgb(10, 10, 12));
    c.Ellipse(7.5, 7.5, 5.5, 5.5, Rgb(120, 125, 135));
    c.Ellipse(7, 7, 4.5, 4.5, Rgb(215, 220, 230));
    c.Ellipse(7.5, 7.5, 3.8, 3.8, Rgb(30, 30, 36));  // the hollow
    if (selected) {
        c.Ellipse(7.5, 7.5, 2.6, 2.6, Rgb(230, 40, 30));
        c.Ellipse(6.8, 6.8, 1, 1, Rgb(255, 190, 170));
    }
    return c;
}

Canvas MenuBottomBar(int back, int panel) {
    Canvas c(96, 16, back);
    c.Rect(0, 0, 96, 16, panel);
    c.Bevel(0, 0, 96, 16, Shade(uint8_t(panel), 1.8), Shade(uint8_t(panel), 0.4));
    const int text = Rgb(235, 235, 240), key = Rgb(250, 210, 60);
    // Two rows of the 5 by 7 letters, a pixel apart: the key in gold, what it does in white.
    c.Text(6, 1, "ENTER", 1, key);
    c.Text(6 + TextWidth("ENTER ", 1), 1, "CHOOSES", 1, text);
    c.Text(6, 9, "ESC", 1, key);
    c.Text(6 + TextWidth("ESC ", 1), 9, "BACKS OUT", 1, text);
    return c;
}

Canvas MenuBackground() {
    Canvas c(320, 200, 0);
    c.Gradient(0, 0, 320, 200, 26, 30, 96, 8, 10, 40);
    // Diamonds of 32 by 32: their edges a shade lighter, a dot in every centre.
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++) {
            const int u = (x + y) % 32, v = (x - y + 320) % 32;
            const int base = c.Get(x, y);
            if (u == 0 || v == 0) c.Set(x, y, Shade(uint8_t(base), 1.35));
            else if (u == 16 && v == 16) c.Set(x, y, Shade(uint8_t(base), 1.6));
        }
    return c;
}

Canvas MenuFramedFace(const Canvas &face, int back) {
    Canvas c(32, 32, back);
    for (int y = 0; y < 32; y++)
        for (int x = 4; x < 28; x++) c.Set(x, y, face.Get(x, y));
    c.Bevel(3, 0, 26, 32, Rgb(230, 230, 230), Rgb(20, 20, 20));
    return c;
}

}  // namespace mkdata
