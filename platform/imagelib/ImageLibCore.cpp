/*
 * Keeps two process-wide tables, one of off-screen bitmaps to paint on and one of images, and lets
 * callers reach the entries by index. Functions that create an entry return its index, or -1 on
 * failure; an index with no entry gives false, null or zero-like results instead of an error. New
 * images enter through StoreImage and edits go through Change, with Qt doing the decoding,
 * painting and encoding. One lock guards both tables, the JPEG quality and the register of memory
 * given to callers, which FreeMemory consults to release each block the right way.
 */
#include "ImageLibCore.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QTransform>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace ImageLibCore {

namespace {

// Larger sides than this are refused rather than allocated.
constexpr int32_t MaxSide = 32767;

// Painter draws into Image, so the order of the members matters: they are destroyed in reverse,
// the painter first. The object is held by unique_ptr so that its address stays put when the table
// grows.
struct TContextBitmap
{
    QImage Image;
    std::unique_ptr<QPainter> Painter;
    uint8_t Bpp = 32;
};

// Type records the format the picture was read from, or itBMP or itICO for other sources; edits
// leave it alone.
struct TImage
{
    QImage Image;
    uint32_t Type = itUnknown;
};

struct TState
{
    // Recursive because CopyToHandle and MakeBitmap hold it while calling Hand, which takes it
    // again; a plain mutex would deadlock there.
    std::recursive_mutex Lock;
    // An item's position is the index callers hold, so a destroyed item leaves a null slot and the
    // others never shift.
    std::vector<std::unique_ptr<TContextBitmap>> Bitmaps;
    std::vector<std::unique_ptr<TImage>> Images;
    std::map<void *, void (*)(void *)> Handed; // memory given to callers, by how to free it
    uint32_t JpegQuality = 90;
};

TState &State()
{
    // Built on the first call, which C++ makes thread-safe, so it does not depend on the start-up
    // order of other globals.
    static TState state;
    return state;
}

// Fills the first empty slot before growing the table: with 0, 1 and 2 in use, destroying 1 makes
// the next item 1. An index therefore means the same item only until that item is destroyed. The
// caller must hold the lock.
template <typename T>
int32_t Store(std::vector<std::unique_ptr<T>> &ATable, std::unique_ptr<T> AItem)
{
    for (size_t i = 0; i < ATable.size(); ++i)
        if (!ATable[i]) {
            ATable[i] = std::move(AItem);
            return int32_t(i);
        }
    ATable.push_back(std::move(AItem));
    return int32_t(ATable.size() - 1);
}

// Null for an empty slot as well as for an index past the end; a failed create's -1, passed back
// as unsigned, becomes 4294967295 and lands there too. The pointer may be used only while the lock
// is held.
template <typename T>
T *Find(std::vector<std::unique_ptr<T>> &ATable, uint32_t AIndex)
{
    return AIndex < ATable.size() ? ATable[AIndex].get() : nullptr;
}

// Counts items in use, not slots, since the table does not shrink.
template <typename T>
uint32_t Count(const std::vector<std::unique_ptr<T>> &ATable)
{
    uint32_t n = 0;
    for (const auto &p : ATable)
        n += p ? 1 : 0;
    return n;
}

// A depth without its own case, such as 4, gets the 32-bit format, so the depth reported later can
// differ from the one asked for.
QImage::Format FormatOfBpp(uint8_t ABpp)
{
    switch (ABpp) {
    case 1:
        return QImage::Format_Mono;
    case 8:
        return QImage::Format_Grayscale8;
    case 16:
        return QImage::Format_RGB16;
    case 24:
        return QImage::Format_RGB888;
    default:
        return QImage::Format_ARGB32_Premultiplied;
    }
}

uint8_t BppOfImage(const QImage &AImage)
{
    return uint8_t(AImage.depth());
}

// Red sits in the lowest byte, then green, then blue: 0x00FF8000 is red 0, green 128, blue 255.
// The top byte is ignored and the colour is opaque.
QColor ColorOf(uint32_t ARef)
{
    return QColor(int(ARef & 0xFF), int((ARef >> 8) & 0xFF), int((ARef >> 16) & 0xFF));
}

// The reverse of ColorOf; the masks keep one channel from spilling into the next, and the top byte
// is 0.
uint32_t RefOf(int r, int g, int b)
{
    return uint32_t(r & 0xFF) | (uint32_t(g & 0xFF) << 8) | (uint32_t(b & 0xFF) << 16);
}

// A null result doubles as the test for an unsupported type in Save and EncodeToBuffer. A name is
// no promise that Qt can write the format; the save itself can still fail.
const char *FormatName(uint32_t AType)
{
    switch (AType) {
    case itBMP:
        return "BMP";
    case itJPEG:
        return "JPEG";
    case itPNG:
        return "PNG";
    case itGIF:
        return "GIF";
    case itTIFF:
        return "TIFF";
    case itICO:
        return "ICO";
    default:
        return nullptr;
    }
}

// An unlisted format gives itUnknown, yet the image is still loaded if Qt can read it.
uint32_t TypeOfFormat(const QByteArray &AFormat)
{
    const QByteArray f = AFormat.toLower();
    if (f == "bmp")
        return itBMP;
    if (f == "jpg" || f == "jpeg")
        return itJPEG;
    if (f == "png")
        return itPNG;
    if (f == "gif")
        return itGIF;
    if (f == "tif" || f == "tiff")
        return itTIFF;
    if (f == "ico")
        return itICO;
    return itUnknown;
}

// The null check lets callers pass on a failed copy or conversion directly: it turns into -1 and
// takes up no slot.
int32_t StoreImage(QImage AImage, uint32_t AType)
{
    if (AImage.isNull())
        return -1;
    auto item = std::make_unique<TImage>();
    item->Image = std::move(AImage);
    item->Type = AType;
    std::lock_guard g(State().Lock);
    return Store(State().Images, std::move(item));
}

// The pixels are fully decoded before this returns, so the device and the bytes behind it may go
// away afterwards.
int32_t LoadFrom(QIODevice *ADevice)
{
    QImageReader reader(ADevice);
    const uint32_t type = TypeOfFormat(reader.format()); // known only before reading
    QImage image;
    if (!reader.read(&image))
        return -1;
    return StoreImage(std::move(image), type);
}

// Registers memory with the function that must release it; FreeMemory refuses a pointer that is
// not registered here.
void *Hand(void *AMemory, void (*AFree)(void *))
{
    std::lock_guard g(State().Lock);
    State().Handed[AMemory] = AFree;
    return AMemory;
}

// Its address also serves as a type mark: CreateFromHANDLE compares against it to tell a QImage
// from an encoded buffer.
void FreeImagePointer(void *p)
{
    delete static_cast<QImage *>(p);
}

// Runs AChange on the image under the lock and swaps the result in only if it is not null, so a
// failed edit leaves the old picture intact and returns false.
template <typename F>
bool Change(uint32_t AIndex, F AChange)
{
    std::lock_guard g(State().Lock);
    TImage *img = Find(State().Images, AIndex);
    if (!img)
        return false;
    QImage changed = AChange(img->Image);
    if (changed.isNull())
        return false;
    img->Image = std::move(changed);
    return true;
}

} // namespace

