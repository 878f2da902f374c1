#include "UserErrorText.h"

#include "base/Exception.h"
#include "bindings/Guitransl.h"
#include "dbengine/Dbstoragecore.h"

#include <QStringList>

#include <new>

namespace {

const QByteArray Section = "ERRORTEXTS";

QString Text(const char *AKey, const char *AFallback)
{
    const QString text = GTL_LngStrW(Section, AKey);
    return text.isEmpty() ? QString::fromUtf8(AFallback) : text;
}

// Texts the remote-storage engine raises as they stand, which a box may show: in the
// user's words there.
struct TEngineText
{
    const char *Text;
    const char *Key;
    const char *Fallback;
};

const TEngineText EngineTexts[] = {
    {"Resource not found.", "ErrorResourceNotFound",
     "Nie znaleziono tej kopii na serwerze; mogła zostać z niego usunięta."},
    {"Invalid resource.", "ErrorInvalidResource",
     "Wiadomość na serwerze nie jest kopią o tej nazwie: jej temat lub załącznik zostały zmienione."},
    {"Invalid mailbox file structure.", "ErrorMailboxFileStructure",
     "Plik z listą kopii zapasowych w skrzynce ma nieprawidłową strukturę."},
    {"Not connected.", "ErrorNotConnected", "Brak połączenia z serwerem."},
    {"Not connected to the POP3 server.", "ErrorNotConnectedPop3", "Brak połączenia z serwerem POP3."},
    {"The reply is too large.", "ErrorReplyTooLarge", "Odpowiedź serwera jest zbyt duża."},
};

QString OwnWords(const QString &AText)
{
    for (const TEngineText &engine : EngineTexts)
        if (AText == QLatin1String(engine.Text))
            return Text(engine.Key, engine.Fallback);
    return AText;
}

} // namespace

QString OwnErrorText(const char *AKey, const char *AFallback, const QStringList &AArgs)
{
    QString text = Text(AKey, AFallback);
    for (const QString &arg : AArgs) {
        const qsizetype at = text.indexOf(QLatin1String("%s"));
        if (at < 0)
            break;
        text.replace(at, 2, arg);
    }
    return text;
}

QString UserErrorText(const std::exception &AError)
{
    // The store's fixed text for a damaged archive stays the exception's; the user reads ours.
    if (dynamic_cast<const Dbstorage::ECorruptedStorage *>(&AError) != nullptr)
        return Text("ErrorCorruptedData", "Dane są uszkodzone lub mają nieprawidłową strukturę i nie można ich odczytać.");
    if (const auto *own = dynamic_cast<const Exception *>(&AError))
        return OwnWords(own->Message());
    if (dynamic_cast<const std::bad_alloc *>(&AError) != nullptr)
        return Text("ErrorOutOfMemory", "Zabrakło pamięci operacyjnej; operacja została przerwana.");
    return UnknownErrorText();
}

QString EmbeddedErrorText(const std::exception &AError)
{
    return EmbeddedErrorText(UserErrorText(AError));
}

QString EmbeddedErrorText(const QString &AText)
{
    QString text = OwnWords(AText.trimmed());
    // An ellipsis is not a full stop.
    if (text.endsWith(QLatin1Char('.')) && !text.endsWith(QLatin1String("..")))
        text.chop(1);
    return text;
}

QString UnknownErrorText()
{
    return Text("ErrorUnexpected", "Wystąpił nieoczekiwany błąd; operacja została przerwana.");
}
