#include "UserErrorText.h"

#include "base/Exception.h"
#include "bindings/Guitransl.h"
#include "dbengine/Dbstoragecore.h"

#include <QRegularExpression>
#include <QStringList>

#include <new>

namespace {

const QByteArray Section = "ERRORTEXTS";

QString Text(const char *AKey, const char *AFallback)
{
    const QString text = GTL_LngStrW(Section, AKey);
    return text.isEmpty() ? QString::fromUtf8(AFallback) : text;
}

// Texts the remote-storage engine raises as its protocol fixes them, which a box may show: in
// the user's words there.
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
    {"Unable to initialize the OAuth2 HTTP listener.", "ErrorListenerStart",
     "Nie można przygotować odbioru danych logowania z przeglądarki na tym komputerze."},
    {"Operation aborted by user.", "ErrorAbortedByUser", "Operacja została przerwana na żądanie użytkownika."},
};

QString OwnWords(const QString &AText)
{
    for (const TEngineText &engine : EngineTexts)
        if (AText == QLatin1String(engine.Text))
            return Text(engine.Key, engine.Fallback);
    // A refused request of the Drive service: its status, and the file that holds the details.
    static const QRegularExpression httpFailure(
        QStringLiteral("^HTTP (\\d+) [^\\n]*?(?:\\. Detailed error information stored in (.+)\\.)?$"));
    const QRegularExpressionMatch match = httpFailure.match(AText);
    if (match.hasMatch())
        return HttpRefusalText(match.captured(1), match.captured(2));
    return AText;
}

} // namespace

QString OwnErrorText(const char *AKey, const char *AFallback, const QStringList &AArgs)
{
    const QString pattern = Text(AKey, AFallback);
    // The pattern is read once, left to right: a "%s" inside an argument (a file named so)
    // stays as it is.
    QString text;
    qsizetype from = 0;
    for (const QString &arg : AArgs) {
        const qsizetype at = pattern.indexOf(QLatin1String("%s"), from);
        if (at < 0)
            break;
        text += QStringView(pattern).mid(from, at - from);
        text += arg;
        from = at + 2;
    }
    text += QStringView(pattern).mid(from);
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

QString HttpRefusalText(const QString &AStatus, const QString &ADetailsFile)
{
    return ADetailsFile.isEmpty()
               ? OwnErrorText("ErrorHttpStatus", "Serwer odrzucił żądanie (błąd HTTP %s).", {AStatus})
               : OwnErrorText("ErrorHttpStatusDetails",
                              "Serwer odrzucił żądanie (błąd HTTP %s). Szczegóły błędu zapisano w pliku „%s”.",
                              {AStatus, ADetailsFile});
}

QString NetworkStartErrorText()
{
    return Text("ErrorNetworkStart", NetworkStartFallback);
}

QString UnknownErrorText()
{
    return Text("ErrorUnexpected", "Wystąpił nieoczekiwany błąd; operacja została przerwana.");
}
