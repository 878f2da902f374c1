// The exported face of the geometry library: each name forwards to Geometrics::.
#include "Geometrics.h"

// extern "C" switches off C++ name mangling, so a caller can look a function up by its plain name;
// it also rules out overloads, so each export needs a name of its own. Default visibility keeps
// the symbol exported even in a build that hides symbols by default.
#define GEOM_EXPORT extern "C" __attribute__((visibility("default")))

using namespace Geometrics;

// The Geom_ prefix keeps this global function distinct from the one in Geometrics, so the
// unqualified call below reaches the library and not the wrapper itself.
GEOM_EXPORT void Geom_CenterRectangle(uint32_t w, uint32_t h, GEOM_RECT *r)
{
    CenterRectangle(w, h, r);
}
GEOM_EXPORT void Geom_CenterRectangleIntoRectangle(const GEOM_RECT *a, GEOM_RECT *r)
{
    CenterRectangleIntoRectangle(a, r);
}
// c asks for centring: with false, a 10x20 rectangle fitted into 1000x1000 ends at {0,0,500,1000};
// with true it would be shifted by half of the 500 left over.
GEOM_EXPORT void Geom_FitRectangleIntoArea(uint32_t w, uint32_t h, GEOM_RECT *r, bool c)
{
    FitRectangleIntoArea(w, h, r, c);
}
GEOM_EXPORT void Geom_FitRectangleIntoRectangle(const GEOM_RECT *a, GEOM_RECT *r, bool c)
{
    FitRectangleIntoRectangle(a, r, c);
}
GEOM_EXPORT void Geom_StretchRectangleIntoArea(uint32_t w, uint32_t h, GEOM_RECT *r)
{
    StretchRectangleIntoArea(w, h, r);
}
GEOM_EXPORT void Geom_StretchRectangleIntoRectangle(const GEOM_RECT *a, GEOM_RECT *r)
{
    StretchRectangleIntoRectangle(a, r);
}
// f is a set of GEOM_ALIGN_ bits and is passed on unchecked; a is only read, r is moved.
GEOM_EXPORT void Geom_AlignRectangleIntoRectangle(const GEOM_RECT *a, GEOM_RECT *r, uint32_t f)
{
    AlignRectangleIntoRectangle(a, r, f);
}
GEOM_EXPORT void Geom_NormalizeRect(GEOM_RECT *r)
{
    NormalizeRect(r);
}
// The sign survives the forwarding, so a rectangle with right below left reports a negative width.
GEOM_EXPORT int32_t Geom_RectWidth(const GEOM_RECT *r)
{
    return RectWidth(r);
}
GEOM_EXPORT int32_t Geom_RectHeight(const GEOM_RECT *r)
{
    return RectHeight(r);
}
GEOM_EXPORT int32_t Geom_DiffRectWidth(const GEOM_RECT *a, const GEOM_RECT *b)
{
    return DiffRectWidth(a, b);
}
GEOM_EXPORT int32_t Geom_DiffRectHeight(const GEOM_RECT *a, const GEOM_RECT *b)
{
    return DiffRectHeight(a, b);
}
GEOM_EXPORT double Geom_LineLength(const GEOM_LINE *l)
{
    return LineLength(l);
}
GEOM_EXPORT double Geom_LineAngle(const GEOM_LINE *l)
{
    return LineAngle(l);
}
GEOM_EXPORT int32_t Geom_LineDirection(const GEOM_LINE *l)
{
    return LineDirection(l);
}
GEOM_EXPORT void Geom_LineMidPoint(const GEOM_LINE *l, GEOM_POINT *p)
{
    LineMidPoint(l, p);
}
GEOM_EXPORT void Geom_RectMidPoint(const GEOM_RECT *r, GEOM_POINT *p)
{
    RectMidPoint(r, p);
}
GEOM_EXPORT void Geom_RotRectMidPoint(const GEOM_ROTRECT *r, GEOM_DPOINT *p)
{
    RotRectMidPoint(r, p);
}
GEOM_EXPORT bool Geom_PtInRotRect(const GEOM_ROTRECT *r, const GEOM_DPOINT *p)
{
    return PtInRotRect(r, p);
}
GEOM_EXPORT void Geom_RotatePoint(GEOM_DPOINT *p, const GEOM_DPOINT *c, double a)
{
    RotatePoint(p, c, a);
}
// The centre is a GEOM_POINT here, while points and rotated rectangles turn about a GEOM_DPOINT. C
// linkage carries no parameter types, so a caller that binds by name has to get this right itself.
GEOM_EXPORT void Geom_RotateLine(GEOM_LINE *l, const GEOM_POINT *c, double a)
{
    RotateLine(l, c, a);
}
GEOM_EXPORT void Geom_RotateRect(GEOM_ROTRECT *r, const GEOM_DPOINT *c, double a)
{
    RotateRect(r, c, a);
}
GEOM_EXPORT void Geom_RotateLineByMidPoint(GEOM_LINE *l, double a)
{
    RotateLineByMidPoint(l, a);
}
// a is in degrees: 90 turns a 20x10 rectangle into one 10 wide and 20 high about the same
// midpoint.
GEOM_EXPORT void Geom_RotateRectByMidPoint(GEOM_ROTRECT *r, double a)
{
    RotateRectByMidPoint(r, a);
}
// Input first, output second: o is filled from r, so it needs no prior contents.
GEOM_EXPORT void Geom_RectToRotable(const GEOM_RECT *r, GEOM_ROTRECT *o)
{
    RectToRotable(r, o);
}
GEOM_EXPORT void Geom_RotableToRect(const GEOM_ROTRECT *r, GEOM_RECT *o)
{
    RotableToRect(r, o);
}
GEOM_EXPORT void Geom_FitRotRectIntoBounds(GEOM_ROTRECT *r, const GEOM_RECT *b)
{
    FitRotRectIntoBounds(r, b);
}
GEOM_EXPORT void Geom_DiagonalToRect(const GEOM_LINE *l, GEOM_RECT *r)
{
    DiagonalToRect(l, r);
}
GEOM_EXPORT double Geom_RadToDeg(double v)
{
    return RadToDeg(v);
}
GEOM_EXPORT double Geom_DegToRad(double v)
{
    return DegToRad(v);
}
// q counts quarter turns, not degrees, so a half turn is 2 and not 180.
GEOM_EXPORT void Geom_RotateRect2(GEOM_RECT *r, const GEOM_POINT *c, int32_t q)
{
    RotateRect2(r, c, q);
}
GEOM_EXPORT bool Geom_IsOnRectBorder(const GEOM_RECT *r, const GEOM_POINT *p, int32_t t)
{
    return IsOnRectBorder(r, p, t);
}
// The argument order is value, lower limit, upper limit; all three are int32_t, so the compiler
// will not notice a swap.
GEOM_EXPORT int32_t Geom_FitIn(int32_t v, int32_t lo, int32_t hi)
{
    return FitIn(v, lo, hi);
}
GEOM_EXPORT void Geom_ScaleRect(GEOM_RECT *r, double s)
{
    ScaleRect(r, s);
}
// w and h are both input and output: the scaled sides replace the values passed in.
GEOM_EXPORT void Geom_ScaleAreaByPerCent(uint32_t *w, uint32_t *h, uint32_t p)
{
    ScaleAreaByPerCent(w, h, p);
}
GEOM_EXPORT void Geom_MoveRect(GEOM_RECT *r, int32_t dx, int32_t dy)
{
    MoveRect(r, dx, dy);
}
GEOM_EXPORT void Geom_MovePoint(GEOM_POINT *p, int32_t dx, int32_t dy)
{
    MovePoint(p, dx, dy);
}
GEOM_EXPORT void Geom_MoveRotRect(GEOM_ROTRECT *r, double dx, double dy)
{
    MoveRotRect(r, dx, dy);
}
GEOM_EXPORT void Geom_MoveRectTo(GEOM_RECT *r, int32_t x, int32_t y)
{
    MoveRectTo(r, x, y);
}
GEOM_EXPORT void Geom_MoveLine(GEOM_LINE *l, int32_t dx, int32_t dy)
{
    MoveLine(l, dx, dy);
}
GEOM_EXPORT void Geom_MoveRectByMidPoint(GEOM_RECT *r, const GEOM_POINT *m)
{
    MoveRectByMidPoint(r, m);
}
GEOM_EXPORT void Geom_MoveRotRectByMidPoint(GEOM_ROTRECT *r, const GEOM_DPOINT *m)
{
    MoveRotRectByMidPoint(r, m);
}
GEOM_EXPORT void Geom_MoveLineByMidPoint(GEOM_LINE *l, const GEOM_POINT *m)
{
    MoveLineByMidPoint(l, m);
}
// The result is 64 bits wide; a caller that declares it as a 32-bit integer loses the upper half
// for large rectangles.
GEOM_EXPORT int64_t Geom_RectArea(const GEOM_RECT *r)
{
    return RectArea(r);
}
GEOM_EXPORT double Geom_RotRectArea(const GEOM_ROTRECT *r)
{
    return RotRectArea(r);
}
GEOM_EXPORT void Geom_InflateRect(GEOM_RECT *r, int32_t dx, int32_t dy)
{
    InflateRect(r, dx, dy);
}
GEOM_EXPORT void Geom_RectEnsureNoOutsides(GEOM_RECT *r, const GEOM_RECT *b)
{
    RectEnsureNoOutsides(r, b);
}
// n is the number of doubles in s, not bytes. With t = 1.0 the set {1,1,2} is overwritten by
// {0.25,0.25,0.5}.
GEOM_EXPORT void Geom_NormalizeDoublePrecisionSet(double *s, uint32_t n, double t)
{
    NormalizeDoublePrecisionSet(s, n, t);
}
