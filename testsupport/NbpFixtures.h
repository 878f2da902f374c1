/*
 * Builds complete XML rate tables as byte strings, with the caller's values spliced between fixed
 * literals. The two builders share a layout but no state: one lists four currencies and lets the
 * euro rate vary, the other lists two with fixed rates. Rates are text with a decimal comma, and
 * lines end in CR LF.
 */
#pragma once

// For tests: exchange-rate tables in the bank's own form (ISO-8859-2 bytes).

#include <string>

namespace testsupport {

// The arguments go in as they are, with no escaping or checking, so a value holding & or < would
// make the XML malformed. The uid attribute stays 23a001 whatever ANo is.
inline std::string NbpTableA(const std::string &ANo = "001/A/NBP/2023", const std::string &ADate = "2023-01-02",
                             const std::string &AEurRate = "4,6899")
{
    // The escapes are single ISO-8859-2 bytes, F1 for n with acute and EA for e with ogonek, so
    // the result is not valid UTF-8 and must be decoded by its declared encoding. A hex escape
    // takes in every hex digit after it; these end properly because s and g are not hex digits.
    return "<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>\r\n"
           "<tabela_kursow typ=\"A\" uid=\"23a001\">\r\n"
           "  <numer_tabeli>"
           + ANo
           + "</numer_tabeli>\r\n"
             "  <data_publikacji>"
           + ADate
           + "</data_publikacji>\r\n"
             "  <pozycja>\r\n"
             "    <nazwa_waluty>bat (Tajlandia)</nazwa_waluty>\r\n"
             "    <przelicznik>1</przelicznik>\r\n"
             "    <kod_waluty>THB</kod_waluty>\r\n"
             "    <kurs_sredni>0,1267</kurs_sredni>\r\n"
             "  </pozycja>\r\n"
             "  <pozycja>\r\n"
             "    <nazwa_waluty>dolar ameryka\xF1ski</nazwa_waluty>\r\n"
             "    <przelicznik>1</przelicznik>\r\n"
             "    <kod_waluty>USD</kod_waluty>\r\n"
             "    <kurs_sredni>4,3957</kurs_sredni>\r\n"
             "  </pozycja>\r\n"
             "  <pozycja>\r\n"
             "    <nazwa_waluty>euro</nazwa_waluty>\r\n"
             "    <przelicznik>1</przelicznik>\r\n"
             "    <kod_waluty>EUR</kod_waluty>\r\n"
             "    <kurs_sredni>"
           + AEurRate
           + "</kurs_sredni>\r\n"
             "  </pozycja>\r\n"
             "  <pozycja>\r\n"
             "    <nazwa_waluty>forint (W\xEAgry)</nazwa_waluty>\r\n"
             "    <przelicznik>100</przelicznik>\r\n"
             "    <kod_waluty>HUF</kod_waluty>\r\n"
             "    <kurs_sredni>1,1718</kurs_sredni>\r\n"
             "  </pozycja>\r\n"
             "</tabela_kursow>\r\n";
}

inline std::string NbpTableB(const std::string &ANo = "001/B/NBP/2023", const std::string &ADate = "2023-01-04")
{
    // The dram is quoted per 100 units: 1,1127 with a przelicznik of 100 means 0,011127 for one.
    return "<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>\r\n"
           "<tabela_kursow typ=\"B\" uid=\"23b001\">\r\n"
           "  <numer_tabeli>"
           + ANo
           + "</numer_tabeli>\r\n"
             "  <data_publikacji>"
           + ADate
           + "</data_publikacji>\r\n"
             "  <pozycja>\r\n"
             "    <nazwa_waluty>afgani (Afganistan)</nazwa_waluty>\r\n"
             "    <przelicznik>1</przelicznik>\r\n"
             "    <kod_waluty>AFN</kod_waluty>\r\n"
             "    <kurs_sredni>0,0488</kurs_sredni>\r\n"
             "  </pozycja>\r\n"
             "  <pozycja>\r\n"
             "    <nazwa_waluty>dram (Armenia)</nazwa_waluty>\r\n"
             "    <przelicznik>100</przelicznik>\r\n"
             "    <kod_waluty>AMD</kod_waluty>\r\n"
             "    <kurs_sredni>1,1127</kurs_sredni>\r\n"
             "  </pozycja>\r\n"
             "</tabela_kursow>\r\n";
}

} // namespace testsupport
