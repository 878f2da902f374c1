#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// The program's base exception: a text meant for the user.
class Exception : public std::exception
{
public:
    explicit Exception(const QString &AMessage) : FMessage(AMessage), FUtf8(AMessage.toUtf8()) {}

    const QString &Message() const noexcept { return FMessage; }
    const char *what() const noexcept override { return FUtf8.constData(); }

private:
    QString FMessage;
    QByteArray FUtf8;
};
