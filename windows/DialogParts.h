#pragma once

// Pieces the small dialogs build alike: the navy text of entry fields, the row of the
// confirming and the cancelling button, a button that does not take the default, and the
// plain list of rows.

class QHBoxLayout;
class QPushButton;
class QString;
class QTreeWidget;
class QWidget;

// Brings the page that holds AWidget to the front of every page control it lies in.
void RevealPages(QWidget *AWidget);

// Entry fields write in navy.
void SetNavyText(QWidget *AWidget);

struct TOkCancelLook
{
    int MinWidth = 84;
    bool OkDefault = true;   // Enter presses the confirming button
    bool AutoDefault = true; // false: neither button becomes the default by taking the focus
};

// A row with the confirming button (AOkName, AOkCaption) and "Anuluj" (BCancel) at its right.
QHBoxLayout *NewOkCancelRow(QWidget *AParent, QPushButton *&AOk, const char *AOkName, const QString &AOkCaption,
                            QPushButton *&ACancel, const TOkCancelLook &ALook = {});

// A button named AName that does not become the default by taking the focus.
QPushButton *NewPlainButton(QWidget *AParent, const char *AName, const QString &ACaption);

// A list of rows in navy with grid lines: one whole row selected at a time, nothing edited.
void SetUpRowList(QTreeWidget *AList);