// Takes the resolution from hRefDC if there is one, converting dots per inch to dots per metre: 96
// * 10000 / 254 = 3779.
int32_t ContextBitmap_Create(QPainter *hRefDC, int32_t lWidth, int32_t lHeight, uint8_t nBpp)
{
    if (lWidth <= 0 || lHeight <= 0 || lWidth > MaxSide || lHeight > MaxSide)
        return -1;
    auto bmp = std::make_unique<TContextBitmap>();
    bmp->Image = QImage(lWidth, lHeight, FormatOfBpp(nBpp));
    if (bmp->Image.isNull())
        return -1;
    // Drawn the same size as on the reference context.
    if (hRefDC && hRefDC->device())
        bmp->Image.setDotsPerMeterX(hRefDC->device()->logicalDpiX() * 10000 / 254),
            bmp->Image.setDotsPerMeterY(hRefDC->device()->logicalDpiY() * 10000 / 254);
    // A new QImage has uninitialised pixels, so it must be filled before anyone draws or reads it.
    bmp->Image.fill(Qt::white);
    bmp->Bpp = BppOfImage(bmp->Image);
    std::lock_guard g(State().Lock);
    return Store(State().Bitmaps, std::move(bmp));
}

void ContextBitmap_Clear(uint32_t uIndex, uint32_t dwColor)
{
    std::lock_guard g(State().Lock);
    TContextBitmap *bmp = Find(State().Bitmaps, uIndex);
    if (!bmp)
        return;
    // With a live painter the fill goes through it. save and restore preserve the caller's
    // settings, the reset transform makes the rectangle mean real pixels, and Source mode replaces
    // pixels instead of blending over them.
    if (bmp->Painter) {
        bmp->Painter->save();
        bmp->Painter->resetTransform();
        bmp->Painter->setCompositionMode(QPainter::CompositionMode_Source);
        bmp->Painter->fillRect(bmp->Image.rect(), ColorOf(dwColor));
        bmp->Painter->restore();
    } else {
        bmp->Image.fill(ColorOf(dwColor));
    }
}

