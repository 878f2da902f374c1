/*
 * Declares the about window, a form whose widgets are public members and whose slots answer its
 * buttons and its web link.
 */
#pragma once

#include "BaseForm.h"

class QFrame;
class QLabel;
class QPushButton;

// Program title, version, legal text and the vendor's web address; help and licence.
class TAboutWnd : public TBaseForm
{
    Q_OBJECT

public:
    explicit TAboutWnd(QWidget *AOwner = nullptr);

    // The widgets are children of the window, which deletes them.
    QLabel *LTitle = nullptr;
    QLabel *LVersion = nullptr;
    QLabel *LAuthor = nullptr;
    QLabel *LInfo = nullptr;
    QLabel *LWWW = nullptr;
    QLabel *Image1 = nullptr;
    QFrame *Panel1 = nullptr;
    QPushButton *BHelp = nullptr;
    QPushButton *BLicence = nullptr;
    QPushButton *BClose = nullptr;

public slots:
    // Called once, by the constructor.
    void FormCreate();
    // Called from showEvent, so the texts are set anew at each showing.
    void FormShow();
    void LWWWClick();
    void BHelpClick();
    void BLicenceClick();
    void BCloseClick();

protected:
    void showEvent(QShowEvent *AEvent) override;
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;
};

extern TAboutWnd *AboutWnd;
