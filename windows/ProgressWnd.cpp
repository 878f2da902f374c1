/*
 * Shows the progress of a long operation and records the user's wish to stop it. TheProgressWnd
 * makes the window, the caller sets texts and positions, and the setters repaint directly, so that
 * progress is seen while the event loop waits for the work. Anuluj and Escape end in the same
 * flag, FAborted, which stays set until Reset. Showing the window puts the bar back to zero, so a
 * starting position has to be set after the show.
 */
#include "ProgressWnd.h"

#include "shell/GuardedApplication.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TProgressWnd *ProgressWnd = nullptr;

TProgressWnd *TheProgressWnd()
{
    // Made without an owner and kept in the global, so each later call gets the same window with
    // the texts and the flag of its last use.
    if (!ProgressWnd)
        ProgressWnd = new TProgressWnd;
    return ProgressWnd;
}

TProgressWnd::TProgressWnd(QWidget *AOwner) : TBaseForm(AOwner)
{
    setObjectName(QStringLiteral("ProgressWnd"));
    setWindowTitle(QStringLiteral("Postęp operacji"));
    // No close box: the work decides when the window goes.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Shown modeless over a window that is modal itself (a remote storage's), it would be
    // blocked by it, and Anuluj would take no click.
    setWindowModality(Qt::ApplicationModal);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 8, 6, 6);
    LStatus = new QLabel(this);
    LStatus->setObjectName(QStringLiteral("LStatus"));
    LStatus->setMinimumWidth(321);
    LStatus->setMinimumHeight(21);
    layout->addWidget(LStatus);
    PBProgress = new QProgressBar(this);
    PBProgress->setObjectName(QStringLiteral("PBProgress"));
    PBProgress->setRange(0, 100);
    PBProgress->setValue(0);
    PBProgress->setTextVisible(false);
    PBProgress->setFixedHeight(14);
    layout->addWidget(PBProgress);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BAbort = new QPushButton(QStringLiteral("Anuluj"), this);
    BAbort->setObjectName(QStringLiteral("BAbort"));
    BAbort->setAutoDefault(false);
    BAbort->setMinimumWidth(78);
    buttons->addWidget(BAbort);
    layout->addLayout(buttons);
    // The window takes the size its layout asks for, so a longer status text widens it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    ConnectCommand(BAbort, &QPushButton::clicked, this, &TProgressWnd::BAbortClick);
    CenterOnDesktop();
}

void TProgressWnd::SetMessage(const QByteArray &AMessage)
{
    LStatus->setText(QString::fromUtf8(AMessage));
    if (isVisible())
        repaint();
}

void TProgressWnd::SetPosition(int APosition)
{
    PBProgress->setValue(APosition);
    if (PBProgress->isVisible())
        PBProgress->repaint();
}

int TProgressWnd::GetPosition()
{
    return PBProgress->value();
}

QByteArray TProgressWnd::GetMessage()
{
    return LStatus->text().toUtf8();
}

void TProgressWnd::SetAbortEnabled(bool AEnabled)
{
    BAbort->setEnabled(AEnabled);
    if (isVisible())
        repaint();
}

bool TProgressWnd::GetAbortEnabled()
{
    return BAbort->isEnabled();
}

void TProgressWnd::Reset()
{
    // The abort button keeps its state: after SetAbortEnabled(false) the caller has to enable it
    // again itself.
    FAborted = false;
    SetPosition(0);
    SetMessage(QByteArray());
}

void TProgressWnd::showEvent(QShowEvent *AEvent)
{
    TBaseForm::showEvent(AEvent);
    FormShow();
}

void TProgressWnd::FormShow()
{
    PBProgress->setValue(0);
}

void TProgressWnd::BAbortClick()
{
    FAborted = true;
}

void TProgressWnd::reject()
{
    // The window stays until its caller closes it, as after a click.
    if (BAbort->isEnabled())
        BAbortClick();
}
