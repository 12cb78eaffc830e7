#pragma once

#include <QString>

#include <stdexcept>

namespace platform {

// Raised when code uses an object that is not there: a control that was never
// made, a window that is gone, a sound that could not be loaded.
class NilObjectException : public std::runtime_error
{
public:
    explicit NilObjectException(const QString &missing);
};

// Raised when an object is found under a name but is not of the expected kind.
class TypeMismatchException : public std::runtime_error
{
public:
    TypeMismatchException(const QString &name, const char *expectedKind);
};

} // namespace platform
