/*
 * Lets the user type one currency's exchange rate or download it for a chosen date, then stores it
 * through FDialog and writes it to the cell that opened the window. FDialog holds the values and
 * the rules: the widgets are copied into it before a download or a check, and a download's results
 * are copied back. FormShow needs a live row and a summary, which hideEvent later lets go.
 * FDownloading, set while a download runs, holds off a second download, OK and closing.
 */
#include "ExchangeRateWnd.h"

#include "TripSummaryFrm.h"

#include "shell/CurrExchngRatesUpdateWnd.h"
#include "shell/GuardedApplication.h"
#include "tripmodel/Tvdata.h"
#include "windows/ProgressWnd.h"
#include "windows/TDateFrame.h"

#include <QGridLayout>
#include <QHideEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

bool DownloadTables(TDateTime ADate)
{
    TWaitCursor wait;
    return CER_Update(nullptr, 0, ADate);
}

// Sets a flag for the length of a scope, also when an exception passes.
class TBusyScope
{
public:
    // The end of the scope clears the flag whatever it was before, so two scopes on one flag must
    // not nest; BDownloadClick returns early when it is already set.
    explicit TBusyScope(bool &AFlag) : FFlag(AFlag) { FFlag = true; }
    ~TBusyScope() { FFlag = false; }
    TBusyScope(const TBusyScope &) = delete;
    TBusyScope &operator=(const TBusyScope &) = delete;

private:
    bool &FFlag;
};

} // namespace

// FTables is declared before FDialog in the class and so exists when FDialog is built from it;
// keep the two members in that order.
TExchangeRateWnd::TExchangeRateWnd(QWidget *AOwner) : TCostEditDialog(AOwner), FDialog(FTables, DownloadTables)
{
    setObjectName(QStringLiteral("ExchangeRateWnd"));
    setWindowTitle(QStringLiteral("Kurs wymiany"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    auto *layout = new QVBoxLayout(this);
    auto *rateRow = new QHBoxLayout;
    ERate = NewEdit("ERate");
    QFont bold = ERate->font();
    bold.setBold(true);
    ERate->setFont(bold);
    rateRow->addWidget(ERate, 1);
    LRate = new QLabel(QStringLiteral("PLN : 1"), this);
    LRate->setObjectName(QStringLiteral("LRate"));
    LRate->setMinimumWidth(110);
    rateRow->addWidget(LRate);
    layout->addLayout(rateRow);

    auto *bankRow = new QHBoxLayout;
    LNBP = new QLabel(QStringLiteral("Pobierz kurs NBP z dnia*:"), this);
    LNBP->setObjectName(QStringLiteral("LNBP"));
    bankRow->addWidget(LNBP);
    DateFrame = new TTDateFrame(this);
    DateFrame->setObjectName(QStringLiteral("DateFrame"));
    DateFrame->setMinimumWidth(150);
    bankRow->addWidget(DateFrame, 1);
    BDownload = new QPushButton(QStringLiteral("Pobierz"), this);
    BDownload->setObjectName(QStringLiteral("BDownload"));
    // Otherwise Enter could press this button as the dialog's default and start a download.
    BDownload->setAutoDefault(false);
    bankRow->addWidget(BDownload);
    layout->addLayout(bankRow);

    LNBP2 =
        new QLabel(QStringLiteral("*) Jeśli danego dnia nie były publikowane tabele kursów, zostanie pobrany ostatni "
                                  "kurs opublikowany przed tym dniem."),
                   this);
    LNBP2->setObjectName(QStringLiteral("LNBP2"));
    LNBP2->setWordWrap(true);
    QFont small = LNBP2->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    LNBP2->setFont(small);
    layout->addWidget(LNBP2);
    AddButtons(layout);
    setMinimumWidth(420);
    ConnectCommand(BDownload, &QPushButton::clicked, this, &TExchangeRateWnd::BDownloadClick);
}

// A summary given through SetSummary wins. Without one, the loop climbs from the cell's list
// through its parents and stops at the first summary frame that yields one.
void TExchangeRateWnd::FormShow()
{
    if (!RowAlive())
        return;
    // The summary of this opening: the one of the rate cell's own list as it stands now.
    for (QWidget *w = Item->List(); w && !FDialog.FSummary; w = w->parentWidget())
        if (auto *frame = qobject_cast<TTripSummaryFrame *>(w))
            FDialog.FSummary = frame->Summary();
    FDialog.Load(Column->Index(), CurrenciesList());
    ERate->setText(FDialog.Rate);
    DateFrame->SetDate(FDialog.Date);
    LRate->setText(FDialog.Label);
    ERate->setFocus();
    ERate->selectAll();
}

void TExchangeRateWnd::BDownloadClick()
{
    // The download runs the event loop while it waits: a second click meanwhile does nothing.
    if (FDownloading)
        return;
    // Stays set until the method returns or throws, so it outlasts the disabled buttons on both
    // paths.
    TBusyScope busy(FDownloading);
    for (QPushButton *b : {BDownload, BOK, BCancel})
        b->setEnabled(false);
    FDialog.Rate = ERate->text();
    FDialog.Date = DateFrame->Date;
    try {
        FDialog.Download(FPrompter);
    } catch (...) {
        for (QPushButton *b : {BDownload, BOK, BCancel})
            b->setEnabled(true);
        throw;
    }
    for (QPushButton *b : {BDownload, BOK, BCancel})
        b->setEnabled(true);
    ERate->setText(FDialog.Rate);
    LRate->setText(FDialog.Label);
    // Downloaded or not, the rate is there to be checked or typed by hand.
    ERate->setFocus(Qt::OtherFocusReason);
    ERate->selectAll();
}

void TExchangeRateWnd::BOKClick()
{
    if (FDownloading)
        return;
    if (!RowAlive()) {
        TCostEditDialog::reject();
        return;
    }
    FDialog.Rate = ERate->text();
    FDialog.Date = DateFrame->Date;
    if (const Triprules::TRulesMessage error = FDialog.Validate()) {
        FPrompter.ShowError(error);
        return;
    }
    if (const Triprules::TRulesMessage error = FDialog.ValidateTotals(Column->Index())) {
        FPrompter.ShowError(error);
        return;
    }
    // Reached only when both checks pass, so a refused rate is neither stored nor written to the
    // cell and the window stays open.
    const double rate = FDialog.Store(Column->Index());
    WriteCell(TSmartListValue::Float(rate));
    accept();
}

// A spontaneous hide comes from the window system, such as minimising, and keeps the summary. A
// hide by the program, as after accept or reject, drops it, so SetSummary has to be called again
// before each opening that needs it.
void TExchangeRateWnd::hideEvent(QHideEvent *AEvent)
{
    TCostEditDialog::hideEvent(AEvent);
    // The summary is the window's only while it is open, as the row is: the trip may go.
    if (!AEvent->spontaneous())
        FDialog.FSummary = nullptr;
}

// Esc and the title bar's close button arrive here without BCancel, so disabling that button alone
// would not keep the window open during a download.
void TExchangeRateWnd::reject()
{
    if (!FDownloading)
        TCostEditDialog::reject();
}
