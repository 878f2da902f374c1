/*
 * Exports a table to a CSV file or imports one from it, with the columns, separators, character
 * set and import mode chosen in one window. FormShow fills the controls from the shared
 * CsvUtility, and BExecuteClick writes them back there before the selected exchange item does the
 * work, so the choices outlast the window's closing. The column list carries property ids in its
 * rows, and its order and ticks become the item's column selection. An import goes through several
 * gates before it changes anything: the file is loaded, the key columns are compared with the
 * ticked ones, the rows are checked, and the user is asked.
 */
#include "CsvForm.h"

#include "ListRequery.h"
#include "StorageWndSupport.h"

#include "bindings/Guitransl.h"
#include "core/Dbappcommonsstrutils.h"
#include "dbengine/Databaseclient.h"
#include "dbengine/Dataexchangecore.h"
#include "shell/FileDialogs.h"
#include "shell/GuardedApplication.h"
#include "shell/Messageboxes.h"
#include "shell/Opener.h"
#include "shell/WaitCursor.h"
#include "dbengine/Dbservercore.h"
#include "dbengine/Dbstoragecore.h"
#include "bindings/Strconv.h"
#include "windows/CharsetFrame.h"
#include "windows/DateFormatFrame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <optional>

using namespace Dataexchange;

namespace {

// Section under which the window's messages are looked up.
const QByteArray Section = "CSVWND";

// The exchange keeps the separator in one byte read as Latin-1; it must also have its
// place in the file's character set, or it would be written as '?'.
bool IsSeparatorWritable(QChar ASeparator, int ACharset)
{
    // One byte holds codes up to 0xFF: "|" (0x7C) and "§" (0xA7) pass, "ł" (U+0142) does not.
    if (ASeparator.unicode() > 0xFF)
        return false;
    QByteArray bytes;
    // The second condition: a character that fits the byte may still be missing from the chosen
    // set, as "§" is from plain ASCII. An empty result is refused too, since the columns would
    // then run together.
    return Strconv::ConvertFromUnicode(QString(ASeparator), bytes, std::uint8_t(ACharset)) && !bytes.isEmpty();
}
// A character set by the name the window's list shows it under.
QString CharsetCaption(const TCharsetFrame *AFrame, int ACode)
{
    // The list holds captions while callers have codes, so each row's code is compared until one
    // fits. A code the list does not offer still gets a name, the one Strconv knows it by.
    for (int i = 0; i < AFrame->CBCharset()->count(); ++i)
        if (TCharsetFrame::CodeOfItem(i) == ACode)
            return AFrame->CBCharset()->itemText(i);
    return QString::fromLatin1(Strconv::CodeToCharset(std::uint8_t(ACode)));
}

const QString Filter = QStringLiteral("Pliki CSV (*.csv);;Wszystkie pliki (*)");

QToolButton *NewArrowButton(QWidget *AParent, const char *AName, Qt::ArrowType AArrow)
{
    auto *button = new QToolButton(AParent);
    button->setObjectName(QString::fromLatin1(AName));
    button->setArrowType(AArrow);
    return button;
}

} // namespace

