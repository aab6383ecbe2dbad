#include "windows/Qel_Gda.h"

#include "app/Edition.h"

TfrmGda::TfrmGda()
{
    setObjectName(QStringLiteral("frmGda"));
    FormCreate();
}

void TfrmGda::FormCreate()
{
    SetBorder(FormBorder::Sizeable);
    SetClientSize(426, 301);
    SetColor(clSilver);
    SetStayOnTop(true);
    SetCaption(QelCaption(QStringLiteral("Guida")));
}
