// Readers of untrusted text whose work must grow with their input: the XML kit with many
// attributes on one element, the markup reader with many '&' and many attributes, and the
// language files with many sections. Each reports its complexity over the input size.

#include "platform/docrender/DocTree.h"
#include "platform/transl/LangFile.h"
#include "platform/xmlkit/XML.h"

#include <benchmark/benchmark.h>

namespace {

QByteArray Attributes(std::int64_t ACount)
{
    QByteArray text;
    for (std::int64_t i = 0; i < ACount; ++i)
        text += " a" + QByteArray::number(i) + "=\"" + QByteArray::number(i) + "\"";
    return text;
}

void XmlAttributes(benchmark::State &AState)
{
    const QByteArray text = "<a" + Attributes(AState.range(0)) + "/>";
    for (auto _ : AState) {
        XML doc(text);
        benchmark::DoNotOptimize(doc.GetRootElement()->GetVariableNum());
    }
    AState.SetComplexityN(AState.range(0));
}
BENCHMARK(XmlAttributes)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity(benchmark::oN);

void MarkupAmpersands(benchmark::State &AState)
{
    const QByteArray amps(AState.range(0), '&');
    const QByteArray text = "<document a=\"" + amps + "\">" + amps + "</document>";
    for (auto _ : AState)
        benchmark::DoNotOptimize(docrender::TDocument::Parse(text));
    AState.SetComplexityN(AState.range(0));
}
BENCHMARK(MarkupAmpersands)->RangeMultiplier(4)->Range(1 << 12, 1 << 20)->Complexity(benchmark::oN);

void MarkupAttributes(benchmark::State &AState)
{
    const QByteArray text = "<document" + Attributes(AState.range(0)) + "/>";
    for (auto _ : AState)
        benchmark::DoNotOptimize(docrender::TDocument::Parse(text));
    AState.SetComplexityN(AState.range(0));
}
BENCHMARK(MarkupAttributes)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity(benchmark::oN);

void LanguageSections(benchmark::State &AState)
{
    QByteArray text("\xEF\xBB\xBF");
    for (std::int64_t i = 0; i < AState.range(0); ++i)
        text += "[S" + QByteArray::number(i) + "]\r\nKey=" + QByteArray::number(i) + "\r\n";
    for (auto _ : AState) {
        Transl::TLangShell shell;
        Transl::ParseLanguage(text, shell);
        QString value;
        for (std::int64_t i = 0; i < AState.range(0); ++i)
            shell.Lookup("S" + QByteArray::number(i), "Key", value);
        benchmark::DoNotOptimize(value);
    }
    AState.SetComplexityN(AState.range(0));
}
BENCHMARK(LanguageSections)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity(benchmark::oN);

} // namespace
