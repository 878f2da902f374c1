#pragma once

#include <functional>

class TBaseForm;

// Every modal window of the program is shown through one runner, so that tests can answer
// a window instead of a person. The default runs the window's own event loop.
namespace ModalRunner {

using TRunner = std::function<int(TBaseForm *AForm)>;

// Installs ARunner (empty: the real modal loop) and returns the one it replaces.
TRunner SetRunner(TRunner ARunner);

// Shows AForm modally and returns its result (QDialog::Accepted, Rejected or a done() code).
int Run(TBaseForm *AForm);

} // namespace ModalRunner
