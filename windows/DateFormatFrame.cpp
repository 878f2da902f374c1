/*
 * Offers the date patterns in a combo box and hands back the pattern behind the chosen row; list
 * and box are tied only by their shared order.
 */
#include "DateFormatFrame.h"

#include <QComboBox>
#include <QVBoxLayout>

TDateFormatFrame::TDateFormatFrame(QWidget *AParent) : QFrame(AParent)
{
    setObjectName(QStringLiteral("DateFormatFrame"));
    FFormats = {"DD-MM-YYYY", "MM-DD-YYYY", "DD-MM-YY", "MM-DD-YY", "YYYY-MM-DD", "YY-MM-DD",
                "DD/MM/YYYY", "MM/DD/YYYY", "DD/MM/YY", "MM/DD/YY", "YYYY/MM/DD", "YY/MM/DD",
                "DD.MM.YYYY", "MM.DD.YYYY", "DD.MM.YY", "MM.DD.YY", "YYYY.MM.DD", "YY.MM.DD",
                "DDMMYYYY",   "MMDDYYYY",   "DDMMYY",   "MMDDYY",   "YYYYMMDD",   "YYMMDD"};
    FCBDateFormat = new QComboBox(this);
    FCBDateFormat->setObjectName(QStringLiteral("CBDateFormat"));
    FCBDateFormat->setMaxVisibleItems(18);
    // Rows go in unsorted, because GetDateFormat uses the row number as the index into FFormats:
    // row 0 shows "DD-MM-RRRR" and gives "DD-MM-YYYY". Sorting the box alone would return wrong
    // patterns.
    for (const QByteArray &format : FFormats)
        FCBDateFormat->addItem(QString::fromLatin1(format).replace(u'Y', u'R'));
    FCBDateFormat->setCurrentIndex(0);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FCBDateFormat);
    layout->addStretch(1);
}

QByteArray TDateFormatFrame::GetDateFormat() const
{
    const int index = FCBDateFormat->currentIndex();
    return FFormats.value(index < 0 ? 0 : index);
}
