#pragma once

#include <QString>

namespace Resources {

// Where the numbered built-in data lives: RootPath() + "/" + number.
QString RootPath();

// Registers the built-in data with Qt; safe to call more than once.
void Init();

} // namespace Resources
