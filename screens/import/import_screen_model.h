#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

namespace qelt {

// State and rules of the import screen: the phrase field, its word count, the error
// under it, pasting, and importing through the controller.
class ImportScreenModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(int wordCount READ wordCount NOTIFY textChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY textChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY stateChanged)
    Q_PROPERTY(bool canImport READ canImport NOTIFY stateChanged)

public:
    explicit ImportScreenModel(QObject *parent = nullptr);
    ~ImportScreenModel() override;

    // 0 for blank text, else the number of pieces between runs of whitespace.
    static int countWords(const QString &text);

    const QString &text() const { return m_text; }
    int wordCount() const { return countWords(m_text); }
    QString countText() const { return QStringLiteral("%1 words").arg(wordCount()); }
    const QString &error() const { return m_error; }
    bool busy() const { return m_busy; }
    bool canImport() const { return wordCount() >= 12 && !m_busy; }

    // The user edited the field: takes its text and clears the error.
    Q_INVOKABLE void edit(const QString &text);
    // Replaces the text by the clipboard's text, trimmed, when it holds text (the error
    // stays). `textReplaced` tells the field to show the new text.
    Q_INVOKABLE void paste();
    // Stores the phrase as the wallet: `imported` on success, else the error is set.
    // Ignored unless canImport.
    Q_INVOKABLE void importWallet();

Q_SIGNALS:
    void textChanged();
    void stateChanged();
    void textReplaced();
    void imported();

private:
    QCoro::Task<> importTask();
    void setText(const QString &text);
    void setError(const QString &error);
    void setBusy(bool busy);

    QString m_text;
    QString m_error;
    bool m_busy = false;
};

} // namespace qelt
