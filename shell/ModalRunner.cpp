/*
 * Runs modal windows through a replaceable function held in one static, or through the form's own
 * exec when that is empty; a null form answers 0, the value of QDialog::Rejected.
 */
#include "ModalRunner.h"

#include "BaseForm.h"

namespace ModalRunner {

namespace {
TRunner &Current()
{
    static TRunner runner;
    return runner;
}
} // namespace

TRunner SetRunner(TRunner ARunner)
{
    TRunner previous = std::move(Current());
    Current() = std::move(ARunner);
    return previous;
}

int Run(TBaseForm *AForm)
{
    if (!AForm)
        return 0;
    if (Current())
        return Current()(AForm);
    return AForm->exec();
}

} // namespace ModalRunner
