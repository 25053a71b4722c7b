#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

namespace qelt {

// What screen readers see of the window beyond what Qt Quick gives by itself:
// - a sheet, dialog or drawer (a modal popup) is a dialog named by its `title` and marked
//   modal, and while one is open the content behind it (items marked with
//   `AccessibleTree.behindModal`) leaves the tree, as it leaves the keyboard's reach;
// - `announce()` puts a text out as a notification, which readers speak when it shows.
class AccessibleTree : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool modalOpen READ modalOpen NOTIFY modalOpenChanged)
    Q_PROPERTY(QString announcement READ announcement NOTIFY announcementChanged)
    Q_PROPERTY(int announcementSerial READ announcementSerial NOTIFY announcementChanged)

public:
    explicit AccessibleTree(QObject *parent = nullptr);
    ~AccessibleTree() override;

    static AccessibleTree *instance();
    // Makes Qt ask this tree first for the interfaces of popups and of the content
    // behind them; safe to call more than once.
    static void install();

    bool modalOpen() const { return !m_modals.isEmpty(); }
    QString announcement() const { return m_announcement; }
    int announcementSerial() const { return m_serial; }

    // A modal popup shown or hidden (sheets, dialogs and the drawer call it).
    Q_INVOKABLE void setModalOpen(QObject *popup, bool open);
    // Marks `item` as content that a modal popup covers.
    Q_INVOKABLE void markBehindModal(QQuickItem *item);
    // Speaks `text` once, as a notification (a toast, going offline).
    Q_INVOKABLE void announce(const QString &text);

    bool isBehindModal(const QObject *item) const;

Q_SIGNALS:
    void modalOpenChanged();
    void announcementChanged();

private:
    void notifyBehind();

    QSet<QObject *> m_modals;
    QList<QPointer<QQuickItem>> m_behind;
    QString m_announcement;
    int m_serial = 0;
};

} // namespace qelt
