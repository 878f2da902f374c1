/*
 * Connects the program to a geometry library that is loaded at run time. Each library operation
 * has a global function pointer that starts null; InitGeometricsLib hands the pointers and their
 * names to one module object, which fills them when the file loads. Callers then go straight
 * through the pointers, with no wrapper or check between, so the library has to be loaded before
 * the first geometry call. FreeGeometrics unloads through the same module object, after which the
 * operations must not be called.
 */
#include "Geometrics.h"

#include "base/Exception.h"
#include "ModuleLoader.h"

#include <QFile>
#include <QFileInfo>

// The signatures have to match the library's exactly, because symbols are found by name as text
// and the compiler cannot compare the two sides. A new operation needs three entries: the extern
// declaration in the header, the definition here and a BIND line in InitGeometricsLib. Without the
// BIND line the pointer stays null and a call through it is undefined.
void (*Geom_CenterRectangle)(std::uint32_t, std::uint32_t, GEOM_RECT *) = nullptr;
void (*Geom_CenterRectangleIntoRectangle)(const GEOM_RECT *, GEOM_RECT *) = nullptr;
void (*Geom_FitRectangleIntoArea)(std::uint32_t, std::uint32_t, GEOM_RECT *, bool) = nullptr;
void (*Geom_FitRectangleIntoRectangle)(const GEOM_RECT *, GEOM_RECT *, bool) = nullptr;
void (*Geom_StretchRectangleIntoArea)(std::uint32_t, std::uint32_t, GEOM_RECT *) = nullptr;
void (*Geom_StretchRectangleIntoRectangle)(const GEOM_RECT *, GEOM_RECT *) = nullptr;
void (*Geom_AlignRectangleIntoRectangle)(const GEOM_RECT *, GEOM_RECT *, std::uint32_t) = nullptr;
void (*Geom_NormalizeRect)(GEOM_RECT *) = nullptr;
std::int32_t (*Geom_RectWidth)(const GEOM_RECT *) = nullptr;
std::int32_t (*Geom_RectHeight)(const GEOM_RECT *) = nullptr;
std::int32_t (*Geom_DiffRectWidth)(const GEOM_RECT *, const GEOM_RECT *) = nullptr;
std::int32_t (*Geom_DiffRectHeight)(const GEOM_RECT *, const GEOM_RECT *) = nullptr;
double (*Geom_LineLength)(const GEOM_LINE *) = nullptr;
double (*Geom_LineAngle)(const GEOM_LINE *) = nullptr;
std::int32_t (*Geom_LineDirection)(const GEOM_LINE *) = nullptr;
void (*Geom_LineMidPoint)(const GEOM_LINE *, GEOM_POINT *) = nullptr;
void (*Geom_RectMidPoint)(const GEOM_RECT *, GEOM_POINT *) = nullptr;
void (*Geom_RotRectMidPoint)(const GEOM_ROTRECT *, GEOM_DPOINT *) = nullptr;
bool (*Geom_PtInRotRect)(const GEOM_ROTRECT *, const GEOM_DPOINT *) = nullptr;
void (*Geom_RotatePoint)(GEOM_DPOINT *, const GEOM_DPOINT *, double) = nullptr;
void (*Geom_RotateLine)(GEOM_LINE *, const GEOM_POINT *, double) = nullptr;
void (*Geom_RotateRect)(GEOM_ROTRECT *, const GEOM_DPOINT *, double) = nullptr;
void (*Geom_RotateLineByMidPoint)(GEOM_LINE *, double) = nullptr;
void (*Geom_RotateRectByMidPoint)(GEOM_ROTRECT *, double) = nullptr;
void (*Geom_RectToRotable)(const GEOM_RECT *, GEOM_ROTRECT *) = nullptr;
void (*Geom_RotableToRect)(const GEOM_ROTRECT *, GEOM_RECT *) = nullptr;
void (*Geom_FitRotRectIntoBounds)(GEOM_ROTRECT *, const GEOM_RECT *) = nullptr;
void (*Geom_DiagonalToRect)(const GEOM_LINE *, GEOM_RECT *) = nullptr;
double (*Geom_RadToDeg)(double) = nullptr;
double (*Geom_DegToRad)(double) = nullptr;
void (*Geom_RotateRect2)(GEOM_RECT *, const GEOM_POINT *, std::int32_t) = nullptr;
bool (*Geom_IsOnRectBorder)(const GEOM_RECT *, const GEOM_POINT *, std::int32_t) = nullptr;
std::int32_t (*Geom_FitIn)(std::int32_t, std::int32_t, std::int32_t) = nullptr;
void (*Geom_ScaleRect)(GEOM_RECT *, double) = nullptr;
void (*Geom_ScaleAreaByPerCent)(std::uint32_t *, std::uint32_t *, std::uint32_t) = nullptr;
void (*Geom_MoveRect)(GEOM_RECT *, std::int32_t, std::int32_t) = nullptr;
void (*Geom_MovePoint)(GEOM_POINT *, std::int32_t, std::int32_t) = nullptr;
void (*Geom_MoveRotRect)(GEOM_ROTRECT *, double, double) = nullptr;
void (*Geom_MoveRectTo)(GEOM_RECT *, std::int32_t, std::int32_t) = nullptr;
void (*Geom_MoveLine)(GEOM_LINE *, std::int32_t, std::int32_t) = nullptr;
void (*Geom_MoveRectByMidPoint)(GEOM_RECT *, const GEOM_POINT *) = nullptr;
void (*Geom_MoveRotRectByMidPoint)(GEOM_ROTRECT *, const GEOM_DPOINT *) = nullptr;
void (*Geom_MoveLineByMidPoint)(GEOM_LINE *, const GEOM_POINT *) = nullptr;
// The area comes back in 64 bits, since the product of two 32-bit sides can outgrow 32: 100000 by
// 100000 is 10000000000, while std::int32_t ends at 2147483647.
std::int64_t (*Geom_RectArea)(const GEOM_RECT *) = nullptr;
double (*Geom_RotRectArea)(const GEOM_ROTRECT *) = nullptr;
void (*Geom_InflateRect)(GEOM_RECT *, std::int32_t, std::int32_t) = nullptr;
void (*Geom_RectEnsureNoOutsides)(GEOM_RECT *, const GEOM_RECT *) = nullptr;
void (*Geom_NormalizeDoublePrecisionSet)(double *, std::uint32_t, double) = nullptr;

