#include "journal/Qel_code.h"

#include "controls/DialogLook.h"
#include "controls/ShadeBtn.h"
#include "journal/JournalRunner.h"
#include "platform/Font.h"
#include "platform/Text.h"
#include "platform/TypedText.h"

#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>

namespace {

// Every character of the code shows as "*", whatever the desktop's style would use.
class StarStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// An edit whose selection stays when the focus moves on to the buttons.
class CodeEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void focusOutEvent(QFocusEvent* event) override
    {
        const int start = selectionStart();
        const int length = selectedText().size();
        QLineEdit::focusOutEvent(event);
        if (start >= 0 && length > 0 && !hasSelectedText())
            setSelection(start, length);
    }
};

} // namespace

TfrmCode::TfrmCode(TJournalRunner& journal) : m_journal(journal)
{
    setObjectName(QStringLiteral("frmCode"));
    SetClientSize(201, 98);
}

void TfrmCode::BuildContents()
{
    lblIns = new QLabel(this);
    lblIns->setObjectName(QStringLiteral("lblIns"));
    lblIns->move(8, 6);

    edCode = new CodeEdit(this);
    edCode->setObjectName(QStringLiteral("edCode"));
    edCode->setGeometry(8, 24, 185, 20);
    // The label names the field for a screen reader, whichever words the caller gives it.
    lblIns->setBuddy(edCode);
    edCode->setFrame(false);
    edCode->setFont(WindowFont(true));
    edCode->setMaxLength(static_cast<int>(kJournalCodeMax));
    // Only what the code can hold is typed, so that the code in force is the one the user wrote.
    auto* typing = new TypedTextValidator(edCode, static_cast<int>(kJournalCodeMax));
    edCode->setValidator(typing);
    edCode->setEchoMode(QLineEdit::Password);
    auto* stars = new StarStyle;
    stars->setParent(edCode);
    edCode->setStyle(stars);
    QPalette edit = edCode->palette();
    edit.setColor(QPalette::Base, Qt::white);
    edit.setColor(QPalette::Text, Qt::black);
    // The selection looks the same whether or not the window is active.
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        edit.setColor(QPalette::Inactive, role, edit.color(QPalette::Active, role));
    edCode->setPalette(edit);

    // The characters left out are not named: the code is kept from sight.
    lblNota = new QLabel(QStringLiteral("Caratteri omessi"), this);
    lblNota->setObjectName(QStringLiteral("lblNota"));
    lblNota->setGeometry(90, 6, 103, 16);
    lblNota->setAlignment(Qt::AlignRight | Qt::AlignTop);
    QPalette note = lblNota->palette();
    note.setColor(QPalette::WindowText, ToQColor(clMaroon));
    lblNota->setPalette(note);
    lblNota->setToolTip(
        QStringLiteral("Il codice può contenere solo i caratteri che il giornale sa conservare: "
                       "gli altri sono stati omessi."));
    lblNota->hide();
    connect(typing, &TypedTextValidator::Omitted, this, [this] {
        lblNota->show();
        edCode->setToolTip(lblNota->toolTip());
        edCode->setAccessibleDescription(lblNota->toolTip());
    });

    hbOK = DialogButton(this, "hbOK", {8, 57, 89, 28}, TBitBtnKind::bkOK, QStringLiteral("OK"));
    hbOK->SetModalResult(mrOk);
    hbAnnulla =
        DialogButton(this, "hbAnnulla", {104, 57, 89, 28}, TBitBtnKind::bkCancel, QStringLiteral("Annulla"));
    hbAnnulla->SetModalResult(mrCancel);
}

bool TfrmCode::AskJournalCode(const QString& caption, const QString& label)
{
    EnsureBuilt();
    SetCaption(caption);
    lblIns->setText(label);
    lblIns->adjustSize();
    edCode->setText(ToQString(Code().Text()));
    lblNota->hide();
    edCode->setToolTip({});
    edCode->setAccessibleDescription({});
    if (ShowModal() != mrOk)
        return false;
    m_journal.SetCode(JournalCode(FromQString(edCode->text())));
    return true;
}

const JournalCode& TfrmCode::Code() const
{
    return m_journal.journal().Code();
}

void TfrmCode::showEvent(QShowEvent* event)
{
    Form::showEvent(event);
    FormShow();
}

void TfrmCode::FormShow()
{
    // As the edit takes the focus the code in force is selected, so that typing replaces it.
    edCode->setFocus(Qt::ActiveWindowFocusReason);
    edCode->selectAll();
}
