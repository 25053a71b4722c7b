#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

namespace qelt {

// State and rules of the backup screen: the phrase shown in a hidden grid until revealed,
// the confirmation box that only a revealed phrase can tick, and finishing by storing it.
class BackupScreenModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString phrase READ phrase WRITE setPhrase NOTIFY phraseChanged)
    Q_PROPERTY(bool viewOnly READ viewOnly WRITE setViewOnly NOTIFY stateChanged)
    Q_PROPERTY(QStringList words READ words NOTIFY phraseChanged)
    Q_PROPERTY(QString title READ title NOTIFY stateChanged)
    Q_PROPERTY(QString warning READ warning NOTIFY phraseChanged)
    Q_PROPERTY(bool revealed READ revealed NOTIFY stateChanged)
    Q_PROPERTY(bool confirmed READ confirmed NOTIFY stateChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY stateChanged)
    Q_PROPERTY(bool canFinish READ canFinish NOTIFY stateChanged)

public:
    explicit BackupScreenModel(QObject *parent = nullptr);
    ~BackupScreenModel() override;

    const QString &phrase() const { return m_phrase; }
    void setPhrase(const QString &phrase);
    bool viewOnly() const { return m_viewOnly; }
    void setViewOnly(bool viewOnly);
    QStringList words() const;
    QString title() const;
    QString warning() const;
    bool revealed() const { return m_revealed; }
    bool confirmed() const { return m_confirmed; }
    bool busy() const { return m_busy; }
    bool canFinish() const { return m_confirmed && !m_busy && !m_viewOnly; }

    // Shows the words, for the life of the screen.
    Q_INVOKABLE void reveal();
    // Ticks or clears the confirmation; ignored until the words are revealed.
    Q_INVOKABLE void setConfirmed(bool confirmed);
    // Stores the phrase as the wallet: `finished` on success, `failed` with the text to
    // show otherwise. Ignored unless canFinish.
    Q_INVOKABLE void finish();

Q_SIGNALS:
    void phraseChanged();
    void stateChanged();
    void finished();
    void failed(const QString &message);

private:
    QCoro::Task<> finishTask();
    void setBusy(bool busy);

    QString m_phrase;
    bool m_viewOnly = false;
    bool m_revealed = false;
    bool m_confirmed = false;
    bool m_busy = false;
};

} // namespace qelt
