#pragma once

// Window translation on Qt widgets: the host that the translation library calls back for
// GTL_UpdateMe / GTL_UpdateAll. The window list is the form registry; a window's language
// section is its objectName in upper case, and every other key names a component at any
// depth by objectName (frames and pages included).
//
//   InstallTranslHost();        // once at start-up, after InitGUITransl
//   GTL_UpdateAll();            // every window
//   GTL_UpdateMe(someForm);     // one window (a TBaseForm *)

#include "bindings/Guitransl.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>

class QObject;
class TBaseForm;

// A widget whose texts do not go where a plain Qt control keeps them takes them here.
class TTranslTarget
{
public:
    virtual ~TTranslTarget() = default;
    // True: the language value is a ';' list given to TranslSetItems.
    virtual bool TranslListLike() const = 0;
    virtual void TranslSetCaption(const QString &) {}
    virtual void TranslSetItems(const QStringList &) {}
};

class TQtTranslHost : public TTranslHost
{
public:
    QList<void *> Forms() override;
    QByteArray FormName(void *AForm) override;
    int ComponentKind(void *AForm, const QByteArray &AName) override;
    void SetCaption(void *AForm, const QByteArray &AName, const QString &AText) override;
    void SetItems(void *AForm, const QByteArray &AName, const QStringList &AItems) override;
    void SetHint(void *AForm, const QByteArray &AName, const QString &AText) override;
    void OnBeforeShellLoad(void *AForm) override;
    void OnShellLoaded(void *AForm) override;

    // The kind a component of this type has (gtlCaptioned or gtlListLike).
    static int KindOf(QObject *AComponent);
    // What a VCL caption shows: "&&" one ampersand, "&x" an underlined x (for labels that
    // have no buddy to take the mnemonic).
    static QString StripAccelerators(const QString &ACaption);

    // How many times a window's components were indexed (each translation indexes once).
    int IndexBuilds() const { return FIndexBuilds; }

private:
    using TIndex = QHash<QByteArray, QPointer<QObject>>;
    QObject *Component(void *AForm, const QByteArray &AName);

    QHash<const void *, TIndex> FIndexes; // of the windows being translated
    int FIndexBuilds = 0;
};

// The program's host, made on first use.
TQtTranslHost *TranslHost();
// Hands the program's host to the translation library.
void InstallTranslHost();