// The painter is made on first use and the same one is returned until the bitmap is destroyed. The
// table owns it, so callers must not delete it.
QPainter *ContextBitmap_GetDC(uint32_t uIndex)
{
    std::lock_guard g(State().Lock);
    TContextBitmap *bmp = Find(State().Bitmaps, uIndex);
    if (!bmp)
        return nullptr;
    if (!bmp->Painter)
        bmp->Painter = std::make_unique<QPainter>(&bmp->Image);
    return bmp->Painter.get();
}

void ContextBitmap_Draw(uint32_t uIndex, QPainter *hDest, int32_t iX, int32_t iY, uint32_t uWidth, uint32_t uHeight)
{
    std::lock_guard g(State().Lock);
    TContextBitmap *bmp = Find(State().Bitmaps, uIndex);
    if (!bmp || !hDest || !hDest->isActive())
        return;
    // Sizes are capped before the cast to int; 4000000000 would otherwise turn negative, and here
    // becomes 32767.
    hDest->drawImage(QRect(iX, iY, int(std::min<uint32_t>(uWidth, MaxSide)), int(std::min<uint32_t>(uHeight, MaxSide))),
                     bmp->Image);
}

uint32_t ContextBitmap_Destroy(uint32_t uIndex)
{
    std::lock_guard g(State().Lock);
    auto &table = State().Bitmaps;
    if (uIndex < table.size() && table[uIndex]) {
        // The painter has to finish before the image it paints on is released.
        if (table[uIndex]->Painter)
            table[uIndex]->Painter->end();
        table[uIndex].reset();
    }
    return Count(table);
}

// Points into the table entry itself: valid until ContextBitmap_Destroy, and not registered for
// FreeMemory.
QImage *ContextBitmap_GetHandle(uint32_t uIndex)
{
    std::lock_guard g(State().Lock);
    TContextBitmap *bmp = Find(State().Bitmaps, uIndex);
    return bmp ? &bmp->Image : nullptr;
}

int32_t ContextBitmap_GetWidth(uint32_t uIndex)
{
    std::lock_guard g(State().Lock);
    TContextBitmap *bmp = Find(State().Bitmaps, uIndex);
    return bmp ? bmp->Image.width() : 0;
}

int32_t ContextBitmap_GetHeight(uint32_t uIndex)
{
    std::lock_guard g(State().Lock);
    TContextBitmap *bmp = Find(State().Bitmaps, uIndex);
    return bmp ? bmp->Image.height() : 0;
}

uint8_t ContextBitmap_GetBpp(uint32_t uIndex)
{
    std::lock_guard g(State().Lock);
    TContextBitmap *bmp = Find(State().Bitmaps, uIndex);
    return bmp ? bmp->Bpp : 0;
}

int32_t CreateFromFile(const char *lpFileName)
{
    if (!lpFileName)
        return -1;
    QFile file(QString::fromUtf8(lpFileName));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return LoadFrom(&file);
}

