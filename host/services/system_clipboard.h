#pragma once

#include "platform/clipboard.h"

#include <QMimeData>

namespace qelt {

// The system clipboard through QClipboard.
class SystemClipboard : public Clipboard {
public:
    std::optional<QString> text() const override;
    void setText(const QString &text) override;
    void setSecretText(const QString &text, std::chrono::milliseconds clearAfter) override;

    // The data of a secret text: the text, and the marks that keep it out of clipboard
    // managers (x-kde-passwordManagerHint on Linux) and, on Windows, out of the clipboard
    // history, the cloud clipboard and clipboard monitors.
    static QMimeData *secretData(const QString &text);
};

} // namespace qelt
