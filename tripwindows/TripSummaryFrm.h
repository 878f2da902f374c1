#pragma once

// The per-currency settlement of the edited trip: one column per currency, thirteen fixed
// rows, and the exchange rates of the foreign currencies set through their rate cells.

#include "windows/ObjectsFrm.h"

#include <QColor>

class QToolButton;
class TTripSummary;

class TTripSummaryFrame : public TObjectsFrame
{
    Q_OBJECT

public:
    explicit TTripSummaryFrame(QWidget *AOwner = nullptr);
    ~TTripSummaryFrame() override;

    // The background of a rate that nobody set.
    static const QColor UnsetRateColour;

    QToolButton *SBRecalculate = nullptr;

    TTripSummary *Summary() const { return FSummary; }
    bool Rebuilding() const { return FRebuilding; }

    void ObjectToItem(TSmartListItem *AItem) override;
    bool ItemToObject(TSmartListItem *AItem, bool AValidate) override;
    void SetupColumns() override;
    void SetObjectList(TBasicObjectList *AList) override;
    void ListValueChanged(TSmartListView *ASender, TSmartListItem *AItem, int AColumn) override;
    void RedrawList() override;

public slots:
    // The click of SBRecalculate.
    void SBPickClick();

private:
    // Colours the rate cells of the currencies whose rate nobody set.
    void MarkUnsetRates(TSmartListItem *ARateRow);

    TTripSummary *FSummary = nullptr;
    bool FRebuilding = false;
};
