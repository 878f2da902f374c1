/*
 * Builds the mail that carries an archive and reads such mails back, both with GMime. Writing goes
 * from the message fields through a tree of MIME parts into a memory stream, whose bytes are
 * copied out. Reading parses the bytes once in the constructor and keeps the GMime message, which
 * the getters then query. GMime objects are reference-counted: what a "new" call returns must be
 * released here, while what a "get" call returns belongs to its parent and must not be.
 */
#include "MailMessage.h"

#include "MailSession.h"
#include "core/Dbappcommonsdateutils.h"
#include "core/UserErrorText.h"

#include <QDateTime>
// glib names a member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gmime/gmime.h>
#pragma pop_macro("signals")

namespace {

void InitGMime()
{
    // GMime has to be initialised before its other calls. The static local makes this happen once,
    // even when several threads arrive together, so both the writer and the reader may call it
    // freely.
    static const bool done = [] {
        g_mime_init();
        return true;
    }();
    (void)done;
}

// Releases a GObject on every way out.
template <typename T>
struct TGObject
{
    T *P = nullptr;
    // Takes over the caller's reference without adding one. Pass only objects this code owns; a
    // pointer borrowed from a getter would be released once too often.
    explicit TGObject(T *AObject) : P(AObject) {}
    ~TGObject()
    {
        if (P)
            g_object_unref(P);
    }
    // A copy would hold the same pointer and release it a second time.
    TGObject(const TGObject &) = delete;
    TGObject &operator=(const TGObject &) = delete;
};

QString FromUtf8(const char *AText)
{
    return AText ? QString::fromUtf8(AText) : QString();
}

void AppendAddresses(InternetAddressList *AList, QStringList &AResult)
{
    // The list is null when the header is absent, which adds nothing. A group is replaced by its
    // members, at any depth: a group of two mailboxes adds two entries, and the group's name is
    // lost.
    if (!AList)
        return;
    const int count = internet_address_list_length(AList);
    for (int i = 0; i < count; ++i) {
        InternetAddress *address = internet_address_list_get_address(AList, i);
        if (INTERNET_ADDRESS_IS_GROUP(address)) {
            AppendAddresses(internet_address_group_get_members(INTERNET_ADDRESS_GROUP(address)), AResult);
            continue;
        }
        // FALSE keeps names readable instead of RFC 2047 encoded. The string is allocated for the
        // caller, hence the g_free.
        char *text = internet_address_to_string(address, nullptr, FALSE);
        AResult.append(FromUtf8(text));
        g_free(text);
    }
}

GMimePart *FindAttachment(GMimeObject *AObject)
{
    // Searches depth first in the order of the parts, so the earliest match wins even inside a
    // nested multipart. The result belongs to the message. A forwarded message is neither a
    // multipart nor a GMimePart, so its own attachments are not found.
    if (GMIME_IS_MULTIPART(AObject)) {
        GMimeMultipart *multipart = GMIME_MULTIPART(AObject);
        const int count = g_mime_multipart_get_count(multipart);
        for (int i = 0; i < count; ++i)
            if (GMimePart *found = FindAttachment(g_mime_multipart_get_part(multipart, i)))
                return found;
        return nullptr;
    }
    if (GMIME_IS_PART(AObject)) {
        GMimePart *part = GMIME_PART(AObject);
        // Some mails carry a file without marking it as an attachment, so a file name alone is
        // enough.
        if (g_mime_part_is_attachment(part) || g_mime_part_get_filename(part))
            return part;
    }
    return nullptr;
}

} // namespace

