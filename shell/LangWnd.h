#pragma once

#include "BaseForm.h"

#include <QFrame>

#include <cstdint>

class QComboBox;
class QLabel;
class QPushButton;
class TLanguageContainer;
class TLanguageRecord;

// Choice of the user-interface language; closing stores the choice in the settings and
// loads that language.
class TLangWnd : public TBaseForm
{
    Q_OBJECT

public:
    explicit TLangWnd(QWidget *AOwner = nullptr);

    QLabel *LLanguages = nullptr;
    QLabel *Label1 = nullptr;
    QComboBox *CBLanguages = nullptr;
    QPushButton *BOK = nullptr;

public slots:
    void FormShow();
    void BOKClick();
    void done(int AResult) override;

protected:
    void showEvent(QShowEvent *AEvent) override;
};

// A drop-down list of languages; Selection is the code of the chosen one (-1 for none).
class TLanguageFrameBase : public QFrame
{
    Q_OBJECT

public:
    explicit TLanguageFrameBase(QWidget *AParent = nullptr);

    virtual void Load() = 0;
    std::int32_t Selection() const;
    void SetSelection(std::int32_t ACode);
    // That of the list.
    bool Enabled() const;
    void SetEnabled(bool AValue);

    QComboBox *CBLanguage = nullptr;

protected:
    void FillFrom(TLanguageContainer *ALanguages, bool ANameAloneWithoutSymbol);
    void focusInEvent(QFocusEvent *AEvent) override;
};

class TGUILanguageFrame : public TLanguageFrameBase
{
    Q_OBJECT

public:
    using TLanguageFrameBase::TLanguageFrameBase;
    void Load() override;
};

class TDocLanguageFrame : public TLanguageFrameBase
{
    Q_OBJECT

public:
    using TLanguageFrameBase::TLanguageFrameBase;
    void Load() override;
};

// "Polski (PL)": how a language shows in the lists.
QString LanguageCaption(const TLanguageRecord *ALanguage, bool ANameAloneWithoutSymbol = false);

extern TLangWnd *LangWnd;
