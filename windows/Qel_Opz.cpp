#include "windows/Qel_Opz.h"

#include "app/Edition.h"

TfrmOpz::TfrmOpz()
{
    setObjectName(QStringLiteral("frmOpz"));
    FormCreate();
}

void TfrmOpz::FormCreate()
{
    SetClientSize(348, 161);
    SetStayOnTop(true);
    SetCaption(QelCaption(QStringLiteral("Dorso delle Carte")));
}
