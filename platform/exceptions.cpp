/*
 * Builds the messages for the two exception types, each starting with its own class name, and
 * passes them to std::runtime_error as standard strings.
 */
#include "exceptions.h"

namespace platform {

NilObjectException::NilObjectException(const QString &missing)
    : std::runtime_error(
          QStringLiteral("NilObjectException: %1 is missing").arg(missing).toStdString())
{
}

TypeMismatchException::TypeMismatchException(const QString &name, const char *expectedKind)
    : std::runtime_error(QStringLiteral("TypeMismatchException: %1 is not a %2")
                             .arg(name, QString::fromLatin1(expectedKind))
                             .toStdString())
{
}

} // namespace platform