// Builds the controls and connects them, but leaves the list of tables and the columns empty; they
// are filled in FormShow, which needs CsvUtility.
TCsvWnd::TCsvWnd(QWidget *AOwner) : TBaseForm(AOwner)
{
    setObjectName(QStringLiteral("CsvWnd"));
    setWindowTitle(QStringLiteral("Wymiana danych (CSV)"));
    SetDialogFlags(this);
    auto *layout = new QVBoxLayout(this);

    GBOperation = new QGroupBox(QStringLiteral("Operacja:"), this);
    GBOperation->setObjectName(QStringLiteral("GBOperation"));
    auto *operation = new QGridLayout(GBOperation);
    LOperationType = NewLabel(GBOperation, "LOperationType", "Rodzaj:");
    CBOperationType = NewList(GBOperation, "CBOperationType", {QStringLiteral("eksport"), QStringLiteral("import")});
    CBOperationType->setCurrentIndex(0);
    LDatabase = NewLabel(GBOperation, "LDatabase", "Dane źródłowe / docelowe:");
    CBDatabase = NewList(GBOperation, "CBDatabase", {});
    CBDatabase->setMaxVisibleItems(16);
    LImportMode = NewLabel(GBOperation, "LImportMode", "Metoda:");
    // The order of these entries carries meaning: BExecuteClick hands the index plus 1 to
    // CsvUtility as the import mode. Moving an entry would change what the user's choice does.
    CBImportMode = NewList(GBOperation, "CBImportMode",
                           {QStringLiteral("zastąp całkowicie"), QStringLiteral("dodaj nowe"),
                            QStringLiteral("aktualizuj istniejące"), QStringLiteral("dodaj i aktualizuj")});
    // No method is shown while export is selected; UpdateControls picks the first one as soon as
    // the window is switched to import.
    CBImportMode->setCurrentIndex(-1);
    LOperationType->setBuddy(CBOperationType);
    LDatabase->setBuddy(CBDatabase);
    LImportMode->setBuddy(CBImportMode);
    operation->addWidget(LOperationType, 0, 0);
    operation->addWidget(CBOperationType, 0, 1);
    operation->addWidget(LDatabase, 1, 0);
    operation->addWidget(CBDatabase, 1, 1);
    operation->addWidget(LImportMode, 2, 0);
    operation->addWidget(CBImportMode, 2, 1);
    operation->setColumnStretch(1, 1);
    layout->addWidget(GBOperation);

    GBData = new QGroupBox(QStringLiteral("Dane (struktura pliku tekstowego):"), this);
    GBData->setObjectName(QStringLiteral("GBData"));
    auto *dataGrid = new QGridLayout(GBData);
    LColumns = NewLabel(GBData, "LColumns", "Kolumny (pola):");
    ColumnsList = new QTreeWidget(GBData);
    ColumnsList->setObjectName(QStringLiteral("ColumnsList"));
    ColumnsList->setHeaderHidden(true);
    ColumnsList->setRootIsDecorated(false);
    ColumnsList->setColumnCount(1);
    ColumnsList->setMinimumHeight(180);
    LColumns->setBuddy(ColumnsList);
    SBItemUp = NewArrowButton(GBData, "SBItemUp", Qt::UpArrow);
    SBItemDown = NewArrowButton(GBData, "SBItemDown", Qt::DownArrow);
    auto *arrows = new QVBoxLayout;
    arrows->addWidget(SBItemUp);
    arrows->addWidget(SBItemDown);
    arrows->addStretch(1);
    auto *columns = new QHBoxLayout;
    columns->addWidget(ColumnsList, 1);
    columns->addLayout(arrows);
    dataGrid->addWidget(LColumns, 0, 0);
    // The list takes rows 1 to 7 beside the format grid, which spans rows 0 to 7, so both columns
    // end at the same height.
    dataGrid->addLayout(columns, 1, 0, 7, 1);

    auto *format = new QGridLayout;
    LSeparator = NewLabel(GBData, "LSeparator", "Separator kolumn (pól):");
    format->addWidget(LSeparator, 0, 0, 1, 2);
    RBTabulator = new QRadioButton(QStringLiteral("Tabulator"), GBData);
    RBTabulator->setObjectName(QStringLiteral("RBTabulator"));
    RBSemicolon = new QRadioButton(QStringLiteral("Średnik"), GBData);
    RBSemicolon->setObjectName(QStringLiteral("RBSemicolon"));
    RBComma = new QRadioButton(QStringLiteral("Przecinek"), GBData);
    RBComma->setObjectName(QStringLiteral("RBComma"));
    RBOther = new QRadioButton(QStringLiteral("Inny:"), GBData);
    RBOther->setObjectName(QStringLiteral("RBOther"));
    EOther = NewEdit(GBData, "EOther");
    // The exchange knows a separator of one character only, and the code below reads just the
    // first.
    EOther->setMaxLength(1);
    EOther->setMaximumWidth(40);
    format->addWidget(RBTabulator, 1, 0);
    format->addWidget(RBSemicolon, 1, 1);
    format->addWidget(RBComma, 2, 0);
    auto *other = new QHBoxLayout;
    other->addWidget(RBOther);
    other->addWidget(EOther);
    other->addStretch(1);
    format->addLayout(other, 2, 1);
    LDecimalSeparator = NewLabel(GBData, "LDecimalSeparator", "Separator dziesiętny:");
    CBDecimalSeparator = NewList(GBData, "CBDecimalSeparator", {QStringLiteral("przecinek"), QStringLiteral("kropka")});
    LDecimalSeparator->setBuddy(CBDecimalSeparator);
    format->addWidget(LDecimalSeparator, 3, 0);
    format->addWidget(CBDecimalSeparator, 3, 1);
    LDateFormat = NewLabel(GBData, "LDateFormat", "Format daty:");
    DateFormatFrame = new TDateFormatFrame(GBData);
    DateFormatFrame->setObjectName(QStringLiteral("DateFormatFrame"));
    format->addWidget(LDateFormat, 4, 0);
    format->addWidget(DateFormatFrame, 4, 1);
    LCharset = NewLabel(GBData, "LCharset", "Kodowanie:");
    CharsetFrame = new TCharsetFrame(GBData);
    CharsetFrame->setObjectName(QStringLiteral("CharsetFrame"));
    format->addWidget(LCharset, 5, 0);
    format->addWidget(CharsetFrame, 5, 1);
    CBFlattenMultiLineText = NewCheck(GBData, "CBFlattenMultiLineText", "Spłaszczaj wieloliniowy tekst");
    CBHeadingRow = NewCheck(GBData, "CBHeadingRow", "Pierwszy wiersz zawiera nazwy kolumn");
    CBFlattenMultiLineText->setChecked(true);
    CBHeadingRow->setChecked(true);
    format->addWidget(CBFlattenMultiLineText, 6, 0, 1, 2);
    format->addWidget(CBHeadingRow, 7, 0, 1, 2);
    format->setRowStretch(8, 1);
    dataGrid->addLayout(format, 0, 1, 8, 1);
    dataGrid->setColumnStretch(0, 1);
    layout->addWidget(GBData, 1);

    GBFile = new QGroupBox(QStringLiteral("Plik docelowy / źródłowy:"), this);
    GBFile->setObjectName(QStringLiteral("GBFile"));
    auto *file = new QGridLayout(GBFile);
    EFile = NewEdit(GBFile, "EFile");
    SBFile = new QToolButton(GBFile);
    SBFile->setObjectName(QStringLiteral("SBFile"));
    SBFile->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    CBShowFile = NewCheck(GBFile, "CBShowFile", "Pokaż plik po zapisaniu");
    CBShowFile->setChecked(true);
    file->addWidget(EFile, 0, 0);
    file->addWidget(SBFile, 0, 1);
    file->addWidget(CBShowFile, 1, 0, 1, 2);
    layout->addWidget(GBFile);

    BExecute = NewButton(this, "BExecute", "Wykonaj");
    BClose = NewButton(this, "BClose", "Zamknij");
    layout->addLayout(ButtonRow({BExecute, BClose}));
    setMinimumWidth(640);

    // The handlers refuse bad input by raising: shown where it arises, never through Qt.
    ConnectCommand(CBDatabase, &QComboBox::activated, this, &TCsvWnd::CBDatabaseSelect);
    ConnectCommand(CBOperationType, &QComboBox::activated, this, &TCsvWnd::CBOperationTypeSelect);
    ConnectCommand(CBImportMode, &QComboBox::activated, this, &TCsvWnd::CBOperationTypeSelect);
    // This signal does fire for changes made by code, so the arrows also follow the current row
    // when SwapColumnRows moves it.
    ConnectCommand(ColumnsList, &QTreeWidget::currentItemChanged, this, &TCsvWnd::ColumnsListSelectItem);
    ConnectCommand(SBItemUp, &QToolButton::clicked, this, &TCsvWnd::SBItemUpClick);
    ConnectCommand(SBItemDown, &QToolButton::clicked, this, &TCsvWnd::SBItemDownClick);
    ConnectCommand(RBOther, &QRadioButton::clicked, this, &TCsvWnd::RBOtherClick);
    ConnectCommand(SBFile, &QToolButton::clicked, this, &TCsvWnd::SBFileClick);
    ConnectCommand(BExecute, &QPushButton::clicked, this, &TCsvWnd::BExecuteClick);
    ConnectCommand(BClose, &QPushButton::clicked, this, &TCsvWnd::BCloseClick);
}

