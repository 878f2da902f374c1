#pragma once

#include "shell/BaseForm.h"

#include <QList>

class QFrame;
class QGridLayout;
class QLabel;
class QListWidget;
class QPushButton;

// One page of the settings dialog; its window title is the page's name.
class TAppSettingsFrame : public TBaseForm
{
    Q_OBJECT

public:
    explicit TAppSettingsFrame(QWidget *AOwner = nullptr);

    // A page that can hold invalid input shows its own message and answers false.
    virtual bool IsPageValid();
    virtual void LoadFromSettings() = 0;
    virtual void StoreToSettings() = 0;

protected:
    // Enter and Escape belong to the dialog the page sits on, not to the page.
    void keyPressEvent(QKeyEvent *AEvent) override;
};

// The settings dialog: the pages listed on the left, the chosen one on the right. Every
// showing loads all pages from the settings; OK validates all pages before storing any.
// The dialog itself never reads or writes the settings file.
//
// A subclass creates its pages in CreatePages (each with AddPage) and calls InitPages at
// the end of its constructor.
class TAppSettingsWndBase : public TBaseForm
{
    Q_OBJECT

public:
    explicit TAppSettingsWndBase(QWidget *AOwner = nullptr);
    ~TAppSettingsWndBase() override;

    void OnShellLoaded() override;

    virtual TAppSettingsFrame *GetSelectedPage();
    // A page that was never added changes nothing.
    virtual void SelectPage(TAppSettingsFrame *APage);
    virtual void AddPage(TAppSettingsFrame *APage, bool ASelected);
    // The first page that answers false is selected; the rest are not asked.
    virtual bool ValidatePages();
    virtual void RefreshPagesList();
    virtual void CreatePages() = 0;
    // Frees every page; the list keeps its items until RefreshPagesList.
    virtual void ClearPages();
    virtual void StorePages();
    virtual TAppSettingsFrame *GetPage(int AIndex);
    virtual int GetPageCount();

    QFrame *Panel1 = nullptr;
    QListWidget *PagesList = nullptr;
    QFrame *ContentPanel = nullptr;
    QPushButton *BOK = nullptr;
    QPushButton *BCancel = nullptr;
    QFrame *Bevel1 = nullptr;
    QLabel *TitlePanel = nullptr;

public slots:
    void PagesListSelectItem();
    void FormShow();
    void BOKClick();
    void BCancelClick();

protected:
    // Creates the pages and shows the first one; the subclass's constructor calls it last.
    void InitPages();
    void showEvent(QShowEvent *AEvent) override;

private:
    void AddItem(TAppSettingsFrame *APage, bool ASelected);

    QList<TAppSettingsFrame *> FPages;
    QGridLayout *FContentLayout = nullptr;
};
