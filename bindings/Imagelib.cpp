/*
 * Connects the program to an image library that is opened at run time and converts colours between
 * three notations. InitImageLib hands the table of function pointers to one shared TModule, which
 * fills them all or leaves them all null; FreeImageLib sets them back to null. The colour
 * functions need no library and work before it is loaded. RGBQUAD is their common form:
 * conversions between a TColor and an HTML text go through it, and system colours are turned into
 * plain ones on the way by Imagelib::SystemColor.
 */
#include "Imagelib.h"

#include "base/Exception.h"
#include "ModuleLoader.h"

#include <QFile>
#include <QFileInfo>

// The pointers have external linkage, so callers use them directly and nothing checks them at the
// call. They hold an address only between a successful InitImageLib and the next FreeImageLib or
// failed InitImageLib.
std::int32_t (*ImageLib_ContextBitmap_Create)(void *, std::int32_t, std::int32_t, std::uint8_t) = nullptr;
void (*ImageLib_ContextBitmap_Clear)(std::uint32_t, std::uint32_t) = nullptr;
void *(*ImageLib_ContextBitmap_GetDC)(std::uint32_t) = nullptr;
void (*ImageLib_ContextBitmap_Draw)(std::uint32_t, void *, std::int32_t, std::int32_t, std::uint32_t,
                                    std::uint32_t) = nullptr;
std::uint32_t (*ImageLib_ContextBitmap_Destroy)(std::uint32_t) = nullptr;
void *(*ImageLib_ContextBitmap_GetHandle)(std::uint32_t) = nullptr;
std::int32_t (*ImageLib_ContextBitmap_GetWidth)(std::uint32_t) = nullptr;
std::int32_t (*ImageLib_ContextBitmap_GetHeight)(std::uint32_t) = nullptr;
std::uint8_t (*ImageLib_ContextBitmap_GetBpp)(std::uint32_t) = nullptr;
std::int32_t (*ImageLib_CreateFromFile)(const char *) = nullptr;
std::int32_t (*ImageLib_CreateFromBuffer)(const void *, std::uint32_t) = nullptr;
std::int32_t (*ImageLib_CreateFromHBITMAP)(const void *) = nullptr;
std::int32_t (*ImageLib_CreateFromHICON)(const void *, std::uint32_t) = nullptr;
std::int32_t (*ImageLib_CreateFromHANDLE)(const void *) = nullptr;
std::int32_t (*ImageLib_CreateFromImage)(std::uint32_t) = nullptr;
void *(*ImageLib_CopyToHandle)(std::uint32_t) = nullptr;
void *(*ImageLib_MakeBitmap)(std::uint32_t) = nullptr;
bool (*ImageLib_GrayScale)(std::uint32_t) = nullptr;
bool (*ImageLib_Flip)(std::uint32_t) = nullptr;
bool (*ImageLib_Mirror)(std::uint32_t) = nullptr;
bool (*ImageLib_RotateLeft)(std::uint32_t) = nullptr;
bool (*ImageLib_RotateRight)(std::uint32_t) = nullptr;
bool (*ImageLib_Crop)(std::uint32_t, std::int32_t, std::int32_t, std::uint32_t, std::uint32_t) = nullptr;
bool (*ImageLib_Save)(std::uint32_t, const char *, std::uint32_t) = nullptr;
std::int32_t (*ImageLib_Create)(std::uint32_t, std::uint32_t, std::uint8_t) = nullptr;
std::uint32_t (*ImageLib_Destroy)(std::uint32_t) = nullptr;
std::int32_t (*ImageLib_GetWidth)(std::uint32_t) = nullptr;
std::int32_t (*ImageLib_GetHeight)(std::uint32_t) = nullptr;
void (*ImageLib_Draw)(std::uint32_t, void *, std::int32_t, std::int32_t) = nullptr;
void (*ImageLib_Draw2)(std::uint32_t, void *, std::int32_t, std::int32_t, std::uint32_t, std::uint32_t) = nullptr;
bool (*ImageLib_Resample)(std::uint32_t, std::uint32_t, std::uint32_t) = nullptr;
std::uint32_t (*ImageLib_LightenColor)(std::uint32_t, std::uint8_t) = nullptr;
std::uint32_t (*ImageLib_DarkenColor)(std::uint32_t, std::uint8_t) = nullptr;
std::uint32_t (*ImageLib_DimColor)(std::uint32_t, std::uint32_t, std::uint8_t) = nullptr;
std::uint32_t (*ImageLib_GrayColor)(std::uint32_t) = nullptr;
void *(*ImageLib_EncodeToBuffer)(std::uint32_t, std::uint32_t, std::uint32_t *) = nullptr;
void (*ImageLib_SetJpegQuality)(std::uint32_t) = nullptr;
std::uint32_t (*ImageLib_GetJpegQuality)() = nullptr;
std::uint8_t (*ImageLib_GetBpp)(std::uint32_t) = nullptr;
std::uint32_t (*ImageLib_GetType)(std::uint32_t) = nullptr;
std::uint32_t (*ImageLib_GetSize)(std::uint32_t) = nullptr;
void (*ImageLib_FreeMemory)(void *) = nullptr;

