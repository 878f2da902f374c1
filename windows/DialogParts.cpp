/*
 * Builds the shared pieces of dialogs and styles existing widgets in place. The functions keep no
 * state, so each can be called alone and in any order.
 */
#include "DialogParts.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeWidget>

void SetNavyText(QWidget *AWidget)
{
    QPalette palette = AWidget->palette();
    palette.setColor(QPalette::Text, QColor(0, 0, 128));
    AWidget->setPalette(palette);
}

// The buttons belong to AParent and come back through AOk and ACancel. The row itself has no
// parent yet, so the caller must add it to a layout. The stretch put in first pushes both buttons
// to the right.
QHBoxLayout *NewOkCancelRow(QWidget *AParent, QPushButton *&AOk, const char *AOkName, const QString &AOkCaption,
                            QPushButton *&ACancel, const TOkCancelLook &ALook)
{
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    AOk = new QPushButton(AOkCaption, AParent);
    AOk->setObjectName(QString::fromLatin1(AOkName));
    ACancel = new QPushButton(QStringLiteral("Anuluj"), AParent);
    ACancel->setObjectName(QStringLiteral("BCancel"));
    for (QPushButton *b : {AOk, ACancel}) {
        if (!ALook.AutoDefault)
            b->setAutoDefault(false);
        b->setMinimumWidth(ALook.MinWidth);
        row->addWidget(b);
    }
    if (ALook.OkDefault)
        AOk->setDefault(true);
    return row;
}

QPushButton *NewPlainButton(QWidget *AParent, const char *AName, const QString &ACaption)
{
    auto *button = new QPushButton(ACaption, AParent);
    button->setObjectName(QLatin1String(AName));
    button->setAutoDefault(false);
    return button;
}

void SetUpRowList(QTreeWidget *AList)
{
    AList->setRootIsDecorated(false);
    AList->setUniformRowHeights(true);
    AList->setSelectionMode(QAbstractItemView::SingleSelection);
    AList->setSelectionBehavior(QAbstractItemView::SelectRows);
    AList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    AList->setStyleSheet(QStringLiteral("QTreeWidget { color: navy; } QTreeWidget::item { border-bottom: 1px solid "
                                        "#e0e0e0; border-right: 1px solid #e0e0e0; } QTreeWidget::item:selected { "
                                        "background: palette(highlight); color: palette(highlighted-text); }"));
    AList->header()->setStretchLastSection(true);
}

void RevealPages(QWidget *AWidget)
{
    for (QWidget *w = AWidget; w && !w->isWindow(); w = w->parentWidget()) {
        auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget());
        if (!stack)
            continue;
        // The pages of a QTabWidget lie in a stack inside it. Switching through the tab widget
        // keeps the tab bar in step with the page; a stack of its own is switched directly. The
        // walk goes on upwards, so nested page controls are all turned, and ends at the window.
        if (auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget()))
            tabs->setCurrentWidget(w);
        else
            stack->setCurrentWidget(w);
    }
}
