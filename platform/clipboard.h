#pragma once

#include <QString>

#include <chrono>
#include <optional>

namespace qelt {

// The system clipboard (text only).
class Clipboard {
public:
    virtual ~Clipboard() = default;
    // The clipboard's text; none when it holds no text (empty text is still text).
    virtual std::optional<QString> text() const = 0;
    // Fails with StateError when the clipboard cannot be written.
    virtual void setText(const QString &text) = 0;
    // Puts a secret (a recovery phrase) on the clipboard, marked so that clipboard
    // managers, the clipboard history and cloud clipboards leave it out, and empties the
    // clipboard after `clearAfter` if it still holds the secret then. The service keeps
    // no copy of the secret for that. Fails like setText.
    virtual void setSecretText(const QString &text, std::chrono::milliseconds clearAfter) = 0;
};

} // namespace qelt
