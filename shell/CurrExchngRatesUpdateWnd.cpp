/*
 * Downloads the bank's exchange-rate tables, with or without a small message window on screen.
 * Showing the window clears FUpdateRun and queues FormActivate; that call, or an activation event
 * that comes earlier, runs CER_Update with FTable and FDate, so both must be set before then.
 * Success, or a failure that was reported, leads to Close, and the timer's tick then closes the
 * window.
 */
#include "CurrExchngRatesUpdateWnd.h"

#include "GuardedApplication.h"
#include "Messageboxes.h"
#include "base/Clock.h"
#include "base/CurlSupport.h"
#include "base/Exception.h"
#include "bindings/Guitransl.h"
#include "core/UserErrorText.h"

#include <QDate>
#include <QEvent>
#include <QLabel>
#include <QTimer>

TCurrExchngRatesUpdateWnd *CurrExchngRatesUpdateWnd = nullptr;

namespace {

const char *const KSection = "CURREXCHNGRATESUPDATEWND";

// Gives the update window its delayed Close; another parent is closed at once through
// QWidget::close.
void ClosePanel(QWidget *AParent)
{
    if (!AParent)
        return;
    if (auto *wnd = qobject_cast<TCurrExchngRatesUpdateWnd *>(AParent))
        wnd->Close();
    else
        AParent->close();
}

// Whole days since 1899-12-30 plus the elapsed part of the day: 1900-01-01 at 06:00 gives 2 +
// 21600000 / 86400000 = 2.25.
double Now()
{
    const QDateTime now = Clock::CurrentDateTime();
    return double(QDate(1899, 12, 30).daysTo(now.date())) + now.time().msecsSinceStartOfDay() / 86400000.0;
}

// A download that failed for AReason: told in the window's words, which then closes.
void TellFailure(QWidget *AParent, const QString &AReason)
{
    if (AParent) {
        ErrorMsg(GTL_LngStr(KSection, "ErrorException", AReason.toUtf8()));
        ClosePanel(AParent);
    } else {
        ErrorMsg(GTL_LngStr(KSection, "ErrorExceptionNoWnd", AReason.toUtf8()));
    }
}

} // namespace

bool CER_Update(QWidget *AParent, char AKind, double ADate)
{
    if (AParent)
        AParent->repaint(); // its message stays readable while the download runs
    // Handlers are tried from top to bottom, so the two with wording of their own must stay above
    // the general ones.
    try {
        switch (Currexchngrates::UpdateTables(AKind, ADate)) {
        case Currexchngrates::urLoaded:
            return true;
        case Currexchngrates::urNotFound:
            if (AParent) {
                ErrorMsg(GTL_LngStr(KSection, "ErrorTablesNotFound"));
                ClosePanel(AParent);
            } else {
                ErrorMsg(GTL_LngStr(KSection, "ErrorTablesNotFoundNoWnd"));
            }
            return false;
        case Currexchngrates::urWrongKind:
        case Currexchngrates::urBusy:
            return false;
        }
    } catch (const Currexchngrates::ENoConnection &) {
        // The bank's address is built in: the advice is the one every built-in address gets.
        ErrorMsg(QString::fromUtf8(GTL_LngStr(KSection, "ErrorNoConnection")) + QLatin1Char(' ')
                 + CurlSupport::AdviceForBuiltIn());
        if (AParent)
            ClosePanel(AParent);
    } catch (const Currexchngrates::ENetworkStart &) {
        TellFailure(AParent, NetworkStartErrorText());
    } catch (const Exception &e) {
        TellFailure(AParent, e.Message());
    } catch (const std::exception &e) {
        TellFailure(AParent, UserErrorText(e));
    }
    return false;
}

TCurrExchngRatesUpdateWnd::TCurrExchngRatesUpdateWnd(QWidget *AOwner) : TBaseForm(AOwner)
{
    setObjectName(QStringLiteral("CurrExchngRatesUpdateWnd"));
    setWindowTitle(QStringLiteral("Aktualizacja przeliczników kursowych"));
    // CustomizeWindowHint drops the default title-bar buttons; only the title itself is asked
    // back.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(342, 60);

    LMessage = new QLabel(QStringLiteral("Pobieranie danych z serwera NBP..."), this);
    LMessage->setObjectName(QStringLiteral("LMessage"));
    LMessage->setAlignment(Qt::AlignCenter);
    LMessage->setGeometry(0, 0, 342, 60);

    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setInterval(0);
    ConnectCommand(Timer, &QTimer::timeout, this, &TCurrExchngRatesUpdateWnd::TimerTimer);

    FTable = 0;
    // The moment of construction, not of showing, until SetDate replaces it.
    FDate = Now();
    CenterOnDesktop();
}

void TCurrExchngRatesUpdateWnd::Close()
{
    // start also sets the interval and restarts a running timer, so a second call within the half
    // second postpones the closing.
    if (isVisible())
        Timer->start(500);
}

void TCurrExchngRatesUpdateWnd::TimerTimer()
{
    // A QTimer repeats until stopped; without this it would go on ticking after the close.
    Timer->stop();
    Timer->setInterval(500);
    close();
}

void TCurrExchngRatesUpdateWnd::showEvent(QShowEvent *AEvent)
{
    TBaseForm::showEvent(AEvent);
    FUpdateRun = false;
    // Some platforms never activate a window; the update must run all the same.
    SingleShotCommand(0, this, &TCurrExchngRatesUpdateWnd::FormActivate);
}

void TCurrExchngRatesUpdateWnd::changeEvent(QEvent *AEvent)
{
    TBaseForm::changeEvent(AEvent);
    // The event also comes when activation is lost, which isActiveWindow filters out.
    if (AEvent->type() == QEvent::ActivationChange && isActiveWindow() && isVisible())
        FormActivate();
}

void TCurrExchngRatesUpdateWnd::FormActivate()
{
    // Once per showing: the error box of a failed update hands the focus back to this window.
    if (FUpdateRun || !isVisible())
        return;
    // Set before the update, because activation can return while CER_Update is still running and
    // would start a second download.
    FUpdateRun = true;
    if (CER_Update(this, FTable, FDate))
        Close(); // done: the message "downloading" would no longer be true
}
