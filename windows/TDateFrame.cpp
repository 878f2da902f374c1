#include "TDateFrame.h"

#include "ColumnTexts.h"
#include "DialogParts.h"

#include "base/Clock.h"
#include "core/Dbappcommonsdateutils.h"
#include "lists/SmartListViewDialogs.h"
#include "lists/SmartListViewLogic.h"
#include "bindings/Guitransl.h"
#include "shell/AfterInput.h"
#include "shell/GuardedApplication.h"
#include "shell/Messageboxes.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>

#include <utility>

namespace {

// The years a trip is usually made in; another is asked about before it is kept.
constexpr std::pair<int, int> UsualYears{1900, 2099};

// The typed text as a refusal quotes it: a character that would show as an empty box (the
// message's font has no picture of it), as nothing, or as a plain space is named by its code
// point, so that the user sees what was refused.
QString QuotedText(const QString &AText)
{
    const QFontMetrics metrics(QApplication::font("QMessageBox"));
    QString quoted;
    for (const char32_t c : AText.toUcs4()) {
        if (c == U' ' || (QChar::isPrint(c) && !QChar::isSpace(c) && metrics.inFontUcs4(c)))
            quoted += QString::fromUcs4(&c, 1);
        else
            quoted += QStringLiteral("<U+%1>").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
    }
    return quoted;
}

// The day as the field shows it: the regional short date with the year in full, so that a
// year typed short ("15.3.202") shows as the year it is read as.
QString FullDateText(TDateTime AValue)
{
    if (AValue == 0)
        return QString();
    static const QRegularExpression years(QStringLiteral("[yY]+"));
    return SmartListLogic::FormatDatePattern(SmartListLogic::ShortDateFormat().replace(years, QStringLiteral("yyyy")),
                                             AValue);
}

// The form a date is typed in, in the letters a Polish user reads: DD.MM.RRRR.
QString TypedDateForm()
{
    QString form;
    const QString pattern = SmartListLogic::ShortDateFormat().toLower();
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern.at(i);
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern.at(i + run) == c)
            ++run;
        form += c == u'd' ? QStringLiteral("DD") : c == u'm' ? QStringLiteral("MM") : c == u'y' ? QStringLiteral("RRRR")
                                                                                               : QString(run, c);
        i += run;
    }
    return form;
}

QToolButton *FrameButton(QWidget *AParent, const QString &AName)
{
    auto *button = new QToolButton(AParent);
    button->setObjectName(AName);
    button->setFixedSize(22, 22);
    button->setAutoRaise(true);
    return button;
}

} // namespace

