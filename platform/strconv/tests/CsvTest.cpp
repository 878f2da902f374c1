#include "StrconvCore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace StrconvCore;

namespace {

// The import's way of cutting a text into lines: at every CR LF.
std::vector<std::u16string> SplitAtCrLf(const std::u16string &AText)
{
    std::vector<std::u16string> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = AText.find(u"\r\n", start);
        if (at == std::u16string::npos) {
            lines.push_back(AText.substr(start));
            return lines;
        }
        lines.push_back(AText.substr(start, at - start));
        start = at + 2;
    }
}

// The exchange window's way of cutting a file into lines: at CR LF, at a lone CR and at LF.
std::vector<std::u16string> SplitAtAnyBreak(const std::u16string &AText)
{
    std::vector<std::u16string> lines(1);
    for (std::size_t i = 0; i < AText.size(); ++i) {
        const char16_t c = AText[i];
        if (c != u'\r' && c != u'\n') {
            lines.back().push_back(c);
            continue;
        }
        if (c == u'\r' && i + 1 < AText.size() && AText[i + 1] == u'\n')
            ++i;
        lines.emplace_back();
    }
    return lines;
}

std::vector<std::u16string_view> Views(const std::vector<std::u16string> &ALines)
{
    return std::vector<std::u16string_view>(ALines.begin(), ALines.end());
}

} // namespace

TEST(CsvEncode, QuotesOnlyWhatNeedsIt)
{
    struct Row
    {
        std::vector<std::string_view> Values;
        char16_t Separator;
        std::string Line;
    } rows[] = {
        {{"a", "b", "c"}, u',', "a,b,c"},
        {{"a,b", "c"}, u',', "\"a,b\",c"},
        {{"a,b", "c"}, u';', "a,b;c"},
        {{"say \"hi\""}, u',', "\"say \"\"hi\"\"\""},
        {{"line1\r\nline2", "x"}, u';', "\"line1\r\nline2\";x"},
        {{"only\nLF"}, u';', "\"only\nLF\""},
        {{"", "", ""}, u',', ",,"},
        {{"zażółć", " spaced "}, u'\t', "zażółć\t spaced "},
        {{"a§b", "c"}, u'§', "\"a§b\"§c"},
        {{}, u',', ""},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.Line);
        EXPECT_EQ(CsvEncode(r.Values, r.Separator), r.Line);
    }
}

TEST(CsvDecode, TwoLineQuotedRecordThenAnotherRecord)
{
    // What the export writes, cut into lines by the import.
    const std::string record = CsvEncode({"a", "b;c", "say \"hi\"", "line1\r\nline2", ""}, u';');
    const std::u16string text = Utf8ToUtf16(record) + u"\r\nx;y\r\n";
    const std::vector<std::u16string> lines = SplitAtCrLf(text);
    ASSERT_EQ(lines.size(), 4u); // the last one empty

    int pos = 0;
    // The value's line break comes back as LF.
    EXPECT_EQ(CsvDecode(Views(lines), pos, u';'),
              (std::vector<std::u16string>{u"a", u"b;c", u"say \"hi\"", u"line1\nline2", u""}));
    EXPECT_EQ(pos, 2);
    EXPECT_EQ(CsvDecode(Views(lines), pos, u';'), (std::vector<std::u16string>{u"x", u"y"}));
    EXPECT_EQ(pos, 3);
    // The empty last line is a record without values.
    EXPECT_TRUE(CsvDecode(Views(lines), pos, u';').empty());
    EXPECT_EQ(pos, 4);
    // Past the end: nothing, and the position stays.
    EXPECT_TRUE(CsvDecode(Views(lines), pos, u';').empty());
    EXPECT_EQ(pos, 4);
}

