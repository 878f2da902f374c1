#include "DocTestSupport.h"

#include <gtest/gtest.h>

namespace doctest {

std::unique_ptr<docrender::TDocRenderObject> Paginated(const QByteArray &AMarkup)
{
    auto o = std::make_unique<docrender::TDocRenderObject>();
    DOCRENDER block{};
    block.lpXMLBuffer = AMarkup.constData();
    block.nXMLBufferSize = std::uint32_t(AMarkup.size());
    EXPECT_TRUE(o->LoadXML(block)) << o->LastError().toStdString();
    EXPECT_TRUE(o->BuildTree(block)) << o->LastError().toStdString();
    EXPECT_TRUE(o->Paginate(block)) << o->LastError().toStdString();
    return o;
}

TFound FindText(const docrender::TLayoutResult &ALayout, const QString &AText)
{
    for (std::size_t p = 0; p < ALayout.Pages.size(); ++p)
        for (const docrender::TItem &it : ALayout.Pages[p]->Items)
            if (it.Kind == docrender::TItem::kText && it.Text == AText)
                return TFound{int(p), &it};
    return {};
}

QByteArray Page(const QByteArray &ABody, int AWidthMm, int AHeightMm, const QByteArray &AExtra)
{
    return "<document><head><title>T</title></head><page autodimensions=\"off\" adjustpadding=\"off\" width=\""
           + QByteArray::number(AWidthMm) + "mm\" height=\"" + QByteArray::number(AHeightMm)
           + "mm\" padding-left=\"20mm\" padding-top=\"20mm\" padding-right=\"20mm\" padding-bottom=\"20mm\" "
             "interln=\"100%\" fontface=\"Arial\" fontsize=\"10\" "
           + AExtra + "/><body>" + ABody + "</body></document>";
}

} // namespace doctest
