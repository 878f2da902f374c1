/*
 * Checks the colour conversions and the loading of two libraries, imagelib and geometrics, whose
 * operations are called through function variables. The colour tests call the conversions without
 * an Init call of their own. The loading tests pass an Init function a path in the program folder
 * and then call through the variables. The variables are global, so the last test, which makes
 * both Init functions fail, also shows that a failure sets them back to null.
 */
#include "base/Exception.h"
#include "bindings/Geometrics.h"
#include "bindings/Imagelib.h"
#include "bindings/ModuleLoader.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// The name is read as Latin-1, which suits the plain ASCII names used here; the result is UTF-8
// bytes, the form both Init functions are given.
QByteArray InProgramFolder(const char *AName)
{
    return QDir(Bindings::ProgramFolder()).filePath(QString::fromLatin1(AName)).toUtf8();
}

// Gives a null string when AInit does not throw, so a comparison with an expected text also fails
// when no failure happened. An exception of another type passes through to the test framework.
template <typename F>
QString FailureOf(F AInit)
{
    try {
        AInit();
    } catch (const Exception &e) {
        return e.Message();
    }
    return QString();
}

} // namespace

TEST(ImagelibBinding, HtmlToRgbQuad)
{
    struct TRow
    {
        const char *Text;
        unsigned R, G, B;
    };
    const TRow rows[] = {
        {"#FF8000", 255, 128, 0}, {"FF8000", 0, 0, 0}, // six characters: 0
        {"#GG8000", 0, 128, 0},                        // a pair that is not hexadecimal counts as 0
        {"X00ff10", 0, 255, 16},                       // the first character is not tested
        {"#FF80001", 0, 0, 0},    {"", 0, 0, 0},
    };
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.Text);
        // Red is expected in bits 16 to 23, green in 8 to 15 and blue in 0 to 7: "#FF8000" gives
        // 0x00FF8000, hence 255, 128, 0. The top byte stays 0.
        const TRGBQuad q = HTMLColorToRGBQUAD(row.Text);
        EXPECT_EQ((q >> 16) & 0xFF, row.R);
        EXPECT_EQ((q >> 8) & 0xFF, row.G);
        EXPECT_EQ(q & 0xFF, row.B);
        EXPECT_EQ(q >> 24, 0u);
    }
}

TEST(ImagelibBinding, ColourConversions)
{
    struct TRow
    {
        TColor Color;
        TRGBQuad Quad;
        const char *Html;
    };
    // A TColor has red in its lowest byte and a TRGBQuad has blue there, so the outer bytes swap:
    // 0x00102030 is red 30, green 20, blue 10 in hexadecimal, which gives 0x00302010 and
    // "#302010". The rows with unequal red and blue would expose a missing swap.
    const TRow rows[] = {
        {0x000000FF, 0x00FF0000, "#FF0000"}, // pure red
        {0x0000FF00, 0x0000FF00, "#00FF00"}, {0x00FF0000, 0x000000FF, "#0000FF"},
        {0x00102030, 0x00302010, "#302010"}, {0x00FFFFFF, 0x00FFFFFF, "#FFFFFF"},
    };
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.Html);
        EXPECT_EQ(ColorToRGBQUAD(row.Color), row.Quad);
        EXPECT_EQ(RGBQUADToColor(row.Quad), row.Color);
        EXPECT_EQ(ColorToHTMLColor(row.Color), QByteArray(row.Html));
        EXPECT_EQ(RGBQUADToHTMLColor(row.Quad), QByteArray(row.Html));
        EXPECT_EQ(HTMLColorToColor(row.Html), row.Color);
    }
}