namespace {

// Built on first use, so that InitImageLib and FreeImageLib work on the same module whatever the
// order in which static objects are set up.
Bindings::TModule &Module()
{
    static Bindings::TModule module;
    return module;
}

// An empty function here means that no source is set, and SystemColor then answers from its own
// table.
std::function<std::uint32_t(int)> &SystemColorSource()
{
    static std::function<std::uint32_t(int)> source;
    return source;
}

// Reads two hexadecimal digits from AFrom on. A pair that is no number counts as 0 instead of
// failing the whole colour, so "#GG8000" gives red 0, green 128 and blue 0.
int HexPair(const QByteArray &AText, int AFrom)
{
    bool ok = false;
    const int v = AText.mid(AFrom, 2).toInt(&ok, 16);
    return ok ? v : 0;
}

} // namespace

// The variable's name also serves as the symbol looked up in the library, so renaming a variable
// changes which export is asked for.
#define BIND(name) Bindings::TModule::Bind(#name, name)

// Throws an Exception when the library can't be opened or one operation is missing; the pointers
// are then all null, since Load undoes a partial result. Calling it again closes the library
// loaded before.
void InitImageLib(const QByteArray &APath)
{
    QString path = QFile::decodeName(APath);
    // A path written for Windows is turned into the name of the Linux module: "Imagelib.DLL"
    // becomes "Imagelib.so". Only the ending changes; the letter case of the rest must already
    // match on a case-sensitive file system.
    if (path.endsWith(QLatin1String(".dll"), Qt::CaseInsensitive))
        path = path.left(path.size() - 4) + QLatin1String(".so");
    // The message names just the file, without its folders.
    const QString file = QFileInfo(path).fileName();
    QString error;
    // A relative path is taken from the program folder, not from the current directory.
    const bool loaded = Module().Load(path,
                                      {BIND(ImageLib_ContextBitmap_Create),
                                       BIND(ImageLib_ContextBitmap_Clear),
                                       BIND(ImageLib_ContextBitmap_GetDC),
                                       BIND(ImageLib_ContextBitmap_Draw),
                                       BIND(ImageLib_ContextBitmap_Destroy),
                                       BIND(ImageLib_ContextBitmap_GetHandle),
                                       BIND(ImageLib_ContextBitmap_GetWidth),
                                       BIND(ImageLib_ContextBitmap_GetHeight),
                                       BIND(ImageLib_ContextBitmap_GetBpp),
                                       BIND(ImageLib_CreateFromFile),
                                       BIND(ImageLib_CreateFromBuffer),
                                       BIND(ImageLib_CreateFromHBITMAP),
                                       BIND(ImageLib_CreateFromHICON),
                                       BIND(ImageLib_CreateFromHANDLE),
                                       BIND(ImageLib_CreateFromImage),
                                       BIND(ImageLib_CopyToHandle),
                                       BIND(ImageLib_MakeBitmap),
                                       BIND(ImageLib_GrayScale),
                                       BIND(ImageLib_Flip),
                                       BIND(ImageLib_Mirror),
                                       BIND(ImageLib_RotateLeft),
                                       BIND(ImageLib_RotateRight),
                                       BIND(ImageLib_Crop),
                                       BIND(ImageLib_Save),
                                       BIND(ImageLib_Create),
                                       BIND(ImageLib_Destroy),
                                       BIND(ImageLib_GetWidth),
                                       BIND(ImageLib_GetHeight),
                                       BIND(ImageLib_Draw),
                                       BIND(ImageLib_Draw2),
                                       BIND(ImageLib_Resample),
                                       BIND(ImageLib_LightenColor),
                                       BIND(ImageLib_DarkenColor),
                                       BIND(ImageLib_DimColor),
                                       BIND(ImageLib_GrayColor),
                                       BIND(ImageLib_EncodeToBuffer),
                                       BIND(ImageLib_SetJpegQuality),
                                       BIND(ImageLib_GetJpegQuality),
                                       BIND(ImageLib_GetBpp),
                                       BIND(ImageLib_GetType),
                                       BIND(ImageLib_GetSize),
                                       BIND(ImageLib_FreeMemory)},
                                      &error);
    // The test depends on the wording "%1 lacks %2" in TModule::Load, where %1 is the path exactly
    // as passed here. Changing either side alone makes the two cases look the same.
    if (!loaded) {
        // A library that opened but lacks an operation has its own text, with a full stop.
        const bool lacking = error.startsWith(path + QLatin1String(" lacks "));
        // For a file imagelib.so the text is "Cannot initialize imagelib.so." when an operation is
        // missing and the same without the full stop when the file could not be opened.
        throw Exception(QStringLiteral("Cannot initialize %1%2").arg(file, lacking ? QStringLiteral(".") : QString()));
    }
}

