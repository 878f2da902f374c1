#pragma once

// What the tests of the trip windows share: the built-in language with the window host, the
// model's factory with the built-in currencies, Polish regional settings, and a one-row list
// whose cell opens the dialog under test, as an item frame's row does.

#include "TvTestSupport.h"

#include "core/Dbappcommonsdateutils.h"
#include "tripmodel/Tvdata.h"

#include "bindings/Guitransl.h"
#include "core/Dbappcommonsnumutils.h"
#include "lists/SmartListView.h"
#include "shell/Messageboxes.h"
#include "shell/QtTranslHost.h"
#include "testsupport/Screenshot.h"
#include "testsupport/ScriptedMessageBoxes.h"
#include "testsupport/ScriptedModalRunner.h"
#include "testsupport/WidgetLookup.h"
#include "testsupport/ShellLanguage.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QToolButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest/QTest>

#include <memory>
#include <vector>

namespace TripWindowsTest {

inline Currency Money(const char *AText)
{
    return Currency::FromDouble(QByteArray(AText).toDouble());
}

class TripWindows : public TvTest::TvCurrenciesTest
{
protected:
    void SetUp() override
    {
        TvCurrenciesTest::SetUp();
        ASSERT_TRUE(ActivateBuiltInShellLanguage());
        InstallTranslHost();
        FixRegionalSettings(TRegionalSettings{u',', u' ', u':'});
        Messageboxes::SetTitleSource([] { return QStringLiteral("Delegacje"); });
    }
    void TearDown() override
    {
        Messageboxes::SetTitleSource({});
        ReleaseRegionalSettings();
        TvCurrenciesTest::TearDown();
    }

    // A list with one row holding AObject; cell AColumn (of AColumns) opens ADialog from its
    // edit button. Every value change of the row is recorded.
    struct TFakeRow
    {
        std::unique_ptr<TSmartListView> List;
        TSmartListItem *Item = nullptr;
        std::int32_t Column = 0;
        std::vector<std::pair<int, TSmartListValue>> Changes;

        void Open() { QTest::mouseClick(Item->Cells(Column)->EditButton(), Qt::LeftButton); }
        TSmartListValue Value() const { return Item->GetValues(Column); }
    };

    std::unique_ptr<TFakeRow> MakeRow(void *AObject, TSmartListEditDialog *ADialog, TDataType AType,
                                      std::int32_t AColumn = 0, std::int32_t AColumns = 2)
    {
        auto row = std::make_unique<TFakeRow>();
        row->List = std::make_unique<TSmartListView>();
        row->Column = AColumn;
        for (std::int32_t i = 0; i < AColumns; ++i) {
            TSmartListColumn *column = row->List->Columns()->Add();
            column->SetDataType(i == AColumn ? AType : dtStr);
            column->SetWidth(120);
            if (i == AColumn) {
                column->Editable = false;
                column->ShowEditButton = true;
                column->EditDialog = ADialog;
            }
        }
        row->Item = row->List->Items()->Add();
        row->Item->Data = AObject;
        row->List->resize(400, 120);
        row->List->show();
        TFakeRow *r = row.get();
        row->List->OnValueChanged = [r](TSmartListView *, TSmartListItem *AItem, int AIndex) {
            r->Changes.emplace_back(AIndex, AItem->GetValues(AIndex));
        };
        return row;
    }
};

// Replaces the text of an edit (or an editable combo box) as a user would type it.
inline void Retype(QWidget *AWindow, const char *AName, const QString &AText)
{
    QWidget *target = nullptr;
    if (auto *combo = AWindow->findChild<QComboBox *>(QString::fromLatin1(AName)))
        target = combo->lineEdit();
    else
        target = Child<QLineEdit>(AWindow, AName);
    ASSERT_NE(target, nullptr) << AName;
    auto *edit = static_cast<QLineEdit *>(target);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    for (const QChar ch : AText) {
        if (ch.unicode() < 0x80 && ch.isPrint())
            QTest::keyClick(edit, ch.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

inline QString Text(QWidget *AWindow, const char *AName)
{
    if (auto *edit = AWindow->findChild<QLineEdit *>(QString::fromLatin1(AName)))
        return edit->text();
    if (auto *combo = AWindow->findChild<QComboBox *>(QString::fromLatin1(AName)))
        return combo->currentText();
    if (auto *label = AWindow->findChild<QLabel *>(QString::fromLatin1(AName)))
        return label->text();
    ADD_FAILURE() << "no text control " << AName;
    return QString();
}

inline std::string MoneyText(Currency AValue)
{
    return FloatToFixedText(AValue.ToDouble(), 2).toStdString();
}

// Gives the foreign trip an allowance of 10 000 HUF and sets the forint's summary record to
// 1,25 PLN of 5 January 2023; returns the record (null where the summary has none) and, in
// AColumn, the summary column that shows it.
inline TTripSummaryRecord *ForintRecord(TTrip *ATrip, std::int32_t &AColumn)
{
    TAllowance *allowance = ATrip->Allowances->AddNewItem();
    allowance->Amount = Money("10000");
    allowance->CurrencyId = CurrencyIdByCode("HUF");
    allowance->Stage = 2;
    ATrip->Summary->RebuildSummary();
    TTripSummaryRecord *record = ATrip->Summary->FindByCurrencyCode("HUF");
    if (!record)
        return nullptr;
    record->ExchangeRate = 1.25;
    record->Denominator = 1;
    record->ExchangeRateDate = EncodeDate(2023, 1, 5);
    for (std::int32_t i = 0; TTripSummaryRecord *r = ATrip->Summary->NotDeletedRecord(i); ++i)
        if (r == record)
            AColumn = i + 1;
    return record;
}

} // namespace TripWindowsTest
