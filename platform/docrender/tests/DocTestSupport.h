#pragma once

#include "platform/docrender/DocLayout.h"
#include "platform/docrender/DocRenderObject.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace doctest {

// A renderer object with the markup loaded, built and paginated (fails the test otherwise).
std::unique_ptr<docrender::TDocRenderObject> Paginated(const QByteArray &AMarkup);

struct TFound
{
    int Page = -1;
    const docrender::TItem *Item = nullptr;
};

// The first text item equal to AText, searched page by page.
TFound FindText(const docrender::TLayoutResult &ALayout, const QString &AText);

// A page frame: A5 or any size in millimetres, 20 mm paddings, Arial 10, single spacing.
QByteArray Page(const QByteArray &ABody, int AWidthMm = 148, int AHeightMm = 210, const QByteArray &AExtra = {});

} // namespace doctest