void TCsvWnd::showEvent(QShowEvent *AEvent)
{
    TBaseForm::showEvent(AEvent);
    FormShow();
}

// The list keeps the item's address as an integer in its data. The item is borrowed from
// CsvUtility and not owned here, so it has to live as long as the list refers to it. Null means
// that no table is selected, and callers test for it.
TCsvExchangeItem *TCsvWnd::SelectedItem()
{
    const int index = CBDatabase->currentIndex();
    if (index < 0)
        return nullptr;
    return reinterpret_cast<TCsvExchangeItem *>(CBDatabase->itemData(index).value<quintptr>());
}

bool TCsvWnd::IsExport()
{
    return CBOperationType->currentIndex() == 0;
}

// Runs at each showing. The tables are listed only the first time, so the selected table stays;
// the separators, character set and boxes set here are taken from CsvUtility again, which discards
// changes made to them that were never executed.
void TCsvWnd::FormShow()
{
    if (!CsvUtility)
        return;
    if (CBDatabase->count() == 0) {
        for (std::int32_t i = 0; i < CsvUtility->GetItemCount(); ++i) {
            TCsvExchangeItem *item = CsvUtility->GetItem(i);
            CBDatabase->addItem(Dbstorage::TvDBStorage()->GetQueryCaption(std::int32_t(item->FQuery)),
                                QVariant::fromValue(reinterpret_cast<quintptr>(item)));
        }
        if (CBDatabase->count() > 0)
            CBDatabase->setCurrentIndex(0);
    }
    // The three common separators have buttons of their own. Another byte, such as "|", goes into
    // the edit field as the Latin-1 character with that code, the reverse of what BExecuteClick
    // stores.
    switch (CsvUtility->FFieldSeparator) {
    case ',':
        RBComma->setChecked(true);
        break;
    case ';':
        RBSemicolon->setChecked(true);
        break;
    case '\t':
        RBTabulator->setChecked(true);
        break;
    default:
        RBOther->setChecked(true);
        EOther->setText(QString(QLatin1Char(CsvUtility->FFieldSeparator)));
        break;
    }
    // Only a point selects the second entry; any other stored value is shown as a comma.
    CBDecimalSeparator->setCurrentIndex(CsvUtility->FDecimalSeparator == '.' ? 1 : 0);
    CharsetFrame->SetCharset(CsvUtility->FCodePage);
    CBHeadingRow->setChecked(CsvUtility->FIncludeHeaders);
    CBFlattenMultiLineText->setChecked(CsvUtility->FFlattenText);
    // Called directly because setCurrentIndex above does not emit activated. It fills the columns
    // and settles which operations the table allows.
    CBDatabaseSelect();
}

