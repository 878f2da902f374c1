/*
 * Shows the default text and the public language texts of one dictionary object as rows of an
 * editable list. LoadObject builds a row object for each text and copies the values in from the
 * object's properties; the frame moves texts between these rows and the list; StoreObject copies
 * them back. PropertyOfRow does the mapping for both directions, so loading and storing reach the
 * same property. Object must be set before LoadObject and still be set at StoreObject, and the
 * buttons only end the dialog without storing.
 */
#include "MultiLingualDictionaryEditWnd.h"

#include "DialogParts.h"

#include "core/Datacore2Dictionaries.h"
#include "shell/GuardedApplication.h"
#include "shell/core/Languages.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TMultiLingualDictionaryEditWnd *MultiLingualDictionaryEditWnd = nullptr;

namespace {

constexpr std::uint16_t KLanguageIndexColumn = 1;
constexpr std::uint16_t KValueColumn = 2;

// These index the list's columns, so their order has to match the order in which SetupColumns adds
// them.
enum {
    lcLanguage,
    lcValue
};

// The property that holds a row's text in the edited object; none when the object lacks it.
TObjectProperty *PropertyOfRow(TBasicDataObject *AObject, TLanguageColumn *ARow)
{
    // Index 0, the object's first property, holds the default text and is what a negative language
    // index leads to.
    std::int32_t index = 0;
    const std::int32_t language = ARow->LanguageIndex;
    if (language >= 0) {
        TPublicDictionary::TLanguage *record =
            language < GetPublicLanguageCount() ? GetPublicLanguage(language) : nullptr;
        if (!record)
            return nullptr;
        // Column counts from 1 and GetProperty from 0: a language with Column 3 has its text in
        // property 2. A Column of 0 gives -1, which the range check below turns into no property.
        index = record->Column - 1;
    }
    if (!AObject || index < 0 || index >= AObject->GetPropertyCount())
        return nullptr;
    return AObject->GetProperty(index);
}

} // namespace

// A new row stands for the default text until LoadObject gives it a language index.
TLanguageColumn::TLanguageColumn()
    : TBasicDataObject(0), LanguageIndex(this, -1, KLanguageIndexColumn), Value(this, QString(), KValueColumn)
{
}

// ---------------------------------------------------------------------------------------

TMultiLingualDictionaryEditFrame::TMultiLingualDictionaryEditFrame(QWidget *AOwner) : TObjectsFrame(AOwner)
{
    setObjectName(QStringLiteral("MultiLingualDictionaryEditFrame"));
    // The rows are fixed by the number of languages, so the list offers neither picking nor
    // adding.
    SBPick->hide();
    BAdd->hide();
}

void TMultiLingualDictionaryEditFrame::ObjectToItem(TSmartListItem *AItem)
{
    auto *row = static_cast<TLanguageColumn *>(ItemObject(AItem));
    if (!row)
        return;
    // The name stays empty for an index beyond the public languages.
    QString language;
    const std::int32_t index = row->LanguageIndex;
    if (index < 0)
        language = QStringLiteral("(domyślny)");
    else if (index < GetPublicLanguageCount())
        LanguageCodeToString(GetPublicLanguage(index)->Code, language);
    AItem->SetValues(lcLanguage, TSmartListValue::Text(language));
    AItem->SetValues(lcValue, TSmartListValue::Text(row->Value.AsString()));
}

// Takes over the value only, as the language column is not editable. The text goes to the row
// object; the edited object gets it in StoreObject. No text is refused here.
bool TMultiLingualDictionaryEditFrame::ItemToObject(TSmartListItem *AItem, bool)
{
    if (auto *row = static_cast<TLanguageColumn *>(ItemObject(AItem)))
        row->Value = AItem->GetValues(lcValue).AsText();
    return true;
}

void TMultiLingualDictionaryEditFrame::SetupColumns()
{
    TSmartListColumns *columns = FList->Columns();
    // Columns already there are kept, so a repeated call adds none twice.
    if (columns->Count() != 0)
        return;
    TSmartListColumn *language = columns->Add();
    language->SetCaption(QStringLiteral("Język"));
    language->Editable = false;
    language->SetAlignment(Qt::AlignCenter);
    TSmartListColumn *value = columns->Add();
    value->SetCaption(QStringLiteral("Wartość"));
    // One share for each column, in the order they were added.
    SetColumnRatios({0.3, 0.7});
}

