#include "windows/Qel_Inf.h"

TfrmInf::TfrmInf()
{
    setObjectName(QStringLiteral("frmInf"));
    FormCreate();
}

void TfrmInf::FormCreate()
{
    SetClientSize(392, 231);
    SetColor(clWhite);
    SetCaption(QStringLiteral("Qel (Il Programma dei Mutamenti): Info"));
}