void FreeImageLib()
{
    Module().Unload();
}

// Swaps red and blue and drops the reserved byte: 0x00FF8000 has red FF, green 80 and blue 00 and
// gives 0x000080FF. With the high byte zero the result is never negative, so it can't be mistaken
// for a system colour.
TColor RGBQUADToColor(TRGBQuad AQuad)
{
    const std::uint32_t r = (AQuad >> 16) & 0xFF, g = (AQuad >> 8) & 0xFF, b = AQuad & 0xFF;
    return TColor(r | (g << 8) | (b << 16));
}

// The reverse swap, with system colours resolved first. By the default table 0xFF00000D is index
// 13, which gives 0xD77800, so red 00, green 78 and blue D7, and the result is 0x000078D7.
TRGBQuad ColorToRGBQUAD(TColor AColor)
{
    std::uint32_t rgb = std::uint32_t(AColor);
    // The sign alone marks a system colour; of such a value just the lowest byte is used.
    if (AColor < 0)
        rgb = Imagelib::SystemColor(int(rgb & 0xFF));
    const std::uint32_t r = rgb & 0xFF, g = (rgb >> 8) & 0xFF, b = (rgb >> 16) & 0xFF;
    return b | (g << 8) | (r << 16);
}

QByteArray RGBQUADToHTMLColor(TRGBQuad AQuad)
{
    // Each part is padded to two digits, since a bare 5 for 0x05 would shorten the text and shift
    // the parts after it. 0x000AFF05 gives "#0AFF05"; the reserved byte is left out.
    return QByteArray("#") + QByteArray::number((AQuad >> 16) & 0xFF, 16).rightJustified(2, '0').toUpper()
           + QByteArray::number((AQuad >> 8) & 0xFF, 16).rightJustified(2, '0').toUpper()
           + QByteArray::number(AQuad & 0xFF, 16).rightJustified(2, '0').toUpper();
}

TRGBQuad HTMLColorToRGBQUAD(const QByteArray &AText)
{
    // Short forms such as "#F80" and colour names end here as black, which a caller can't tell
    // from a real "#000000". The first character is skipped without being compared to "#".
    if (AText.size() != 7)
        return 0;
    // The digit pairs start at 1, 3 and 5: "#FF8000" gives 255, 128 and 0, packed as 0x00FF8000.
    const std::uint32_t r = std::uint32_t(HexPair(AText, 1)), g = std::uint32_t(HexPair(AText, 3)),
                        b = std::uint32_t(HexPair(AText, 5));
    return b | (g << 8) | (r << 16);
}

// A system colour comes out as the colour it has at this moment, so HTMLColorToColor does not
// bring its index back.
QByteArray ColorToHTMLColor(TColor AColor)
{
    return RGBQUADToHTMLColor(ColorToRGBQUAD(AColor));
}

TColor HTMLColorToColor(const QByteArray &AText)
{
    return RGBQUADToColor(HTMLColorToRGBQUAD(AText));
}

namespace Imagelib {

void SetSystemColorSource(std::function<std::uint32_t(int)> ASource)
{
    // Replaces the earlier source; passing an empty function brings the default table back.
    SystemColorSource() = std::move(ASource);
}

std::uint32_t SystemColor(int AIndex)
{
    // The source is asked on every call, so a changed palette shows at once. It gets the index
    // unchecked; the range test below guards the table only.
    if (SystemColorSource())
        return SystemColorSource()(AIndex);
    // The usual desktop colours, as 0x00BBGGRR, by system-colour index.
    static const std::uint32_t defaults[] = {
        0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000, 0x000000, 0x000000, 0xB4B4B4,
        0xFCF7F4, 0xABABAB, 0xD77800, 0xFFFFFF, 0xF0F0F0, 0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969,
        0xE3E3E3, 0x000000, 0xE1FFFF, 0x000000, 0xCC6600, 0xEAD1B9, 0xF2E4D7, 0xFF9933, 0xF0F0F0};
    // The table has 31 entries, so 0 to 30 are valid and other indexes give black. The limit comes
    // from the array's size and follows when entries are added.
    if (AIndex < 0 || AIndex >= int(sizeof defaults / sizeof defaults[0]))
        return 0;
    return defaults[AIndex];
}

} // namespace Imagelib
