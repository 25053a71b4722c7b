#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

namespace qelt {

class Toasts;
class WalletController;

// State and rules of the backup screen: the phrase shown in a hidden grid until revealed,
// the confirmation box that only a revealed phrase can tick, and finishing by storing it.
//
// The phrase never leaves C++: the model makes a new one (or, view-only, reads the stored
// one) when the screen is complete, keeps it in one buffer that it wipes when it goes,
// and the word grid draws the words from here. No property or signal carries it.
class BackupScreenModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool viewOnly READ viewOnly WRITE setViewOnly NOTIFY stateChanged)
    Q_PROPERTY(int wordCount READ wordCount NOTIFY phraseChanged)
    Q_PROPERTY(QString title READ title NOTIFY stateChanged)
    Q_PROPERTY(QString warning READ warning NOTIFY phraseChanged)
    Q_PROPERTY(bool revealed READ revealed NOTIFY stateChanged)
    Q_PROPERTY(bool confirmed READ confirmed NOTIFY stateChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY stateChanged)
    Q_PROPERTY(bool canFinish READ canFinish NOTIFY stateChanged)
    // After the tick: three word positions to type back, from 1, in increasing order
    // ([4, 11, 19]), chosen at random for this screen; empty before the tick.
    Q_PROPERTY(QList<int> checkPositions READ checkPositions NOTIFY checkPositionsChanged)
    // "Word 11 does not match your phrase." after a failed check, "" otherwise.
    Q_PROPERTY(QString checkError READ checkError NOTIFY stateChanged)
    // The slot (from 0) of the word that did not match, -1 when none.
    Q_PROPERTY(int checkErrorSlot READ checkErrorSlot NOTIFY stateChanged)

public:
    explicit BackupScreenModel(QObject *parent = nullptr);
    ~BackupScreenModel() override;

    // The controller and the toasts; QML models find them in the wallet scope of their
    // engine when they are complete, C++ callers attach them and then call start().
    void attach(WalletController &controller, Toasts *toasts = nullptr);
    // Makes the phrase: a new one, or the stored one when view-only.
    void start();

    void classBegin() override {}
    void componentComplete() override;

    // The phrase shown ("" until made or read), for C++ only.
    const QString &phrase() const { return m_phrase; }
    int wordCount() const;
    // A copy of the word at `index` (from 0), "" outside; the caller wipes it when done.
    QString wordAt(int index) const;

    bool viewOnly() const { return m_viewOnly; }
    void setViewOnly(bool viewOnly);
    QString title() const;
    QString warning() const;
    bool revealed() const { return m_revealed; }
    bool confirmed() const { return m_confirmed; }
    bool busy() const { return m_busy; }
    // Ticked, and a word typed for every position asked.
    bool canFinish() const;
    QList<int> checkPositions() const { return m_confirmed ? m_checkPositions : QList<int>(); }
    QString checkError() const { return m_checkError; }
    int checkErrorSlot() const { return m_checkErrorSlot; }

    // Shows the words, for the life of the screen.
    Q_INVOKABLE void reveal();
    // Ticks or clears the confirmation; ignored until the words are revealed.
    Q_INVOKABLE void setConfirmed(bool confirmed);
    // Copies the phrase as a secret and confirms with "Copied. Clear your clipboard once
    // it is saved."; ignored until the words are revealed.
    Q_INVOKABLE void copyPhrase();
    // The word typed for the `slot`-th position of checkPositions (from 0). It is kept
    // here, compared here and wiped with the phrase; a new word clears checkError.
    Q_INVOKABLE void setCheckWord(int slot, const QString &word);
    // Checks the typed words against the phrase; when they match, stores the phrase as
    // the wallet: `finished` on success, `failed` with the text to show otherwise. A
    // mismatch sets checkError and stores nothing. Ignored unless canFinish.
    Q_INVOKABLE void finish();
    // Whether the typed words are the phrase's words at checkPositions.
    bool checkWordsMatch();

Q_SIGNALS:
    void phraseChanged();
    void stateChanged();
    // The positions asked changed, or the tick came or went: the typed words are gone.
    void checkPositionsChanged();
    void finished();
    void failed(const QString &message);

private:
    QCoro::Task<> readStored();
    QCoro::Task<> finishTask();
    void setPhrase(QString phrase);
    void setBusy(bool busy);
    void pickCheckPositions();
    void wipeCheckWords();

    QPointer<WalletController> m_controller;
    QPointer<Toasts> m_toasts;
    QString m_phrase;
    bool m_viewOnly = false;
    bool m_revealed = false;
    bool m_confirmed = false;
    bool m_busy = false;
    QList<int> m_checkPositions;
    QStringList m_checkWords;
    QString m_checkError;
    int m_checkErrorSlot = -1;
};

} // namespace qelt
