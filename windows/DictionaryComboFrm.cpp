/*
 * Shows a dictionary as a drop-down list, or as a read-only field, with optional buttons to add,
 * edit and delete entries. The data lies in three layers: rows of CBDictionary point at entries in
 * FEntries, and an entry may point through ObjectRef at an object in FList. Loading builds the
 * entries and Fill turns them into rows; anything torn down goes in the opposite order, rows first
 * and the list last. FListAttached tells whether FList belongs to the caller or to the frame. The
 * buttons change only memory, and SaveList writes the frame's own list to the database.
 */
#include "DictionaryComboFrm.h"

#include "MultiLingualDictionaryEditWnd.h"
#include "ValueWnd.h"

#include "base/ScopeExit.h"
#include "core/Datacore2.h"
#include "core/Datacore2Dictionaries.h"
#include "core/Dbappcommonsnumutils.h"
#include "shell/GuardedApplication.h"

#include <QCollator>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>

TDictionaryComboFrm *DictionaryComboFrm = nullptr;

namespace {

enum TGlyph {
    gAdd,
    gEdit,
    gDelete
};

// Small drawn glyphs, so that the buttons look alike on every style.
QIcon Glyph(TGlyph AKind)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    switch (AKind) {
    case gAdd:
        painter.setPen(QPen(QColor(0, 128, 0), 3, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(QPointF(8, 2), QPointF(8, 14));
        painter.drawLine(QPointF(2, 8), QPointF(14, 8));
        break;
    case gEdit:
        painter.setPen(QPen(QColor(0, 0, 128), 3, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(4, 12), QPointF(12, 4));
        painter.setPen(QPen(QColor(0, 0, 128), 1));
        painter.drawLine(QPointF(2, 14.5), QPointF(13, 14.5));
        break;
    case gDelete:
        painter.setPen(QPen(QColor(192, 0, 0), 3, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(4, 4), QPointF(12, 12));
        painter.drawLine(QPointF(12, 4), QPointF(4, 12));
        break;
    }
    // Painting has to end before the pixmap is handed to the icon and drawn into the grey copy.
    painter.end();
    QIcon icon(pixmap);
    // A disabled button shows a grey glyph.
    QPixmap grey(16, 16);
    grey.fill(Qt::transparent);
    QPainter greyPainter(&grey);
    // The disabled glyph is the same drawing at 35% opacity. Registered for QIcon::Disabled, it
    // appears by itself when UpdateControls disables a button.
    greyPainter.setOpacity(0.35);
    greyPainter.drawPixmap(0, 0, pixmap);
    greyPainter.end();
    icon.addPixmap(grey, QIcon::Disabled);
    return icon;
}

QToolButton *SpeedButton(QWidget *AParent, const char *AName, TGlyph AGlyph)
{
    auto *button = new QToolButton(AParent);
    button->setObjectName(QString::fromLatin1(AName));
    button->setIcon(Glyph(AGlyph));
    button->setAutoRaise(true);
    button->setFixedSize(22, 22);
    // Tab reaches the button, but a mouse click leaves the keys where they were.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

void AddColumnZero(TBasicDataObject *AObject)
{
    TColsRange columns;
    columns << 0u;
    AObject->SetChangedColumns(TSmartColsRange(columns));
}

// Gives null both for a row out of range, such as -1 when nothing is selected, and for the row
// that stands for no choice. A caller that must tell the two apart has to look at the row number
// as well.
TDictionaryItem *RowEntry(const QComboBox *ACombo, int ARow)
{
    if (ARow < 0 || ARow >= ACombo->count())
        return nullptr;
    return static_cast<TDictionaryItem *>(ACombo->itemData(ARow).value<void *>());
}

// The rows of a sorted list follow the texts as a Polish reader orders them.
const QCollator &RowCollator()
{
    // Built once, on first use, and shared by every frame, since AddRow asks it for each row it
    // passes.
    static const QCollator collator = [] {
        QCollator c{QLocale(QLocale::Polish, QLocale::Poland)};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

} // namespace

TDictionaryComboFrm::TDictionaryComboFrm(QWidget *AParent) : QFrame(AParent)
{
    setObjectName(QStringLiteral("DictionaryComboFrm"));
    setFocusPolicy(Qt::StrongFocus);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);

    CBDictionary = new QComboBox(this);
    CBDictionary->setObjectName(QStringLiteral("CBDictionary"));
    // The width hint comes from 8 characters and not from the longest entry, so a long text does
    // not widen the window.
    CBDictionary->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    CBDictionary->setMinimumContentsLength(8);
    CBDictionary->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout->addWidget(CBDictionary, 1);

    EValue = new QLineEdit(this);
    EValue->setObjectName(QStringLiteral("EValue"));
    EValue->setReadOnly(true);
    QPalette palette = EValue->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    EValue->setPalette(palette);
    EValue->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    EValue->hide();
    layout->addWidget(EValue, 1);

    SBAdd = SpeedButton(this, "SBAdd", gAdd);
    SBEdit = SpeedButton(this, "SBEdit", gEdit);
    SBDelete = SpeedButton(this, "SBDelete", gDelete);
    for (QToolButton *button : {SBAdd, SBEdit, SBDelete})
        layout->addWidget(button);
    setTabOrder(CBDictionary, EValue);
    setTabOrder(EValue, SBAdd);
    setTabOrder(SBAdd, SBEdit);
    setTabOrder(SBEdit, SBDelete);

    // Qt emits activated only when the user picks a row. Selecting a row from code therefore never
    // reaches OnChange, and each method that does so must refresh EValue itself.
    ConnectCommand(CBDictionary, &QComboBox::activated, this, &TDictionaryComboFrm::CBDictionarySelect);
    ConnectCommand(SBAdd, &QToolButton::clicked, this, &TDictionaryComboFrm::SBAddClick);
    ConnectCommand(SBEdit, &QToolButton::clicked, this, &TDictionaryComboFrm::SBEditClick);
    ConnectCommand(SBDelete, &QToolButton::clicked, this, &TDictionaryComboFrm::SBDeleteClick);

    // This also runs UpdateControls for the first time, which sets the focus proxy and decides
    // between the list and the read-only field.
    SetButtonsVisible(false);
}

TDictionaryComboFrm::~TDictionaryComboFrm()
{
    // The rows point at the entries: they go first.
    const QSignalBlocker blocker(CBDictionary);
    CBDictionary->clear();
    // Entries hold ObjectRef pointers into FList, so they are released while the list still
    // exists.
    FEntries.reset();
    FreeList();
}

// An attached list belongs to the caller and is only forgotten, never deleted. FListAttached must
// therefore still describe the old list when this is called. Entries pointing into the list have
// to be gone by then, which is why callers run NewEntries first.
void TDictionaryComboFrm::FreeList()
{
    if (!FListAttached)
        delete FList;
    FList = nullptr;
}

void TDictionaryComboFrm::NewEntries(std::uint16_t AType)
{
    // No row may point at the old entries once they are gone.
    {
        const QSignalBlocker blocker(CBDictionary);
        CBDictionary->clear();
    }
    FEntries = std::make_unique<TDictionary>(AType);
}

// The entry is kept by FEntries, so NewEntries must have run before. No row is made here: the
// caller follows with AddRow for one entry or Fill for all, and sets ObjectRef if an object stands
// behind the entry.
TDictionaryItem *TDictionaryComboFrm::NewEntry(std::uint32_t AId, const QString &AText)
{
    auto *entry = new TDictionaryItem(FEntries->GetType());
    entry->FId = AId;
    entry->Text = AText;
    FEntries->AddItem(entry);
    return entry;
}

// Property 0 is the text a row shows. An object that is null or has no properties gives an empty
// text.
QString TDictionaryComboFrm::FirstPropertyText(TBasicDataObject *AObject)
{
    if (!AObject || AObject->GetPropertyCount() == 0)
        return QString();
    return AObject->GetProperty(0)->AsString();
}

void TDictionaryComboFrm::SetFirstPropertyText(TBasicDataObject *AObject, const QString &AText)
{
    if (AObject && AObject->GetPropertyCount() > 0)
        AObject->GetProperty(0)->SetAsString(AText);
}

TDictionaryItem *TDictionaryComboFrm::SelectedEntry() const
{
    return RowEntry(CBDictionary, CBDictionary->currentIndex());
}

// AEntry must not be null: the row without an entry also yields null and would be taken for a
// match. Gives -1 for an entry that has no row, such as one already deleted.
int TDictionaryComboFrm::RowOf(const TDictionaryItem *AEntry) const
{
    for (int row = 0; row < CBDictionary->count(); ++row)
        if (RowEntry(CBDictionary, row) == AEntry)
            return row;
    return -1;
}

void TDictionaryComboFrm::AddRow(TDictionaryItem *AEntry)
{
    const QSignalBlocker blocker(CBDictionary);
    const QVariant entryData = QVariant::fromValue<void *>(AEntry);
    if (!FSorted) {
        CBDictionary->addItem(AEntry->Text, entryData);
        return;
    }
    // The row without an entry stays first: it stands for no choice.
    int row = 0;
    // Equal texts are passed too, so a new entry lands after those it ties with. With rows (no
    // choice), "Adam", "Ewa", the text "Celina" passes rows 0 and 1 and goes in at 2; "adam"
    // compares equal to "Adam" and also goes in at 2.
    while (row < CBDictionary->count()
           && (!RowEntry(CBDictionary, row) || RowCollator().compare(CBDictionary->itemText(row), AEntry->Text) <= 0))
        ++row;
    CBDictionary->insertItem(row, AEntry->Text, entryData);
}

// Keeps the read-only field in step with the list. With no row selected the current text is empty,
// so the field is cleared.
void TDictionaryComboFrm::TakeListText()
{
    EValue->setText(CBDictionary->currentText());
}

// Rebuilds every row from FEntries. The empty choice is added first, because SelectById,
// SelectByText and SetSorted expect it in row 0. Entries marked deleted get no row, and any
// earlier selection is lost to the first row, so select by id or text after loading.
void TDictionaryComboFrm::Fill()
{
    {
        const QSignalBlocker blocker(CBDictionary);
        CBDictionary->clear();
        if (HasEmptyEntry)
            CBDictionary->addItem(FEmptyEntryText, QVariant::fromValue<void *>(nullptr));
    }
    const std::int32_t n = FEntries ? FEntries->GetItemCount() : 0;
    for (std::int32_t i = 0; i < n; ++i) {
        TDictionaryItem *entry = FEntries->GetItem(i);
        if (!entry->FDeleted)
            AddRow(entry);
    }
    SelectFirst();
    UpdateControls();
}

// The first row with the id wins. An unknown id falls back to the empty choice, or to no selection
// when there is none. An entry added by the user has id 0 until SaveList, so 0 can match such an
// entry before the fallback is reached.
void TDictionaryComboFrm::SelectById(std::uint32_t AId)
{
    const QSignalBlocker blocker(CBDictionary);
    for (int row = 0; row < CBDictionary->count(); ++row) {
        TDictionaryItem *entry = RowEntry(CBDictionary, row);
        if (entry && entry->GetId() == AId) {
            CBDictionary->setCurrentIndex(row);
            TakeListText();
            return;
        }
    }
    CBDictionary->setCurrentIndex(HasEmptyEntry && CBDictionary->count() > 0 ? 0 : -1);
    TakeListText();
    UpdateControls();
}

// Gives 0 for the empty choice, for no selection and for an entry not saved yet; GetSelectedText
// can tell the last from the others.
std::uint32_t TDictionaryComboFrm::GetSelectedId()
{
    TDictionaryItem *entry = SelectedEntry();
    return entry ? entry->GetId() : 0;
}

// Counts rows, so the empty choice is included and entries marked deleted are not.
std::int32_t TDictionaryComboFrm::GetCount()
{
    return CBDictionary->count();
}

QString TDictionaryComboFrm::GetSelectedText()
{
    TDictionaryItem *entry = SelectedEntry();
    return entry ? entry->Text : QString();
}

void TDictionaryComboFrm::SetButtonsVisible(bool AFlag)
{
    FButtonsVisible = AFlag;
    // The layout gives the list the room the hidden buttons leave.
    for (QToolButton *button : {SBAdd, SBEdit, SBDelete})
        button->setVisible(AFlag);
    UpdateControls();
}

// The match is exact, case included, unlike the ordering of a sorted list. Does nothing while a
// list is attached.
void TDictionaryComboFrm::SelectByText(const QString &AText)
{
    if (FListAttached)
        return;
    const QSignalBlocker blocker(CBDictionary);
    for (int row = 0; row < CBDictionary->count(); ++row) {
        TDictionaryItem *entry = RowEntry(CBDictionary, row);
        if (entry && entry->Text == AText) {
            CBDictionary->setCurrentIndex(row);
            TakeListText();
            return;
        }
    }
    if (HasEmptyEntry && CBDictionary->count() > 0) {
        // The read-only field is left blank here instead of showing the caption of the empty
        // choice.
        CBDictionary->setCurrentIndex(0);
        EValue->clear();
    } else {
        // A drop-down list cannot show a text it does not hold; the read-only field can.
        CBDictionary->setCurrentIndex(-1);
        EValue->setText(AText);
    }
    UpdateControls();
}

void TDictionaryComboFrm::UpdateControls()
{
    const bool enabled = isEnabled();
    CBDictionary->setEnabled(enabled);
    EValue->setVisible(FReadOnly);
    CBDictionary->setVisible(!FReadOnly);
    // The frame is no stop of its own: Tab and Shift+Tab go straight to the field it shows, and
    // a window's tab order set on the frame lands on that field.
    setFocusProxy(FReadOnly ? static_cast<QWidget *>(EValue) : CBDictionary);
    if (FButtonsVisible) {
        // The empty choice counts as selected here; SBEditClick and DeleteSelected do nothing on
        // it, since it has no entry.
        const bool selected = CBDictionary->currentIndex() >= 0;
        SBDelete->setEnabled(selected && enabled);
        SBEdit->setEnabled(selected && enabled);
        SBAdd->setEnabled(enabled);
    }
}

void TDictionaryComboFrm::SetSorted(bool AFlag)
{
    if (AFlag == FSorted)
        return;
    FSorted = AFlag;
    if (!FSorted)
        return;
    // The rows present take their places; the selection stays on its entry.
    TDictionaryItem *selected = SelectedEntry();
    // SelectedEntry is null both for the empty choice and for no selection, so the difference is
    // noted now, before removing rows moves the current index.
    const bool emptySelected = CBDictionary->currentIndex() >= 0 && !selected;
    std::vector<TDictionaryItem *> entries;
    for (int row = 0; row < CBDictionary->count(); ++row)
        if (TDictionaryItem *entry = RowEntry(CBDictionary, row))
            entries.push_back(entry);
    const QSignalBlocker blocker(CBDictionary);
    // Going from the last row up keeps the numbers of the rows still to be checked valid. The
    // empty choice is not removed and stays first.
    for (int row = CBDictionary->count() - 1; row >= 0; --row)
        if (RowEntry(CBDictionary, row))
            CBDictionary->removeItem(row);
    for (TDictionaryItem *entry : entries)
        AddRow(entry);
    if (selected)
        CBDictionary->setCurrentIndex(RowOf(selected));
    else if (emptySelected)
        CBDictionary->setCurrentIndex(0);
    TakeListText();
}

bool TDictionaryComboFrm::GetSorted()
{
    return FSorted;
}

// QueryNumber, when set, takes precedence over the two columns. Load reads the result by IdColumn
// and ValueColumn in either case, so a query chosen by number has to return both; a missing field
// is read as an empty text.
void TDictionaryComboFrm::PrepareQuery(TSelectQuery *AQuery)
{
    if (QueryNumber != 0) {
        AQuery->SetObjectType(QueryNumber);
        return;
    }
    AQuery->AddColumn(IdColumn, QString());
    AQuery->AddColumn(ValueColumn, QString());
}

std::int32_t TDictionaryComboFrm::GetDropDownCount()
{
    return CBDictionary->maxVisibleItems();
}

void TDictionaryComboFrm::SetDropDownCount(std::int32_t ARows)
{
    CBDictionary->setMaxVisibleItems(ARows);
}

void TDictionaryComboFrm::SetEmptyEntryText(const QString &AText)
{
    FEmptyEntryText = AText;
    for (int row = 0; row < CBDictionary->count(); ++row)
        if (!RowEntry(CBDictionary, row)) {
            CBDictionary->setItemText(row, AText);
            break;
        }
}

// Only notes the flag; the list and the field change places in the next UpdateControls.
void TDictionaryComboFrm::SetReadOnly(bool AFlag)
{
    FReadOnly = AFlag;
}

bool TDictionaryComboFrm::GetReadOnly()
{
    return FReadOnly;
}

void TDictionaryComboFrm::SelectFirst()
{
    const QSignalBlocker blocker(CBDictionary);
    CBDictionary->setCurrentIndex(CBDictionary->count() > 0 ? 0 : -1);
    TakeListText();
}

// A type counts as multilingual when its objects have more properties than there are public
// languages: with 3 languages, 4 properties give true and 3 give false. A throwaway object is made
// to count them. Without a list there is no type to ask, so the answer is false.
bool TDictionaryComboFrm::IsMultilingual()
{
    const std::int32_t languages = GetPublicLanguageCount();
    if (languages == 0 || !FList)
        return false;
    std::unique_ptr<TBasicDataObject> probe(CreateDataObject(FList->GetType()));
    return probe && probe->GetPropertyCount() > languages;
}

namespace {

// The one-line prompt: the program's instance, or one of our own when none was made.
bool AskValue(QWidget *AOver, QString &AText)
{
    std::unique_ptr<TValueWnd> own;
    TValueWnd *prompt = ValueWnd;
    if (!prompt) {
        own = std::make_unique<TValueWnd>();
        prompt = own.get();
    }
    // The prompt may be the shared instance, so its setting is remembered here and put back before
    // any return.
    const bool allowedEmpty = prompt->AllowEmpty();
    // An entry without a name cannot be told from the others.
    prompt->SetAllowEmpty(false);
    prompt->SetValue(AText);
    int result;
    {
        const TDynamicPopupScope popup(prompt, AOver);
        result = prompt->ShowModal();
    }
    const QString value = prompt->GetValue();
    prompt->SetAllowEmpty(allowedEmpty);
    if (result != QDialog::Accepted || value.isEmpty())
        return false;
    AText = value;
    return true;
}

// The texts of every public language in the editor: the program's instance, or one of our
// own when none was made. True when the user confirmed and AObject took the texts.
bool EditTexts(QWidget *AOver, TBasicDataObject *AObject)
{
    // Declared before the release guard, so that on leaving the guard runs first, while an editor
    // of our own still exists.
    std::unique_ptr<TMultiLingualDictionaryEditWnd> own;
    TMultiLingualDictionaryEditWnd *editor = MultiLingualDictionaryEditWnd;
    if (!editor) {
        own = std::make_unique<TMultiLingualDictionaryEditWnd>();
        editor = own.get();
    }
    // The editor keeps no pointer to the object once it is done with it.
    const TScopeExit release([editor] { editor->Object = nullptr; });
    editor->Object = AObject;
    editor->LoadObject();
    int result;
    {
        const TDynamicPopupScope popup(editor, AOver);
        result = editor->ShowModal();
    }
    if (result != QDialog::Accepted)
        return false;
    // The texts reach AObject only here, so a cancelled edit of an existing object leaves it
    // without them.
    editor->StoreObject();
    return true;
}

} // namespace

// Has two kinds of success. For a multilingual type AObject comes back set and is already in
// FList, which owns it from then on; otherwise only AText is filled and the caller makes the
// object. A cancelled object is freed here and never enters the list.
bool TDictionaryComboFrm::AskNewEntry(TBasicDataObject *&AObject, QString &AText)
{
    AObject = nullptr;
    AText.clear();
    if (IsMultilingual()) {
        std::unique_ptr<TBasicDataObject> object(CreateDataObject(FList->GetType()));
        if (!object || !EditTexts(window(), object.get()))
            return false;
        AText = FirstPropertyText(object.get());
        AObject = object.release();
        FList->AddItem(AObject);
        return true;
    }
    return AskValue(window(), AText);
}

bool TDictionaryComboFrm::AskEditEntry(TDictionaryItem *AEntry, QString &AText)
{
    if (!AEntry)
        return false;
    // An entry without an object has nowhere to keep several texts, so it gets the one-line prompt
    // even when the type is multilingual.
    if (IsMultilingual() && AEntry->ObjectRef) {
        if (!EditTexts(window(), AEntry->ObjectRef))
            return false;
        AText = FirstPropertyText(AEntry->ObjectRef);
        return true;
    }
    AText = AEntry->Text;
    if (!AskValue(window(), AText))
        return false;
    SetFirstPropertyText(AEntry->ObjectRef, AText);
    return true;
}

void TDictionaryComboFrm::LoadFromDictionary(TDictionary *ADictionary)
{
    if (FListAttached || !ADictionary)
        return;
    NewEntries(ADictionary->GetType());
    FEntries->Assign(ADictionary);
    Fill();
}

// With a type, the objects are kept in FList and each entry refers to its object, so they can be
// edited and saved. With type 0, id and text pairs come from a query and FList stays null, so
// SBAddClick and SaveList do nothing. That way needs both IdColumn and ValueColumn; without them
// the call is ignored.
void TDictionaryComboFrm::Load(std::uint16_t AObjectType)
{
    if (FListAttached || (AObjectType == 0 && (IdColumn == 0 || ValueColumn == 0)))
        return;
    if (AObjectType != 0) {
        NewEntries(AObjectType);
        FreeList();
        FList = new TBasicObjectList(AObjectType);
        FList->GetQuery()->SetObjectType(QueryNumber);
        FList->Retrieve(FButtonsVisible ? 1 : 0);
        const std::int32_t n = FList->GetItemCount();
        for (std::int32_t i = 0; i < n; ++i) {
            TBasicDataObject *object = FList->GetItem(i);
            NewEntry(object->GetId(), FirstPropertyText(object))->ObjectRef = object;
        }
    } else {
        TSelectQuery query;
        PrepareQuery(&query);
        // The query runs before the old entries are dropped, so if it throws, the present rows
        // stay as they are.
        query.Execute();
        NewEntries(0);
        FreeList();
        TSelectResult *result = query.Result;
        const std::int32_t rows = result->GetRecordCount();
        for (std::int32_t r = 0; r < rows; ++r) {
            TSelectRecord *record = result->GetRecord(r);
            TSelectField *id = record->FieldBySymbol(IdColumn);
            TSelectField *text = record->FieldBySymbol(ValueColumn);
            TDictionaryItem *entry = NewEntry(static_cast<std::uint32_t>(TolerantStrToInt(id ? id->Text : QString())),
                                              text ? text->Text : QString());
            entry->TextColumn = static_cast<std::uint32_t>(ValueColumn);
            AddColumnZero(entry);
        }
    }
    Fill();
}

void TDictionaryComboFrm::LoadFromList(TBasicObjectList *AList)
{
    if (!AList)
        return;
    NewEntries(AList->GetType());
    const std::int32_t n = AList->GetItemCount();
    for (std::int32_t i = 0; i < n; ++i) {
        TBasicDataObject *object = AList->GetItem(i);
        // Only the id and the text are taken and ObjectRef is not set, so the rows do not depend
        // on AList afterwards. AttachList is the way to keep the link.
        NewEntry(object->GetId(), FirstPropertyText(object));
    }
    Fill();
}

bool TDictionaryComboFrm::AttachList(TBasicObjectList *AList)
{
    // The frame's own list is freed: nothing else would free it.
    NewEntries(AList ? AList->GetType() : 0);
    // Runs before FListAttached is set: a list of the frame's own is deleted, while one attached
    // earlier is left to its owner.
    FreeList();
    FListAttached = true;
    FList = AList;
    const std::int32_t n = AList ? AList->GetItemCount() : 0;
    for (std::int32_t i = 0; i < n; ++i) {
        TBasicDataObject *object = AList->GetItem(i);
        NewEntry(object->GetId(), FirstPropertyText(object))->ObjectRef = object;
    }
    Fill();
    return true;
}

void TDictionaryComboFrm::DetachList()
{
    if (!FListAttached)
        return;
    // The entries point at the caller's objects: they go with the list.
    FList = nullptr;
    // The flag must fall before Reset, which returns at once while a list is attached. FList is
    // already null by then, so Reset cannot delete the caller's list.
    FListAttached = false;
    Reset(0);
}

void TDictionaryComboFrm::SaveList()
{
    if (!FList || FListAttached)
        return;
    TColsRange columns;
    columns << 0u;
    FList->SetChangedColumns(TSmartColsRange(columns));
    FList->UpdateTreeInDatabase(true, nullptr);
    // New objects have their ids now; deleted ones are gone from the database, so their
    // objects and entries go too and a second save does not delete them again.
    for (std::int32_t i = FEntries->GetItemCount() - 1; i >= 0; --i) {
        TDictionaryItem *entry = FEntries->GetItem(i);
        if (entry->ObjectRef && !entry->ObjectRef->FDeleted)
            entry->FId = entry->ObjectRef->GetId();
        if (entry->FDeleted || (entry->ObjectRef && entry->ObjectRef->FDeleted)) {
            const int row = RowOf(entry);
            if (row >= 0) {
                const QSignalBlocker blocker(CBDictionary);
                CBDictionary->removeItem(row);
            }
            FEntries->RemoveItem(entry);
        }
    }
    for (std::int32_t i = FList->GetItemCount() - 1; i >= 0; --i)
        if (FList->GetItem(i)->FDeleted)
            FList->RemoveItem(FList->GetItem(i));
}

void TDictionaryComboFrm::UnlockList()
{
    if (FList && !FListAttached)
        FList->UnlockInDatabase();
}

// Empties the frame. With type 0 no list is made, so the add button has nothing to add to; any
// other type starts an empty list that SaveList can write. Ignored while a list is attached.
void TDictionaryComboFrm::Reset(std::uint16_t AObjectType)
{
    if (FListAttached)
        return;
    NewEntries(AObjectType);
    if (HasEmptyEntry) {
        const QSignalBlocker blocker(CBDictionary);
        CBDictionary->addItem(FEmptyEntryText, QVariant::fromValue<void *>(nullptr));
    }
    FreeList();
    if (AObjectType != 0)
        FList = new TBasicObjectList(AObjectType);
    SelectFirst();
    UpdateControls();
}

// Gives null and adds nothing when a live entry already has AId or a list is attached; the id of
// an entry marked deleted may be used again. The first row is selected afterwards, not the new
// one. If the entry got an object, SaveList replaces AId with that object's id.
TDictionaryItem *TDictionaryComboFrm::AddEntry(std::uint32_t AId, const QString &AText)
{
    if (FListAttached)
        return nullptr;
    const std::int32_t n = FEntries->GetItemCount();
    for (std::int32_t i = 0; i < n; ++i) {
        TDictionaryItem *entry = FEntries->GetItem(i);
        if (!entry->FDeleted && entry->GetId() == AId)
            return nullptr;
    }
    TDictionaryItem *entry = NewEntry(AId, AText);
    AddColumnZero(entry);
    AddRow(entry);
    if (FList) {
        if (TBasicDataObject *object = FList->AddNew()) {
            object->FInserted = true;
            SetFirstPropertyText(object, AText);
            entry->ObjectRef = object;
        }
    }
    SelectFirst();
    UpdateControls();
    return entry;
}

void TDictionaryComboFrm::DeleteById(std::uint32_t AId)
{
    if (FListAttached)
        return;
    for (int row = 0; row < CBDictionary->count(); ++row) {
        TDictionaryItem *entry = RowEntry(CBDictionary, row);
        if (entry && entry->GetId() == AId) {
            DeleteEntry(entry);
            return;
        }
    }
}

void TDictionaryComboFrm::DeleteEntry(TDictionaryItem *AEntry)
{
    if (!AEntry)
        return;
    if (FList && AEntry->ObjectRef) {
        TBasicDataObject *object = AEntry->ObjectRef;
        // Cleared first because MarkDeleted may free the object. The pointer is put back only if
        // the list still holds it: a loaded object stays, marked for SaveList to delete, while one
        // added since loading is gone.
        AEntry->ObjectRef = nullptr;
        FList->MarkDeleted(object); // an object added since loading is freed here
        if (FList->IndexOfItem(object) >= 0)
            AEntry->ObjectRef = object;
    }
    // The row goes before its entry may be freed.
    const int row = RowOf(AEntry);
    const QSignalBlocker blocker(CBDictionary);
    if (row >= 0) {
        const bool wasSelected = row == CBDictionary->currentIndex();
        CBDictionary->removeItem(row);
        // Qt moves the selection to a neighbouring row when the current one is removed. Clearing
        // it lets the check below choose the first row instead.
        if (wasSelected)
            CBDictionary->setCurrentIndex(-1);
    }
    FEntries->MarkDeleted(AEntry);
    if (CBDictionary->currentIndex() < 0 && CBDictionary->count() > 0)
        SelectFirst();
    TakeListText();
    UpdateControls();
}

void TDictionaryComboFrm::DeleteSelected()
{
    if (TDictionaryItem *entry = SelectedEntry())
        DeleteEntry(entry);
}

// The field and the buttons are brought up to date before OnChange, so its handler sees them
// matching the new choice.
void TDictionaryComboFrm::CBDictionarySelect()
{
    TakeListText();
    UpdateControls();
    if (OnChange)
        OnChange(this);
}

void TDictionaryComboFrm::SBAddClick()
{
    if (!FList)
        return;
    TBasicDataObject *object = nullptr;
    QString text;
    if (!AskNewEntry(object, text))
        return;
    TDictionaryItem *entry = NewEntry(0, text);
    entry->FInserted = true;
    entry->TextColumn = static_cast<std::uint32_t>(ValueColumn);
    // A multilingual object was already put into FList by AskNewEntry; adding another here would
    // save the entry twice.
    if (!object)
        object = FList->AddNew();
    if (object) {
        object->FInserted = true;
        entry->ObjectRef = object;
        SetFirstPropertyText(object, text);
    }
    // The selection stays where it was if there was one; the new row is not selected for the user,
    // and OnChange is not called.
    AddRow(entry);
    if (CBDictionary->currentIndex() < 0)
        SelectFirst();
    TakeListText();
    UpdateControls();
}

void TDictionaryComboFrm::SBEditClick()
{
    TDictionaryItem *entry = SelectedEntry();
    if (!entry)
        return;
    QString text;
    if (!AskEditEntry(entry, text))
        return;
    // The text is held twice, in the entry and in its row, so both are changed; GetSelectedText
    // reads the entry and EValue follows the row.
    entry->Text = text;
    const int row = RowOf(entry);
    if (row >= 0) {
        const QSignalBlocker blocker(CBDictionary);
        CBDictionary->setItemText(row, text);
        CBDictionary->setCurrentIndex(row);
    }
    TakeListText();
}

void TDictionaryComboFrm::SBDeleteClick()
{
    DeleteSelected();
}

// Passes the keys on to whichever of the two fields is shown and enabled; if neither is, nothing
// happens.
void TDictionaryComboFrm::FrameEnter()
{
    if (CBDictionary->isEnabled() && CBDictionary->isVisible())
        CBDictionary->setFocus(Qt::TabFocusReason);
    else if (EValue->isEnabled() && EValue->isVisible())
        EValue->setFocus(Qt::TabFocusReason);
}

// Disabling the frame, directly or through a parent, arrives here after isEnabled has changed.
// UpdateControls enables or disables only the children, so it does not set off this event again.
void TDictionaryComboFrm::changeEvent(QEvent *AEvent)
{
    QFrame::changeEvent(AEvent);
    if (AEvent->type() == QEvent::EnabledChange)
        UpdateControls();
}

void TDictionaryComboFrm::focusInEvent(QFocusEvent *AEvent)
{
    QFrame::focusInEvent(AEvent);
    FrameEnter();
}
