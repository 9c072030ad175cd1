/*
 * Copying starts at the destination, which hands itself to the source's AssignTo; unless a class
 * overrides one side, the call ends in an ExceptionError.
 */
#include "engine/stdlib/object.h"

#include "engine/stdlib/errors.h"

namespace tessaline::engine::stdlib {

void TPersistent::Assign(const TPersistent* source) {
    if (source != nullptr) {
        source->AssignTo(*this);
        return;
    }
    throw ExceptionError("Cannot assign a nil to a " + ClassName());
}

void TPersistent::AssignTo(TPersistent& dest) const {
    throw ExceptionError("Cannot assign a " + ClassName() + " to a " + dest.ClassName());
}

} // namespace tessaline::engine::stdlib
