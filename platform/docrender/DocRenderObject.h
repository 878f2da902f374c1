#pragma once

#include "DocRenderApi.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

class QPainter;
class QDateTime;

namespace docrender {

class TDocument;
class TBoxDocument;
struct TLayoutResult;

// One renderer object: a loaded script, its element tree and its pages.
class TDocRenderObject
{
public:
    TDocRenderObject();
    ~TDocRenderObject();

    bool LoadXML(const DOCRENDER &ABlock);
    bool BuildTree(const DOCRENDER &ABlock);
    bool Paginate(DOCRENDER &ABlock);
    // Draws pages AFirst to ALast (from 1; 0 and 0 for all), asking the block's page-break
    // routine for the canvas of every further page; false when it cancels or nothing can
    // be drawn.
    bool Render(DOCRENDER &ABlock, std::uint32_t AFirst, std::uint32_t ALast, std::uint32_t ASelf);
    void Reset();
    void SetScale(double AScale) { FScale = AScale > 0 ? AScale : 1.0; }

    QString Title() const;
    std::uint32_t PageCount() const;
    const QStringList &SavedPageFiles() const { return FSavedPageFiles; }
    const QString &LastError() const { return FLastError; }
    const TDocument *Document() const { return FDocument.get(); }
    const TLayoutResult *Layout() const { return FLayout.get(); }

private:
    bool SavePage(const DOCRENDER &ABlock, int APage, QPainter *APainter, double APxPerPt, const QDateTime &ANow);

    QByteArray FXml;
    std::unique_ptr<TDocument> FDocument;
    std::unique_ptr<TBoxDocument> FBoxes;
    std::unique_ptr<TLayoutResult> FLayout;
    QStringList FSavedPageFiles;
    QString FLastError;
    double FScale = 1.0;
};

} // namespace docrender
