#pragma once

// The list filter model: the base of every filter window, the record that binds a filter
// window to a column of a result grid, and the matcher that decides whether a row passes.

#include <QByteArray>
#include <QCollator>
#include <QFrame>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

class TListFilter;
class TSelectRecord;
class TSelectResult;

// The base of every filter window: a borderless frame that shows the user's choice and
// answers questions about it. Texts are 8-bit (UTF-8).
class TListFilterBaseFrame : public QFrame
{
    Q_OBJECT

public:
    using TNotifyEvent = std::function<void(QObject *ASender)>;

    explicit TListFilterBaseFrame(QWidget *AOwner = nullptr);
    ~TListFilterBaseFrame() override;

    virtual bool IsActive() = 0;
    virtual void SetActive(bool AActive) = 0;
    virtual std::uint32_t GetValueCount() = 0;
    // An empty text for an index the window does not have.
    virtual QByteArray GetValue(std::uint32_t AIndex) = 0;
    virtual std::uint32_t GetExcludedCount() = 0;
    virtual QByteArray GetExcludedValue(std::uint32_t AIndex) = 0;
    // The distinct texts of a column, each once (case-insensitively), in the order of the
    // filters' collation.
    virtual void LoadColumnValues(TSelectResult *AResult, std::int32_t AColumn, QStringList &AValues);
    virtual void SetLocked(bool ALocked) = 0;
    virtual QByteArray GetDescription() = 0;
    virtual void SetDescription(const QByteArray &ADescription) = 0;
    virtual void LoadValues(TSelectResult *AResult, std::int32_t AColumn) = 0;
    // Makes the text the choice and fires FOnChange.
    virtual void SelectValue(const QByteArray &AValue) = 0;
    // Clears the choice; the filter stays switched on.
    virtual void ClearValue() = 0;

    // The collation of the choices: the user's locale (Polish under the C locale), ignoring
    // case, unless one was set (tests fix Polish collation this way); ResetCollator returns
    // to the default.
    static void SetCollator(const QCollator &ACollator);
    static void ResetCollator();
    static QCollator Collator();

    TNotifyEvent FOnChange;
    bool FLocked = false;
    bool FPartialMatch = false;
    bool FMultiValue = false;
    bool FUseExclusion = true;
    TListFilter *FFilter = nullptr;

protected:
    // Fires FOnChange with the window as sender.
    void DoChange();
};

// The header filter window that the grid creates for a column: restores a saved state.
class TListHeaderFilterBaseFrame : public TListFilterBaseFrame
{
    Q_OBJECT

public:
    using TListFilterBaseFrame::TListFilterBaseFrame;
    // AValues are the ticked values when AListTicked, else the unticked ones; ATotal is the
    // number of values the state was saved with. Does not fire FOnChange.
    virtual void ApplySelection(const QStringList &AValues, std::int32_t ATotal, bool AListTicked) = 0;
};

// The frame that places a filter window of type W in a list window's filter panel, filling it.
class TListFilterHostFrameBase : public QFrame
{
    Q_OBJECT

protected:
    TListFilterHostFrameBase(QWidget *AOwner, const QString &AName);
    void Place(QWidget *AWindow);
};

template <class W>
class TListFilterHostFrame : public TListFilterHostFrameBase
{
public:
    W *GetFilterWnd() const { return FFilterWnd; }

protected:
    TListFilterHostFrame(QWidget *AOwner, const QString &AName)
        : TListFilterHostFrameBase(AOwner, AName), FFilterWnd(new W(this))
    {
        Place(FFilterWnd);
    }

private:
    W *FFilterWnd;
};

// Binds a filter window to a column of the grid's result with a kind and a combination
// option (0 must match, 1 any of a group, 2 exactly one of a group).
class TListFilter
{
public:
    TListFilter();
    virtual ~TListFilter();
    TListFilter(const TListFilter &) = delete;
    TListFilter &operator=(const TListFilter &) = delete;

    virtual bool Matches(TSelectRecord *ARecord);

    // While matching is prepared, Matches reads the window's values read once here (lower-
    // cased and converted to keys) instead of asking the window for every row, and answers
    // rows that share a text as it answered the first of them. The grid prepares its filters
    // around one pass over the rows, in which neither the windows nor the rows can change.
    void BeginMatching();
    void EndMatching();

    TListFilterBaseFrame *FFilterWnd = nullptr;
    std::int32_t FKind = 0;
    std::int32_t FColumn = 0;
    std::int32_t FColumnIndex = -1;
    std::int32_t FOption = 0;

    struct TPrepared;

private:
    std::unique_ptr<TPrepared> FPrepared;
};
