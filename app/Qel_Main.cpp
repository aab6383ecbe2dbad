#include "app/Qel_Main.h"

#include "platform/Dialogs.h"
#include "platform/ProgramDirectory.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Raises a-z only, as the file names of the book's messages always were.
QString AsciiUpper(QString text)
{
    for (QChar& c : text)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return text;
}

}  // namespace

TfrmQel::TfrmQel(const QString& programDirectory) : m_programDirectory(programDirectory)
{
    setObjectName(QStringLiteral("frmQel"));
    SetBorder(FormBorder::None);
    SetClientSize(596, 453);
    SetColor(clQelGrey);

    pnlD = new QWidget(this);
    pnlD->setObjectName(QStringLiteral("pnlD"));
    pnlD->setGeometry(0, 0, 596, 61);

    hbQel = new QPushButton(QStringLiteral("Dai carte"), pnlD);
    hbQel->setObjectName(QStringLiteral("hbQel"));
    hbQel->setGeometry(8, 33, 73, 20);
    hbQel->setEnabled(false);

    edD = new QLineEdit(pnlD);
    edD->setObjectName(QStringLiteral("edD"));
    edD->setGeometry(92, 33, 389, 20);
    edD->setFrame(false);
    QPalette edit = edD->palette();
    edit.setColor(QPalette::Base, Qt::white);
    edit.setColor(QPalette::Text, Qt::black);
    edD->setPalette(edit);

    // Menu items that act by their shortcut while the main window is active.
    mnuG = new QAction(QStringLiteral("   &Giornale..."), this);
    mnuG->setObjectName(QStringLiteral("mnuG"));
    mnuG->setShortcut(QKeySequence(QStringLiteral("Alt+G")));
    mnuG->setEnabled(false);
    addAction(mnuG);

    mnuE = new QAction(QStringLiteral("&Esci"), this);
    mnuE->setObjectName(QStringLiteral("mnuE"));
    mnuE->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(mnuE, &QAction::triggered, this, &TfrmQel::mnuEClick);
    addAction(mnuE);

    edD->setFocus();
    FormCreate();
}

TfrmQel::~TfrmQel()
{
    FormDestroy();
}

void TfrmQel::FormCreate()
{
    m_book.clear();
    LoadTextBook();
}

void TfrmQel::FormDestroy()
{
    m_book.clear();
}

void TfrmQel::LoadTextBook()
{
    m_bookPath = m_programDirectory + QStringLiteral("QEL.TXT");
    BookFile file = ReadTextBookFile(ToFsPath(m_bookPath));
    switch (file.status) {
    case BookStatus::Missing:
        edD->setText(QStringLiteral("Non trovo ") + AsciiUpper(m_bookPath));
        return;
    case BookStatus::ReadError:
        ShowMessage(m_bookPath + QLatin1Char('\r') + QStringLiteral("Errore nella lettura."));
        return;
    case BookStatus::Loaded:
        m_book = std::move(file.book);
        hbQel->setEnabled(true);
        edD->setText(QStringLiteral("Scrivi qui la domanda a Qel..."));
        return;
    }
}

void TfrmQel::mnuEClick()
{
    close();
}