namespace {

// The module object is built on the first call, not at program start, so using it does not depend
// on the order in which global objects of different files are set up. The unnamed namespace keeps
// it apart from the function of the same name in the translation binding.
Bindings::TModule &Module()
{
    static Bindings::TModule module;
    return module;
}

} // namespace

// #name turns the variable's name into the text to look up, so BIND(Geom_FitIn) becomes
// Bind("Geom_FitIn", Geom_FitIn). Renaming a variable therefore also changes the symbol that is
// asked for.
#define BIND(name) Bindings::TModule::Bind(#name, name)

// Settles the file name, lets the module load it with the list of pointers, and turns a failure
// into an Exception. A normal return means that Load reported success for the whole list.
void InitGeometricsLib(const QByteArray &APath)
{
    QString path = QFile::decodeName(APath);
    // The ending is matched in upper or lower case: "geometrics.DLL" has 14 characters, the first
    // 10 are kept and the result is "geometrics.so". Paths with another ending go through
    // unchanged.
    if (path.endsWith(QLatin1String(".dll"), Qt::CaseInsensitive))
        path = path.left(path.size() - 4) + QLatin1String(".so");
    // Taken after the change of ending, so the message names the file actually tried, without its
    // folders.
    const QString file = QFileInfo(path).fileName();
    QString error;
    const bool loaded = Module().Load(path,
                                      {BIND(Geom_CenterRectangle),
                                       BIND(Geom_CenterRectangleIntoRectangle),
                                       BIND(Geom_FitRectangleIntoArea),
                                       BIND(Geom_FitRectangleIntoRectangle),
                                       BIND(Geom_StretchRectangleIntoArea),
                                       BIND(Geom_StretchRectangleIntoRectangle),
                                       BIND(Geom_AlignRectangleIntoRectangle),
                                       BIND(Geom_NormalizeRect),
                                       BIND(Geom_RectWidth),
                                       BIND(Geom_RectHeight),
                                       BIND(Geom_DiffRectWidth),
                                       BIND(Geom_DiffRectHeight),
                                       BIND(Geom_LineLength),
                                       BIND(Geom_LineAngle),
                                       BIND(Geom_LineDirection),
                                       BIND(Geom_LineMidPoint),
                                       BIND(Geom_RectMidPoint),
                                       BIND(Geom_RotRectMidPoint),
                                       BIND(Geom_PtInRotRect),
                                       BIND(Geom_RotatePoint),
                                       BIND(Geom_RotateLine),
                                       BIND(Geom_RotateRect),
                                       BIND(Geom_RotateLineByMidPoint),
                                       BIND(Geom_RotateRectByMidPoint),
                                       BIND(Geom_RectToRotable),
                                       BIND(Geom_RotableToRect),
                                       BIND(Geom_FitRotRectIntoBounds),
                                       BIND(Geom_DiagonalToRect),
                                       BIND(Geom_RadToDeg),
                                       BIND(Geom_DegToRad),
                                       BIND(Geom_RotateRect2),
                                       BIND(Geom_IsOnRectBorder),
                                       BIND(Geom_FitIn),
                                       BIND(Geom_ScaleRect),
                                       BIND(Geom_ScaleAreaByPerCent),
                                       BIND(Geom_MoveRect),
                                       BIND(Geom_MovePoint),
                                       BIND(Geom_MoveRotRect),
                                       BIND(Geom_MoveRectTo),
                                       BIND(Geom_MoveLine),
                                       BIND(Geom_MoveRectByMidPoint),
                                       BIND(Geom_MoveRotRectByMidPoint),
                                       BIND(Geom_MoveLineByMidPoint),
                                       BIND(Geom_RectArea),
                                       BIND(Geom_RotRectArea),
                                       BIND(Geom_InflateRect),
                                       BIND(Geom_RectEnsureNoOutsides),
                                       BIND(Geom_NormalizeDoublePrecisionSet)},
                                      &error);
    // The test below relies on Load starting its text with the exact path it was given, followed
    // by " lacks ", so the wording there and here must change together.
    if (!loaded) {
        // A library that opened but lacks an operation has its own text, with a full stop.
        const bool lacking = error.startsWith(path + QLatin1String(" lacks "));
        // Both values go into one arg call, which replaces the markers in a single pass, so a "%2"
        // inside the file name stays as it is. A library lacking an operation gives "Cannot
        // initialize geometrics.so." and other failures give the same text without the full stop.
        throw Exception(QStringLiteral("Cannot initialize %1%2").arg(file, lacking ? QStringLiteral(".") : QString()));
    }
}

// Copies of the function pointers kept elsewhere become invalid too, since the code behind them
// can leave memory with the library.
void FreeGeometrics()
{
    Module().Unload();
}