int32_t CreateFromBuffer(const void *lpBuffer, uint32_t uSize)
{
    if (!lpBuffer || uSize == 0)
        return -1;
    // Wraps the caller's bytes without copying them, which works because LoadFrom finishes
    // decoding before this returns.
    QByteArray bytes = QByteArray::fromRawData(static_cast<const char *>(lpBuffer), qsizetype(uSize));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return LoadFrom(&buffer);
}

// Makes a deep copy, so later painting on the caller's bitmap does not show up in the stored
// image.
int32_t CreateFromHBITMAP(const QImage *hBitmap)
{
    return hBitmap ? StoreImage(hBitmap->copy(), itBMP) : -1;
}

int32_t CreateFromHICON(const void *hIcon, uint32_t uSize)
{
    if (!hIcon)
        return -1;
    // Size 0 means 32, and larger requests stop at 1024.
    const int side = int(uSize ? std::min<uint32_t>(uSize, 1024) : 32);
    return StoreImage(static_cast<const QIcon *>(hIcon)->pixmap(side, side).toImage(), itICO);
}

int32_t CreateFromHANDLE(const void *hHandle)
{
    {
        std::lock_guard g(State().Lock);
        // Only handles this library gave out are read.
        auto it = State().Handed.find(const_cast<void *>(hHandle));
        // Being registered is not enough: buffers from EncodeToBuffer are in the same map but hold
        // file bytes, not a QImage.
        if (it == State().Handed.end() || it->second != &FreeImagePointer)
            return -1;
    }
    return StoreImage(static_cast<const QImage *>(hHandle)->copy(), itBMP);
}

int32_t CreateFromImage(uint32_t uIndex)
{
    QImage copy;
    uint32_t type = itUnknown;
    {
        // Copies under the lock so that no other thread can change or destroy the source halfway.
        std::lock_guard g(State().Lock);
        TImage *img = Find(State().Images, uIndex);
        if (!img)
            return -1;
        copy = img->Image.copy();
        type = img->Type;
    }
    return StoreImage(std::move(copy), type);
}

// Returns an independent copy that the caller releases with FreeMemory; later edits of the image
// do not reach it.
void *CopyToHandle(uint32_t uIndex)
{
    std::lock_guard g(State().Lock);
    TImage *img = Find(State().Images, uIndex);
    if (!img)
        return nullptr;
    return Hand(new QImage(img->Image.copy()), &FreeImagePointer);
}

// Converting to RGB32 drops the alpha channel, unlike CopyToHandle, which keeps the format.
QImage *MakeBitmap(uint32_t uIndex)
{
    std::lock_guard g(State().Lock);
    TImage *img = Find(State().Images, uIndex);
    if (!img)
        return nullptr;
    return static_cast<QImage *>(Hand(new QImage(img->Image.convertToFormat(QImage::Format_RGB32)), &FreeImagePointer));
}

// The stored image becomes 8 bits deep, so GetBpp returns 8 from then on.
bool GrayScale(uint32_t uIndex)
{
    return Change(uIndex, [](const QImage &i) { return i.convertToFormat(QImage::Format_Grayscale8); });
}

// mirrored takes (horizontal, vertical), so this swaps top and bottom while Mirror swaps left and
// right.
bool Flip(uint32_t uIndex)
{
    return Change(uIndex, [](const QImage &i) { return i.mirrored(false, true); });
}

bool Mirror(uint32_t uIndex)
{
    return Change(uIndex, [](const QImage &i) { return i.mirrored(true, false); });
}

// Qt's y axis points down, so a negative angle turns counter-clockwise. Width and height swap:
// 40x20 becomes 20x40.
bool RotateLeft(uint32_t uIndex)
{
    return Change(uIndex, [](const QImage &i) { return i.transformed(QTransform().rotate(-90)); });
}

bool RotateRight(uint32_t uIndex)
{
    return Change(uIndex, [](const QImage &i) { return i.transformed(QTransform().rotate(90)); });
}