TEST(ImagelibBinding, SystemColoursAreResolvedFirst)
{
    // The top byte FF marks a system colour and the low byte is its index, here 8 and 5; the index
    // is what the source function below receives.
    const TColor clWindowText = TColor(0xFF000008), clWindow = TColor(0xFF000005);
    EXPECT_EQ(ColorToHTMLColor(clWindow), QByteArray("#FFFFFF"));
    EXPECT_EQ(ColorToHTMLColor(clWindowText), QByteArray("#000000"));
    // The source answers with a TColor, so 0x00336699 has red 99 and must come out as the quad
    // 0x00996633.
    Imagelib::SetSystemColorSource([](int AIndex) { return AIndex == 5 ? 0x00336699u : 0u; });
    EXPECT_EQ(ColorToRGBQUAD(clWindow), 0x00996633u);
    // The source is not tied to an object of this test, so it is taken out again before other
    // tests convert colours.
    Imagelib::SetSystemColorSource({});
}

TEST(ImagelibBinding, LoadsEveryOperationAndDrawsThroughThem)
{
    ASSERT_NO_THROW(InitImageLib(InProgramFolder("imagelib.dll")));
    // An assertion rather than an expectation, because the calls below would go through a null
    // pointer.
    ASSERT_NE(ImageLib_FreeMemory, nullptr);
    // The handle comes back signed so that a negative value can report failure; it is cast to
    // unsigned for the other operations only after that check.
    const std::int32_t bmp = ImageLib_ContextBitmap_Create(nullptr, 10, 10, 32);
    ASSERT_GE(bmp, 0);
    EXPECT_EQ(ImageLib_ContextBitmap_GetWidth(std::uint32_t(bmp)), 10);
    EXPECT_NE(ImageLib_ContextBitmap_GetDC(std::uint32_t(bmp)), nullptr);
    ImageLib_ContextBitmap_Destroy(std::uint32_t(bmp));
}

TEST(GeometricsBinding, LoadsEveryOperation)
{
    ASSERT_NO_THROW(InitGeometricsLib(InProgramFolder("geometrics.dll")));
    // Fitting 210 by 297 into 800 by 600 is limited by the height: 600 / 297 is about 2.0202, and
    // 210 times that is 424.24, expected as 424.
    GEOM_RECT r{0, 0, 210, 297};
    Geom_FitRectangleIntoArea(800, 600, &r, true);
    EXPECT_EQ(Geom_RectWidth(&r), 424);
    EXPECT_EQ(Geom_RectHeight(&r), 600);
    // The set sums to 4 and is scaled to a sum of 1.0, which is compared without a tolerance.
    double set[] = {2, 2};
    Geom_NormalizeDoublePrecisionSet(set, 2, 1.0);
    EXPECT_EQ(set[0] + set[1], 1.0);
}

TEST(CompanionBindings, FailureTextsNameTheRealFile)
{
    struct TRow
    {
        const char *Lib;
        QByteArray Path;
        QString Text;
    };
    // The paths end in .dll while the expected texts name the .so file, and they name it without
    // its folder.
    const TRow rows[] = {
        {"imagelib", InProgramFolder("no-such-dir/imagelib.dll"), "Cannot initialize imagelib.so"},
        {"geometrics", InProgramFolder("no-such-dir/geometrics.dll"), "Cannot initialize geometrics.so"},
        // A library that opens but lacks the operations: the text ends with a full stop.
        {"imagelib", InProgramFolder("loader_probe.so"), "Cannot initialize loader_probe.so."},
        {"geometrics", InProgramFolder("loader_probe.so"), "Cannot initialize loader_probe.so."},
    };
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.Path.constData());
        // Lib is a plain character pointer, so it is wrapped in a QByteArray to compare the text
        // and not the address.
        const QString text = QByteArray(row.Lib) == "imagelib" ? FailureOf([&] { InitImageLib(row.Path); })
                                                               : FailureOf([&] { InitGeometricsLib(row.Path); });
        EXPECT_EQ(text, row.Text);
    }
    // Earlier tests may have filled these variables, so null here means the failed calls cleared
    // them.
    EXPECT_EQ(ImageLib_ContextBitmap_Create, nullptr);
    EXPECT_EQ(Geom_RectWidth, nullptr);
}
