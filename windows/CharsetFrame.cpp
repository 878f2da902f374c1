/*
 * Offers a fixed list of character encodings in a drop-down and translates between the selected
 * item and its charset code. The order of KItems is the order of the drop-down, so an item's index
 * leads straight to its code, while a code is searched for. Positions without an item count as
 * UTF-8.
 */
#include "CharsetFrame.h"

#include "bindings/Strconv.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QScrollBar>
#include <QVBoxLayout>

#include <array>

namespace {

struct TCharsetItem
{
    const char *Text;
    int Code;
};

// UTF-8 must stay last, because the constructor selects the last item as the default.
const std::array<TCharsetItem, 27> KItems = {{
    {"ISO-8859-1 (zachodnie)", Strconv::csISO_8859_1},
    {"ISO-8859-2 (Europa Śr.)", Strconv::csISO_8859_2},
    {"ISO-8859-3 (Europa Płd)", Strconv::csISO_8859_3},
    {"ISO-8859-4 (Europa Płn)", Strconv::csISO_8859_4},
    {"ISO-8859-5 (cyrylica)", Strconv::csISO_8859_5},
    {"KOI8-R (rosyjski)", Strconv::csKOI8_R},
    {"KOI8-U (ukraiński)", Strconv::csKOI8_U},
    {"ISO-8859-6 (arabskie)", Strconv::csISO_8859_6},
    {"ISO-8859-7 (grecki)", Strconv::csISO_8859_7},
    {"ISO-8859-8-I (hebrajski)", Strconv::csISO_8859_8_I},
    {"ISO-8859-9 (turecki)", Strconv::csISO_8859_9},
    {"ISO-8859-10 (nordyckie)", Strconv::csISO_8859_10},
    {"ISO-8859-11 (tajski)", Strconv::csISO_8859_11},
    {"ISO-8859-13 (bałtyckie)", Strconv::csISO_8859_13},
    {"ISO-8859-14 (celtyckie)", Strconv::csISO_8859_14},
    {"ISO-8859-15 (zachodnie)", Strconv::csISO_8859_15},
    {"ISO-8859-16", Strconv::csISO_8859_16},
    {"Windows1250 (Europa Śr.)", Strconv::csWindows1250},
    {"Windows1251 (cyrylica)", Strconv::csWindows1251},
    {"Windows1252 (zachodnie)", Strconv::csWindows1252},
    {"Windows1253 (grecki)", Strconv::csWindows1253},
    {"Windows1254 (turecki)", Strconv::csWindows1254},
    {"Windows1255 (hebrajski)", Strconv::csWindows1255},
    {"Windows1256 (arabskie)", Strconv::csWindows1256},
    {"Windows1257 (bałtyckie)", Strconv::csWindows1257},
    {"Windows1258 (wietnamski)", Strconv::csWindows1258},
    {"UTF-8 (wielojęzykowe)", Strconv::csUTF8},
}};

// A drop-down whose list shows its items whole: the toolkit sizes the list to the room
// between the box and the screen's edge, which may end inside an item.
class TWholeItemsBox : public QComboBox
{
public:
    using QComboBox::QComboBox;

    void showPopup() override
    {
        // The base call comes first: it creates, sizes and places the popup that is then trimmed.
        QComboBox::showPopup();
        QAbstractItemView *list = view();
        QWidget *popup = list->window();
        const int row = list->sizeHintForRow(0);
        // An empty list has no row height, and the division below needs one above zero. A list
        // that sits in the box's own window must not resize that window.
        if (!popup || popup == window() || row <= 0)
            return;
        const int shown = list->viewport()->height();
        // With rows of 20 and a visible height of 330, the cut is 10 and the popup ends after 16
        // whole items. A list lower than one row is left alone, as the cut would take all of it.
        // The first row's height stands for the others.
        if (const int cut = shown % row; cut > 0 && shown > row) {
            popup->resize(popup->width(), popup->height() - cut);
            // The list keeps its last item whole at its foot once scrolled to the end.
            QScrollBar *bar = list->verticalScrollBar();
            bar->setValue(std::min(bar->value(), bar->maximum()));
            // The shorter list may have lost the current item at its foot.
            list->scrollTo(list->currentIndex());
        }
    }
};

} // namespace

TCharsetFrame::TCharsetFrame(QWidget *AParent) : QFrame(AParent)
{
    setObjectName(QStringLiteral("CharsetFrame"));
    FCBCharset = new TWholeItemsBox(this);
    FCBCharset->setObjectName(QStringLiteral("CBCharset"));
    FCBCharset->setMaxVisibleItems(16);
    // The labels hold Polish letters as UTF-8 bytes, so they are decoded as such.
    for (const TCharsetItem &item : KItems)
        FCBCharset->addItem(QString::fromUtf8(item.Text));
    FCBCharset->setCurrentIndex(int(KItems.size()) - 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FCBCharset);
    layout->addStretch(1);
}

int TCharsetFrame::CodeOfItem(int AItem)
{
    // The combo box reports -1 when nothing is selected, which falls to UTF-8 here.
    return AItem >= 0 && AItem < int(KItems.size()) ? KItems[std::size_t(AItem)].Code : Strconv::csUTF8;
}

int TCharsetFrame::GetCharset() const
{
    return CodeOfItem(FCBCharset->currentIndex());
}

void TCharsetFrame::SetCharset(int ACode)
{
    if (ACode < 1 || ACode > 27)
        return;
    // A code is not an item's index, hence the search. If no item has the code, the selection
    // stays.
    for (std::size_t i = 0; i < KItems.size(); ++i)
        if (KItems[i].Code == ACode) {
            FCBCharset->setCurrentIndex(int(i));
            return;
        }
}
