#include "windows/Qel_Sel.h"

#include "app/Edition.h"

TfrmSEl::TfrmSEl()
{
    setObjectName(QStringLiteral("frmSEl"));
    FormCreate();
}

void TfrmSEl::FormCreate()
{
    SetClientSize(505, 290);
    SetCaption(QelCaption(QStringLiteral("Segni Elementari")));
}