bool Crop(uint32_t uIndex, int32_t iX, int32_t iY, uint32_t uWidth, uint32_t uHeight)
{
    return Change(uIndex, [&](const QImage &i) {
        // Cuts the request down to the image: 50x50 at (80,80) of a 100x100 image leaves 20x20.
        // With no overlap the null image makes Change return false.
        const QRect r =
            QRect(iX, iY, int(std::min<uint32_t>(uWidth, MaxSide)), int(std::min<uint32_t>(uHeight, MaxSide)))
                .intersected(i.rect());
        return r.isEmpty() ? QImage() : i.copy(r);
    });
}

bool Save(uint32_t uIndex, const char *lpFileName, uint32_t uType)
{
    if (!lpFileName || !FormatName(uType))
        return false;
    std::lock_guard g(State().Lock);
    TImage *img = Find(State().Images, uIndex);
    if (!img)
        return false;
    // Quality applies to JPEG only; -1 leaves the choice to Qt.
    return img->Image.save(QString::fromUtf8(lpFileName), FormatName(uType),
                           uType == itJPEG ? int(State().JpegQuality) : -1);
}

int32_t Create(uint32_t uWidth, uint32_t uHeight, uint8_t nBpp)
{
    if (uWidth == 0 || uHeight == 0 || uWidth > MaxSide || uHeight > MaxSide)
        return -1;
    QImage image(int(uWidth), int(uHeight), FormatOfBpp(nBpp));
    if (image.isNull())
        return -1;
    image.fill(Qt::white);
    return StoreImage(std::move(image), itBMP);
}

// Returns how many images remain; an unknown index changes nothing, so it can also be used just to
// count.
uint32_t Destroy(uint32_t uIndex)
{
    std::lock_guard g(State().Lock);
    auto &table = State().Images;
    if (uIndex < table.size())
        table[uIndex].reset();
    return Count(table);
}

int32_t GetWidth(uint32_t uIndex)
{
    std::lock_guard g(State().Lock);
    TImage *img = Find(State().Images, uIndex);
    return img ? img->Image.width() : 0;
}

int32_t GetHeight(uint32_t uIndex)
{
    std::lock_guard g(State().Lock);
    TImage *img = Find(State().Images, uIndex);
    return img ? img->Image.height() : 0;
}

void Draw(uint32_t uIndex, QPainter *hDC, int32_t iX, int32_t iY)
{
    std::lock_guard g(State().Lock);
    TImage *img = Find(State().Images, uIndex);
    if (img && hDC && hDC->isActive())
        hDC->drawImage(QPoint(iX, iY), img->Image);
}

void Draw2(uint32_t uIndex, QPainter *hDC, int32_t iX, int32_t iY, uint32_t uWidth, uint32_t uHeight)
{
    std::lock_guard g(State().Lock);
    TImage *img = Find(State().Images, uIndex);
    if (img && hDC && hDC->isActive())
        hDC->drawImage(
            QRect(iX, iY, int(std::min<uint32_t>(uWidth, MaxSide)), int(std::min<uint32_t>(uHeight, MaxSide))),
            img->Image);
}