TEST(CsvDecode, EncodedValuesComeBackUnchanged)
{
    const std::vector<std::vector<std::string>> records = {
        {"plain", "with,comma", "\"quoted\"", "", "multi\r\nline\r\n\r\ntext", "tail\""},
        {"\"", ",", "\r\n", "zażółć"},
        {""},
    };
    for (const auto &values : records) {
        const std::vector<std::string_view> views(values.begin(), values.end());
        const std::vector<std::u16string> lines = SplitAtCrLf(Utf8ToUtf16(CsvEncode(views, u',')));
        int pos = 0;
        const std::vector<std::u16string> back = CsvDecode(Views(lines), pos, u',');
        // Each value as it was, its line breaks as LF.
        std::vector<std::u16string> expected;
        for (const std::string &v : values) {
            std::u16string text = Utf8ToUtf16(v);
            for (std::size_t at = text.find(u"\r\n"); at != std::u16string::npos; at = text.find(u"\r\n", at))
                text.erase(at, 1);
            expected.push_back(text);
        }
        if (values == std::vector<std::string>{""}) {
            // One empty value writes an empty line, which reads as no values.
            EXPECT_TRUE(back.empty());
        } else {
            EXPECT_EQ(back, expected);
        }
        EXPECT_EQ(pos, int(lines.size()));
    }
}

TEST(CsvDecode, LenientWithMalformedLines)
{
    struct Row
    {
        std::vector<std::u16string> Lines;
        int Start;
        std::vector<std::u16string> Values;
        int End;
    } rows[] = {
        {{u"\"\""}, 0, {u""}, 1},
        {{u"a,"}, 0, {u"a", u""}, 1},
        {{u",a"}, 0, {u"", u"a"}, 1},
        {{u"\"open", u"still open"}, 0, {u"open\nstill open"}, 2},
        {{u"\"ab\"c,d"}, 0, {u"abc", u"d"}, 1},
        {{u"a\"b,c"}, 0, {u"a\"b", u"c"}, 1},
        {{u"x", u"\"a\"\"b\",c"}, 1, {u"a\"b", u"c"}, 2},
        {{u"x"}, -1, {}, -1},
        {{u"x"}, 5, {}, 5},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.Lines[0].size());
        int pos = r.Start;
        EXPECT_EQ(CsvDecode(Views(r.Lines), pos, u','), r.Values);
        EXPECT_EQ(pos, r.End);
    }
}

// A quoted value over several lines keeps each line break as LF, whatever form its file gave
// it and whether the lines were cut as the window cuts a file or as the import cuts its text.
TEST(CsvDecode, EveryFormOfLineBreakInAValueComesBackAsLf)
{
    const struct
    {
        const char *Form;
        std::u16string Break;
        bool AtCrLfOnly;
    } rows[] = {
        {"LF", u"\n", false},
        {"CR LF", u"\r\n", false},
        {"CR LF, cut by the import", u"\r\n", true},
        {"lone CR", u"\r", false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Form);
        const std::u16string &br = row.Break;
        const std::u16string text = u"Anna,\"ul. Długa 1" + br + u"30-001 Kraków\"" + br + u"Jan,\"a" + br + br + u"b" +
                                    br + u"\"" + br + u"Ewa,x";
        const std::vector<std::u16string> lines = row.AtCrLfOnly ? SplitAtCrLf(text) : SplitAtAnyBreak(text);
        ASSERT_EQ(lines.size(), 7u);
        int pos = 0;
        EXPECT_EQ(CsvDecode(Views(lines), pos, u','), (std::vector<std::u16string>{u"Anna", u"ul. Długa 1\n30-001 Kraków"}));
        EXPECT_EQ(pos, 2);
        EXPECT_EQ(CsvDecode(Views(lines), pos, u','), (std::vector<std::u16string>{u"Jan", u"a\n\nb\n"}));
        EXPECT_EQ(pos, 6);
        EXPECT_EQ(CsvDecode(Views(lines), pos, u','), (std::vector<std::u16string>{u"Ewa", u"x"}));
        EXPECT_EQ(pos, 7);
    }
}