TTDateFrame::TTDateFrame(QWidget *AParent) : QFrame(AParent), Date(QDateTimeToDateTime(Clock::CurrentDateTime()))
{
    setObjectName(QStringLiteral("TDateFrame"));
    FEDate = new QLineEdit(this);
    FEDate->setObjectName(QStringLiteral("EDate"));
    FBChange = FrameButton(this, QStringLiteral("BChange"));
    FBChange->setText(QStringLiteral("..."));
    FBChange->setToolTip(QStringLiteral("Wybierz datę"));
    FBClear = FrameButton(this, QStringLiteral("BClear"));
    FBClear->setIcon(style()->standardIcon(QStyle::SP_LineEditClearButton));
    FBClear->setToolTip(QStringLiteral("Wyczyść"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(FEDate, 1);
    layout->addWidget(FBChange);
    layout->addWidget(FBClear);
    // The frame stands for its date: the focus given to it, by a label's letter or by the
    // program, goes into the field.
    setFocusPolicy(FEDate->focusPolicy());
    setFocusProxy(FEDate);
    FEDate->installEventFilter(this);
    ConnectCommand(FBChange, &QToolButton::clicked, this, &TTDateFrame::BChangeClick);
    ConnectCommand(FBClear, &QToolButton::clicked, this, &TTDateFrame::BClearClick);
    SetDate(Date);
}

void TTDateFrame::SetDate(TDateTime AValue)
{
    {
        const QScopedValueRollback updating(FUpdating, true);
        Date = AValue;
        FEDate->setText(FullDateText(AValue));
    }
    UpdateLayout();
}

void TTDateFrame::UpdateLayout()
{
    FBClear->setVisible(FClearButton);
    FEDate->setReadOnly(!FEditable);
    QPalette palette = FEDate->palette();
    palette.setColor(QPalette::Base, FEditable ? QColor(Qt::white) : this->palette().color(QPalette::Button));
    FEDate->setPalette(palette);
}

void TTDateFrame::SetEditable(bool AFlag)
{
    if (AFlag == FEditable)
        return;
    FEditable = AFlag;
    UpdateLayout();
}

void TTDateFrame::SetClearButton(bool AFlag)
{
    FClearButton = AFlag;
    UpdateLayout();
}

void TTDateFrame::resizeEvent(QResizeEvent *AEvent)
{
    QFrame::resizeEvent(AEvent);
    UpdateLayout();
}

void TTDateFrame::BChangeClick()
{
    const QScopedValueRollback updating(FUpdating, true);
    TDateTime date = Date == 0 ? QDateTimeToDateTime(Clock::CurrentDateTime()) : Date;
    if (CalendarWnd()->PickDateToEditField(date, FEDate)) {
        Date = date;
        FEDate->setText(FullDateText(date));
        if (OnChange)
            OnChange(this);
    }
}

void TTDateFrame::BClearClick()
{
    SetDate(0);
}

bool TTDateFrame::Typing() const
{
    return FEditable && FEDate->text() != FullDateText(Date);
}

bool TTDateFrame::ConfirmDate()
{
    if (FConfirming || !Typing())
        return true;
    const QScopedValueRollback confirming(FConfirming, true);
    const QString text = FEDate->text().trimmed();
    TDateTime date = 0;
    // The empty date is a value where the frame offers to clear it.
    if (!(text.isEmpty() && FClearButton)) {
        if (!SmartListLogic::TryShortDateToDateTime(text, date)) {
            const QString form = TypedDateForm();
            const QString example = FullDateText(Date != 0 ? Date : Today());
            ++FChecks;
            RevealPages(this);
            ErrorMsg(text.isEmpty() ? GTL_LngStrW("TDATEFRAME", "ErrorNoDate", GTL_StrArgsW(form, example), 2)
                                    : GTL_LngStrW("TDATEFRAME", "ErrorNotDate",
                                                  GTL_StrArgsW(QuotedText(text), form, example), 3));
            TakeKeysBack();
            return false;
        }
        // Day 0 is the empty date: kept, it would come back as no date at all.
        if (date == 0) {
            ++FChecks;
            RevealPages(this);
            ErrorMsg(GTL_LngStrW("TDATEFRAME", "ErrorEmptyDay",
                                 GTL_StrArgsW(text, FieldCaptionOf(this), TypedDateForm(),
                                              FullDateText(Date != 0 ? Date : Today())),
                                 4));
            TakeKeysBack();
            return false;
        }
        // A year outside the years a trip is made in, one typed with a digit too few among them,
        // is kept only once the user has seen the day as it was read. Whichever list files the
        // trip by this day has no month to show it under: the question says where it is found.
        int year = 0, month = 0, day = 0;
        DecodeDate(date, year, month, day);
        if (year < UsualYears.first || year > UsualYears.second) {
            ++FChecks;
            RevealPages(this);
            const QString question = GTL_LngStrW(
                "TDATEFRAME", "PromptUnusualYear",
                GTL_StrArgsW(text, FullDateText(date), QString::number(year), QString::number(UsualYears.first),
                             QString::number(UsualYears.second)),
                5);
            if (MsgBox(question, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) {
                TakeKeysBack();
                return false;
            }
        }
    }
    const bool changed = date != Date;
    SetDate(date);
    if (changed && OnChange)
        OnChange(this);
    return true;
}

void TTDateFrame::TakeKeysBack()
{
    FEDate->setFocus(Qt::OtherFocusReason);
    FEDate->selectAll();
}

bool TTDateFrame::ConfirmDates(QWidget *AWindow)
{
    if (!AWindow)
        return true;
    for (TTDateFrame *frame : AWindow->findChildren<TTDateFrame *>())
        if (frame->isEnabled() && !frame->ConfirmDate())
            return false;
    return true;
}

bool TTDateFrame::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AWatched != FEDate || !FEditable)
        return QFrame::eventFilter(AWatched, AEvent);
    if (AEvent->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(AEvent);
        // Enter ends the typing; it goes on to the window only once the field shows its day.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && Typing()) {
            ConfirmDate();
            return true;
        }
    } else if (AEvent->type() == QEvent::FocusOut && !FConfirming) {
        // Leaving the field ends the typing; a switch to another window or a menu does not.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(AEvent)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            // After the click that took the focus: a save it pressed has its own word, and a
            // window it closed nothing left to say. A day asked about or refused since has had
            // its answer; keys given back while the window is not yet active again are back.
            const std::uint32_t checks = FChecks;
            TAfterInput::Run(this, [this, checks] {
                if (checks == FChecks && window()->isVisible() && !FEDate->hasFocus()
                    && window()->focusWidget() != FEDate)
                    ConfirmDate();
            });
        }
    }
    return QFrame::eventFilter(AWatched, AEvent);
}