void TCsvWnd::CBDatabaseSelect()
{
    TCsvExchangeItem *item = SelectedItem();
    if (!item)
        return;
    // A table that allows just one direction has it selected here, and UpdateControls then
    // disables the choice. With both allowed, the operation selected before is kept.
    if (item->FCanImport && !item->FCanExport)
        CBOperationType->setCurrentIndex(1);
    else if (item->FCanExport && !item->FCanImport)
        CBOperationType->setCurrentIndex(0);
    FillColumns();
    UpdateControls();
}

void TCsvWnd::CBOperationTypeSelect()
{
    UpdateControls();
}

// Rows come in the order of the item's possible columns, so moves made with the arrows last until
// the next fill: another table, or another showing of the window. The ticks come from the item's
// own selection.
void TCsvWnd::FillColumns()
{
    TCsvExchangeItem *item = SelectedItem();
    if (!item)
        return;
    ColumnsList->clear();
    for (unsigned id : item->FPossibleColumns.Items()) {
        auto *row = new QTreeWidgetItem(ColumnsList);
        row->setText(0, Dbstorage::TvDBStorage()->GetPropertyCaption(std::int32_t(id)));
        // The id travels with the row under this role; reading back the selection and swapping
        // rows rely on it, never on the caption.
        row->setData(0, Qt::UserRole, id);
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        row->setCheckState(0, item->IsColumnSelected(id) ? Qt::Checked : Qt::Unchecked);
    }
    if (ColumnsList->topLevelItemCount() > 0)
        ColumnsList->setCurrentItem(ColumnsList->topLevelItem(0));
    // Called even for an empty list, where no row becomes current: both arrows are then switched
    // off.
    ColumnsListSelectItem();
}

// Settles what can be changed for the current table and direction. Without a selected table the
// state of the operation list is left alone, and the rest still follows the direction.
void TCsvWnd::UpdateControls()
{
    if (TCsvExchangeItem *item = SelectedItem()) {
        const bool both = item->FCanExport && item->FCanImport;
        CBOperationType->setEnabled(both);
        LOperationType->setEnabled(both);
    }
    const bool exporting = IsExport();
    CBShowFile->setEnabled(exporting);
    CBFlattenMultiLineText->setEnabled(exporting);
    CBImportMode->setEnabled(!exporting);
    LImportMode->setEnabled(!exporting);
    // The import method is blank exactly while exporting. Switching to import selects the first
    // entry, but only when none is selected, so a method the user picked is not overwritten by a
    // later call.
    if (exporting)
        CBImportMode->setCurrentIndex(-1);
    else if (CBImportMode->currentIndex() < 0)
        CBImportMode->setCurrentIndex(0);
}

