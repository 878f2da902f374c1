#pragma once

// After a restore or an import every open list window reads its data again. The windows of
// this library ask for it here, in one place.

#include <functional>

void RequeryAllListWindows();
// Tests watch the requery through this (empty: nobody watches).
void SetListRequeryObserver(std::function<void()> AObserver);
