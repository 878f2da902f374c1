/*
 * Declares arithmetic on whole-number rectangles, lines and points and on double-precision points
 * and rotated rectangles. The caller owns the structs: const pointers are read, while other
 * pointers are edited in place or filled with the result. Functions that change a struct return
 * nothing, so a caller has to look at the struct itself to see what was done.
 */
#pragma once

// The geometry library's operations; the module exports each under the same name.
#include "GeomTypes.h"

#include <stdint.h>

namespace Geometrics {

void CenterRectangle(uint32_t dwAreaWdt, uint32_t dwAreaHgt, GEOM_RECT *lpRec);
void CenterRectangleIntoRectangle(const GEOM_RECT *lpArea, GEOM_RECT *lpRec);
// The old position is dropped and the size becomes the largest one with the same proportions:
// 210x297 into 800x600 gives height 600 and width 600 * 210 / 297 = 424, at left (800 - 424) / 2 =
// 188 if bCenter is set, else 0. A rectangle of zero width stays unchanged.
void FitRectangleIntoArea(uint32_t dwAreaWdt, uint32_t dwAreaHgt, GEOM_RECT *lpRec, bool bCenter);
void FitRectangleIntoRectangle(const GEOM_RECT *lpArea, GEOM_RECT *lpRec, bool bCenter);
void StretchRectangleIntoArea(uint32_t dwAreaWdt, uint32_t dwAreaHgt, GEOM_RECT *lpRec);
void StretchRectangleIntoRectangle(const GEOM_RECT *lpArea, GEOM_RECT *lpRec);
// uAlign takes GEOM_ALIGN_ flags joined with |; the size is kept and only the position changes.
void AlignRectangleIntoRectangle(const GEOM_RECT *lpArea, GEOM_RECT *lpRec, uint32_t uAlign);
void NormalizeRect(GEOM_RECT *lpRect);
// Signed, right minus left: {10,10,4,2} gives -6.
int32_t RectWidth(const GEOM_RECT *lpRect);
int32_t RectHeight(const GEOM_RECT *lpRect);
int32_t DiffRectWidth(const GEOM_RECT *lpRect1, const GEOM_RECT *lpRect2);
int32_t DiffRectHeight(const GEOM_RECT *lpRect1, const GEOM_RECT *lpRect2);
double LineLength(const GEOM_LINE *lpLine);
double LineAngle(const GEOM_LINE *lpLine);
int32_t LineDirection(const GEOM_LINE *lpLine);
void LineMidPoint(const GEOM_LINE *lpLine, GEOM_POINT *lpPt);
void RectMidPoint(const GEOM_RECT *lpRect, GEOM_POINT *lpPt);
void RotRectMidPoint(const GEOM_ROTRECT *lpRect, GEOM_DPOINT *lpPt);
bool PtInRotRect(const GEOM_ROTRECT *lpRect, const GEOM_DPOINT *lpPt);
void RotatePoint(GEOM_DPOINT *lpPt, const GEOM_DPOINT *lpCenter, double fpAngle);
void RotateLine(GEOM_LINE *lpLine, const GEOM_POINT *lpCenter, double fpAngle);
void RotateRect(GEOM_ROTRECT *lpRect, const GEOM_DPOINT *lpCenter, double fpAngle);
void RotateLineByMidPoint(GEOM_LINE *lpLine, double fpAngle);
void RotateRectByMidPoint(GEOM_ROTRECT *lpRect, double fpAngle);
void RectToRotable(const GEOM_RECT *lpRect, GEOM_ROTRECT *lpRotRect);
void RotableToRect(const GEOM_ROTRECT *lpRotRect, GEOM_RECT *lpRect);
void FitRotRectIntoBounds(GEOM_ROTRECT *lpRotRect, const GEOM_RECT *lpBounds);
void DiagonalToRect(const GEOM_LINE *lpLine, GEOM_RECT *lpRect);
double RadToDeg(double fpRad);
double DegToRad(double fpDeg);
void RotateRect2(GEOM_RECT *lpRect, const GEOM_POINT *lpCenter, int32_t nQuarterTurns);
bool IsOnRectBorder(const GEOM_RECT *lpRect, const GEOM_POINT *lpPt, int32_t nTolerance);
int32_t FitIn(int32_t nValue, int32_t nMin, int32_t nMax);
void ScaleRect(GEOM_RECT *lpRect, double fpScale);
void ScaleAreaByPerCent(uint32_t *lpWdt, uint32_t *lpHgt, uint32_t uPerCent);
void MoveRect(GEOM_RECT *lpRect, int32_t iDX, int32_t iDY);
void MovePoint(GEOM_POINT *lpPt, int32_t iDX, int32_t iDY);
void MoveRotRect(GEOM_ROTRECT *lpRect, double fpDX, double fpDY);
void MoveRectTo(GEOM_RECT *lpRect, int32_t iX, int32_t iY);
void MoveLine(GEOM_LINE *lpLine, int32_t iDX, int32_t iDY);
void MoveRectByMidPoint(GEOM_RECT *lpRect, const GEOM_POINT *lpMid);
void MoveRotRectByMidPoint(GEOM_ROTRECT *lpRect, const GEOM_DPOINT *lpMid);
void MoveLineByMidPoint(GEOM_LINE *lpLine, const GEOM_POINT *lpMid);
// Returns 64 bits because the product of two 32-bit sides can exceed 32: 100000 by 100000 is
// 10000000000.
int64_t RectArea(const GEOM_RECT *lpRect);
double RotRectArea(const GEOM_ROTRECT *lpRect);
void InflateRect(GEOM_RECT *lpRect, int32_t iDX, int32_t iDY);
// Moves rather than clips: {-20,90,30,130} in a 0..100 square becomes {0,60,50,100}, still 50 by
// 40.
void RectEnsureNoOutsides(GEOM_RECT *lpRect, const GEOM_RECT *lpBounds);
// Rewrites lpSet in place so that its items add up to fpTotal; all zeros become equal shares, and
// a null lpSet is ignored.
void NormalizeDoublePrecisionSet(double *lpSet, uint32_t nCount, double fpTotal);

} // namespace Geometrics