void TCsvWnd::ColumnsListSelectItem()
{
    QTreeWidgetItem *current = ColumnsList->currentItem();
    const int row = current ? ColumnsList->indexOfTopLevelItem(current) : -1;
    // With three rows, row 0 allows only down, row 1 both and row 2 only up. Without a current row
    // the index is -1 and both are off.
    SBItemUp->setEnabled(row > 0);
    SBItemDown->setEnabled(row >= 0 && row < ColumnsList->topLevelItemCount() - 1);
}

// Exchanges the contents of two rows and leaves the row objects where they are. ARowA is the row
// being moved and ARowB its destination: moving row 2 up means a call with 2 and 1, after which
// row 1 holds the moved column and is current.
void TCsvWnd::SwapColumnRows(int ARowA, int ARowB)
{
    QTreeWidgetItem *a = ColumnsList->topLevelItem(ARowA);
    QTreeWidgetItem *b = ColumnsList->topLevelItem(ARowB);
    if (!a || !b)
        return;
    // The id and tick of the first row are saved before they are overwritten. The tick must move
    // with its id, or a different column would end up selected.
    const QVariant idA = a->data(0, Qt::UserRole);
    const Qt::CheckState checkA = a->checkState(0);
    a->setData(0, Qt::UserRole, b->data(0, Qt::UserRole));
    a->setCheckState(0, b->checkState(0));
    b->setData(0, Qt::UserRole, idA);
    b->setCheckState(0, checkA);
    // The captions are looked up again from the exchanged ids, so text and id cannot drift apart.
    for (QTreeWidgetItem *row : {a, b})
        row->setText(0, Dbstorage::TvDBStorage()->GetPropertyCaption(row->data(0, Qt::UserRole).toInt()));
    // The selection follows the moved column, so the same arrow can be pressed repeatedly; the
    // change of the current row also refreshes the arrows.
    ColumnsList->setCurrentItem(b);
}

void TCsvWnd::SBItemUpClick()
{
    QTreeWidgetItem *current = ColumnsList->currentItem();
    if (!current)
        return;
    const int row = ColumnsList->indexOfTopLevelItem(current);
    // The first row has no neighbour above, so the request is ignored there even if the button was
    // still enabled.
    if (row > 0)
        SwapColumnRows(row, row - 1);
}

void TCsvWnd::SBItemDownClick()
{
    QTreeWidgetItem *current = ColumnsList->currentItem();
    if (!current)
        return;
    const int row = ColumnsList->indexOfTopLevelItem(current);
    if (row >= 0 && row + 1 < ColumnsList->topLevelItemCount())
        SwapColumnRows(row, row + 1);
}

void TCsvWnd::RBOtherClick()
{
    EOther->setFocus();
}

// An export asks for a name to write, with "csv" as the extension; an import asks for an existing
// file. An empty answer leaves the path in the field.
void TCsvWnd::SBFileClick()
{
    const QString current = EFile->text().trimmed();
    const QString path = IsExport() ? FileDialogs::GetSaveFileName(this, QString(), current, Filter, nullptr,
                                                                   QStringLiteral("csv"), true)
                                    : FileDialogs::GetOpenFileName(this, QString(), current, Filter);
    if (!path.isEmpty())
        EFile->setText(path);
}

// Ids of all rows, ticked or not, in the order shown.
QList<unsigned> TCsvWnd::RowIds()
{
    QList<unsigned> ids;
    for (int i = 0; i < ColumnsList->topLevelItemCount(); ++i)
        ids << ColumnsList->topLevelItem(i)->data(0, Qt::UserRole).toUInt();
    return ids;
}

// The order of the rows is kept, and BExecuteClick selects the columns in this order; that is how
// the arrows take effect.
QList<unsigned> TCsvWnd::CheckedIds()
{
    QList<unsigned> ids;
    for (int i = 0; i < ColumnsList->topLevelItemCount(); ++i)
        if (ColumnsList->topLevelItem(i)->checkState(0) == Qt::Checked)
            ids << ColumnsList->topLevelItem(i)->data(0, Qt::UserRole).toUInt();
    return ids;
}

