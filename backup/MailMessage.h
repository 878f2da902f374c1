#pragma once

#include "core/Systypes.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

// The message that carries one stored archive: a short text and the archive as a ZIP
// attachment named like the subject.
struct TMailArchiveMessage
{
    QString Subject;
    QString FromName;
    QString FromAddress;
    QString To;
    QString MessageId; // without angle brackets; empty leaves the header out
    QString MailAgent; // X-Mailer
    QString BodyText;
    QString AttachmentName;
    QByteArray Attachment;
};

// The message as sent over SMTP: MIME, CR LF line ends, the attachment in Base64.
QByteArray WriteArchiveMessage(const TMailArchiveMessage &AMessage);

// The header lines of a message (or of the header alone, as TOP sends it), unfolded lines
// kept as the server sent them.
QStringList RawHeaderLines(const QByteArray &AMessage);

// A message read from the server. A text that is no message raises EMailError.
class TMailMessageReader
{
public:
    explicit TMailMessageReader(const QByteArray &AMessage);
    ~TMailMessageReader();
    TMailMessageReader(const TMailMessageReader &) = delete;
    TMailMessageReader &operator=(const TMailMessageReader &) = delete;

    // Decoded (RFC 2047) subject.
    QString Subject() const;
    // The Date header in local time; 0 when there is none or it cannot be read.
    TDateTime Date() const;
    QString From() const;
    QStringList Recipients() const;
    // The first part that is an attachment: its file name (RFC 2231 and RFC 2047 decoded)
    // and its decoded content. False when the message has none.
    bool FirstAttachment(QString &AFileName, QByteArray &AContent) const;

private:
    struct TData;
    std::unique_ptr<TData> FData;
};
