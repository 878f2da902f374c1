/*
 * Declares the function pointers through which the program calls the geometry library, and the two
 * functions that load and unload it. The pointers are ordinary global variables shared by all code
 * that includes this header, so one successful InitGeometricsLib call makes the operations ready
 * for the whole program. Results come back as return values or through non-const pointer
 * parameters, while const pointers mark input.
 */
#pragma once

// Binding of the geometry library geometrics.so: rectangles, lines, turned rectangles and
// sets of numbers. The types are the library's own plain C ones.

#include "platform/geometrics/GeomTypes.h"

#include <QByteArray>

#include <cstdint>

// APath may end in ".dll", in which case the ".so" of the same name is loaded. Failure raises
// Exception, so code after a normal return may call the operations without testing the pointers.
void InitGeometricsLib(const QByteArray &APath);
void FreeGeometrics();

// The library's operations, resolved by InitGeometricsLib (null before).
extern void (*Geom_CenterRectangle)(std::uint32_t dwAreaWdt, std::uint32_t dwAreaHgt, GEOM_RECT *lpRec);
// In this group the fixed area comes first and the rectangle to change second. Both are GEOM_RECT,
// so swapped arguments still compile when neither is const. Geom_RectEnsureNoOutsides has the
// opposite order: the rectangle first, its bounds second.
extern void (*Geom_CenterRectangleIntoRectangle)(const GEOM_RECT *lpArea, GEOM_RECT *lpRec);
extern void (*Geom_FitRectangleIntoArea)(std::uint32_t dwAreaWdt, std::uint32_t dwAreaHgt, GEOM_RECT *lpRec,
                                         bool bCenter);
extern void (*Geom_FitRectangleIntoRectangle)(const GEOM_RECT *lpArea, GEOM_RECT *lpRec, bool bCenter);
extern void (*Geom_StretchRectangleIntoArea)(std::uint32_t dwAreaWdt, std::uint32_t dwAreaHgt, GEOM_RECT *lpRec);
extern void (*Geom_StretchRectangleIntoRectangle)(const GEOM_RECT *lpArea, GEOM_RECT *lpRec);
extern void (*Geom_AlignRectangleIntoRectangle)(const GEOM_RECT *lpArea, GEOM_RECT *lpRec, std::uint32_t uAlign);
extern void (*Geom_NormalizeRect)(GEOM_RECT *lpRect);
extern std::int32_t (*Geom_RectWidth)(const GEOM_RECT *lpRect);
extern std::int32_t (*Geom_RectHeight)(const GEOM_RECT *lpRect);
extern std::int32_t (*Geom_DiffRectWidth)(const GEOM_RECT *lpRect1, const GEOM_RECT *lpRect2);
extern std::int32_t (*Geom_DiffRectHeight)(const GEOM_RECT *lpRect1, const GEOM_RECT *lpRect2);
extern double (*Geom_LineLength)(const GEOM_LINE *lpLine);
extern double (*Geom_LineAngle)(const GEOM_LINE *lpLine);
extern std::int32_t (*Geom_LineDirection)(const GEOM_LINE *lpLine);
extern void (*Geom_LineMidPoint)(const GEOM_LINE *lpLine, GEOM_POINT *lpPt);
extern void (*Geom_RectMidPoint)(const GEOM_RECT *lpRect, GEOM_POINT *lpPt);
// Turned rectangles go with GEOM_DPOINT and double offsets, plain rectangles and lines with
// GEOM_POINT and std::int32_t offsets, so a midpoint from one family needs converting before it is
// passed to the other.
extern void (*Geom_RotRectMidPoint)(const GEOM_ROTRECT *lpRect, GEOM_DPOINT *lpPt);
extern bool (*Geom_PtInRotRect)(const GEOM_ROTRECT *lpRect, const GEOM_DPOINT *lpPt);
extern void (*Geom_RotatePoint)(GEOM_DPOINT *lpPt, const GEOM_DPOINT *lpCenter, double fpAngle);
extern void (*Geom_RotateLine)(GEOM_LINE *lpLine, const GEOM_POINT *lpCenter, double fpAngle);
extern void (*Geom_RotateRect)(GEOM_ROTRECT *lpRect, const GEOM_DPOINT *lpCenter, double fpAngle);
extern void (*Geom_RotateLineByMidPoint)(GEOM_LINE *lpLine, double fpAngle);
extern void (*Geom_RotateRectByMidPoint)(GEOM_ROTRECT *lpRect, double fpAngle);
// These conversions take the source first and write the result into a second object, which the
// caller provides.
extern void (*Geom_RectToRotable)(const GEOM_RECT *lpRect, GEOM_ROTRECT *lpRotRect);
extern void (*Geom_RotableToRect)(const GEOM_ROTRECT *lpRotRect, GEOM_RECT *lpRect);
extern void (*Geom_FitRotRectIntoBounds)(GEOM_ROTRECT *lpRotRect, const GEOM_RECT *lpBounds);
extern void (*Geom_DiagonalToRect)(const GEOM_LINE *lpLine, GEOM_RECT *lpRect);
extern double (*Geom_RadToDeg)(double fpRad);
extern double (*Geom_DegToRad)(double fpDeg);
extern void (*Geom_RotateRect2)(GEOM_RECT *lpRect, const GEOM_POINT *lpCenter, std::int32_t nQuarterTurns);
extern bool (*Geom_IsOnRectBorder)(const GEOM_RECT *lpRect, const GEOM_POINT *lpPt, std::int32_t nTolerance);
extern std::int32_t (*Geom_FitIn)(std::int32_t nValue, std::int32_t nMin, std::int32_t nMax);
extern void (*Geom_ScaleRect)(GEOM_RECT *lpRect, double fpScale);
// Width and height are passed by pointer and can be changed in place, so each needs a variable of
// its own.
extern void (*Geom_ScaleAreaByPerCent)(std::uint32_t *lpWdt, std::uint32_t *lpHgt, std::uint32_t uPerCent);
extern void (*Geom_MoveRect)(GEOM_RECT *lpRect, std::int32_t iDX, std::int32_t iDY);
extern void (*Geom_MovePoint)(GEOM_POINT *lpPt, std::int32_t iDX, std::int32_t iDY);
extern void (*Geom_MoveRotRect)(GEOM_ROTRECT *lpRect, double fpDX, double fpDY);
extern void (*Geom_MoveRectTo)(GEOM_RECT *lpRect, std::int32_t iX, std::int32_t iY);
extern void (*Geom_MoveLine)(GEOM_LINE *lpLine, std::int32_t iDX, std::int32_t iDY);
extern void (*Geom_MoveRectByMidPoint)(GEOM_RECT *lpRect, const GEOM_POINT *lpMid);
extern void (*Geom_MoveRotRectByMidPoint)(GEOM_ROTRECT *lpRect, const GEOM_DPOINT *lpMid);
extern void (*Geom_MoveLineByMidPoint)(GEOM_LINE *lpLine, const GEOM_POINT *lpMid);
extern std::int64_t (*Geom_RectArea)(const GEOM_RECT *lpRect);
extern double (*Geom_RotRectArea)(const GEOM_ROTRECT *lpRect);
extern void (*Geom_InflateRect)(GEOM_RECT *lpRect, std::int32_t iDX, std::int32_t iDY);
extern void (*Geom_RectEnsureNoOutsides)(GEOM_RECT *lpRect, const GEOM_RECT *lpBounds);
// lpSet carries no length, so nCount must not exceed the number of doubles the caller really has
// there.
extern void (*Geom_NormalizeDoublePrecisionSet)(double *lpSet, std::uint32_t nCount, double fpTotal);
