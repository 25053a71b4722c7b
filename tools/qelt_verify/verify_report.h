#pragma once

// What qelt-verify prints for one file: a line, or a JSON object with the verdict, the
// facts and the text differences.

#include "core/json.h"
#include "core/verify/verify_document.h"

#include <QString>

#include <optional>

namespace qelt {

// The outcome of one file: the check, or the worded failure that stopped it.
struct FileReport {
    QString file;
    std::optional<DocumentVerification> result;
    QString error; // set when the check failed before a result

    // "valid", "notCompared", "pageChanged", a verdict name, "problem" or "error".
    QString verdict() const;
    QString title() const;
    QString detail() const;
    bool isValid() const { return result && result->isValid(); }
    // A genuine stamp whose page's words were not compared.
    bool notCompared() const { return result && result->notCompared(); }

    // "{file}: {title}. {detail}" on one line.
    QString line() const;
    Json toJson() const;
};

} // namespace qelt
