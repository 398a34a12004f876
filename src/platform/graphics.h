// The graphics library the program draws through: a 16-colour screen with
// global drawing state (colour, fill, text style, current position), stroked
// fonts and a linked-in driver, under the classic operation names.
//
// Every call is written to the trace as the program made it, drawn into the
// platform's indexed framebuffer (clipped to the screen) and, on the
// simulated PC, charged as drawing time.
#pragma once

#include <cstdint>

// Driver and mode numbers.
constexpr int16_t DETECT = 0;
constexpr int16_t VGA = 9;
constexpr int16_t EGA = 3;
constexpr int16_t VGAHI = 2;
constexpr int16_t EGAHI = 1;

// Result codes of graphresult().
constexpr int16_t grOk = 0;
constexpr int16_t grNoInitGraph = -1;
constexpr int16_t grNotDetected = -2;
constexpr int16_t grFileNotFound = -3;
constexpr int16_t grInvalidDriver = -4;
constexpr int16_t grNoLoadMem = -5;
constexpr int16_t grError = -11;
constexpr int16_t grInvalidFont = -13;
constexpr int16_t grInvalidFontNum = -14;

// Fill styles.
constexpr int16_t EMPTY_FILL = 0;
constexpr int16_t SOLID_FILL = 1;
constexpr int16_t LINE_FILL = 2;
constexpr int16_t LTSLASH_FILL = 3;
constexpr int16_t SLASH_FILL = 4;
constexpr int16_t BKSLASH_FILL = 5;
constexpr int16_t LTBKSLASH_FILL = 6;
constexpr int16_t HATCH_FILL = 7;
constexpr int16_t XHATCH_FILL = 8;
constexpr int16_t INTERLEAVE_FILL = 9;
constexpr int16_t WIDE_DOT_FILL = 10;
constexpr int16_t CLOSE_DOT_FILL = 11;
constexpr int16_t USER_FILL = 12;

// Fonts and directions.
constexpr int16_t DEFAULT_FONT = 0;
constexpr int16_t TRIPLEX_FONT = 1;
constexpr int16_t SMALL_FONT = 2;
constexpr int16_t HORIZ_DIR = 0;
constexpr int16_t VERT_DIR = 1;
constexpr int16_t USER_CHAR_SIZE = 0;

// The resources linked into the program, registered at start-up.
struct bgi_resource {
  const char* name;  // "EGAVGA", "TRIP", "LITT"
};
extern const bgi_resource egavga_driver;
extern const bgi_resource trip_font;
extern const bgi_resource litt_font;

int16_t registerbgidriver(const bgi_resource* driver);  // driver number or < 0
int16_t registerbgifont(const bgi_resource* font);      // font number or < 0
void initgraph(int16_t* driver, int16_t* mode, const char* path);
int16_t graphresult();  // the last error, then reset to grOk
const char* grapherrormsg(int16_t code);
void closegraph();

int16_t getmaxx();
int16_t getmaxy();
// The width in pixels of `text` in the current text style (a question: it
// draws nothing and is not traced).
int16_t textwidth(const char* text);

void setcolor(int16_t color);
void setfillstyle(int16_t pattern, int16_t color);
void setfillpattern(const uint8_t* pattern, int16_t color);  // 8 bytes

void bar(int16_t left, int16_t top, int16_t right, int16_t bottom);
void bar3d(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t depth,
           int16_t topflag);
void pieslice(int16_t x, int16_t y, int16_t start_angle, int16_t end_angle, int16_t radius);
void fillellipse(int16_t x, int16_t y, int16_t x_radius, int16_t y_radius);
void fillpoly(int16_t point_count, const int16_t* points);  // x, y pairs
void putpixel(int16_t x, int16_t y, int16_t color);

void moveto(int16_t x, int16_t y);
void outtext(const char* text);
void outtextxy(int16_t x, int16_t y, const char* text);
void settextstyle(int16_t font, int16_t direction, int16_t size);
void setusercharsize(int16_t mult_x, int16_t div_x, int16_t mult_y, int16_t div_y);

// How much the texts drawn from now on matter to a person, for a display
// that writes texts as characters and has room for fewer than the picture
// holds (a small terminal): where two texts would take the same place, the
// one of higher rank keeps it. Texts drawn after graphics mode is entered
// have rank 0 until this is called. Only a hint beside the picture: it draws
// nothing, is not traced and costs no drawing time.
void settextrank(int16_t rank);
