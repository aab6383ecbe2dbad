#pragma once

#include <QString>
#include <QValidator>

class QLineEdit;

// Keeps what the user types or pastes into an edit to what the journal's Windows-1252 can
// hold, and to at most maxTyped characters, and tells which characters it left out. Only
// the new text is looked at: what the program itself put there stays as it is.
class TypedTextValidator : public QValidator {
    Q_OBJECT
public:
    TypedTextValidator(QLineEdit* edit, int maxTyped);

    // Shows the program's own text in the edit whole, whatever it holds and however long.
    void SetProgramText(const QString& text);

    State validate(QString& input, int& pos) const override;

signals:
    // The characters just left out, each once, in the order they came.
    void Omitted(const QString& characters) const;

private:
    QLineEdit* m_edit;
    int m_maxTyped;
    bool m_programText = false;
    // The text as it stood after the last change, to tell what a change brought.
    mutable QString m_last;
};

// The characters as a person reads them: separated by blanks, those that show nothing by
// their code ("U+200D"), and no more than a dozen, then "…".
QString ReadableCharacters(const QString& characters);
