#pragma once

// The search panel of list windows and the grid's search object: find the first shown row
// whose text in a chosen column contains a phrase, ignoring case, and go on from there.

#include "core/LargeSet.h"

#include <QByteArray>
#include <QFrame>

#include <cstdint>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TListSearchFrame;
class TSelectRecord;
class TSelectResult;
class TSelectResultFrame;

// Searches the rows of a grid in display order; owned by the grid.
class TListSearch
{
public:
    TListSearch() = default;
    virtual ~TListSearch() = default;

    virtual bool FindFrom(std::int32_t AStartRow);
    virtual bool Find();
    virtual bool FindNext();
    virtual bool RowMatches(TSelectRecord *ARecord, std::int32_t AColumnIndex, const QString &APhrase);

    TSelectResultFrame *FGrid = nullptr;
    TListSearchFrame *FSearchFrame = nullptr;
};

class TListSearchFrame : public QFrame
{
    Q_OBJECT

public:
    struct TColumn
    {
        std::int32_t Id = 0;
        QByteArray Caption;
    };

    explicit TListSearchFrame(QWidget *AOwner = nullptr);
    ~TListSearchFrame() override;

    virtual QByteArray GetPhrase();
    virtual std::int32_t GetColumnId();
    virtual void UpdateNextButton();
    virtual void Find();
    virtual void FindNext();
    virtual void AddColumn(std::int32_t AId, const QByteArray &ACaption);
    virtual bool HasColumn(std::int32_t AId);
    virtual void Reset();
    virtual void SetColumns(TSelectResult *AResult, const TColsRange &AHidden);

    bool Found() const { return FFound; }

    QLabel *LColumn;
    QComboBox *CBColumn;
    QLabel *LPhrase;
    QLineEdit *EPhrase;
    QPushButton *BFind;
    QPushButton *BNext;

    std::vector<TColumn> FColumns;
    TListSearch *FSearch = nullptr;

public slots:
    void BFindClick();
    void BNextClick();

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    bool FFound = false;
};
