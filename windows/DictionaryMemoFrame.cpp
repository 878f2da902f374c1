#include "DictionaryMemoFrame.h"

#include "ColumnTexts.h"

#include "core/Datacore2.h"
#include "core/Datacore2Dictionaries.h"
#include "core/Dbappcommonsnumutils.h"
#include "shell/GuardedApplication.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

TDictionaryMemoFrame *DictionaryMemoFrame = nullptr;

namespace {

constexpr std::uint16_t KMemoType = TMemoDictItem::ObjectType; // 11
constexpr std::uint32_t KIdColumn = 171;
constexpr std::uint32_t KDictionaryColumn = 172;
constexpr std::uint32_t KTextColumn = 173;
constexpr std::int32_t KMemoQuery = 1;

QToolButton *SpeedButton(QWidget *AParent, const char *AName, QStyle::StandardPixmap AIcon)
{
    auto *button = new QToolButton(AParent);
    button->setObjectName(QString::fromLatin1(AName));
    button->setIcon(AParent->style()->standardIcon(AIcon));
    button->setAutoRaise(true);
    button->setFixedSize(24, 24);
    return button;
}

// Copies come out as modified; only added and deleted entries are ever written.
void MarkUnmodified(TDictionary *AEntries)
{
    for (std::int32_t i = 0; i < AEntries->GetItemCount(); ++i)
        AEntries->GetItem(i)->FModified = false;
}

void AddColumnZero(TDictionaryItem *AEntry)
{
    TColsRange columns;
    columns << 0u;
    AEntry->SetChangedColumns(TSmartColsRange(columns));
}

} // namespace

TDictionaryMemoFrame::TDictionaryMemoFrame(QWidget *AParent) : QFrame(AParent)
{
    setObjectName(QStringLiteral("DictionaryMemoFrame"));
    setFocusPolicy(Qt::StrongFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);

    MText = new QPlainTextEdit(this);
    MText->setObjectName(QStringLiteral("MText"));
    MText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MText->setTabChangesFocus(true);
    layout->addWidget(MText, 1);
    // No stop of its own: Shift+Tab from the text would land on the frame and be sent back.
    setFocusProxy(MText);

    BottomRow = new QHBoxLayout;
    BottomRow->setSpacing(2);
    CBDictionary = new QComboBox(this);
    CBDictionary->setObjectName(QStringLiteral("CBDictionary"));
    CBDictionary->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    CBDictionary->setMinimumContentsLength(8);
    BottomRow->addWidget(CBDictionary, 1);
    SBRevert = SpeedButton(this, "SBRevert", QStyle::SP_BrowserReload);
    SBAppend = SpeedButton(this, "SBAppend", QStyle::SP_ArrowDown);
    SBSave = SpeedButton(this, "SBSave", QStyle::SP_DialogSaveButton);
    SBDelete = SpeedButton(this, "SBDelete", QStyle::SP_TrashIcon);
    for (QToolButton *b : {SBRevert, SBAppend, SBSave, SBDelete})
        BottomRow->addWidget(b);
    layout->addLayout(BottomRow);

    ConnectCommand(CBDictionary, &QComboBox::activated, this, &TDictionaryMemoFrame::CBDictionarySelect);
    ConnectCommand(SBRevert, &QToolButton::clicked, this, &TDictionaryMemoFrame::SBRevertClick);
    ConnectCommand(SBAppend, &QToolButton::clicked, this, &TDictionaryMemoFrame::SBAppendClick);
    ConnectCommand(SBSave, &QToolButton::clicked, this, &TDictionaryMemoFrame::SBSaveClick);
    ConnectCommand(SBDelete, &QToolButton::clicked, this, &TDictionaryMemoFrame::SBDeleteClick);

    FEntries = NewEntries();
    UpdateButtons();
    AutoLayout = true;
}

TDictionaryMemoFrame::~TDictionaryMemoFrame() = default;

std::unique_ptr<TDictionary> TDictionaryMemoFrame::NewEntries() const
{
    return std::make_unique<TDictionary>(KMemoType);
}

TDictionaryItem *TDictionaryMemoFrame::SelectedEntry() const
{
    const int row = CBDictionary->currentIndex();
    if (row < 0)
        return nullptr;
    return static_cast<TDictionaryItem *>(CBDictionary->itemData(row).value<void *>());
}

void TDictionaryMemoFrame::UpdateButtons()
{
    const bool selected = CBDictionary->currentIndex() >= 0;
    SBRevert->setEnabled(selected);
    SBAppend->setEnabled(selected);
    SBDelete->setEnabled(selected);
    SBSave->setEnabled(true);
}

bool TDictionaryMemoFrame::ContainsText(const QString &AText)
{
    const std::int32_t n = FEntries->GetItemCount();
    for (std::int32_t i = 0; i < n; ++i) {
        TDictionaryItem *entry = FEntries->GetItem(i);
        if (!entry->FDeleted && entry->Text == AText)
            return true;
    }
    return false;
}

void TDictionaryMemoFrame::SetText(const QString &AText)
{
    MText->setPlainText(AText.trimmed());
}

QString TDictionaryMemoFrame::GetText()
{
    return MText->toPlainText().trimmed();
}

