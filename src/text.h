// Articles (build A): paged text with embedded pictures, laid out one page at a time in a framed
// 320 by 200 page, and the end-of-episode text shown after the victory totals.
#pragma once

#include "talvorn.h"

#if BUILD_A

constexpr int TEXTROWS = 15;         // text rows of a page, 10 pixels each from y 16
constexpr int TEXTWORDLIMIT = 79;    // characters in one word
constexpr int TEXTSCANLIMIT = 30000; // bytes searched for the ^E that ends an article
constexpr int TEXTBACKCOLOR = 17;    // page background and ^B bars

// Layout state. `text` walks the article; every scan stops at `textend`, the end of its chunk.
extern const char *text;
extern const char *textstart, *textend;
extern int32_t rowon;  // current row 0..14
extern int32_t leftmargin[TEXTROWS], rightmargin[TEXTROWS];
extern bool layoutdone;
extern int32_t pagenum, numpages;
extern int32_t picx, picy, picnum, picdelay;
extern char str[20];  // the page-number text
extern const char *textcut;  // where the last full page stopped showing text, null if none did
extern bool textRelaying;    // a page shown is laid out again: its timed pictures do not wait

// Sets the article the layout routines read: `length` bytes from `article`.
void TextSetArticle(const char *article, int32_t length);

void CacheLayoutGraphics();
void PageLayout(signed char shownumber);
// Steps back one page, to where the layout started it.
void BackPage();
void NewLine();
void HandleCtrls();
void HandleWord();
void HandleCommand();
int ParseNumber();
void ParsePicCommand();
void ParseTimedCommand();
void TimedPicCommand();
void RipToEOL();

// Drops the pictures CacheLayoutGraphics loaded that were not loaded before it.
void TextUncacheGraphics();

// Shows `length` bytes of article from its first page until the reader leaves.
void ShowArticle(const char *article, int32_t length);
// The end article of the current episode.
void EndText();

#endif
