#pragma once

#include "DocLayout.h"

#include <QDateTime>
#include <QPointF>

class QPainter;

namespace docrender {

// The moment the date and time fields show; a test may fix it (an invalid value
// returns to the real clock).
QDateTime FieldNow();
void SetFixedNow(const QDateTime &AWhen);

// The text a field shows on page APage (from 0) of APageCount pages.
QString FieldText(TFieldKind AKind, int APage, int APageCount, const QDateTime &ANow);

// Draws one page with APxPerPt device pixels per point, its paper corner at AOrigin
// (device pixels, on top of the painter's own transformation).
void PaintPage(const TLayoutResult &ALayout, int APage, QPainter &APainter, double APxPerPt, QPointF AOrigin,
               const QDateTime &ANow, bool AFillPaper);

} // namespace docrender
