#pragma once

#include <QString>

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
};

} // namespace qelt
