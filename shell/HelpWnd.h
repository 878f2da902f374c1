#pragma once

#include "BaseForm.h"

#include <QUrl>

class QPushButton;
class QTextBrowser;

// The program's guide: HTML pages from the Help folder of the program folder, shown in a
// browser of the program's own. Links to other pages of the guide stay in the window; web
// and mail links go to the desktop.
class THelpWnd : public TBaseForm
{
    Q_OBJECT

public:
    explicit THelpWnd(QWidget *AOwner = nullptr);

    // Shows the page (a local file, with an optional fragment).
    void SetURL(const QUrl &AUrl);
    QUrl GetURL() const;

    QTextBrowser *Browser = nullptr;
    QPushButton *BHome = nullptr;
    QPushButton *BBack = nullptr;
    QPushButton *BForward = nullptr;
    QPushButton *BClose = nullptr;

public slots:
    void BrowserAnchorClicked(const QUrl &AUrl);
    void BHomeClick();
    void BCloseClick();

private:
    QUrl FHome;
};

extern THelpWnd *HelpWnd;

// The guide's first page: the program folder followed by the application's help file.
QString HelpFilePath();
// Shows the guide modally over AOwner; when its files are missing, says so and returns false.
bool ShowHelp(QWidget *AOwner = nullptr);
// The same for the guide page AFile.
bool ShowHelpPage(const QString &AFile, QWidget *AOwner = nullptr);
