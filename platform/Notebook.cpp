#include "platform/Notebook.h"

TNotebook::TNotebook(QWidget* parent) : QStackedWidget(parent)
{
    setFrameShape(QFrame::NoFrame);
    connect(this, &QStackedWidget::currentChanged, this, [this] { emit OnPageChanged(); });
}

TNotebook::~TNotebook()
{
    // The stack lets its pages go after this part of it is gone: no notice from then on.
    disconnect(this, &QStackedWidget::currentChanged, this, nullptr);
}

QWidget* TNotebook::AddPage(const QString& name)
{
    auto* page = new QWidget(this);
    m_names.append(name);
    addWidget(page);
    return page;
}

void TNotebook::SetPageIndex(int index)
{
    if (index < 0 || index >= count())
        return;
    setCurrentIndex(index);
}
