#pragma once

// The image library's operations. A device context here is a QPainter, a bitmap handle a
// QImage; colours are 0x00BBGGRR (red in the lowest byte). Images and context bitmaps are
// numbered from 0 in two tables of their own; a negative number means none was made.
#include <stdint.h>

class QPainter;
class QImage;

namespace ImageLibCore {

enum TImageType : uint32_t {
    itUnknown = 0,
    itBMP = 1,
    itJPEG = 2,
    itPNG = 3,
    itGIF = 4,
    itTIFF = 5,
    itICO = 6
};

int32_t ContextBitmap_Create(QPainter *hRefDC, int32_t lWidth, int32_t lHeight, uint8_t nBpp);
void ContextBitmap_Clear(uint32_t uIndex, uint32_t dwColor);
QPainter *ContextBitmap_GetDC(uint32_t uIndex);
void ContextBitmap_Draw(uint32_t uIndex, QPainter *hDest, int32_t iX, int32_t iY, uint32_t uWidth, uint32_t uHeight);
uint32_t ContextBitmap_Destroy(uint32_t uIndex);
QImage *ContextBitmap_GetHandle(uint32_t uIndex);
int32_t ContextBitmap_GetWidth(uint32_t uIndex);
int32_t ContextBitmap_GetHeight(uint32_t uIndex);
uint8_t ContextBitmap_GetBpp(uint32_t uIndex);

int32_t CreateFromFile(const char *lpFileName);
int32_t CreateFromBuffer(const void *lpBuffer, uint32_t uSize);
int32_t CreateFromHBITMAP(const QImage *hBitmap);
int32_t CreateFromHICON(const void *hIcon, uint32_t uSize); // hIcon: a QIcon
int32_t CreateFromHANDLE(const void *hHandle);              // a handle of CopyToHandle
int32_t CreateFromImage(uint32_t uIndex);
void *CopyToHandle(uint32_t uIndex);
QImage *MakeBitmap(uint32_t uIndex);
bool GrayScale(uint32_t uIndex);
bool Flip(uint32_t uIndex);
bool Mirror(uint32_t uIndex);
bool RotateLeft(uint32_t uIndex);
bool RotateRight(uint32_t uIndex);
bool Crop(uint32_t uIndex, int32_t iX, int32_t iY, uint32_t uWidth, uint32_t uHeight);
bool Save(uint32_t uIndex, const char *lpFileName, uint32_t uType);
int32_t Create(uint32_t uWidth, uint32_t uHeight, uint8_t nBpp);
uint32_t Destroy(uint32_t uIndex);
int32_t GetWidth(uint32_t uIndex);
int32_t GetHeight(uint32_t uIndex);
void Draw(uint32_t uIndex, QPainter *hDC, int32_t iX, int32_t iY);
void Draw2(uint32_t uIndex, QPainter *hDC, int32_t iX, int32_t iY, uint32_t uWidth, uint32_t uHeight);
bool Resample(uint32_t uIndex, uint32_t uWidth, uint32_t uHeight);
uint32_t LightenColor(uint32_t dwColor, uint8_t nPerCent);
uint32_t DarkenColor(uint32_t dwColor, uint8_t nPerCent);
uint32_t DimColor(uint32_t dwColor, uint32_t dwBackground, uint8_t nPerCent);
uint32_t GrayColor(uint32_t dwColor);
void *EncodeToBuffer(uint32_t uIndex, uint32_t uType, uint32_t *lpSize);
void SetJpegQuality(uint32_t uQuality);
uint32_t GetJpegQuality();
uint8_t GetBpp(uint32_t uIndex);
uint32_t GetType(uint32_t uIndex);
uint32_t GetSize(uint32_t uIndex);
void FreeMemory(void *lpMemory);

} // namespace ImageLibCore
