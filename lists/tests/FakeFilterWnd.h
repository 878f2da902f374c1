#pragma once

// A header filter window for tests: the multi-value window's answers without its check list.
// Every distinct value of its column is ticked until the test unticks it.

#include "lists/Listfilter.h"

#include <QStringList>
#include <QToolButton>

class TFakeFilterWnd : public TListHeaderFilterBaseFrame
{
public:
    explicit TFakeFilterWnd(QWidget *AOwner = nullptr) : TListHeaderFilterBaseFrame(AOwner)
    {
        // The matcher looks at excluded values only when this flag is set; without it, unticking
        // would work through the accepted list alone.
        FMultiValue = true;
        setFixedSize(13, 13);
        auto *button = new QToolButton(this);
        button->setObjectName(QStringLiteral("SpeedButton"));
        button->setArrowType(Qt::DownArrow);
        button->setGeometry(0, 0, 13, 13);
    }

    // Unticks values and fires, as the check list does on OK.
    void Untick(const QStringList &AValues)
    {
        // A value already unticked is skipped, so GetExcludedCount counts distinct values. The
        // event below is raised once per call, even if nothing was added.
        for (const QString &v : AValues)
            if (!Unticked.contains(v))
                Unticked << v;
        Fire();
    }
    QStringList Ticked() const
    {
        QStringList ticked;
        for (const QString &v : Items)
            if (!Unticked.contains(v))
                ticked << v;
        return ticked;
    }

    // Until SetActive is first called, the window counts as active as soon as something is
    // unticked. After that the flag set by the call decides, whatever is unticked.
    bool IsActive() override { return ActiveAlways ? Active : !Unticked.isEmpty(); }
    void SetActive(bool AActive) override
    {
        Active = AActive;
        ActiveAlways = true;
        ++Changes;
    }
    std::uint32_t GetValueCount() override { return static_cast<std::uint32_t>(Ticked().size()); }
    // QStringList::value gives an empty string for an index out of range, so asking past the end
    // yields an empty array.
    QByteArray GetValue(std::uint32_t AIndex) override { return Ticked().value(int(AIndex)).toUtf8(); }
    std::uint32_t GetExcludedCount() override { return static_cast<std::uint32_t>(Unticked.size()); }
    QByteArray GetExcludedValue(std::uint32_t AIndex) override { return Unticked.value(int(AIndex)).toUtf8(); }
    void SetLocked(bool ALocked) override { FLocked = ALocked; }
    QByteArray GetDescription() override { return Description; }
    void SetDescription(const QByteArray &ADescription) override { Description = ADescription; }
    void LoadValues(TSelectResult *AResult, std::int32_t AColumn) override
    {
        ++Loads;
        QStringList values;
        LoadColumnValues(AResult, AColumn, values);
        Items = values;
        // Unticked values survive a reload only if the column still has them: with a and b
        // unticked and new values a and c, only a stays unticked and c arrives ticked.
        QStringList kept;
        for (const QString &v : std::as_const(Unticked))
            if (Items.contains(v))
                kept << v;
        Unticked = kept;
    }
    void SelectValue(const QByteArray &AValue) override
    {
        // The value becomes the whole list, ticked; the column's other values are gone until the
        // next LoadValues.
        Items = QStringList{QString::fromUtf8(AValue)};
        Unticked.clear();
        Fire();
    }
    void ClearValue() override
    {
        ++Clears;
        Unticked.clear();
    }
    void ApplySelection(const QStringList &AValues, std::int32_t ATotal, bool AListTicked) override
    {
        // Records the call as text, for example "a,b|5|1" for values a and b, a total of 5 and a
        // list of ticked values.
        Applied << QStringLiteral("%1|%2|%3").arg(AValues.join(u',')).arg(ATotal).arg(AListTicked ? 1 : 0);
        Unticked.clear();
        // AListTicked tells what AValues lists. With items a, b, c and AValues holding a, true
        // unticks b and c, while false unticks only a.
        for (const QString &v : std::as_const(Items))
            if (AValues.contains(v) != AListTicked)
                Unticked << v;
    }

    void Fire() { DoChange(); }

    QStringList Items;
    QStringList Unticked;
    bool Active = false;
    bool ActiveAlways = false;
    QByteArray Description;
    QStringList Applied;
    int Loads = 0;
    int Clears = 0;
    int Changes = 0;
};

// A panel filter for tests: accepted and excluded values as the test sets them.
class TPanelFilterWnd : public TListFilterBaseFrame
{
public:
    explicit TPanelFilterWnd(QWidget *AOwner = nullptr) : TListFilterBaseFrame(AOwner) {}

    bool IsActive() override { return Active; }
    void SetActive(bool AActive) override { Active = AActive; }
    std::uint32_t GetValueCount() override { return static_cast<std::uint32_t>(Accepted.size()); }
    QByteArray GetValue(std::uint32_t AIndex) override { return Accepted.value(int(AIndex)).toUtf8(); }
    std::uint32_t GetExcludedCount() override { return static_cast<std::uint32_t>(Excluded.size()); }
    QByteArray GetExcludedValue(std::uint32_t AIndex) override { return Excluded.value(int(AIndex)).toUtf8(); }
    void SetLocked(bool ALocked) override { FLocked = ALocked; }
    QByteArray GetDescription() override { return Description; }
    void SetDescription(const QByteArray &ADescription) override { Description = ADescription; }
    // Leaves Accepted and Excluded as the test set them and only counts the call.
    void LoadValues(TSelectResult *, std::int32_t) override { ++Loads; }
    void SelectValue(const QByteArray &AValue) override
    {
        Accepted = QStringList{QString::fromUtf8(AValue)};
        DoChange();
    }
    void ClearValue() override
    {
        ++Clears;
        Accepted.clear();
    }
    void Fire() { DoChange(); }

    QStringList Accepted;
    QStringList Excluded;
    bool Active = true;
    QByteArray Description;
    int Loads = 0;
    int Clears = 0;
};
