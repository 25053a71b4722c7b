#pragma once

#include <QObject>
#include <QStringList>

namespace qelt {

// "wc:" links handed to the program (on its command line, later by the OS).
class DeepLinks : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // The links that arrived before anyone listened; each is given out once.
    virtual QStringList takePending() = 0;

Q_SIGNALS:
    // A link that arrived while the program runs.
    void received(const QString &link);
};

} // namespace qelt
