/*
 * Builds a small fixed-size window with one edit and an OK and Cancel pair, and keeps OK enabled
 * only while the text may be accepted. Text changes, a new empty-text rule and showing the window
 * all lead to UpdateOkButton. Enter in the edit is turned into a click on OK, so the keyboard and
 * the mouse share one path to accept. The password character decides both whether blanks count and
 * how the text is displayed.
 */
#include "ValueWnd.h"

#include "DialogParts.h"
#include "shell/GuardedApplication.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TValueWnd *ValueWnd = nullptr;

TValueWnd::TValueWnd(QWidget *AOwner) : TBaseForm(AOwner)
{
    setObjectName(QStringLiteral("ValueWnd"));
    setWindowTitle(QStringLiteral("Wartość"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    EValue = new QLineEdit(this);
    EValue->setObjectName(QStringLiteral("EValue"));
    SetNavyText(EValue);
    EValue->setMinimumWidth(320);
    layout->addWidget(EValue);

    layout->addLayout(
        NewOkCancelRow(this, BOK, "BOK", QStringLiteral("OK"), BCancel, {.OkDefault = false, .AutoDefault = false}));
    layout->setSizeConstraint(QLayout::SetFixedSize);

    ConnectCommand(EValue, &QLineEdit::textChanged, this, &TValueWnd::EValueChange);
    ConnectCommand(BOK, &QPushButton::clicked, this, &TValueWnd::BOKClick);
    ConnectCommand(BCancel, &QPushButton::clicked, this, &TValueWnd::BCancelClick);
    EValue->installEventFilter(this);
    UpdateOkButton();
}

QString TValueWnd::GetValue()
{
    // A blank at either end of a password is part of it.
    if (!FPasswordChar.isNull())
        return EValue->text();
    return EValue->text().trimmed();
}

void TValueWnd::SetValue(const QString &AValue)
{
    // A text that differs from the present one emits textChanged, which brings OK up to date
    // through EValueChange.
    EValue->setText(AValue);
}

void TValueWnd::UpdateOkButton()
{
    const QString text = EValue->text();
    // Two blanks count as no text in plain mode but as a given password; with FAllowEmpty set, OK
    // is enabled either way.
    const bool given = FPasswordChar.isNull() ? !text.trimmed().isEmpty() : !text.isEmpty();
    BOK->setEnabled(given || FAllowEmpty);
}

void TValueWnd::SetAllowEmpty(bool AValue)
{
    FAllowEmpty = AValue;
    UpdateOkButton();
}

QChar TValueWnd::GetPasswordChar()
{
    return FPasswordChar;
}

void TValueWnd::SetPasswordChar(QChar AValue)
{
    FPasswordChar = AValue;
    // Only null or not null matters here: the character itself is not passed to the edit, whose
    // style draws the mask.
    EValue->setEchoMode(AValue.isNull() ? QLineEdit::Normal : QLineEdit::Password);
}

void TValueWnd::EValueChange()
{
    UpdateOkButton();
}

void TValueWnd::BOKClick()
{
    accept();
}

void TValueWnd::BCancelClick()
{
    reject();
}

void TValueWnd::showEvent(QShowEvent *AEvent)
{
    TBaseForm::showEvent(AEvent);
    EValue->setFocus();
    // Covers a password character set since the last text change, as SetPasswordChar leaves OK as
    // it was.
    UpdateOkButton();
    if (OnShow)
        OnShow();
}

bool TValueWnd::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AWatched == EValue && AEvent->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(AEvent);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            EValueKeyDown(key);
            // Enter is consumed even while OK is disabled, so it goes no further than this filter.
            return true;
        }
    }
    return TBaseForm::eventFilter(AWatched, AEvent);
}

void TValueWnd::EValueKeyDown(QKeyEvent *)
{
    if (BOK->isEnabled())
        BOK->click();
}
