#pragma once

// Shows the wait cursor for the life of the object; the previous cursor comes back after it,
// also when an exception passes.
class TWaitCursor
{
public:
    TWaitCursor();
    virtual ~TWaitCursor();
    TWaitCursor(const TWaitCursor &) = delete;
    TWaitCursor &operator=(const TWaitCursor &) = delete;

private:
    bool FSet = false;
};
