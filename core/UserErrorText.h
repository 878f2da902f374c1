#pragma once

// What a user reads of a failure.

#include <QString>
#include <QStringList>

#include <exception>

// The program's own exceptions carry a text written for the user and give it as it is; any
// other (memory that ran out, a library's failure in its own English words) gives the
// program's Polish text for its kind.
QString UserErrorText(const std::exception &AError);

// The text of AError for a message that puts its own full stop after it ("Komunikat błędu:
// %s. ..."): the text's final full stop is left off, so that the sentence ends once.
QString EmbeddedErrorText(const std::exception &AError);
QString EmbeddedErrorText(const QString &AText);

// The same for a failure that is no std::exception at all.
QString UnknownErrorText();

// A server that refused a request with the HTTP status AStatus; the file that holds what it
// said, when one was written. The status line's own words are the server's English.
QString HttpRefusalText(const QString &AStatus, const QString &ADetailsFile = QString());

// A network connection that could not even be set up. The fixed words serve code that runs
// away from the language (a worker thread).
inline constexpr const char *NetworkStartFallback =
    "Nie można rozpocząć połączenia sieciowego; operacja została przerwana.";
QString NetworkStartErrorText();

// A text of the language's ERRORTEXTS section, or AFallback before a language is loaded, with
// each "%s" filled from AArgs in order.
QString OwnErrorText(const char *AKey, const char *AFallback, const QStringList &AArgs = {});