void TDictionaryMemoFrame::FillList()
{
    const QSignalBlocker blocker(CBDictionary);
    CBDictionary->clear();
    const std::int32_t n = FEntries->GetItemCount();
    for (std::int32_t i = 0; i < n; ++i) {
        TDictionaryItem *entry = FEntries->GetItem(i);
        if (entry->FDeleted)
            continue; // marked for deletion: gone from the list until saved
        CBDictionary->addItem(entry->Text, QVariant::fromValue<void *>(entry));
    }
    CBDictionary->setCurrentIndex(CBDictionary->count() > 0 ? 0 : -1);
}

void TDictionaryMemoFrame::LoadEntries()
{
    TSelectQuery query;
    query.SetObjectType(KMemoQuery);
    query.Execute();
    FEntries = NewEntries();
    TSelectResult *result = query.Result;
    const std::int32_t rows = result->GetRecordCount();
    for (std::int32_t r = 0; r < rows; ++r) {
        TSelectRecord *record = result->GetRecord(r);
        TSelectField *dictionary = record->FieldBySymbol(KDictionaryColumn);
        if (!dictionary || dictionary->AsInteger() != static_cast<std::int32_t>(DictionaryId))
            continue;
        TSelectField *id = record->FieldBySymbol(KIdColumn);
        TSelectField *text = record->FieldBySymbol(KTextColumn);
        auto *entry = new TDictionaryItem(KMemoType);
        entry->FId = static_cast<std::uint32_t>(TolerantStrToInt(id ? id->Text : QString()));
        entry->Text = text ? text->Text : QString();
        entry->TextColumn = KTextColumn;
        entry->ExtraColumn = KDictionaryColumn;
        entry->ExtraValue = dictionary->AsInteger();
        // As read: nothing to write back until it is deleted.
        entry->FModified = false;
        AddColumnZero(entry);
        FEntries->AddItem(entry);
    }
    FillList();
    UpdateButtons();
}

void TDictionaryMemoFrame::LoadEntriesFromList(TBasicObjectList *AList)
{
    FEntries = NewEntries();
    const std::int32_t n = AList ? AList->GetItemCount() : 0;
    for (std::int32_t i = 0; i < n; ++i) {
        auto *item = dynamic_cast<TDictionaryItem *>(AList->GetItem(i));
        if (!item || item->ExtraValue != static_cast<std::int32_t>(DictionaryId))
            continue;
        auto *entry = new TDictionaryItem(KMemoType);
        entry->Assign(item);
        entry->FModified = false;
        AddColumnZero(entry);
        FEntries->AddItem(entry);
    }
    FillList();
    UpdateButtons();
}

void TDictionaryMemoFrame::SaveEntries()
{
    if (FEntries->CountInserted() == 0 && FEntries->CountDeleted() == 0)
        return;
    FEntries->UpdateTreeInDatabase(true, nullptr);
    // What was deleted is gone from the database now.
    for (std::int32_t i = FEntries->GetItemCount() - 1; i >= 0; --i)
        if (FEntries->GetItem(i)->FDeleted)
            FEntries->RemoveItem(FEntries->GetItem(i));
}

void TDictionaryMemoFrame::KeepCopy()
{
    auto copy = NewEntries();
    copy->Assign(FEntries.get());
    MarkUnmodified(copy.get());
    FSavedEntries = std::move(copy);
}

void TDictionaryMemoFrame::RevertEntries()
{
    if (!FSavedEntries)
        return;
    auto entries = NewEntries();
    entries->Assign(FSavedEntries.get());
    MarkUnmodified(entries.get());
    FEntries = std::move(entries);
    FillList();
    UpdateButtons();
}

void TDictionaryMemoFrame::CBDictionarySelect()
{
    UpdateButtons();
}

void TDictionaryMemoFrame::SBRevertClick()
{
    if (TDictionaryItem *entry = SelectedEntry())
        MText->setPlainText(entry->Text);
}

void TDictionaryMemoFrame::SBAppendClick()
{
    if (TDictionaryItem *entry = SelectedEntry())
        MText->appendPlainText(entry->Text);
}

void TDictionaryMemoFrame::SBSaveClick()
{
    const QString text = GetText();
    if (ContainsText(text) || !ConfirmColumnTexts(this))
        return;
    auto *entry = new TDictionaryItem(KMemoType);
    entry->ExtraValue = static_cast<std::int32_t>(DictionaryId);
    entry->ExtraColumn = KDictionaryColumn;
    entry->Text = text;
    entry->TextColumn = KTextColumn;
    entry->FInserted = true;
    FEntries->AddItem(entry);
    const QSignalBlocker blocker(CBDictionary);
    CBDictionary->addItem(entry->Text, QVariant::fromValue<void *>(entry));
    CBDictionary->setCurrentIndex(CBDictionary->count() - 1);
    UpdateButtons();
}

void TDictionaryMemoFrame::SBDeleteClick()
{
    const int row = CBDictionary->currentIndex();
    TDictionaryItem *entry = SelectedEntry();
    if (row < 0 || !entry)
        return;
    const QSignalBlocker blocker(CBDictionary);
    CBDictionary->removeItem(row);
    if (entry->FInserted)
        FEntries->RemoveItem(entry);
    else
        entry->FDeleted = true;
    CBDictionary->setCurrentIndex(CBDictionary->count() > 0 ? 0 : -1);
    UpdateButtons();
}

void TDictionaryMemoFrame::FrameEnter()
{
    MText->setFocus();
}

void TDictionaryMemoFrame::focusInEvent(QFocusEvent *AEvent)
{
    QFrame::focusInEvent(AEvent);
    FrameEnter();
}
