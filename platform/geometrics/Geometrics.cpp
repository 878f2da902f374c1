#include "Geometrics.h"

#include <algorithm>
#include <cmath>

namespace Geometrics {

namespace {

constexpr double Pi = 3.14159265358979323846;

int32_t Round(double AValue)
{
    return static_cast<int32_t>(std::lround(AValue));
}

void SetSize(GEOM_RECT *lpRec, int32_t AWidth, int32_t AHeight)
{
    lpRec->right = lpRec->left + AWidth;
    lpRec->bottom = lpRec->top + AHeight;
}

double Cross(const GEOM_DPOINT &a, const GEOM_DPOINT &b, const GEOM_DPOINT &p)
{
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

void Bounds(const GEOM_ROTRECT *r, double &l, double &t, double &rt, double &b)
{
    l = rt = r->pt[0].x;
    t = b = r->pt[0].y;
    for (const GEOM_DPOINT &p : r->pt) {
        l = std::min(l, p.x);
        rt = std::max(rt, p.x);
        t = std::min(t, p.y);
        b = std::max(b, p.y);
    }
}

} // namespace

void CenterRectangle(uint32_t dwAreaWdt, uint32_t dwAreaHgt, GEOM_RECT *lpRec)
{
    if (!lpRec)
        return;
    const GEOM_RECT area{0, 0, int32_t(dwAreaWdt), int32_t(dwAreaHgt)};
    CenterRectangleIntoRectangle(&area, lpRec);
}

void CenterRectangleIntoRectangle(const GEOM_RECT *lpArea, GEOM_RECT *lpRec)
{
    AlignRectangleIntoRectangle(lpArea, lpRec, GEOM_ALIGN_HCENTER | GEOM_ALIGN_VCENTER);
}

void FitRectangleIntoArea(uint32_t dwAreaWdt, uint32_t dwAreaHgt, GEOM_RECT *lpRec, bool bCenter)
{
    if (!lpRec)
        return;
    const GEOM_RECT area{0, 0, int32_t(dwAreaWdt), int32_t(dwAreaHgt)};
    FitRectangleIntoRectangle(&area, lpRec, bCenter);
}

void FitRectangleIntoRectangle(const GEOM_RECT *lpArea, GEOM_RECT *lpRec, bool bCenter)
{
    if (!lpArea || !lpRec)
        return;
    const double w = RectWidth(lpRec), h = RectHeight(lpRec);
    const double aw = RectWidth(lpArea), ah = RectHeight(lpArea);
    // An empty rectangle has no proportions to keep.
    if (w <= 0 || h <= 0 || aw < 0 || ah < 0)
        return;
    const double scale = std::min(aw / w, ah / h);
    lpRec->left = lpArea->left;
    lpRec->top = lpArea->top;
    SetSize(lpRec, std::min<int32_t>(Round(w * scale), int32_t(aw)), std::min<int32_t>(Round(h * scale), int32_t(ah)));
    if (bCenter)
        CenterRectangleIntoRectangle(lpArea, lpRec);
}

void StretchRectangleIntoArea(uint32_t dwAreaWdt, uint32_t dwAreaHgt, GEOM_RECT *lpRec)
{
    if (!lpRec)
        return;
    *lpRec = GEOM_RECT{0, 0, int32_t(dwAreaWdt), int32_t(dwAreaHgt)};
}

void StretchRectangleIntoRectangle(const GEOM_RECT *lpArea, GEOM_RECT *lpRec)
{
    if (lpArea && lpRec)
        *lpRec = *lpArea;
}

void AlignRectangleIntoRectangle(const GEOM_RECT *lpArea, GEOM_RECT *lpRec, uint32_t uAlign)
{
    if (!lpArea || !lpRec)
        return;
    const int32_t w = RectWidth(lpRec), h = RectHeight(lpRec);
    int32_t x = lpArea->left, y = lpArea->top;
    if (uAlign & GEOM_ALIGN_HCENTER)
        x = lpArea->left + (RectWidth(lpArea) - w) / 2;
    else if (uAlign & GEOM_ALIGN_RIGHT)
        x = lpArea->right - w;
    if (uAlign & GEOM_ALIGN_VCENTER)
        y = lpArea->top + (RectHeight(lpArea) - h) / 2;
    else if (uAlign & GEOM_ALIGN_BOTTOM)
        y = lpArea->bottom - h;
    MoveRectTo(lpRec, x, y);
}

void NormalizeRect(GEOM_RECT *lpRect)
{
    if (!lpRect)
        return;
    if (lpRect->left > lpRect->right)
        std::swap(lpRect->left, lpRect->right);
    if (lpRect->top > lpRect->bottom)
        std::swap(lpRect->top, lpRect->bottom);
}

int32_t RectWidth(const GEOM_RECT *lpRect)
{
    return lpRect ? lpRect->right - lpRect->left : 0;
}

int32_t RectHeight(const GEOM_RECT *lpRect)
{
    return lpRect ? lpRect->bottom - lpRect->top : 0;
}

int32_t DiffRectWidth(const GEOM_RECT *lpRect1, const GEOM_RECT *lpRect2)
{
    return RectWidth(lpRect1) - RectWidth(lpRect2);
}

int32_t DiffRectHeight(const GEOM_RECT *lpRect1, const GEOM_RECT *lpRect2)
{
    return RectHeight(lpRect1) - RectHeight(lpRect2);
}

double LineLength(const GEOM_LINE *lpLine)
{
    if (!lpLine)
        return 0;
    return std::hypot(double(lpLine->p2.x) - lpLine->p1.x, double(lpLine->p2.y) - lpLine->p1.y);
}

double LineAngle(const GEOM_LINE *lpLine)
{
    if (!lpLine)
        return 0;
    // Screen y grows downwards; the angle is counted the usual way, 0..360.
    double deg = RadToDeg(std::atan2(-(double(lpLine->p2.y) - lpLine->p1.y), double(lpLine->p2.x) - lpLine->p1.x));
    if (deg < 0)
        deg += 360;
    return deg;
}

int32_t LineDirection(const GEOM_LINE *lpLine)
{
    if (!lpLine)
        return GEOM_DIR_NONE;
    const int64_t dx = int64_t(lpLine->p2.x) - lpLine->p1.x, dy = int64_t(lpLine->p2.y) - lpLine->p1.y;
    if (dx == 0 && dy == 0)
        return GEOM_DIR_NONE;
    if (dy == 0)
        return dx > 0 ? GEOM_DIR_RIGHT : GEOM_DIR_LEFT;
    if (dx == 0)
        return dy > 0 ? GEOM_DIR_DOWN : GEOM_DIR_UP;
    if (dx > 0)
        return dy > 0 ? GEOM_DIR_RIGHTDOWN : GEOM_DIR_RIGHTUP;
    return dy > 0 ? GEOM_DIR_LEFTDOWN : GEOM_DIR_LEFTUP;
}

void LineMidPoint(const GEOM_LINE *lpLine, GEOM_POINT *lpPt)
{
    if (!lpLine || !lpPt)
        return;
    lpPt->x = int32_t((int64_t(lpLine->p1.x) + lpLine->p2.x) / 2);
    lpPt->y = int32_t((int64_t(lpLine->p1.y) + lpLine->p2.y) / 2);
}

void RectMidPoint(const GEOM_RECT *lpRect, GEOM_POINT *lpPt)
{
    if (!lpRect || !lpPt)
        return;
    lpPt->x = int32_t((int64_t(lpRect->left) + lpRect->right) / 2);
    lpPt->y = int32_t((int64_t(lpRect->top) + lpRect->bottom) / 2);
}

void RotRectMidPoint(const GEOM_ROTRECT *lpRect, GEOM_DPOINT *lpPt)
{
    if (!lpRect || !lpPt)
        return;
    lpPt->x = (lpRect->pt[0].x + lpRect->pt[2].x) / 2;
    lpPt->y = (lpRect->pt[0].y + lpRect->pt[2].y) / 2;
}

bool PtInRotRect(const GEOM_ROTRECT *lpRect, const GEOM_DPOINT *lpPt)
{
    if (!lpRect || !lpPt)
        return false;
    bool anyNeg = false, anyPos = false;
    for (int i = 0; i < 4; ++i) {
        const double c = Cross(lpRect->pt[i], lpRect->pt[(i + 1) % 4], *lpPt);
        anyNeg |= c < 0;
        anyPos |= c > 0;
    }
    return !(anyNeg && anyPos);
}

void RotatePoint(GEOM_DPOINT *lpPt, const GEOM_DPOINT *lpCenter, double fpAngle)
{
    if (!lpPt || !lpCenter)
        return;
    // Clockwise on screen for a positive angle in degrees.
    const double a = DegToRad(fpAngle), c = std::cos(a), s = std::sin(a);
    const double dx = lpPt->x - lpCenter->x, dy = lpPt->y - lpCenter->y;
    lpPt->x = lpCenter->x + dx * c - dy * s;
    lpPt->y = lpCenter->y + dx * s + dy * c;
}

void RotateLine(GEOM_LINE *lpLine, const GEOM_POINT *lpCenter, double fpAngle)
{
    if (!lpLine || !lpCenter)
        return;
    const GEOM_DPOINT c{double(lpCenter->x), double(lpCenter->y)};
    for (GEOM_POINT *p : {&lpLine->p1, &lpLine->p2}) {
        GEOM_DPOINT d{double(p->x), double(p->y)};
        RotatePoint(&d, &c, fpAngle);
        p->x = Round(d.x);
        p->y = Round(d.y);
    }
}

void RotateRect(GEOM_ROTRECT *lpRect, const GEOM_DPOINT *lpCenter, double fpAngle)
{
    if (!lpRect || !lpCenter)
        return;
    for (GEOM_DPOINT &p : lpRect->pt)
        RotatePoint(&p, lpCenter, fpAngle);
}

void RotateLineByMidPoint(GEOM_LINE *lpLine, double fpAngle)
{
    if (!lpLine)
        return;
    GEOM_POINT mid;
    LineMidPoint(lpLine, &mid);
    RotateLine(lpLine, &mid, fpAngle);
}

void RotateRectByMidPoint(GEOM_ROTRECT *lpRect, double fpAngle)
{
    if (!lpRect)
        return;
    GEOM_DPOINT mid;
    RotRectMidPoint(lpRect, &mid);
    RotateRect(lpRect, &mid, fpAngle);
}

void RectToRotable(const GEOM_RECT *lpRect, GEOM_ROTRECT *lpRotRect)
{
    if (!lpRect || !lpRotRect)
        return;
    lpRotRect->pt[0] = {double(lpRect->left), double(lpRect->top)};
    lpRotRect->pt[1] = {double(lpRect->right), double(lpRect->top)};
    lpRotRect->pt[2] = {double(lpRect->right), double(lpRect->bottom)};
    lpRotRect->pt[3] = {double(lpRect->left), double(lpRect->bottom)};
}

void RotableToRect(const GEOM_ROTRECT *lpRotRect, GEOM_RECT *lpRect)
{
    if (!lpRotRect || !lpRect)
        return;
    double l, t, r, b;
    Bounds(lpRotRect, l, t, r, b);
    *lpRect = GEOM_RECT{Round(std::floor(l)), Round(std::floor(t)), Round(std::ceil(r)), Round(std::ceil(b))};
}

void FitRotRectIntoBounds(GEOM_ROTRECT *lpRotRect, const GEOM_RECT *lpBounds)
{
    if (!lpRotRect || !lpBounds)
        return;
    double l, t, r, b;
    Bounds(lpRotRect, l, t, r, b);
    double dx = 0, dy = 0;
    if (r > lpBounds->right)
        dx = lpBounds->right - r;
    if (l + dx < lpBounds->left)
        dx = lpBounds->left - l;
    if (b > lpBounds->bottom)
        dy = lpBounds->bottom - b;
    if (t + dy < lpBounds->top)
        dy = lpBounds->top - t;
    MoveRotRect(lpRotRect, dx, dy);
}

void DiagonalToRect(const GEOM_LINE *lpLine, GEOM_RECT *lpRect)
{
    if (!lpLine || !lpRect)
        return;
    *lpRect = GEOM_RECT{lpLine->p1.x, lpLine->p1.y, lpLine->p2.x, lpLine->p2.y};
    NormalizeRect(lpRect);
}

double RadToDeg(double fpRad)
{
    return fpRad * 180.0 / Pi;
}

double DegToRad(double fpDeg)
{
    return fpDeg * Pi / 180.0;
}

void RotateRect2(GEOM_RECT *lpRect, const GEOM_POINT *lpCenter, int32_t nQuarterTurns)
{
    if (!lpRect || !lpCenter)
        return;
    GEOM_ROTRECT r;
    RectToRotable(lpRect, &r);
    const GEOM_DPOINT c{double(lpCenter->x), double(lpCenter->y)};
    RotateRect(&r, &c, 90.0 * (nQuarterTurns % 4));
    RotableToRect(&r, lpRect);
}

bool IsOnRectBorder(const GEOM_RECT *lpRect, const GEOM_POINT *lpPt, int32_t nTolerance)
{
    if (!lpRect || !lpPt)
        return false;
    const int64_t tol = std::max(0, nTolerance);
    const int64_t x = lpPt->x, y = lpPt->y;
    const bool withinX = x >= lpRect->left - tol && x <= lpRect->right + tol;
    const bool withinY = y >= lpRect->top - tol && y <= lpRect->bottom + tol;
    const bool nearV = std::llabs(x - lpRect->left) <= tol || std::llabs(x - lpRect->right) <= tol;
    const bool nearH = std::llabs(y - lpRect->top) <= tol || std::llabs(y - lpRect->bottom) <= tol;
    return (nearV && withinY) || (nearH && withinX);
}

int32_t FitIn(int32_t nValue, int32_t nMin, int32_t nMax)
{
    if (nValue > nMax)
        nValue = nMax;
    if (nValue < nMin)
        nValue = nMin;
    return nValue;
}

void ScaleRect(GEOM_RECT *lpRect, double fpScale)
{
    if (!lpRect)
        return;
    SetSize(lpRect, Round(RectWidth(lpRect) * fpScale), Round(RectHeight(lpRect) * fpScale));
}

void ScaleAreaByPerCent(uint32_t *lpWdt, uint32_t *lpHgt, uint32_t uPerCent)
{
    if (lpWdt)
        *lpWdt = uint32_t(std::llround(double(*lpWdt) * uPerCent / 100.0));
    if (lpHgt)
        *lpHgt = uint32_t(std::llround(double(*lpHgt) * uPerCent / 100.0));
}

void MoveRect(GEOM_RECT *lpRect, int32_t iDX, int32_t iDY)
{
    if (!lpRect)
        return;
    lpRect->left += iDX;
    lpRect->right += iDX;
    lpRect->top += iDY;
    lpRect->bottom += iDY;
}

void MovePoint(GEOM_POINT *lpPt, int32_t iDX, int32_t iDY)
{
    if (!lpPt)
        return;
    lpPt->x += iDX;
    lpPt->y += iDY;
}

void MoveRotRect(GEOM_ROTRECT *lpRect, double fpDX, double fpDY)
{
    if (!lpRect)
        return;
    for (GEOM_DPOINT &p : lpRect->pt) {
        p.x += fpDX;
        p.y += fpDY;
    }
}

void MoveRectTo(GEOM_RECT *lpRect, int32_t iX, int32_t iY)
{
    if (!lpRect)
        return;
    MoveRect(lpRect, iX - lpRect->left, iY - lpRect->top);
}

void MoveLine(GEOM_LINE *lpLine, int32_t iDX, int32_t iDY)
{
    if (!lpLine)
        return;
    MovePoint(&lpLine->p1, iDX, iDY);
    MovePoint(&lpLine->p2, iDX, iDY);
}

void MoveRectByMidPoint(GEOM_RECT *lpRect, const GEOM_POINT *lpMid)
{
    if (!lpRect || !lpMid)
        return;
    GEOM_POINT mid;
    RectMidPoint(lpRect, &mid);
    MoveRect(lpRect, lpMid->x - mid.x, lpMid->y - mid.y);
}

void MoveRotRectByMidPoint(GEOM_ROTRECT *lpRect, const GEOM_DPOINT *lpMid)
{
    if (!lpRect || !lpMid)
        return;
    GEOM_DPOINT mid;
    RotRectMidPoint(lpRect, &mid);
    MoveRotRect(lpRect, lpMid->x - mid.x, lpMid->y - mid.y);
}

void MoveLineByMidPoint(GEOM_LINE *lpLine, const GEOM_POINT *lpMid)
{
    if (!lpLine || !lpMid)
        return;
    GEOM_POINT mid;
    LineMidPoint(lpLine, &mid);
    MoveLine(lpLine, lpMid->x - mid.x, lpMid->y - mid.y);
}

int64_t RectArea(const GEOM_RECT *lpRect)
{
    return int64_t(RectWidth(lpRect)) * RectHeight(lpRect);
}

double RotRectArea(const GEOM_ROTRECT *lpRect)
{
    if (!lpRect)
        return 0;
    double twice = 0;
    for (int i = 0; i < 4; ++i) {
        const GEOM_DPOINT &a = lpRect->pt[i], &b = lpRect->pt[(i + 1) % 4];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::fabs(twice) / 2;
}

void InflateRect(GEOM_RECT *lpRect, int32_t iDX, int32_t iDY)
{
    if (!lpRect)
        return;
    lpRect->left -= iDX;
    lpRect->right += iDX;
    lpRect->top -= iDY;
    lpRect->bottom += iDY;
}

void RectEnsureNoOutsides(GEOM_RECT *lpRect, const GEOM_RECT *lpBounds)
{
    if (!lpRect || !lpBounds)
        return;
    // Moved back inside first; only what is still larger than the bounds is cut.
    if (lpRect->right > lpBounds->right)
        MoveRect(lpRect, lpBounds->right - lpRect->right, 0);
    if (lpRect->left < lpBounds->left)
        MoveRect(lpRect, lpBounds->left - lpRect->left, 0);
    if (lpRect->bottom > lpBounds->bottom)
        MoveRect(lpRect, 0, lpBounds->bottom - lpRect->bottom);
    if (lpRect->top < lpBounds->top)
        MoveRect(lpRect, 0, lpBounds->top - lpRect->top);
    lpRect->right = std::min(lpRect->right, lpBounds->right);
    lpRect->bottom = std::min(lpRect->bottom, lpBounds->bottom);
}

void NormalizeDoublePrecisionSet(double *lpSet, uint32_t nCount, double fpTotal)
{
    if (!lpSet || nCount == 0)
        return;
    double sum = 0;
    for (uint32_t i = 0; i < nCount; ++i)
        sum += lpSet[i];
    if (sum == 0 || !std::isfinite(sum)) {
        // Nothing to keep the proportions of: equal shares.
        for (uint32_t i = 0; i < nCount; ++i)
            lpSet[i] = fpTotal / nCount;
    } else {
        const double k = fpTotal / sum;
        for (uint32_t i = 0; i < nCount; ++i)
            lpSet[i] *= k;
    }
    // What scaling left over in the last bits goes to the largest share, so the set adds
    // up to the total exactly when summed in order.
    uint32_t largest = 0;
    for (uint32_t i = 1; i < nCount; ++i)
        if (std::fabs(lpSet[i]) > std::fabs(lpSet[largest]))
            largest = i;
    for (int pass = 0; pass < 4; ++pass) {
        double s = 0;
        for (uint32_t i = 0; i < nCount; ++i)
            s += lpSet[i];
        if (s == fpTotal)
            break;
        lpSet[largest] += fpTotal - s;
    }
}

} // namespace Geometrics
