#pragma once

#include <QByteArray>
#include <QFrame>
#include <QList>

class QComboBox;

// One of 24 date patterns for CSV files; the items show R (rok) where the pattern has Y.
class TDateFormatFrame : public QFrame
{
    Q_OBJECT
public:
    explicit TDateFormatFrame(QWidget *AParent = nullptr);

    // The pattern of the selected item (the first one when nothing is selected).
    virtual QByteArray GetDateFormat() const;

    QComboBox *CBDateFormat() const { return FCBDateFormat; }

private:
    QComboBox *FCBDateFormat;
    QList<QByteArray> FFormats;
};
