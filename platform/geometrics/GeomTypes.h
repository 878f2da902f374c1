#pragma once

// Plain C types the geometry library shares with its callers.
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Same layout as the rectangles the windows code passes around.
typedef struct GEOM_RECT
{
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
} GEOM_RECT;

typedef struct GEOM_POINT
{
    int32_t x;
    int32_t y;
} GEOM_POINT;

typedef struct GEOM_LINE
{
    GEOM_POINT p1;
    GEOM_POINT p2;
} GEOM_LINE;

typedef struct GEOM_DPOINT
{
    double x;
    double y;
} GEOM_DPOINT;

// A rectangle that may be turned: its four corners, clockwise from the top-left one.
typedef struct GEOM_ROTRECT
{
    GEOM_DPOINT pt[4];
} GEOM_ROTRECT;

// Alignment flags of Geom_AlignRectangleIntoRectangle.
enum {
    GEOM_ALIGN_LEFT = 0x00,
    GEOM_ALIGN_HCENTER = 0x01,
    GEOM_ALIGN_RIGHT = 0x02,
    GEOM_ALIGN_TOP = 0x00,
    GEOM_ALIGN_VCENTER = 0x04,
    GEOM_ALIGN_BOTTOM = 0x08,
};

// Directions of Geom_LineDirection.
enum {
    GEOM_DIR_NONE = 0,
    GEOM_DIR_RIGHT = 1,
    GEOM_DIR_DOWN = 2,
    GEOM_DIR_LEFT = 3,
    GEOM_DIR_UP = 4,
    GEOM_DIR_RIGHTDOWN = 5,
    GEOM_DIR_LEFTDOWN = 6,
    GEOM_DIR_LEFTUP = 7,
    GEOM_DIR_RIGHTUP = 8,
};

#ifdef __cplusplus
}
#endif
