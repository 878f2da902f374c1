// Translating every window of the program at start-up: about a hundred windows of a few
// dozen components each, with the built-in language.

#include "bench/main/BenchMain.h"
#include "bindings/Guitransl.h"
#include "testsupport/ShellLanguage.h"
#include "shell/BaseForm.h"
#include "shell/QtTranslHost.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Window names of sections the built-in language has, each with the usual controls.
const char *const KNames[] = {"ValueWnd",          "RemarksWnd",    "ProgressWnd",  "HTMLTipWnd",
                              "LicenceWnd",        "AboutWnd",      "AgreementWnd", "CurrExchngRatesUpdateWnd",
                              "SeqNoTemplatesWnd", "TripRemarksWnd"};

// Builds one window with 8 push buttons, 30 labels and 30 combo boxes, 68 controls in all, so a
// hundred windows hold 6800. The form is the parent of every control and of the layout, so the raw
// pointers need no delete: they go when the returned form is destroyed.
std::unique_ptr<TBaseForm> MakeWindow(int AIndex)
{
    auto form = std::make_unique<TBaseForm>();
    // The 10 must match the length of KNames. Index 37 gives entry 7, CurrExchngRatesUpdateWnd, so
    // a hundred windows use each name ten times.
    form->setObjectName(QString::fromLatin1(KNames[AIndex % 10]));
    auto *layout = new QVBoxLayout(form.get());
    // All eight are push buttons, whatever their names suggest; only the object names differ.
    for (const char *name : {"BOK", "BCancel", "BClose", "LSaved", "CBDontShow", "BAbort", "LVersion", "BHelp"}) {
        auto *button = new QPushButton(form.get());
        button->setObjectName(QString::fromLatin1(name));
        layout->addWidget(button);
    }
    for (int i = 0; i < 30; ++i) {
        auto *label = new QLabel(form.get());
        label->setObjectName(QStringLiteral("LField%1").arg(i));
        layout->addWidget(label);
        auto *combo = new QComboBox(form.get());
        combo->setObjectName(QStringLiteral("CBField%1").arg(i));
        layout->addWidget(combo);
    }
    return form;
}

void BM_UpdateAllHundredWindows(benchmark::State &AState)
{
    // The windows are built before the timed loop, so their construction is not measured, and they
    // stay alive until the function returns, while the QApplication in main still exists.
    std::vector<std::unique_ptr<TBaseForm>> windows;
    for (int i = 0; i < 100; ++i)
        windows.push_back(MakeWindow(i));
    for (auto _ : AState)
        GTL_UpdateAll();
    AState.counters["windows"] = double(windows.size());
}
BENCHMARK(BM_UpdateAllHundredWindows)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Must come before the QApplication, because Qt chooses its platform plugin while that object
    // is constructed.
    UseOffscreenPlatform();
    QApplication app(argc, argv);
    // Without the language there is nothing meaningful to time, so the program ends with code 1
    // before any benchmark runs.
    if (!ReloadShellLanguage())
        return 1;
    InstallTranslHost();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
