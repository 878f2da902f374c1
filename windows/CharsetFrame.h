#pragma once

#include <QFrame>

class QComboBox;

// The character encoding of an exported or imported text file, as a charset code of the
// string conversion library.
class TCharsetFrame : public QFrame
{
    Q_OBJECT
public:
    explicit TCharsetFrame(QWidget *AParent = nullptr);

    // The code of the selected item; UTF-8 when none is selected.
    virtual int GetCharset() const;
    // Selects the item of ACode; a code outside 1 to 27 leaves the selection.
    virtual void SetCharset(int ACode);

    QComboBox *CBCharset() const { return FCBCharset; }
    // The code each item stands for, in item order.
    static int CodeOfItem(int AItem);

private:
    QComboBox *FCBCharset;
};