QByteArray WriteArchiveMessage(const TMailArchiveMessage &AMessage)
{
    InitGMime();
    TGObject<GMimeMessage> message(g_mime_message_new(TRUE));
    const QByteArray fromName = AMessage.FromName.toUtf8();
    const QByteArray fromAddress = AMessage.FromAddress.trimmed().toUtf8();
    const QByteArray to = AMessage.To.trimmed().toUtf8();
    // Each call adds exactly one mailbox. To is not split at commas, so it must hold a single
    // address.
    g_mime_message_add_mailbox(message.P, GMIME_ADDRESS_TYPE_FROM, fromName.constData(), fromAddress.constData());
    g_mime_message_add_mailbox(message.P, GMIME_ADDRESS_TYPE_TO, "", to.constData());
    g_mime_message_set_subject(message.P, AMessage.Subject.toUtf8().constData(), "utf-8");
    GDateTime *now = g_date_time_new_now_local();
    g_mime_message_set_date(message.P, now);
    g_date_time_unref(now);
    // GMime puts the angle brackets around the id itself, which is why the field must come without
    // them.
    if (!AMessage.MessageId.isEmpty())
        g_mime_message_set_message_id(message.P, AMessage.MessageId.toUtf8().constData());
    if (!AMessage.MailAgent.isEmpty())
        g_mime_object_set_header(GMIME_OBJECT(message.P), "X-Mailer", AMessage.MailAgent.toUtf8().constData(), "utf-8");

    // The message takes its own reference, so after the unref "mixed" stays valid for as long as
    // the message does, and the parts can still be added below.
    GMimeMultipart *mixed = g_mime_multipart_new_with_subtype("mixed");
    g_mime_message_set_mime_part(message.P, GMIME_OBJECT(mixed));
    g_object_unref(mixed);

    // Added first, so that the text stands before the archive in the mail.
    GMimeTextPart *text = g_mime_text_part_new_with_subtype("plain");
    g_mime_text_part_set_text(text, AMessage.BodyText.toUtf8().constData());
    g_mime_text_part_set_charset(text, "utf-8");
    g_mime_multipart_add(mixed, GMIME_OBJECT(text));
    g_object_unref(text);

    GMimePart *attachment = g_mime_part_new_with_type("application", "zip");
    GMimeStream *content = g_mime_stream_mem_new_with_buffer(AMessage.Attachment.constData(),
                                                             static_cast<size_t>(AMessage.Attachment.size()));
    // DEFAULT declares the stream to be raw bytes. Naming Base64 here would claim that the archive
    // is already encoded.
    GMimeDataWrapper *wrapper = g_mime_data_wrapper_new_with_stream(content, GMIME_CONTENT_ENCODING_DEFAULT);
    g_object_unref(content);
    g_mime_part_set_content(attachment, wrapper);
    g_object_unref(wrapper);
    // This is the encoding used on writing: every 3 bytes become 4 characters, so a 3,000,000 byte
    // archive takes 4,000,000 characters plus line breaks.
    g_mime_part_set_content_encoding(attachment, GMIME_CONTENT_ENCODING_BASE64);
    g_mime_part_set_filename(attachment, AMessage.AttachmentName.toUtf8().constData());
    g_mime_multipart_add(mixed, GMIME_OBJECT(attachment));
    g_object_unref(attachment);

    GMimeFormatOptions *options = g_mime_format_options_new();
    // SMTP needs CR LF, and TMailSession::ReadCallback hands the bytes to libcurl unchanged, so
    // the line ends must be right at this point.
    g_mime_format_options_set_newline_format(options, GMIME_NEWLINE_FORMAT_DOS);
    TGObject<GMimeStream> out(g_mime_stream_mem_new());
    const ssize_t written = g_mime_object_write_to_stream(GMIME_OBJECT(message.P), options, out.P);
    // Freed before the check because the options have no guard and the throw would skip them.
    g_mime_format_options_free(options);
    if (written < 0)
        throw EMailError(OwnErrorText("ErrorMessageWrite", "Nie można utworzyć wiadomości z kopią zapasową."));
    // The array belongs to the stream and goes away with it; the QByteArray constructor makes the
    // copy that is returned.
    GByteArray *bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out.P));
    return QByteArray(reinterpret_cast<const char *>(bytes->data), static_cast<qsizetype>(bytes->len));
}