// Called by BExecuteClick once the options and columns are in place and before the rows are built.
// It changes nothing here.
void TCsvWnd::BeforeExport(TCsvExchangeItem *)
{
}

// Adds words read from the file to the question, along with the character set they were read in,
// so the user can see whether the letters came out right. Without such words the plain question is
// asked. AWords may be a part of the whole: with 10 words given and AWordCount at 25, a closing
// entry names the 25.
bool TCsvWnd::ConfirmImport(const QStringList &AWords, qsizetype AWordCount)
{
    QString question = GTL_LngStrW(Section, "ImportPrompt");
    if (!AWords.isEmpty()) {
        QStringList quoted;
        for (const QString &word : AWords)
            quoted << QStringLiteral("„%1”").arg(word);
        // A list that goes on says so, lest the words not shown be taken for none.
        if (AWordCount > AWords.size())
            quoted << GTL_LngStrW(Section, "ImportMoreWords", GTL_StrArgsW(QString::number(AWordCount)), 1);
        question += QStringLiteral("\n\n")
                    + GTL_LngStrW(Section, "ImportShownWords",
                                  GTL_StrArgsW(CharsetCaption(CharsetFrame, CharsetFrame->GetCharset()),
                                               quoted.join(QStringLiteral(", "))),
                                  2);
    }
    // The second button is the default, so pressing Enter by habit answers No and the import does
    // not start.
    return MsgBox(question, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

// Works in three stages: check the input, store the choices in CsvUtility and the item, then
// export or import. All checks stand before the first assignment, so input refused by them leaves
// the stored choices as they were.
void TCsvWnd::BExecuteClick()
{
    TWaitCursor wait;
    TCsvExchangeItem *item = SelectedItem();
    if (!item || !CsvUtility)
        return;
    const QList<unsigned> checked = CheckedIds();
    if (checked.isEmpty())
        return FailAt(ColumnsList, GTL_LngStr(Section, "ErrorNoColumn"));
    // Has to come before the next check, which reads the first character and needs one to be
    // there.
    if (RBOther->isChecked() && EOther->text().isEmpty())
        return FailAt(EOther, GTL_LngStr(Section, "ErrorNoSeparator"));
    if (RBOther->isChecked() && !IsSeparatorWritable(EOther->text().at(0), CharsetFrame->GetCharset()))
        return FailAt(EOther, GTL_LngStr(Section, "ErrorSeparatorCharset", EOther->text().left(1).toUtf8()));
    const QString path = EFile->text().trimmed();
    if (path.isEmpty())
        return FailAt(EFile, GTL_LngStr(Section, "ErrorNoFile"));

    // The last branch may read the first character because the checks above ensured it for
    // RBOther. The cast to char loses nothing, as IsSeparatorWritable refused codes above 0xFF.
    if (RBComma->isChecked())
        CsvUtility->FFieldSeparator = ',';
    else if (RBSemicolon->isChecked())
        CsvUtility->FFieldSeparator = ';';
    else if (RBTabulator->isChecked())
        CsvUtility->FFieldSeparator = '\t';
    else
        CsvUtility->FFieldSeparator = char(EOther->text().at(0).unicode());
    CsvUtility->FDecimalSeparator = CBDecimalSeparator->currentIndex() == 1 ? '.' : ',';
    CsvUtility->FDateFormat = DateFormatFrame->GetDateFormat();
    CsvUtility->FCodePage = CharsetFrame->GetCharset();
    CsvUtility->FIncludeHeaders = CBHeadingRow->isChecked();
    CsvUtility->FFlattenText = CBFlattenMultiLineText->isChecked();
    // Index 0 to 3 becomes mode 1 to 4; no selection, as while exporting, becomes 0.
    CsvUtility->FImportMode = CBImportMode->currentIndex() < 0 ? 0 : CBImportMode->currentIndex() + 1;
    // Emptied first, so that columns of an earlier run do not remain and the new ones are added in
    // the order of the list.
    item->ClearSelectedColumns();
    for (unsigned id : checked)
        item->SelectColumn(id);

    if (IsExport()) {
        BeforeExport(item);
        QList<QByteArray> lines;
        // All lines are built in memory before the file is written, so an error while reading the
        // table leaves an existing file untouched.
        item->ExportRows(lines);
        SaveCsvFile(path, lines);
        if (CBShowFile->isChecked())
            Opener::OpenFile(path);
        else
            NotifyMsg(GTL_LngStr(Section, "ExportSuccessful"));
        return;
    }

    // A file that cannot be read is told before any question about the import.
    QList<QByteArray> lines;
    try {
        lines = LoadCsvFile(path);
    } catch (const Exception &e) {
        ErrorMsg(GTL_LngStr(Section, "ErrorCantLoadSource", e.Message().toUtf8()));
        return;
    }
    // The table's key columns must travel, or the import could not match the records.
    Network::TRequest *request = Network::DatabaseClient()->GetDefaultRequest();
    // The default request is shared, so whatever an earlier use put into it must be removed first.
    request->Clear();
    request->Add(Network::KwAction, Network::actDuplicationColumns);
    request->Add(Network::KwObjectType, std::int64_t(item->FObjectType));
    const QByteArray reply = Network::DatabaseClient()->ExecuteToString(request).trimmed();
    // OK, null and an empty reply all mean that no key columns have to be checked. Otherwise the
    // reply is a list of ids: "3;7;" gives 3 and 7, and the empty part after the last semicolon is
    // skipped.
    if (reply != Network::KwOK && reply != Network::KwNull && !reply.isEmpty()) {
        QList<unsigned> keys;
        for (const QByteArray &part : reply.split(';'))
            if (!part.trimmed().isEmpty())
                keys << part.trimmed().toUInt();
        // One absent key is enough: with keys 3 and 7 and only 3 ticked, the user is asked.
        const bool missing =
            std::any_of(keys.begin(), keys.end(), [&checked](unsigned k) { return !checked.contains(k); });
        if (missing) {
            if (MsgBox(GTL_LngStr(Section, "CorrectColumnsPrompt"), MB_YESNO | MB_ICONWARNING) != IDYES)
                return;
            // A Yes only ticks the key columns and ends the run. The user sees the changed
            // selection and starts the import again, as the file must hold those columns too.
            for (int i = 0; i < ColumnsList->topLevelItemCount(); ++i) {
                QTreeWidgetItem *row = ColumnsList->topLevelItem(i);
                if (keys.contains(row->data(0, Qt::UserRole).toUInt()))
                    row->setCheckState(0, Qt::Checked);
            }
            return;
        }
    }
    // What the file alone decides is refused before the question, not after a Yes, and what
    // passed is not read again.
    std::optional<TCheckedImportRows> rows;
    try {
        // The result is kept outside the try block because the question and the import both need
        // it. Each handler below returns, so rows holds a value when it is used further down.
        rows = item->CheckImportRows(lines);
    } catch (const ECsvCharsetError &e) {
        // The sets named as this list shows them, so that the user finds them there.
        QStringList readable;
        for (std::uint8_t code : e.Readable)
            readable << CharsetCaption(CharsetFrame, code);
        ErrorMsg(ECsvCharsetError::Text(e.Line, e.Column, e.Bytes, CharsetCaption(CharsetFrame, e.Encoding), readable,
                                        e.Fault, e.Character, e.Word));
        return;
    } catch (const ECsvUtf8Error &e) {
        // Both the set chosen for the file and UTF-8 are named by their captions in the list, so
        // the message matches what the user can select.
        ErrorMsg(ECsvUtf8Error::Text(e.Line, e.Bytes, e.Character, e.Misread, CharsetCaption(CharsetFrame, e.Encoding),
                                     CharsetCaption(CharsetFrame, Strconv::csUTF8)));
        return;
    }
    // The words shown come from the same checked rows that ImportRows then takes, so the user
    // confirms exactly what will be imported.
    if (!ConfirmImport(rows->Words(), rows->WordCount()))
        return;
    const std::int32_t imported = item->ImportRows(*rows);
    // Fetches one form of the counted noun by its place in the list. Three are passed on, as
    // Polish counts need: 1, 2 and 5 each take a different one.
    const auto form = [](int AIndex) { return QString::fromUtf8(GTL_GetListItem2(Section, "ImportedRecords", AIndex)); };
    NotifyMsg(GTL_LngStr(Section, "ImportSuccessful", CountText(imported, form(0), form(1), form(2)).toUtf8()));
    // Comes last, so windows showing the table pick up the imported records; a refused or failed
    // import never gets here.
    RequeryAllListWindows();
}

void TCsvWnd::BCloseClick()
{
    reject();
}
