#pragma once

#include "DocRenderApi.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

namespace docrender {

class TDocument;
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
    bool Render(DOCRENDER &ABlock, std::uint32_t AFirst, std::uint32_t ALast, std::uint32_t ASelf);
    void Reset();
    void SetScale(double AScale) { FScale = AScale > 0 ? AScale : 1.0; }

    QString Title() const;
    std::uint32_t PageCount() const;
    const QStringList &SavedPageFiles() const { return FSavedPageFiles; }
    const QString &LastError() const { return FLastError; }
    const TDocument *Document() const { return FDocument.get(); }

private:
    QByteArray FXml;
    std::unique_ptr<TDocument> FDocument;
    std::unique_ptr<TLayoutResult> FLayout;
    QStringList FSavedPageFiles;
    QString FLastError;
    double FScale = 1.0;
};

} // namespace docrender
