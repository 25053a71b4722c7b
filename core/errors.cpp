/*
 * Turns a caught failure into display text; the pointer form rethrows to recover the type, then
 * hands standard exceptions to the other form.
 */
#include "errors.h"

namespace qelt {

QString errorText(const std::exception &error)
{
    if (const auto *e = dynamic_cast<const QeltError *>(&error))
        return e->message();
    return QString::fromUtf8(error.what());
}

QString errorText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return errorText(e);
    } catch (...) {
    }
    return QStringLiteral("unknown error");
}

} // namespace qelt
