/*
 * Shows the modal message boxes. MakeBox sets icon, caption, owner and text; each caller adds its
 * buttons, blocks in RunModal and destroys the box as it returns.
 */
#include "platform/Dialogs.h"

#include "platform/Form.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include <memory>

namespace {

QString ProgramFileName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

QString Lines(QString text)
{
    // The pair goes first: done after the lone returns, "\r\n" would already have become two line
    // breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QMessageBox* MakeBox(QMessageBox::Icon icon, const QString& caption, const QString& text)
{
    auto* box = new QMessageBox(icon, caption, Lines(text), QMessageBox::NoButton, ModalOwner());
    // The caller's unique_ptr owns the box, and ConfirmYesNo reads clickedButton after it has
    // closed, so closing must not delete it.
    box->setAttribute(Qt::WA_DeleteOnClose, false);
    // Keeps text that looks like markup from being rendered as such.
    box->setTextFormat(Qt::PlainText);
    return box;
}

} // namespace

void ShowMessage(const QString& text)
{
    std::unique_ptr<QMessageBox> box(MakeBox(QMessageBox::NoIcon, ProgramFileName(), text));
    box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole)->setObjectName("OK");
    RunModal(*box);
}

bool ConfirmYesNo(const QString& text)
{
    std::unique_ptr<QMessageBox> box(MakeBox(QMessageBox::Question, QStringLiteral("Conferma"), text));
    QPushButton* yes = box->addButton(QStringLiteral("&Sì"), QMessageBox::YesRole);
    yes->setObjectName("Yes");
    QPushButton* no = box->addButton(QStringLiteral("&No"), QMessageBox::NoRole);
    no->setObjectName("No");
    box->setDefaultButton(yes);
    // Esc or the window's close button counts as "No", so the result is then false.
    box->setEscapeButton(no);
    RunModal(*box);
    return box->clickedButton() == yes;
}

void ShowWarning(const QString& text)
{
    std::unique_ptr<QMessageBox> box(MakeBox(QMessageBox::Warning, QStringLiteral("Attenzione"), text));
    box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole)->setObjectName("OK");
    RunModal(*box);
}
