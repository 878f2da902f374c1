#pragma once

#include "BaseForm.h"

#include <QString>

class QLabel;
class QWidget;

// The base of the program's own message windows: a text beside a standard icon above a row
// of buttons that subclasses place on ButtonsPanel. The window's height follows the text.
class TCustomMessageWndBase : public TBaseForm
{
    Q_OBJECT

public:
    explicit TCustomMessageWndBase(QWidget *AOwner = nullptr);

    const QString &Message() const { return FMessage; }
    quint16 IconResID() const { return FIconResID; }
    virtual void SetMessage(const QString &AValue);
    // A standard icon by its system number (32513 error, 32514 question, 32515 warning,
    // 32516 information, ...); any other number shows none.
    virtual void SetIconResID(quint16 AValue);

    QLabel *IconImage = nullptr;
    QWidget *MessagePanel = nullptr;
    QLabel *MessageLabel = nullptr;
    QWidget *ButtonsPanel = nullptr;

signals:
    void Resized();

protected:
    void resizeEvent(QResizeEvent *AEvent) override;
    virtual void Resize();

private:
    QString FMessage;
    quint16 FIconResID = 0;
    bool FInLayout = false;
};
