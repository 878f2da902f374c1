/*
 * Asks for a path to save to and whether to open the file afterwards. The path edit is the one
 * place where the name is kept: the caller sets it, typing and the file dialog change it, and
 * GetFileName reads it trimmed. Each change of the text runs UpdateSaveButton, so the save button
 * is enabled just while the path holds more than spaces. The caller reads the answers once the
 * window is accepted.
 */
#include "SaveFileWnd.h"

#include "DialogParts.h"

#include "shell/FileDialogs.h"
#include "shell/GuardedApplication.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TSaveFileWnd *SaveFileWnd = nullptr;

TSaveFileWnd::TSaveFileWnd(QWidget *AOwner) : TBaseForm(AOwner)
{
    setObjectName(QStringLiteral("SaveFileWnd"));
    setWindowTitle(QStringLiteral("Zapisz plik..."));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    auto *pathRow = new QHBoxLayout;
    EPath = new QLineEdit(this);
    EPath->setObjectName(QStringLiteral("EPath"));
    SetNavyText(EPath);
    EPath->setMinimumWidth(300);
    pathRow->addWidget(EPath, 1);
    SBPath = new QToolButton(this);
    SBPath->setObjectName(QStringLiteral("SBPath"));
    SBPath->setText(QStringLiteral("..."));
    pathRow->addWidget(SBPath);
    layout->addLayout(pathRow);
    CBOpen = new QCheckBox(QStringLiteral("Po zapisaniu otwórz w domyślnym programie"), this);
    CBOpen->setObjectName(QStringLiteral("CBOpen"));
    layout->addWidget(CBOpen);
    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    layout->addWidget(Bevel1);
    layout->addLayout(NewOkCancelRow(this, BSave, "BSave", QStringLiteral("&Zapisz"), BCancel));
    layout->setSizeConstraint(QLayout::SetFixedSize);

    ConnectCommand(EPath, &QLineEdit::textChanged, this, &TSaveFileWnd::EPathChange);
    ConnectCommand(SBPath, &QToolButton::clicked, this, &TSaveFileWnd::SBPathClick);
    ConnectCommand(BSave, &QPushButton::clicked, this, &TSaveFileWnd::BSaveClick);
    ConnectCommand(BCancel, &QPushButton::clicked, this, &TSaveFileWnd::BCancelClick);
    // The edit starts empty and has sent no change yet, so the button's first state is set here.
    UpdateSaveButton();
}

QByteArray TSaveFileWnd::GetFileName()
{
    return EPath->text().trimmed().toUtf8();
}

void TSaveFileWnd::SetFileName(const QByteArray &AFileName)
{
    EPath->setText(QString::fromUtf8(AFileName));
}

bool TSaveFileWnd::GetOpenAfterSave()
{
    return CBOpen->isChecked();
}

void TSaveFileWnd::UpdateSaveButton()
{
    BSave->setEnabled(!EPath->text().trimmed().isEmpty());
}

void TSaveFileWnd::EPathChange()
{
    UpdateSaveButton();
}

void TSaveFileWnd::SBPathClick()
{
    QString filter = QString::fromUtf8(Filter);
    const QString chosen = FileDialogs::GetSaveFileName(this, windowTitle(), EPath->text().trimmed(), filter, nullptr,
                                                        QString::fromUtf8(DefaultExt));
    // An empty answer, as after a cancel, leaves the typed path as it was.
    if (chosen.isEmpty())
        return;
    EPath->setText(chosen);
    // With the cursor at the end, the file name stays in view when the path is longer than the
    // edit.
    EPath->setCursorPosition(int(chosen.size()));
}

void TSaveFileWnd::BSaveClick()
{
    accept();
}

void TSaveFileWnd::BCancelClick()
{
    reject();
}

void TSaveFileWnd::showEvent(QShowEvent *AEvent)
{
    TBaseForm::showEvent(AEvent);
    FormShow();
}

void TSaveFileWnd::FormShow()
{
    UpdateSaveButton();
    EPath->setFocus();
    // Puts the cursor after the text without selecting it, so that typing adds to the proposed
    // path instead of replacing it.
    EPath->end(false);
}