// ---------------------------------------------------------------------------------------

TMultiLingualDictionaryEditWnd::TMultiLingualDictionaryEditWnd(QWidget *AOwner) : TBaseForm(AOwner)
{
    setObjectName(QStringLiteral("MultiLingualDictionaryEditWnd"));
    setWindowTitle(QStringLiteral("Wartości słownika"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);
    MultiLingualDictionaryEditFrame = new TMultiLingualDictionaryEditFrame(this);
    layout->addWidget(MultiLingualDictionaryEditFrame, 1);

    // Enter confirms; Escape cancels as in every dialog.
    layout->addLayout(
        NewOkCancelRow(this, BOK, "BOK", QStringLiteral("OK"), BCancel, {.MinWidth = 75, .AutoDefault = false}));
    resize(341, 192);

    ConnectCommand(BOK, &QPushButton::clicked, this, &TMultiLingualDictionaryEditWnd::BOKClick);
    ConnectCommand(BCancel, &QPushButton::clicked, this, &TMultiLingualDictionaryEditWnd::BCancelClick);
}

// FRows is freed right after this body, but the frame, a child widget, lives on until the base
// class deletes its children.
TMultiLingualDictionaryEditWnd::~TMultiLingualDictionaryEditWnd()
{
    // The frame's rows point at the row objects: they go first.
    MultiLingualDictionaryEditFrame->SetObjectList(nullptr);
    MultiLingualDictionaryEditFrame->List()->Clear();
}

void TMultiLingualDictionaryEditWnd::LoadObject()
{
    // The assignment to FRows below destroys the previous list, so the frame and its items have to
    // let go of it first.
    MultiLingualDictionaryEditFrame->SetObjectList(nullptr);
    MultiLingualDictionaryEditFrame->List()->Clear();
    FRows = std::make_unique<TBasicObjectList>(0);
    const std::int32_t languages = GetPublicLanguageCount();
    // Starts at -1 for the default text: with two public languages the rows get -1, 0 and 1.
    for (std::int32_t i = -1; i < languages; ++i) {
        auto *row = new TLanguageColumn;
        row->LanguageIndex = i;
        // A row whose property is missing is still shown, with an empty value, and StoreObject
        // passes over it.
        if (TObjectProperty *property = PropertyOfRow(Object, row))
            row->Value.Assign(*property);
        FRows->AddItem(row);
    }
    // The frame gets the list only once it is filled, and it merely borrows it: FRows stays the
    // owner.
    MultiLingualDictionaryEditFrame->SetObjectList(FRows.get());
    MultiLingualDictionaryEditFrame->RedrawList();
}

void TMultiLingualDictionaryEditWnd::StoreObject()
{
    // There is nothing to store before the first LoadObject or once the caller has cleared Object.
    if (!FRows || !Object)
        return;
    // The loop below reads the row objects and not the list, so the frame has to hand over its
    // items first.
    MultiLingualDictionaryEditFrame->StoreAllItems(true);
    const std::int32_t n = FRows->GetItemCount();
    for (std::int32_t i = 0; i < n; ++i) {
        auto *row = static_cast<TLanguageColumn *>(FRows->GetItem(i));
        if (TObjectProperty *property = PropertyOfRow(Object, row))
            property->Assign(row->Value);
    }
}

// Only reports the acceptance. The rows outlive the closed dialog, so the caller can still call
// StoreObject afterwards.
void TMultiLingualDictionaryEditWnd::BOKClick()
{
    done(QDialog::Accepted);
}

void TMultiLingualDictionaryEditWnd::BCancelClick()
{
    done(QDialog::Rejected);
}

void TMultiLingualDictionaryEditWnd::showEvent(QShowEvent *AEvent)
{
    TBaseForm::showEvent(AEvent);
    // Repainted on each showing, after the base class has handled the event.
    MultiLingualDictionaryEditFrame->RepaintList();
}