// Stretches to exactly the given size without keeping proportions; bad sizes are refused before
// the image is touched.
bool Resample(uint32_t uIndex, uint32_t uWidth, uint32_t uHeight)
{
    if (uWidth == 0 || uHeight == 0 || uWidth > MaxSide || uHeight > MaxSide)
        return false;
    return Change(uIndex, [&](const QImage &i) {
        return i.scaled(int(uWidth), int(uHeight), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    });
}

// Moves each channel towards 255 by the given share, rounding down: 100 at 50 percent is 100 + 155
// * 50 / 100 = 177. At 100 or more the result is white.
uint32_t LightenColor(uint32_t dwColor, uint8_t nPerCent)
{
    const int p = std::min<int>(nPerCent, 100);
    auto up = [p](int c) { return c + (255 - c) * p / 100; };
    return RefOf(up(dwColor & 0xFF), up((dwColor >> 8) & 0xFF), up((dwColor >> 16) & 0xFF));
}

// Moves each channel towards 0: 200 at 25 percent is 200 - 50 = 150.
uint32_t DarkenColor(uint32_t dwColor, uint8_t nPerCent)
{
    const int p = std::min<int>(nPerCent, 100);
    auto down = [p](int c) { return c - c * p / 100; };
    return RefOf(down(dwColor & 0xFF), down((dwColor >> 8) & 0xFF), down((dwColor >> 16) & 0xFF));
}

// Moves each channel towards the background's: 200 over 100 at 25 percent is 200 - 25 = 175. The
// ints are signed because b - c can be negative.
uint32_t DimColor(uint32_t dwColor, uint32_t dwBackground, uint8_t nPerCent)
{
    const int p = std::min<int>(nPerCent, 100);
    auto mix = [p](int c, int b) { return c + (b - c) * p / 100; };
    return RefOf(mix(dwColor & 0xFF, dwBackground & 0xFF), mix((dwColor >> 8) & 0xFF, (dwBackground >> 8) & 0xFF),
                 mix((dwColor >> 16) & 0xFF, (dwBackground >> 16) & 0xFF));
}

// qGray weighs the channels unequally, green most, so pure green comes out lighter than pure red
// or blue.
uint32_t GrayColor(uint32_t dwColor)
{
    const int gray = qGray(int(dwColor & 0xFF), int((dwColor >> 8) & 0xFF), int((dwColor >> 16) & 0xFF));
    return RefOf(gray, gray, gray);
}

void *EncodeToBuffer(uint32_t uIndex, uint32_t uType, uint32_t *lpSize)
{
    // Cleared first, so that every failing return below leaves the size at 0.
    if (lpSize)
        *lpSize = 0;
    if (!FormatName(uType))
        return nullptr;
    QByteArray bytes;
    {
        std::lock_guard g(State().Lock);
        TImage *img = Find(State().Images, uIndex);
        if (!img)
            return nullptr;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!img->Image.save(&buffer, FormatName(uType), uType == itJPEG ? int(State().JpegQuality) : -1))
            return nullptr;
    }
    // Asks for at least one byte because malloc(0) may return null, which would look like running
    // out of memory.
    void *memory = std::malloc(size_t(std::max<qsizetype>(bytes.size(), 1)));
    if (!memory)
        return nullptr;
    std::memcpy(memory, bytes.constData(), size_t(bytes.size()));
    if (lpSize)
        *lpSize = uint32_t(bytes.size());
    // Registered with free, as the block came from malloc; the caller gives it back through
    // FreeMemory.
    return Hand(memory, &std::free);
}

void SetJpegQuality(uint32_t uQuality)
{
    std::lock_guard g(State().Lock);
    State().JpegQuality = std::min<uint32_t>(uQuality, 100);
}

uint32_t GetJpegQuality()
{
    std::lock_guard g(State().Lock);
    return State().JpegQuality;
}

uint8_t GetBpp(uint32_t uIndex)
{
    std::lock_guard g(State().Lock);
    TImage *img = Find(State().Images, uIndex);
    return img ? BppOfImage(img->Image) : 0;
}

uint32_t GetType(uint32_t uIndex)
{
    std::lock_guard g(State().Lock);
    TImage *img = Find(State().Images, uIndex);
    return img ? img->Type : itUnknown;
}

// Counts the pixel bytes in memory, row padding included, not the file size: a 10x10 image at 24
// bits has rows of 32 bytes, so 320.
uint32_t GetSize(uint32_t uIndex)
{
    std::lock_guard g(State().Lock);
    TImage *img = Find(State().Images, uIndex);
    return img ? uint32_t(img->Image.sizeInBytes()) : 0;
}

void FreeMemory(void *lpMemory)
{
    void (*release)(void *) = nullptr;
    {
        std::lock_guard g(State().Lock);
        auto it = State().Handed.find(lpMemory);
        if (it == State().Handed.end())
            return; // not ours: leave it alone
        release = it->second;
        // Unregistered before it is released: once freed, the address could be handed out again by
        // another thread, and a late erase would remove that new entry. A second call with the
        // same pointer then finds nothing.
        State().Handed.erase(it);
    }
    release(lpMemory);
}

} // namespace ImageLibCore
