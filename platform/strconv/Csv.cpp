#include "StrconvCore.h"
#include "UnicodeText.h"

namespace StrconvCore {

std::string CsvEncode(const std::vector<std::string_view> &AValues, char16_t ASeparator)
{
    std::string separator;
    Text::AppendUtf8(separator, ASeparator);
    std::string line;
    for (std::size_t i = 0; i < AValues.size(); ++i) {
        if (i > 0)
            line += separator;
        const std::string_view value = AValues[i];
        const bool quoted =
            value.find(separator) != std::string_view::npos || value.find_first_of("\"\r\n") != std::string_view::npos;
        if (!quoted) {
            line += value;
            continue;
        }
        line.push_back('"');
        for (char c : value) {
            if (c == '"')
                line.push_back('"');
            line.push_back(c);
        }
        line.push_back('"');
    }
    return line;
}

std::vector<std::u16string> CsvDecode(const std::vector<std::u16string_view> &ALines, int &APos, char16_t ASeparator)
{
    std::vector<std::u16string> values;
    const int count = static_cast<int>(ALines.size());
    if (APos < 0 || APos >= count)
        return values;
    int line = APos;
    std::u16string_view s = ALines[std::size_t(line)];
    if (s.empty()) {
        APos = line + 1;
        return values;
    }
    std::size_t i = 0;
    while (true) {
        std::u16string field;
        if (i < s.size() && s[i] == u'"') {
            ++i;
            while (true) {
                if (i >= s.size()) {
                    // The line ended inside the quotes: the value goes on in the next line.
                    // An unclosed quote at the last line ends the value there.
                    if (line + 1 >= count)
                        break;
                    ++line;
                    s = ALines[std::size_t(line)];
                    i = 0;
                    // The break the file held is gone with the cut into lines: the value
                    // keeps it as LF, the form that the windows give a typed text.
                    field += u'\n';
                    continue;
                }
                const char16_t c = s[i];
                if (c == u'"') {
                    if (i + 1 < s.size() && s[i + 1] == u'"') {
                        field.push_back(u'"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field.push_back(c);
                ++i;
            }
            // Text after the closing quote is not valid CSV; keep it rather than lose it.
            while (i < s.size() && s[i] != ASeparator)
                field.push_back(s[i++]);
        } else {
            while (i < s.size() && s[i] != ASeparator)
                field.push_back(s[i++]);
        }
        values.push_back(std::move(field));
        if (i < s.size() && s[i] == ASeparator) {
            ++i;
            continue;
        }
        break;
    }
    APos = line + 1;
    return values;
}

} // namespace StrconvCore
