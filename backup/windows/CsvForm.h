#pragma once

// CSV exchange: one part of the trip database exported to a text file or imported from one,
// with the columns, their order and the file format chosen by the user.

#include "shell/BaseForm.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class QTreeWidget;
class TCharsetFrame;
class TDateFormatFrame;

namespace Dataexchange {
class TCsvExchangeItem;
class TCsvExchangeUtility;
} // namespace Dataexchange

class TCsvWnd : public TBaseForm
{
    Q_OBJECT
public:
    explicit TCsvWnd(QWidget *AOwner = nullptr);

    virtual void FillColumns();
    virtual void SwapColumnRows(int ARowA, int ARowB);
    virtual void UpdateControls();
    virtual void BeforeExport(Dataexchange::TCsvExchangeItem *AItem);
    // The question before an import; AWords, the words the file's characters outside ASCII
    // make in the chosen set, are shown in it as they will be stored, and AWordCount of them
    // in all are named when there are more.
    virtual bool ConfirmImport(const QStringList &AWords = {}, qsizetype AWordCount = 0);

    Dataexchange::TCsvExchangeItem *SelectedItem();
    // The column ids of the list, top to bottom, and which are checked.
    QList<unsigned> RowIds();
    QList<unsigned> CheckedIds();

    Dataexchange::TCsvExchangeUtility *CsvUtility = nullptr;

    QGroupBox *GBOperation = nullptr;
    QLabel *LOperationType = nullptr;
    QComboBox *CBOperationType = nullptr;
    QLabel *LDatabase = nullptr;
    QComboBox *CBDatabase = nullptr;
    QLabel *LImportMode = nullptr;
    QComboBox *CBImportMode = nullptr;
    QGroupBox *GBData = nullptr;
    QLabel *LColumns = nullptr;
    QTreeWidget *ColumnsList = nullptr;
    QToolButton *SBItemUp = nullptr;
    QToolButton *SBItemDown = nullptr;
    QLabel *LSeparator = nullptr;
    QRadioButton *RBTabulator = nullptr;
    QRadioButton *RBSemicolon = nullptr;
    QRadioButton *RBComma = nullptr;
    QRadioButton *RBOther = nullptr;
    QLineEdit *EOther = nullptr;
    QLabel *LDecimalSeparator = nullptr;
    QComboBox *CBDecimalSeparator = nullptr;
    QLabel *LDateFormat = nullptr;
    TDateFormatFrame *DateFormatFrame = nullptr;
    QLabel *LCharset = nullptr;
    TCharsetFrame *CharsetFrame = nullptr;
    QCheckBox *CBFlattenMultiLineText = nullptr;
    QCheckBox *CBHeadingRow = nullptr;
    QGroupBox *GBFile = nullptr;
    QLineEdit *EFile = nullptr;
    QToolButton *SBFile = nullptr;
    QCheckBox *CBShowFile = nullptr;
    QPushButton *BExecute = nullptr;
    QPushButton *BClose = nullptr;

public slots:
    void FormShow();
    void CBDatabaseSelect();
    void CBOperationTypeSelect();
    void ColumnsListSelectItem();
    void SBItemUpClick();
    void SBItemDownClick();
    void RBOtherClick();
    void SBFileClick();
    void BExecuteClick();
    void BCloseClick();

protected:
    void showEvent(QShowEvent *AEvent) override;

private:
    bool IsExport();
};