QStringList RawHeaderLines(const QByteArray &AMessage)
{
    // For "A: 1\r\n b\r\n\r\ntext" the result is "A: 1" and " b": a folded header stays in two
    // entries, and the empty line ends the loop before the body. An empty message gives an empty
    // list.
    QStringList lines;
    qsizetype start = 0;
    while (start < AMessage.size()) {
        qsizetype end = AMessage.indexOf('\n', start);
        // A last line without a line feed still counts; start then moves past the end and the loop
        // stops.
        if (end < 0)
            end = AMessage.size();
        QByteArray line = AMessage.mid(start, end - start);
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            break; // the end of the header
        lines.append(QString::fromUtf8(line));
        start = end + 1;
    }
    return lines;
}

// ---------------------------------------------------------------------------------------

struct TMailMessageReader::TData
{
    // Stays null when parsing fails. The constructor's exception still destroys this object, so
    // the destructor has to check.
    GMimeMessage *Message = nullptr;
    ~TData()
    {
        if (Message)
            g_object_unref(Message);
    }
};

TMailMessageReader::TMailMessageReader(const QByteArray &AMessage) : FData(std::make_unique<TData>())
{
    InitGMime();
    TGObject<GMimeStream> stream(
        g_mime_stream_mem_new_with_buffer(AMessage.constData(), static_cast<size_t>(AMessage.size())));
    TGObject<GMimeParser> parser(g_mime_parser_new_with_stream(stream.P));
    // Null selects the default parser options. The message is a new object owned by FData, and
    // outlives the parser and the stream.
    FData->Message = g_mime_parser_construct_message(parser.P, nullptr);
    if (!FData->Message)
        throw EMailError(
            OwnErrorText("ErrorNoReadableMessage", "Serwer nie przesłał wiadomości, którą można odczytać."));
}

// Defined here because unique_ptr needs the complete TData to delete it.
TMailMessageReader::~TMailMessageReader() = default;

QString TMailMessageReader::Subject() const
{
    return FromUtf8(g_mime_message_get_subject(FData->Message));
}

TDateTime TMailMessageReader::Date() const
{
    // The date is borrowed from the message and is not released.
    GDateTime *date = g_mime_message_get_date(FData->Message);
    if (!date)
        return 0;
    // Converting through UTC seconds drops the sender's offset: 12:00 +0200 is 10:00 UTC and reads
    // 11:00 where local time is UTC+1.
    const QDateTime when = QDateTime::fromSecsSinceEpoch(g_date_time_to_unix(date), Qt::UTC).toLocalTime();
    return QDateTimeToDateTime(when);
}

QString TMailMessageReader::From() const
{
    QStringList from;
    AppendAddresses(g_mime_message_get_from(FData->Message), from);
    return from.join(QStringLiteral(", "));
}

QStringList TMailMessageReader::Recipients() const
{
    QStringList to;
    // Only the To header is read; Cc and Bcc addresses are not included.
    AppendAddresses(g_mime_message_get_addresses(FData->Message, GMIME_ADDRESS_TYPE_TO), to);
    return to;
}

bool TMailMessageReader::FirstAttachment(QString &AFileName, QByteArray &AContent) const
{
    // Both output arguments keep their old values when the result is false.
    GMimeObject *body = g_mime_message_get_mime_part(FData->Message);
    GMimePart *part = body ? FindAttachment(body) : nullptr;
    if (!part)
        return false;
    AFileName = FromUtf8(g_mime_part_get_filename(part));
    AContent.clear();
    // A part without content still counts as an attachment: the result is true with empty
    // AContent.
    GMimeDataWrapper *wrapper = g_mime_part_get_content(part);
    if (!wrapper)
        return true;
    TGObject<GMimeStream> out(g_mime_stream_mem_new());
    // Writing through the wrapper undoes the transfer encoding, so AContent receives the original
    // file bytes and not their Base64 text.
    if (g_mime_data_wrapper_write_to_stream(wrapper, out.P) < 0)
        throw EMailError(OwnErrorText("ErrorAttachmentDecode", "Nie można odczytać załącznika wiadomości."));
    GByteArray *bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out.P));
    AContent = QByteArray(reinterpret_cast<const char *>(bytes->data), static_cast<qsizetype>(bytes->len));
    return true;
}
